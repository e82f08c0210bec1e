/*
 * Turns a label and an index into the dictionary that GameAlertView nests in an alert's
 * description.
 */
#include "ui/GameAlertButton.h"

#include "engine/Integer.h"

GameAlertButton* GameAlertButton::create() {
    return createAutoreleased<GameAlertButton>();
}

GameAlertButton* GameAlertButton::create(GameAlertString* alertString, int index) {
    GameAlertButton* button = create();
    button->setAlertString(alertString);
    // init puts the index to 0, so the caller's number has to be set after it.
    button->setIndex(index);
    return button;
}

bool GameAlertButton::init() {
    index = 0;
    return true;
}

Dictionary* GameAlertButton::getAlertButtonInfo() const {
    Dictionary* info = Dictionary::create();
    if (alertString) {
        info->setObject(alertString->getAlertStringInfo(), "string");
        info->setObject(Integer::create(index), "index");
    }
    return info;
}
