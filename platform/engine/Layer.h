#pragma once

#include "engine/KeypadDelegate.h"
#include "engine/Node.h"
#include "engine/TouchDelegate.h"

// A node that fills the visible area and can take input: targeted touches
// (while touch-enabled and on stage, at its touch priority, swallowing or
// not) and the back key (while keypad-enabled and on stage). Subclasses
// override the touch callbacks and keyBackClicked().
class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled; }
    // Lower goes first; 0 by default. Changing it while registered re-sorts.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void keyBackClicked() override;

    void onEnter() override;
    void onExit() override;

protected:
    void updateTouchRegistration();
    void updateKeypadRegistration();

private:
    bool touchEnabled = false;
    bool keypadEnabled = false;
    bool swallowsTouches = false;
    int touchPriority = 0;
};
