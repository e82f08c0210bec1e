#include "board/MatchSummary.h"

#include "ui/AlertText.h"

GameAlertView* makeMatchSummary(const char* uid, GameMatch* match, int own, int opp) {
    GameAlertView* view = GameAlertView::create();
    view->setUID(String::create(uid));
    view->appendTitle(alertText(match->checkIfMatchWin() ? "You Win" : "You Lose", 25, "#000000",
                                "androgynetb.ttf"),
                      false);
    view->setCancelButton(alertButton("Close", 0));
    String* name = match->getOppName();
    auto add = [view](GameAlertString* text) { view->appendMessage(text, false); };
    auto score = [](int value, const char* colour) {
        return alertText(std::to_string(value), 20, colour, nullptr);
    };
    if (stringsEqual(match->getLastPlayerID(), match->getOppID())) {
        String* played = match->getOppPlayedWord();
        if (name) {
            add(alertText(name->getText() + " played ", 20, "#585858", nullptr));
            add(alertText((played ? played->getText() : "") + " ", 22, "#000000", nullptr,
                          GameAlertStringStyleMarked));
            add(alertText("to ", 20, "#585858", nullptr));
            add(alertText(opp > own ? "win," : "lose,", 20, "#585858", nullptr));
            add(score(opp, "red"));
            add(alertText("-", 20, "#000000", nullptr));
            add(score(own, "blue"));
        }
        return view;
    }
    String* played = match->getOwnPlayedWord();
    add(alertText("You played ", 20, "#585858", nullptr));
    if (name) {
        add(alertText((played ? played->getText() : "") + " ", 22, "#000000", nullptr,
                      GameAlertStringStyleMarked));
        add(alertText("to ", 20, "#585858", nullptr));
        add(alertText(opp > own ? "lose," : "win,", 20, "#585858", nullptr));
        add(score(own, "blue"));
        add(alertText("-", 20, "#000000", nullptr));
        add(score(opp, "red"));
    }
    return view;
}
