/*
 * Reduces three flags to one control state and delivers the tap handler. Each setter stores its
 * flag and then calls needsLayout, where a subclass shows the change. Following the finger is the
 * subclass's job; it calls sendTouchUpInside once a tap is complete.
 */
#include "engine/Control.h"

#include "engine/RefPtr.h"
#include "engine/TouchDispatcher.h"

Control::Control() {
    anchorPoint = {0.5f, 0.5f};
}

bool Control::init() {
    if (!Layer::init()) {
        return false;
    }
    setTouchPriority(TouchDispatcher::kMenuHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void Control::setEnabled(bool value) {
    enabled = value;
    if (!enabled) {
        // Otherwise a control disabled while pressed would look pressed when enabled again.
        highlighted = false;
    }
    needsLayout();
}

void Control::setHighlighted(bool value) {
    highlighted = value;
    needsLayout();
}

void Control::setSelected(bool value) {
    selected = value;
    needsLayout();
}

ControlState Control::getState() const {
    if (!enabled) {
        return ControlState::Disabled;
    }
    if (highlighted) {
        return ControlState::Highlighted;
    }
    return selected ? ControlState::Selected : ControlState::Normal;
}

bool Control::isTouchInside(const Touch* touch) const {
    Point local = convertTouchToNodeSpace(touch);
    return Rect{{0, 0}, getContentSize()}.containsPoint(local);
}

void Control::sendTouchUpInside() {
    if (touchUpInside) {
        // The handler may drop the last other reference to this control.
        RefPtr<Control> keep(this);
        Handler handler = touchUpInside; // it may replace itself
        handler(this);
    }
}
