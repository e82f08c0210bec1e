#pragma once

#include "engine/Geometry.h"

#include <cstddef>

class TableView;
class TableViewCell;

// Supplies a TableView's rows.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual size_t numberOfCellsInTableView(TableView* table) = 0;
    virtual Size tableCellSizeForIndex(TableView* table, size_t idx) = 0;
    // A new cell for row `idx` (autoreleased; the table keeps it). Null
    // leaves the row empty.
    virtual TableViewCell* tableCellAtIndex(TableView* table, size_t idx) = 0;
};
