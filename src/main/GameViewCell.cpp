#include "main/GameViewCell.h"

#include "engine/Director.h"
#include "engine/Touch.h"

#include <cmath>
#include <cstdlib>

namespace {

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
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

void GameViewCell::onExit() {
    setTouchEnabled(false);
    ColorLayer::onExit();
}

int32_t GameViewCell::rowOf(Point point) {
    return static_cast<int32_t>(point.y / kRowHeight);
}

double GameViewCell::elapsedMilliseconds() const {
    return (now() - touchBeganTime) * 1000.0;
}

bool GameViewCell::onTouchBegan(Touch* touch) {
    touchBeganTime = now();
    Node* parent = getParent();
    touchBeganPoint = parent ? parent->convertTouchToNodeSpace(touch) : touch->getLocation();
    isMoved = false;
    return true;
}

void GameViewCell::onTouchMoved(Touch* touch) {
    Node* parent = getParent();
    Point p = parent ? parent->convertTouchToNodeSpace(touch) : touch->getLocation();
    if (std::abs(static_cast<long>(std::trunc(p.x - touchBeganPoint.x))) > 40 ||
        std::abs(static_cast<long>(std::trunc(p.y - touchBeganPoint.y))) > 40) {
        isMoved = true;
    }
    if (!isMoved && rowOf(touchBeganPoint) == index && elapsedMilliseconds() > 1000 && delegate) {
        delegate->didLongPressWithIndex(static_cast<uint32_t>(index));
    }
}

void GameViewCell::onTouchEnded(Touch*) {
    double elapsed = elapsedMilliseconds();
    if (isMoved || rowOf(touchBeganPoint) != index) {
        return;
    }
    if (elapsed < 300 && delegate) {
        delegate->didPressWithIndex(static_cast<uint32_t>(index));
    }
}
