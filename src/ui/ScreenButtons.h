#pragma once

#include "engine/ControlButton.h"
#include "engine/Label.h"

#include <string_view>

// The two kinds of button the secondary screens are made of.

// A button that is one picture of the main sheet, stretched to `size`;
// `pressed` runs when a touch is lifted inside it.
ControlButton* createPictureButton(std::string_view frame, Size size, Control::Handler pressed);

// A text row: `title` on a clear background, at least `size`, its text in
// `color` while it rests.
ControlButton* createTitleButton(Label* title, Size size, Color3B color, Control::Handler pressed);
