#pragma once

#include "engine/Node.h"

#include <cstddef>

// One row of a TableView; it knows its index. Anchored at its bottom left.
class TableViewCell : public Node {
public:
    static TableViewCell* create();

    size_t getIdx() const { return idx; }
    void setIdx(size_t value) { idx = value; }

private:
    size_t idx = 0;
};
