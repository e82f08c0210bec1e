/*
 * Blends the target's two scales linearly from those read at the start to the given end values.
 */
#include "engine/ScaleTo.h"

#include "engine/Node.h"

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float seconds, float scaleX, float scaleY) {
    duration = seconds;
    endX = scaleX;
    endY = scaleY;
    // A negative duration fails, which makes create() return null.
    return seconds >= 0;
}

void ScaleTo::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    startX = node->getScaleX();
    startY = node->getScaleY();
}

void ScaleTo::update(double t) {
    // Sets the end values directly, as the blend could miss them by a rounding error.
    if (t >= 1) {
        target->setScaleX(endX);
        target->setScaleY(endY);
        return;
    }
    auto f = static_cast<float>(t);
    // From 1 to 3 at t 0.25 gives 1.5.
    target->setScaleX(startX + (endX - startX) * f);
    target->setScaleY(startY + (endY - startY) * f);
}
