#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"

// Moves the target by an offset from wherever it is when the action starts.
class MoveBy : public FiniteTimeAction {
public:
    static MoveBy* create(float duration, Point delta);
    bool init(float duration, Point delta);

    void startWithTarget(Node* target) override;

protected:
    void update(double t) override;

private:
    Point delta;
    Point start;
    Point end;
};
