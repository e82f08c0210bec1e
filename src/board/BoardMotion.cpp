/*
 * Runs timed moves and scales on nodes under fixed action tags, and swaps a button's picture when
 * the frame cache has the new one.
 */
#include "board/BoardMotion.h"

#include "engine/MoveTo.h"
#include "engine/ScaleTo.h"
#include "engine/SpriteFrameCache.h"

namespace {

// Two tags let a move and a scale run side by side on one node; under a shared tag, starting one
// would stop the other.
constexpr int kLayoutMoveTag = 71;
constexpr int kLayoutScaleTag = 72;

} // namespace

void moveNode(Node* node, Point to, float seconds) {
    node->stopActionByTag(kLayoutMoveTag);
    Action* move = MoveTo::create(seconds, to);
    move->setTag(kLayoutMoveTag);
    node->runAction(move);
}

void scaleNode(Node* node, float scaleX, float scaleY, float seconds) {
    node->stopActionByTag(kLayoutScaleTag);
    Action* scale = ScaleTo::create(seconds, scaleX, scaleY);
    scale->setTag(kLayoutScaleTag);
    node->runAction(scale);
}

void setButtonPicture(ControlButton* button, const char* frame) {
    if (SpriteFrame* picture = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
        button->setBackgroundSpriteFrameForState(picture, ControlState::Normal);
    }
}
