/*
 * Moves a target linearly from where it stands when the action starts, not when it is created.
 */
#include "engine/MoveTo.h"

#include "engine/Node.h"

MoveTo* MoveTo::create(float duration, Point position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float seconds, Point position) {
    duration = seconds;
    end = position;
    return seconds >= 0;
}

void MoveTo::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    start = node->getPosition();
}

void MoveTo::update(double t) {
    if (t >= 1) {
        // Sets the exact end point, free of rounding from the interpolation.
        target->setPosition(end);
        return;
    }
    auto f = static_cast<float>(t);
    target->setPosition(start + (end - start) * f);
}
