#pragma once

#include "engine/Action.h"
#include "engine/RefPtr.h"

#include <cstddef>
#include <type_traits>
#include <vector>

// Runs actions one after the other. Time left over when one ends goes to the
// next within the same frame, so every step starts and ends at its exact
// time; instant steps (calls, zero-length scales) run as soon as reached.
class Sequence : public FiniteTimeAction {
public:
    // Sequence::create(a, b, c) and the null-terminated create(a, b, nullptr)
    // both work; null entries are skipped.
    template <class... Actions> static Sequence* create(Actions... actions) {
        std::vector<FiniteTimeAction*> list;
        (appendIfSet(list, actions), ...);
        return createWithActions(list);
    }
    static Sequence* createWithActions(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    double getOvershoot() const override { return done ? overshoot : 0; }

    size_t getActionCount() const { return actions.size(); }

protected:
    void update(double) override {}

private:
    static void appendIfSet(std::vector<FiniteTimeAction*>& list, FiniteTimeAction* action) {
        if (action) {
            list.push_back(action);
        }
    }
    static void appendIfSet(std::vector<FiniteTimeAction*>&, std::nullptr_t) {}

    std::vector<RefPtr<FiniteTimeAction>> actions;
    size_t current = 0;
    double overshoot = 0;
};
