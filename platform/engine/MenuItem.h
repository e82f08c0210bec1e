#pragma once

#include "engine/Node.h"

#include <functional>

// Something a Menu can press: it is selected while a finger is on it and
// activated (its callback called with itself) when the finger lifts on it.
// A disabled item ignores both. The anchor is the centre.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback);
    bool init() override;
    bool initWithCallback(Callback callback);

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled; }
    bool isSelected() const { return isItemSelected; }
    void setCallback(Callback value) { callback = std::move(value); }

    MenuItem();

private:
    Callback callback;
    bool enabled = true;
    bool isItemSelected = false;
};
