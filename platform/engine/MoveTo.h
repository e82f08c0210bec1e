#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"

// Moves the target in a straight line to a position.
class MoveTo : public FiniteTimeAction {
public:
    static MoveTo* create(float duration, Point position);
    bool init(float duration, Point position);

    void startWithTarget(Node* target) override;

protected:
    void update(double t) override;

    Point start;
    Point end;
};
