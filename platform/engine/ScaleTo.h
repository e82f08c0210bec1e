#pragma once

#include "engine/Action.h"

// Scales the target to a uniform scale, or to separate x and y scales.
class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;

protected:
    void update(double t) override;

private:
    float startX = 1, startY = 1;
    float endX = 1, endY = 1;
};
