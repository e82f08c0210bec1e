#pragma once

#include "engine/RefPtr.h"
#include "engine/ScrollView.h"
#include "engine/TableViewCell.h"
#include "engine/TableViewDataSource.h"
#include "engine/TableViewDelegate.h"

#include <vector>

enum class TableViewVerticalFillOrder { TopDown, BottomUp };

// A vertical list of rows from a data source: every row is a real cell,
// made by reloadData() and kept (no reuse). Top-down, row 0 sits at the top
// of the content and the list first shows it; bottom-up, row 0 sits at the
// bottom.
class TableView : public ScrollView {
public:
    static TableView* create(TableViewDataSource* dataSource, Size viewSize);
    bool initWithDataSource(TableViewDataSource* dataSource, Size viewSize);

    void setDataSource(TableViewDataSource* value) { dataSource = value; }
    TableViewDataSource* getDataSource() const { return dataSource; }
    // Also the scroll view's delegate.
    void setDelegate(TableViewDelegate* value);
    TableViewDelegate* getDelegate() const { return tableDelegate; }
    void setVerticalFillOrder(TableViewVerticalFillOrder order);
    TableViewVerticalFillOrder getVerticalFillOrder() const { return fillOrder; }

    // Drops every cell and asks the data source for all of them again.
    void reloadData();
    // Null for an index past the end.
    TableViewCell* cellAtIndex(size_t idx) const;
    size_t getNumberOfCells() const { return cells.size(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;

private:
    TableViewCell* cellAt(Point containerPoint) const;

    TableViewDataSource* dataSource = nullptr;
    TableViewDelegate* tableDelegate = nullptr;
    TableViewVerticalFillOrder fillOrder = TableViewVerticalFillOrder::BottomUp;
    std::vector<RefPtr<TableViewCell>> cells;
    RefPtr<TableViewCell> pressedCell;
};
