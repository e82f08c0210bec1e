#pragma once

#include "engine/Action.h"
#include "engine/RefPtr.h"

// Runs an action again and again until it is stopped. Each round starts
// where the previous one ended in time, so a cycle never drifts.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override { return false; }

    FiniteTimeAction* getInnerAction() const { return inner; }

private:
    // A round that removed or stopped the node ends the frame's rounds.
    bool stillOnStage() const;

    RefPtr<FiniteTimeAction> inner;
};
