/*
 * Moves a target linearly between two points fixed at the start, so other position changes made
 * during the move are overwritten.
 */
#include "engine/MoveBy.h"

#include "engine/Node.h"

MoveBy* MoveBy::create(float duration, Point delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float seconds, Point offset) {
    duration = seconds;
    delta = offset;
    // A negative duration makes init() fail.
    return seconds >= 0;
}

void MoveBy::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    start = node->getPosition();
    end = start + delta;
}

void MoveBy::update(double t) {
    target->setPosition(t >= 1 ? end : start + delta * static_cast<float>(t));
}
