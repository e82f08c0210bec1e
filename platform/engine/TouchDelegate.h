#pragma once

class Touch;

// Receives targeted touches from the TouchDispatcher. Returning true from
// onTouchBegan claims the touch: its moves and its end then come here. A
// delegate that is destroyed unregisters itself.
class TouchDelegate {
public:
    TouchDelegate() = default;
    TouchDelegate(const TouchDelegate&) = delete;
    TouchDelegate& operator=(const TouchDelegate&) = delete;
    virtual ~TouchDelegate();

    virtual bool onTouchBegan(Touch*) { return false; }
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}
};
