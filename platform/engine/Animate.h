#pragma once

#include "engine/Action.h"
#include "engine/RefPtr.h"

#include <vector>

class Array;
class Sprite;
class SpriteFrame;

// Shows frames one after the other on a sprite, `delay` seconds each; the
// last frame stays when the animation ends. On a target that is not a
// sprite it only takes its time.
class Animate : public FiniteTimeAction {
public:
    static Animate* create(const std::vector<SpriteFrame*>& frames, float delay);
    // The SpriteFrame objects of `frames`, in order; other objects are skipped.
    static Animate* create(Array* frames, float delay);
    bool init(const std::vector<SpriteFrame*>& frames, float delay);

    Animate();
    ~Animate() override;
    void startWithTarget(Node* target) override;
    size_t getFrameCount() const { return frames.size(); }

protected:
    void update(double t) override;

private:
    std::vector<RefPtr<SpriteFrame>> frames;
    double delay = 0;
    size_t shown = 0;
    Sprite* sprite = nullptr; // the target, when it is one
};
