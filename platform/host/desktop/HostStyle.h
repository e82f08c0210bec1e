#pragma once

#include "engine/Geometry.h"

// How the desktop host draws its cards and toasts.
struct HostStyle {
    // The game's text sizes are in a unit where 20 is body text on a phone;
    // this many design units each.
    static constexpr float kTextSizeUnit = 1.6f;
    static constexpr const char* kDefaultFont = "Museo Sans Rounded";
    static constexpr const char* kCardFrame = "alert_view_bg.png";
    static constexpr const char* kButtonFrame = "input_field.png";
    static constexpr float kCardWidth = 600;
    static constexpr float kCardPadding = 36;
    static constexpr Color4B kDimColor{0, 0, 0, 150};
    static constexpr Color4B kCardColor{250, 249, 246, 255};
    static constexpr Color3B kTextColor{88, 88, 88};
    static constexpr Color4B kMarkColor{255, 233, 140, 255};
    // Touches reach the host's cards before anything of the game's.
    static constexpr int kCardTouchPriority = -1024;
};
