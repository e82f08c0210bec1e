#pragma once

#include "ui/GameAlertButton.h"
#include "ui/GameAlertString.h"
#include "ui/GameAlertView.h"

#include <string>

// A run of alert text; `font` null for the host's default font.
GameAlertString* alertText(const std::string& text, int size, const char* colour, const char* font,
                           GameAlertStringStyle style = GameAlertStringStyleNormal);
// A menu button as the screens draw them: size 20, grey, the display face.
GameAlertButton* alertButton(const char* label, int index);
// An alert named `uid`: `title` in the display face and a "Close" cancel
// button (index 0).
GameAlertView* titledAlert(const char* uid, const std::string& title);
