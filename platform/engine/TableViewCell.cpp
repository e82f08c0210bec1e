/*
 * Creates rows as autoreleased nodes whose index is 0 until set.
 */
#include "engine/TableViewCell.h"

TableViewCell* TableViewCell::create() {
    return createAutoreleased<TableViewCell>();
}
