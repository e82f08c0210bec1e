/*
 * Steps the current action and hands the time it did not use to the next, until the frame's time
 * is spent or the list ends.
 */
#include "engine/Sequence.h"

#include "engine/Node.h"

Sequence* Sequence::createWithActions(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& list) {
    duration = 0;
    for (FiniteTimeAction* action : list) {
        if (action) {
            actions.emplace_back(action);
            duration += action->getDuration();
        }
    }
    return true;
}

void Sequence::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    current = 0;
    overshoot = 0;
    // An empty sequence is done at once; step() relies on there being a current action.
    if (actions.empty()) {
        done = true;
    } else {
        actions[0]->startWithTarget(node);
    }
}

void Sequence::stop() {
    if (current < actions.size() && !actions[current]->isDone()) {
        actions[current]->stop();
    }
    FiniteTimeAction::stop();
}

void Sequence::step(double dt) {
    if (done || !target) {
        return;
    }
    double remaining = dt;
    while (true) {
        FiniteTimeAction* action = actions[current].get();
        action->step(remaining);
        if (!target) {
            return; // stopped by a call step
        }
        if (!action->isDone()) {
            return;
        }
        // With 0.5 s to spend and 0.2 s left in this action, the next one is stepped by 0.3 s.
        remaining = action->getOvershoot();
        if (++current == actions.size()) {
            done = true;
            // Kept for an enclosing sequence to pass on.
            overshoot = remaining;
            return;
        }
        actions[current]->startWithTarget(target);
        if (!target->isRunning()) {
            return; // a call step took the node off stage: the rest waits for it
        }
    }
}
