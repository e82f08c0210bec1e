#pragma once

#include "engine/Ref.h"

// A truth value as an engine object; like `Double`, only for showing that
// writers leave unknown kinds out.
class Bool : public Ref {
public:
    static Bool* create(bool value);
    bool init(bool value);

    bool getValue() const { return value; }

private:
    bool value = false;
};
