/*
 * Builds the alert for a finished match: a title from the match's own win check, then a message
 * put together from small coloured pieces. Three endings are tried in order: a player left, the
 * opponent moved last, or the local player did. The local player's id decides which side is which,
 * and each path returns the same view.
 */
#include "board/MatchSummary.h"

#include "net/GameDataCenter.h"
#include "ui/AlertText.h"

GameAlertView* makeMatchSummary(const char* uid, GameMatch* match, int own, int opp) {
    GameUser* local = GameDataCenter::sharedGameDataCenter()->getLocalUser();
    String* self = local ? local->getUserUUID() : nullptr;
    GameAlertView* view = titledAlert(uid, match->checkIfMatchWin(self) ? "You Win" : "You Lose");
    String* name = match->getOppName(self);
    auto add = [view](GameAlertString* text) { view->appendMessage(text, false); };
    auto score = [](int value, const char* colour) {
        return alertText(std::to_string(value), 20, colour, nullptr);
    };
    // "WORD to win, 5-3", the mover's score first.
    auto outcome = [&](String* played, bool won, int first, const char* firstColour, int second,
                       const char* secondColour) {
        add(alertText((played ? played->getText() : "") + " ", 22, "#000000", nullptr,
                      GameAlertStringStyleMarked));
        add(alertText("to ", 20, "#585858", nullptr));
        add(alertText(won ? "win," : "lose,", 20, "#585858", nullptr));
        add(score(first, firstColour));
        add(alertText("-", 20, "#000000", nullptr));
        add(score(second, secondColour));
    };
    // Ended by a player leaving (resigning, or letting the time for a move
    // run out), not by a word.
    if (String* left = match->getLeftBy(); left && !left->getText().empty()) {
        bool mine = stringsEqual(left, self);
        std::string who = mine ? "You" : (name ? name->getText() : "Your opponent");
        add(alertText(who + " left the match", 20, "#585858", nullptr));
        return view;
    }
    // With own 3 and opp 5 the line ends in "to win, 5-3", the 5 red and the 3 blue. Without an
    // opponent name the view keeps just its title.
    if (stringsEqual(match->getLastPlayerID(), match->getOppID(self))) {
        if (name) {
            add(alertText(name->getText() + " played ", 20, "#585858", nullptr));
            outcome(match->getOppPlayedWord(self), opp > own, opp, "red", own, "blue");
        }
        return view;
    }
    add(alertText("You played ", 20, "#585858", nullptr));
    if (name) {
        // Equal scores count for the local player: at 4-4 this line says "win,", while the same
        // score after the opponent's move says "lose,".
        outcome(match->getOwnPlayedWord(self), !(opp > own), own, "blue", opp, "red");
    }
    return view;
}
