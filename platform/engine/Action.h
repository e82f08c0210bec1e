#pragma once

#include "engine/Ref.h"

class Node;

// Something a node does over time, run by the ActionManager. An action is
// started on one target, stepped by the frames' time and stopped when it is
// done or removed.
class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { this->target = target; }
    // Detaches from the target; a stopped action is not stepped again.
    virtual void stop() { target = nullptr; }
    // Advances the action by `dt` seconds.
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target; }
    int getTag() const { return tag; }
    void setTag(int value) { tag = value; }

protected:
    Node* target = nullptr;
    int tag = -1;
};

// An action with a fixed duration (0 for an instant one). It lands exactly
// on its end value in the frame whose time reaches the duration; a frame
// that goes past the end reports the excess as getOvershoot(), which a
// sequence hands on to the next action.
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration; }

    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done; }
    virtual double getOvershoot() const;

    // Rounding slack when comparing summed frame times with a duration.
    static constexpr double kTimeEpsilon = 1e-6;

protected:
    // Applies progress `t` in [0, 1]; called with exactly 1 when the action ends.
    virtual void update(double t) = 0;

    double duration = 0;
    double elapsed = 0;
    bool done = false;
};

// The concrete actions, so that one include gives the whole set.
#include "engine/Animate.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/MoveBy.h"
#include "engine/MoveTo.h"
#include "engine/RepeatForever.h"
#include "engine/RotateBy.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
