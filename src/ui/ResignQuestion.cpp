/*
 * Builds a new alert under the caller's uid, with a title and two buttons, and leaves showing it
 * to the caller.
 */
#include "ui/ResignQuestion.h"

#include "ui/AlertText.h"

GameAlertView* makeResignQuestion(const char* uid) {
    GameAlertView* view = GameAlertView::create();
    view->setUID(String::create(uid));
    view->appendTitle(alertText("Resign this match?", 25, "#000000", "androgynetb.ttf"), false);
    view->appendOtherbutton(alertButton("Resign", kResignAnswer));
    view->setCancelButton(alertButton("Cancel", 0));
    return view;
}
