/*
 * Tracks one touch: all three points start equal, and moveTo() saves the current location as
 * previous before replacing it.
 */
#include "engine/Touch.h"

Touch* Touch::create(int id, Point location) {
    return createAutoreleased<Touch>(id, location);
}

bool Touch::init(int touchID, Point start) {
    id = touchID;
    location = previousLocation = startLocation = start;
    return true;
}

void Touch::moveTo(Point next) {
    previousLocation = location;
    location = next;
}
