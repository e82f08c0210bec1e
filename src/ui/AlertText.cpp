/*
 * Wraps plain text and numbers in alert objects, with alertText as the base that the button and
 * the titled alert both build on.
 */
#include "ui/AlertText.h"

GameAlertString* alertText(const std::string& text, int size, const char* colour, const char* font,
                           GameAlertStringStyle style) {
    // A null font stays null instead of being turned into a String, so the run carries no font
    // name.
    return GameAlertString::create(String::create(text), size, String::create(colour),
                                   font ? String::create(font) : nullptr, style);
}

GameAlertButton* alertButton(const char* label, int index) {
    return GameAlertButton::create(alertText(label, 20, "#585858", "androgynetb.ttf"), index);
}

GameAlertView* titledAlert(const char* uid, const std::string& title) {
    GameAlertView* view = GameAlertView::create();
    view->setUID(String::create(uid));
    view->appendTitle(alertText(title, 25, "#000000", "androgynetb.ttf"), false);
    view->setCancelButton(alertButton("Close", 0));
    return view;
}
