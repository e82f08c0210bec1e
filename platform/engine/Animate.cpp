/*
 * Plays a list of frames on a sprite, each for `delay` seconds, and touches the sprite only when
 * the frame changes.
 */
#include "engine/Animate.h"

#include "engine/Array.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

#include <algorithm>

Animate::Animate() = default;
Animate::~Animate() = default;

Animate* Animate::create(const std::vector<SpriteFrame*>& frames, float delay) {
    return createAutoreleased<Animate>(frames, delay);
}

Animate* Animate::create(Array* frames, float delay) {
    std::vector<SpriteFrame*> list;
    if (frames) {
        for (Ref* object : *frames) {
            // Other objects are skipped; a null array gives an empty list, which init() refuses.
            if (auto* frame = dynamic_cast<SpriteFrame*>(object)) {
                list.push_back(frame);
            }
        }
    }
    return create(list, delay);
}

bool Animate::init(const std::vector<SpriteFrame*>& list, float seconds) {
    for (SpriteFrame* frame : list) {
        if (frame) {
            frames.emplace_back(frame);
        }
    }
    delay = seconds;
    duration = delay * static_cast<double>(frames.size());
    // update() relies on both conditions: it divides by the delay and takes one from the frame
    // count.
    return !frames.empty() && seconds > 0;
}

void Animate::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    // Null if the node is not a sprite: time still runs, but nothing is shown.
    sprite = dynamic_cast<Sprite*>(node);
    shown = frames.size(); // none yet: the first update shows frame 0
}

void Animate::update(double t) {
    if (!sprite) {
        return;
    }
    size_t index = frames.size() - 1;
    if (t < 1) {
        // With a delay of 0.1 s, 0.25 s elapsed gives frame 2.
        index = std::min(index, static_cast<size_t>((elapsed + kTimeEpsilon) / delay));
    }
    if (index != shown) {
        shown = index;
        sprite->setDisplayFrame(frames[index]);
    }
}
