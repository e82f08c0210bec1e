#include "engine/RepeatForever.h"

#include "engine/Node.h"

namespace {
// Rounds one frame may run: only a huge frame over a tiny action gets here.
constexpr int kMaxRoundsPerStep = 1000;
} // namespace

bool RepeatForever::stillOnStage() const {
    return target && target->isRunning();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    inner = action;
    return action != nullptr;
}

void RepeatForever::startWithTarget(Node* node) {
    Action::startWithTarget(node);
    inner->startWithTarget(node);
}

void RepeatForever::stop() {
    inner->stop();
    Action::stop();
}

void RepeatForever::step(double dt) {
    if (!target) {
        return;
    }
    inner->step(dt);
    for (int round = 0; round < kMaxRoundsPerStep && inner->isDone() && stillOnStage(); ++round) {
        double left = inner->getOvershoot();
        inner->startWithTarget(target);
        // An instant action repeats once per frame, not without end.
        if (inner->getDuration() <= 0) {
            break;
        }
        // Even with nothing left over: the new round's first state shows now.
        inner->step(left);
    }
}
