#pragma once

#include "engine/ColorLayer.h"
#include "main/GameViewCellDelegate.h"

#include <cstdint>

// A transparent 240-unit row of the match list that watches every touch on
// the screen and reports a press (released within 300 ms, never strayed more
// than 40 units) or a long press (held 1 s without straying) on its own row.
// The row of a touch is where it began: its y in the list / 240, rounded
// down, so the space below the bottom row belongs to no row.
class GameViewCell : public ColorLayer {
public:
    static constexpr float kRowHeight = 240;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    GameViewCellDelegate* getDelegate() const { return delegate; }
    void setDelegate(GameViewCellDelegate* value) { delegate = value; }
    int32_t getIndex() const { return index; }
    void setIndex(int32_t value) { index = value; }

private:
    // The row a touch that began at `point` (in the list) belongs to.
    static int32_t rowOf(Point point);
    double elapsedMilliseconds() const;
    // One long press per touch, whether a small move or the timer sees it
    // first: a mouse button is usually held perfectly still.
    void reportLongPress();
    void stopLongPressTimer();

    GameViewCellDelegate* delegate = nullptr;
    int32_t index = 0;
    double touchBeganTime = 0;
    Point touchBeganPoint;
    bool isMoved = false;
    bool longPressReported = false;
};
