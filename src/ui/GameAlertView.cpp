/*
 * Collects the parts of an alert and flattens them into one dictionary, which GameAlertCenter
 * sends on as JSON. Titles and messages share two helpers, one that appends a run and one that
 * describes the runs in order. init must come before any append, since it makes the arrays.
 */
#include "ui/GameAlertView.h"

namespace {

// A line break is written into the run's own content, so appending a run "Hi" twice with a break
// makes it "Hi\n" and then "Hi\n\n".
void appendRun(Array* runs, GameAlertString* run, bool lineBreak) {
    if (!run) {
        return;
    }
    if (lineBreak) {
        std::string text = run->getContent() ? run->getContent()->getText() : "";
        run->setContent(String::create(text + "\n"));
    }
    runs->addObject(run);
}

Array* stringInfos(const Array* runs) {
    Array* infos = Array::create();
    for (Ref* run : *runs) {
        infos->addObject(static_cast<GameAlertString*>(run)->getAlertStringInfo());
    }
    return infos;
}

} // namespace

GameAlertView* GameAlertView::create() {
    return createAutoreleased<GameAlertView>();
}

bool GameAlertView::init() {
    titles = Array::create();
    messages = Array::create();
    otherButtons = Array::create();
    // Alerts left with this uid can't be told apart by their reports, so set another before
    // showing one.
    uid = String::create("temp_uuid");
    cancelButton = nullptr;
    return true;
}

void GameAlertView::appendTitle(GameAlertString* run, bool lineBreak) {
    appendRun(titles, run, lineBreak);
}

void GameAlertView::appendMessage(GameAlertString* run, bool lineBreak) {
    appendRun(messages, run, lineBreak);
}

void GameAlertView::appendOtherbutton(GameAlertButton* button) {
    otherButtons->addObject(button);
}

Dictionary* GameAlertView::getAlertViewInfo() const {
    Dictionary* info = Dictionary::create();
    info->setObject(uid, "uuid");
    // Without a cancel button the key is still present, holding an empty dictionary.
    info->setObject(cancelButton ? cancelButton->getAlertButtonInfo() : Dictionary::create(),
                    "cancel_button");
    info->setObject(stringInfos(titles), "title");
    info->setObject(stringInfos(messages), "message");
    Array* buttons = Array::create();
    for (Ref* button : *otherButtons) {
        buttons->addObject(static_cast<GameAlertButton*>(button)->getAlertButtonInfo());
    }
    info->setObject(buttons, "other_buttons");
    return info;
}
