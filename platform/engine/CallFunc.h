#pragma once

#include "engine/Action.h"

#include <functional>

// Calls a function once, at once: the last step of a sequence, usually.
class CallFunc : public FiniteTimeAction {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);

protected:
    void update(double t) override;

private:
    std::function<void()> function;
};
