/*
 * Keeps the elapsed time of fixed-length actions and turns each step into progress for update().
 */
#include "engine/Action.h"

#include <algorithm>

void FiniteTimeAction::startWithTarget(Node* node) {
    Action::startWithTarget(node);
    elapsed = 0;
    done = false;
}

void FiniteTimeAction::step(double dt) {
    if (done || !target) {
        return;
    }
    elapsed += dt;
    bool finished = elapsed + kTimeEpsilon >= duration;
    // Set before update(): an instant action's callback may restart it.
    done = finished;
    update(finished ? 1.0 : std::clamp(elapsed / duration, 0.0, 1.0));
}

double FiniteTimeAction::getOvershoot() const {
    // With a duration of 0.5 s, 0.75 s elapsed leaves 0.25 s over.
    return done ? std::max(0.0, elapsed - duration) : 0.0;
}
