/*
 * Builds both confirmation alerts from one layout, differing in title and answer label; showing
 * them is left to the caller.
 */
#include "ui/ResignQuestion.h"

#include "ui/AlertText.h"

namespace {

GameAlertView* makeQuestion(const char* uid, const char* title, const char* answer) {
    GameAlertView* view = GameAlertView::create();
    view->setUID(String::create(uid));
    view->appendTitle(alertText(title, 25, "#000000", "androgynetb.ttf"), false);
    // This 1 must stay equal to kResignAnswer and kPassAnswer, and differ from the cancel button's
    // 0.
    view->appendOtherbutton(alertButton(answer, 1));
    view->setCancelButton(alertButton("Cancel", 0));
    return view;
}

} // namespace

GameAlertView* makeResignQuestion(const char* uid) {
    return makeQuestion(uid, "Resign this match?", "Resign");
}

GameAlertView* makePassQuestion(const char* uid) {
    return makeQuestion(uid, "Pass this turn?", "Pass");
}
