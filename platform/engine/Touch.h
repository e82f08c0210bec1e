#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

// One finger (or the mouse) on the screen, in design coordinates.
class Touch : public Ref {
public:
    static Touch* create(int id, Point location);
    bool init(int id, Point location);

    int getID() const { return id; }
    Point getLocation() const { return location; }
    // Where the previous event of this touch was; the start for the first.
    Point getPreviousLocation() const { return previousLocation; }
    Point getStartLocation() const { return startLocation; }
    // Used by the dispatcher as the finger moves.
    void moveTo(Point next);

private:
    int id = 0;
    Point location;
    Point previousLocation;
    Point startLocation;
};
