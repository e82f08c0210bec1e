/*
 * Turns raw touches into presses and long presses for a delegate. Each row sees each touch, so
 * onTouchBegan records where and when it began, and the later steps act only if that place lies in
 * the row's own index. A long press comes from a timer action or from a move after the first
 * second, whichever is first; a press is decided on release. Leaving the screen, straying,
 * releasing or cancelling stops the timer.
 */
#include "main/GameViewCell.h"

#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/Sequence.h"
#include "engine/Touch.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kLongPressMilliseconds = 1000;
constexpr int kLongPressTimerTag = 0x4c50;

double now() {
    return Director::getInstance()->getClock()->now();
}

} // namespace

bool GameViewCell::init() {
    if (!ColorLayer::initWithColor(Color4B{0, 0, 0, 0})) {
        return false;
    }
    delegate = nullptr;
    return true;
}

void GameViewCell::onEnter() {
    ColorLayer::onEnter();
    setTouchPriority(0);
    // A touch must pass on to the other rows, since the one that gets it first need not be the one
    // it began on.
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

void GameViewCell::onExit() {
    setTouchEnabled(false);
    // Keeps a row that has left the screen from reporting a touch still held.
    stopLongPressTimer();
    ColorLayer::onExit();
}

int32_t GameViewCell::rowOf(Point point) {
    // Rounding down matters below zero: y -10 gives row -1, where a plain cast would give row 0.
    // For y 500 the result is 2.
    return static_cast<int32_t>(std::floor(point.y / kRowHeight));
}

double GameViewCell::elapsedMilliseconds() const {
    return (now() - touchBeganTime) * 1000.0;
}

void GameViewCell::reportLongPress() {
    // The row is compared again at this moment because setIndex may have changed the index while
    // the touch was held.
    if (isMoved || longPressReported || rowOf(touchBeganPoint) != index) {
        return;
    }
    longPressReported = true;
    stopLongPressTimer();
    if (delegate) {
        delegate->didLongPressWithIndex(static_cast<uint32_t>(index));
    }
}

void GameViewCell::stopLongPressTimer() {
    stopActionByTag(kLongPressTimerTag);
}

bool GameViewCell::onTouchBegan(Touch* touch) {
    touchBeganTime = now();
    Node* parent = getParent();
    // Taken in the parent's coordinates, the ones rowOf divides into rows.
    touchBeganPoint = parent ? parent->convertTouchToNodeSpace(touch) : touch->getLocation();
    isMoved = false;
    longPressReported = false;
    stopLongPressTimer();
    if (rowOf(touchBeganPoint) == index) {
        Action* timer =
            Sequence::create(DelayTime::create(static_cast<float>(kLongPressMilliseconds / 1000)),
                             CallFunc::create([this] { reportLongPress(); }));
        timer->setTag(kLongPressTimerTag);
        runAction(timer);
    }
    // Accepted even when it began on another row; the later handlers sort that out by the index.
    return true;
}

void GameViewCell::onTouchMoved(Touch* touch) {
    Node* parent = getParent();
    Point p = parent ? parent->convertTouchToNodeSpace(touch) : touch->getLocation();
    // The fraction is cut off first, so 40.9 units still count as holding still and 41 do not.
    // Once strayed, the touch stays so even if it returns.
    if (std::abs(static_cast<long>(std::trunc(p.x - touchBeganPoint.x))) > 40 ||
        std::abs(static_cast<long>(std::trunc(p.y - touchBeganPoint.y))) > 40) {
        isMoved = true;
        stopLongPressTimer();
    }
    if (elapsedMilliseconds() > kLongPressMilliseconds) {
        reportLongPress();
    }
}

void GameViewCell::onTouchEnded(Touch*) {
    stopLongPressTimer();
    double elapsed = elapsedMilliseconds();
    if (isMoved || rowOf(touchBeganPoint) != index) {
        return;
    }
    // A touch held between 300 ms and one second is neither a press nor a long press and ends
    // without a report.
    if (elapsed < 300 && delegate) {
        delegate->didPressWithIndex(static_cast<uint32_t>(index));
    }
}

void GameViewCell::onTouchCancelled(Touch*) {
    stopLongPressTimer();
}
