/*
 * Builds the rows up front, stacks them by height inside the scrolling container, and turns a
 * touch that starts and ends on one row without scrolling into a delegate call. reloadData() is
 * the only place cells are made, so the data source has to be set before it runs. The slot of a
 * cell in the list is its row index, which lookups by index rely on.
 */
#include "engine/TableView.h"

#include "engine/Touch.h"

TableView* TableView::create(TableViewDataSource* dataSource, Size viewSize) {
    auto* table = new TableView();
    if (!table->initWithDataSource(dataSource, viewSize)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

bool TableView::initWithDataSource(TableViewDataSource* source, Size viewSize) {
    if (!initWithViewSize(viewSize, nullptr)) {
        return false;
    }
    dataSource = source;
    setDirection(ScrollViewDirection::Vertical);
    reloadData();
    return true;
}

void TableView::setDelegate(TableViewDelegate* value) {
    tableDelegate = value;
    ScrollView::setDelegate(value);
}

void TableView::setVerticalFillOrder(TableViewVerticalFillOrder order) {
    if (order != fillOrder) {
        fillOrder = order;
        reloadData();
    }
}

void TableView::reloadData() {
    for (const RefPtr<TableViewCell>& cell : cells) {
        if (cell && cell->getParent()) {
            cell->removeFromParent();
        }
    }
    cells.clear();
    // A touch in progress across a reload must not report a row that was just dropped.
    pressedCell = nullptr;
    size_t count = dataSource ? dataSource->numberOfCellsInTableView(this) : 0;
    std::vector<Size> sizes;
    float total = 0;
    for (size_t i = 0; i < count; ++i) {
        sizes.push_back(dataSource->tableCellSizeForIndex(this, i));
        total += sizes.back().height;
    }
    setContentSize({getViewSize().width, total});
    float below = 0; // the rows before this one, from the fill edge
    for (size_t i = 0; i < count; ++i) {
        TableViewCell* cell = dataSource->tableCellAtIndex(this, i);
        // Heights 30, 50 and 20 total 100: top-down gives y = 70, 20, 0 and bottom-up gives 0, 30,
        // 80. Top-down needs the total, hence the separate pass over the sizes first.
        float y = fillOrder == TableViewVerticalFillOrder::TopDown ? total - below - sizes[i].height
                                                                   : below;
        below += sizes[i].height;
        // Stored even when null, so later rows keep their index; the empty row's height is still
        // left as a gap.
        cells.emplace_back(cell);
        if (!cell) {
            continue;
        }
        cell->setIdx(i);
        cell->setAnchorPoint({0, 0});
        cell->setPosition(0, y);
        // A cell that brings its own size keeps it, though the spacing still follows the data
        // source's size.
        if (cell->getContentSize() == Size{}) {
            cell->setContentSize(sizes[i]);
        }
        addChild(cell);
    }
    setContentOffset(fillOrder == TableViewVerticalFillOrder::TopDown ? minContainerOffset()
                                                                      : Point{0, 0});
}

TableViewCell* TableView::cellAtIndex(size_t idx) const {
    return idx < cells.size() ? cells[idx].get() : nullptr;
}

TableViewCell* TableView::cellAt(Point containerPoint) const {
    for (const RefPtr<TableViewCell>& cell : cells) {
        if (cell && cell->getBoundingBox().containsPoint(containerPoint)) {
            return cell;
        }
    }
    return nullptr;
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) {
        return false;
    }
    pressedCell = cellAt(getContainer()->convertTouchToNodeSpace(touch));
    return true;
}

void TableView::onTouchEnded(Touch* touch) {
    // The local reference keeps the cell alive if the delegate reloads the table during the calls
    // below.
    RefPtr<TableViewCell> pressed = std::move(pressedCell);
    // Read before the base class ends the touch, so nothing it resets can change the answer.
    bool scrolled = isTouchMoved();
    ScrollView::onTouchEnded(touch);
    if (pressed && !scrolled && tableDelegate &&
        cellAt(getContainer()->convertTouchToNodeSpace(touch)) == pressed) {
        tableDelegate->tableCellTouched(this, pressed);
    }
}
