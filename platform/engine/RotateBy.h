#pragma once

#include "engine/Action.h"

// Turns the target by an angle in degrees, clockwise for positive angles.
class RotateBy : public FiniteTimeAction {
public:
    static RotateBy* create(float duration, float deltaAngle);
    bool init(float duration, float deltaAngle);

    void startWithTarget(Node* target) override;

protected:
    void update(double t) override;

private:
    float delta = 0;
    float start = 0;
};
