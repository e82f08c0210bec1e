#pragma once

#include "engine/Layer.h"

#include <functional>

class Touch;

enum class ControlState { Normal, Highlighted, Disabled, Selected };

// Base of the controls: a layer that registers for touches like a menu
// (before every layer, list and board, swallowing what it claims) and has an
// enabled, a highlighted and a selected flag. A disabled control claims no
// touch. The anchor is the centre.
class Control : public Layer {
public:
    using Handler = std::function<void(Ref* sender)>;

    bool init() override;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return selected; }
    // Disabled, else highlighted, else selected, else normal.
    ControlState getState() const;

    // Called with the control when a touch that began on it is lifted on it.
    void setTouchUpInsideHandler(Handler handler) { touchUpInside = std::move(handler); }
    bool isTouchInside(const Touch* touch) const;

    Control();

protected:
    // The state changed: show it.
    virtual void needsLayout() {}
    void sendTouchUpInside();

private:
    bool enabled = true;
    bool highlighted = false;
    bool selected = false;
    Handler touchUpInside;
};
