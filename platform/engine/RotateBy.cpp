/*
 * Turns the target by a fixed angle from wherever it stood when the action started.
 */
#include "engine/RotateBy.h"

#include "engine/Node.h"

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return createAutoreleased<RotateBy>(duration, deltaAngle);
}

bool RotateBy::init(float seconds, float deltaAngle) {
    duration = seconds;
    delta = deltaAngle;
    return seconds >= 0;
}

void RotateBy::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    start = node->getRotation();
}

void RotateBy::update(double t) {
    // Computed from the start, so rounding never accumulates: 30 plus 90 at t 0.5 gives 75.
    target->setRotation(start + delta * static_cast<float>(t));
}
