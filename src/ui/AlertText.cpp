#include "ui/AlertText.h"

GameAlertString* alertText(const std::string& text, int size, const char* colour, const char* font,
                           GameAlertStringStyle style) {
    return GameAlertString::create(String::create(text), size, String::create(colour),
                                   font ? String::create(font) : nullptr, style);
}

GameAlertButton* alertButton(const char* label, int index) {
    return GameAlertButton::create(alertText(label, 20, "#585858", "androgynetb.ttf"), index);
}
