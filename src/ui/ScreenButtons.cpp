/*
 * Both builders lay a nine-slice picture under a ControlButton and fix its preferred size, and
 * only the second puts a title on it.
 */
#include "ui/ScreenButtons.h"

#include "engine/NineSliceSprite.h"

ControlButton* createPictureButton(std::string_view frame, Size size, Control::Handler pressed) {
    ControlButton* button = ControlButton::create(NineSliceSprite::create(frame));
    button->setPreferredSize(size);
    // `pressed` is a by-value copy, so moving it leaves the caller's own handler intact.
    button->setTouchUpInsideHandler(std::move(pressed));
    return button;
}

ControlButton* createTitleButton(Label* title, Size size, Color3B color, Control::Handler pressed) {
    ControlButton* button =
        ControlButton::create(title, NineSliceSprite::create("transparent.png"));
    button->setPreferredSize(size);
    button->setTitleColorForState(color, ControlState::Normal);
    button->setTouchUpInsideHandler(std::move(pressed));
    return button;
}
