#pragma once

#include "engine/Action.h"

// Does nothing for a while; the pause inside a sequence.
class DelayTime : public FiniteTimeAction {
public:
    static DelayTime* create(float duration);
    bool init(float duration);

protected:
    void update(double) override {}
};
