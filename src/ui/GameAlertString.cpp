/*
 * Holds a run's text and look and turns them into the dictionary used in the alert's description.
 * init supplies size 40 and the normal style, the longer create then overwrites them through the
 * setters, and getAlertStringInfo reads whatever the fields hold at that moment.
 */
#include "ui/GameAlertString.h"

#include "engine/Integer.h"

GameAlertString* GameAlertString::create() {
    return createAutoreleased<GameAlertString>();
}

GameAlertString* GameAlertString::create(String* content, int fontSize, String* fontColor,
                                         String* fontName, GameAlertStringStyle style) {
    GameAlertString* run = create();
    run->setContent(content);
    run->setFontSize(fontSize);
    run->setFontColor(fontColor);
    run->setFontName(fontName);
    run->setStringStyle(style);
    return run;
}

bool GameAlertString::init() {
    fontSize = 40;
    stringStyle = GameAlertStringStyleNormal;
    return true;
}

Dictionary* GameAlertString::getAlertStringInfo() const {
    Dictionary* info = Dictionary::create();
    // A run without text or colour is described without them rather than
    // not at all; the screens always give both.
    info->setObject(content, "content");
    info->setObject(fontName, "font");
    info->setObject(fontColor, "color");
    // The style travels as its enum number, 0 for normal and 1 for marked, so changing those
    // values changes what the host receives.
    info->setObject(Integer::create(stringStyle), "shape");
    info->setObject(Integer::create(fontSize), "size");
    return info;
}
