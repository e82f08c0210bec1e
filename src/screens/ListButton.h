#pragma once

#include "engine/ControlButton.h"

// A button on a row of a scrolling list. It takes a touch only where the
// list's window shows it, so a row scrolled out of sight (clipped away, but
// still in place under the rest of the screen) cannot be pressed.
class ListButton : public ControlButton {
public:
    static ListButton* create(Label* title, NineSliceSprite* background);
    using ControlButton::init;
    bool init(Label* title, NineSliceSprite* background) {
        return initWithLabelAndBackground(title, background);
    }

    bool onTouchBegan(Touch* touch) override;
};
