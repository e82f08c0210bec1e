#pragma once

#include "engine/ScrollViewDelegate.h"

class TableView;
class TableViewCell;

// Hears a TableView scroll and its rows being touched.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // A touch that did not scroll was lifted on the cell it began on.
    virtual void tableCellTouched(TableView*, TableViewCell*) {}
};
