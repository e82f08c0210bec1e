// The board's notes, menus and summary, the commands behind them, and
// leaving the board.

#include "board/MatchDirector.h"

#include "board/MatchSummary.h"
#include "board/MeaningCard.h"
#include "board/ShownSummaries.h"
#include "engine/Director.h"
#include "net/GameDataCenter.h"
#include "ui/AlertText.h"
#include "ui/GameAlertCenter.h"
#include "ui/ResignQuestion.h"
#include "ui/UFOView.h"

namespace {

Size visibleSize() {
    return Director::getInstance()->getVisibleSize();
}

// "WHO passed" or "WHO played WORD"; nothing before the first move.
void appendLastMove(GameAlertView* view, const std::string& who, String* word) {
    // Null and empty mean different things here: null is no move yet, an empty word is a pass.
    // Code that supplies the word must keep the two apart.
    if (!word) {
        return;
    }
    if (word->length() == 0) {
        view->appendMessage(alertText(who + " passed\n", 20, "#585858", nullptr), false);
        return;
    }
    // The line is built from two pieces so that the word alone can be black and marked. Only the
    // second piece ends the line.
    view->appendMessage(alertText(who + " played ", 20, "#585858", nullptr), false);
    view->appendMessage(
        alertText(word->getText() + "\n", 20, "#000000", nullptr, GameAlertStringStyleMarked),
        false);
}

void appendOwnLastMove(GameAlertView* view, GameMatch* match, const String* self) {
    appendLastMove(view, "you", match->getOwnPlayedWord(self));
}

void appendOppLastMove(GameAlertView* view, GameMatch* match, const String* self) {
    // The opponent has no name until someone has joined, and then there is no move to report
    // either.
    if (String* name = match->getOppName(self)) {
        appendLastMove(view, name->getText(), match->getOppPlayedWord(self));
    }
}

// Asked by the cards that can come up without a press, such as the finished summary. The played
// words card does not ask.
bool isForeground() {
    return GameDataCenter::sharedGameDataCenter()->getIsInForground();
}

constexpr const char* kSummaryUID = "match_manage_input_view";

// Several boards may have their summary up at once (a list reply with two
// finished matches): each card names its match, so an answer reaches only
// the board it was asked for.
std::string summaryUID(const GameMatch* match) {
    // For a match with ID 42 this gives "match_manage_input_view:42", and without a match or an ID
    // just the prefix. alertViewDidDismiss builds the text again from the match it holds then, so
    // an answer for a different match finds no equal and is ignored.
    std::string uid = kSummaryUID;
    if (const String* id = match ? match->getMatchID() : nullptr) {
        uid += ':';
        uid += id->getText();
    }
    return uid;
}

} // namespace

void MatchDirector::showMatchInfo() {
    if (!gameMatch) {
        return;
    }
    // Refreshed before any note is chosen, as isLocalTurnShown reads this field and not the match.
    // onEnter counts on this too.
    playerType = getPlayerType();
    Size visible = visibleSize();
    const float w = visible.width;
    const float h = visible.height;
    String* name = gameMatch->getOppName(localUserID());
    // A finished match is nobody's turn: the turn note gives the result,
    // under the winner's avatar as the arrow points there.
    const bool over = gameMatch->checkIfMatchDone();
    // Worked out for unfinished matches as well, but used only where `over` is true.
    const std::string result = gameMatch->checkIfMatchWin(localUserID()) ? "You Win" : "You Lose";
    const Point turnNote{arrowX(), h - 210};
    // On the local turn the opponent's last move is noted by the opponent's icon; otherwise the
    // player's own last move is noted by the player's icon. The tiles of that word are highlighted
    // unless it was a pass.
    if (isLocalTurnShown()) {
        showFloatingMessage(this, over ? result : "Your Turn", turnNote);
        String* word = gameMatch->getOppPlayedWord(localUserID());
        std::string note;
        // For an opponent called Ann, the word CAT gives "Ann Played CAT", an empty word gives
        // "Ann Passed" and no word gives just "Ann". Without a name the seat is still open.
        if (name && word) {
            if (word->length() == 0) {
                note = name->getText() + " Passed";
            } else {
                highlightTiles(gameMatch->getOppPlayedIndexs(localUserID()));
                note = name->getText() + " Played " + word->getText();
            }
        } else if (name) {
            note = name->getText();
        } else {
            note = "Waiting For Join";
        }
        showFloatingMessage(this, note, Point{w - 180, h - 90});
        return;
    }
    if (String* word = gameMatch->getOwnPlayedWord(localUserID())) {
        if (word->length() == 0) {
            showFloatingMessage(this, "You Passed", Point{180, h - 90});
        } else {
            highlightTiles(gameMatch->getOwnPlayedIndexs(localUserID()));
            showFloatingMessage(this, "You Played " + word->getText(), Point{180, h - 90});
        }
    }
    // The result is tested before the name, so a match that is over shows who won even if nobody
    // ever joined.
    showFloatingMessage(this,
                        over   ? result
                        : name ? "Waiting For Turn"
                               : "Waiting For Join",
                        turnNote);
}

void MatchDirector::showMatchOptionView() {
    if (!gameMatch) {
        return;
    }
    // A finished match has no turn to pass or resign, so its summary with Remove and Rematch opens
    // instead.
    if (gameMatch->checkIfMatchDone()) {
        showGameManagerInputView();
        return;
    }
    String* name = gameMatch->getOppName(localUserID());
    std::string title = isLocalTurnShown() ? "Your Turn"
                        : name             ? "Wating For " + name->getText() + " Turn"
                                           : "Wating For Opp Join";
    GameAlertView* view = titledAlert("match_option_view", title);
    appendOwnLastMove(view, gameMatch, localUserID());
    appendOppLastMove(view, gameMatch, localUserID());
    // The numbers given to these buttons come back as pressedIndex in alertViewDidDismiss, whose
    // switch must use the same ones: 4 for the words, 2 for resigning, 3 for passing.
    view->appendOtherbutton(alertButton("Played Words", 4));
    view->appendOtherbutton(alertButton("Resign", 2));
    // Passing is offered on the local turn only. The turn can end while the card is open, so the
    // answer is checked against playerType again.
    if (isLocalTurnShown()) {
        view->appendOtherbutton(alertButton("Pass", 3));
    }
    GameAlertCenter::sharedGameAlertCenter()->showAlertView(view, this);
}

void MatchDirector::showGameManagerInputView() {
    if (!isForeground() || !gameMatch) {
        return;
    }
    GameAlertView* view =
        makeMatchSummary(summaryUID(gameMatch).c_str(), gameMatch, getOwnScore(), getOppScore());
    // 1 and 2 are the values alertViewDidDismiss looks for on this card. They mean something else
    // on the options card, so the card's uid has to be compared before the index.
    view->appendOtherbutton(alertButton("Remove", 1));
    view->appendOtherbutton(alertButton("Rematch", 2));
    // The list of words must be made in the same way here and in alertViewDidDismiss, which turns
    // the pressed index back into a word from a list it builds anew.
    appendMeaningButtons(view, getMeaningWords(getPlayedWordsInTurns(gameMatch, localUserID())));
    GameAlertCenter::sharedGameAlertCenter()->showAlertView(view, this);
}

void MatchDirector::showFinishedSummaryOnce() {
    // The order of the tests matters: remember notes the match as shown, so it may run only when
    // the card can really appear. Asked first, it would use up the one showing while the game is
    // in the background.
    if (isForeground() && gameMatch && ShownSummaries::remember(gameMatch->getMatchID())) {
        showGameManagerInputView();
    }
}

void MatchDirector::showModeMatchInfo() {
    if (!isForeground() || !gameMatch) {
        return;
    }
    GameAlertView* view = titledAlert("update_match_info", "Your Turn");
    appendOwnLastMove(view, gameMatch, localUserID());
    if (!gameMatch->getOppName(localUserID())) {
        return;
    }
    appendOppLastMove(view, gameMatch, localUserID());
    GameAlertCenter::sharedGameAlertCenter()->showAlertView(view, this);
}

void MatchDirector::showPlayedWords() {
    if (!gameMatch) {
        return;
    }
    GameAlertView* view = titledAlert("played_words_match_info", "Played Words");
    Array* mine = gameMatch->getOwnPlayedWords(localUserID());
    Array* theirs = gameMatch->getOppPlayedWords(localUserID());
    // Runs to the length of the longer list and alternates the sides, the player's words in black
    // and the opponent's in red. With three own words and two of the opponent's, the order is own,
    // opponent, own, opponent, own.
    size_t count = std::max(mine ? mine->count() : 0, theirs ? theirs->count() : 0);
    for (size_t i = 0; i < count; ++i) {
        if (auto* word = mine ? valueCast<String>(mine->objectAtIndex(i)) : nullptr) {
            view->appendMessage(alertText(word->getText() + " ", 15, "#000000", nullptr), false);
        }
        if (auto* word = theirs ? valueCast<String>(theirs->objectAtIndex(i)) : nullptr) {
            view->appendMessage(alertText(word->getText() + " ", 15, "red", nullptr), false);
        }
    }
    appendMeaningButtons(view, getMeaningWords(getPlayedWordsInTurns(gameMatch, localUserID())));
    GameAlertCenter::sharedGameAlertCenter()->showAlertView(view, this);
}

// Runs when the turn card is closed, to point out the tiles of the opponent's last word. A pass or
// a missing word highlights nothing.
void MatchDirector::modeMatchInfoDidClose() {
    String* word = gameMatch ? gameMatch->getOppPlayedWord(localUserID()) : nullptr;
    if (word && word->length() > 0) {
        highlightTiles(gameMatch->getOppPlayedIndexs(localUserID()));
    }
}

// Answers from every card this board opens arrive here. The uid selects the card, then
// pressedIndex selects the command; a uid that matches none is ignored.
void MatchDirector::alertViewDidDismiss(String* uid, int cancelIndex, int pressedIndex) {
    if (!uid) {
        return;
    }
    // The board may be let go by what a command does; finish with it held.
    RefPtr<MatchDirector> keep = this;
    bool closed = pressedIndex == cancelIndex;
    // Meaning buttons are tried first, since they share a card with the commands. An index that
    // belongs to no word gives an empty string, and so Remove and Rematch fall through to the
    // tests below.
    if (!closed && (uid->isEqualToText(summaryUID(gameMatch)) ||
                    uid->isEqualToText("played_words_match_info"))) {
        std::string word = getPressedMeaningWord(
            getMeaningWords(getPlayedWordsInTurns(gameMatch, localUserID())), pressedIndex);
        if (!word.empty()) {
            GameAlertCenter::sharedGameAlertCenter()->showAlertView(makeMeaningCard(word), this);
            return;
        }
    }
    if (uid->isEqualToText(summaryUID(gameMatch))) {
        if (!closed && pressedIndex == 1) {
            removeMethod();
        } else if (!closed && pressedIndex == 2) {
            rematchMethod();
        }
    } else if (uid->isEqualToText("match_option_view")) {
        if (closed) {
            return;
        }
        switch (pressedIndex) {
        case 2: // asked first: a resign cannot be taken back
            GameAlertCenter::sharedGameAlertCenter()->showAlertView(
                makeResignQuestion("match_resign_question"), this);
            break;
        case 3: // asked first too: a pass gives the turn away
            GameAlertCenter::sharedGameAlertCenter()->showAlertView(
                makePassQuestion("match_pass_question"), this);
            break;
        case 4:
            showPlayedWords();
            break;
        default:
            break;
        }
    } else if (uid->isEqualToText("match_resign_question") && !closed &&
               pressedIndex == kResignAnswer) {
        resignMethod();
    } else if (uid->isEqualToText("match_pass_question") && !closed &&
               pressedIndex == kPassAnswer && playerType == 0) {
        // The turn may have been taken away (the clock) while it was asked.
        passMethod();
    } else if (uid->isEqualToText("update_match_info") && closed) {
        modeMatchInfoDidClose();
    }
}

// The board leaves the stage first and reports the match afterwards. Popping the scene may drop
// its hold on the board, so gameMatch can still be read here because alertViewDidDismiss holds the
// board until the command is done.
void MatchDirector::resignMethod() {
    goBack();
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    center->tracvEvent("resign_match", "");
    center->leavematch(gameMatch);
}

// Makes the same request as a resign, but without recording the event, since it is offered for
// finished matches.
void MatchDirector::removeMethod() {
    goBack();
    GameDataCenter::sharedGameDataCenter()->leavematch(gameMatch);
}

void MatchDirector::passMethod() {
    submitMatch(true);
}

// Unlike resigning and removing, this does not go back, so the old board stays where it is.
// Without a match the user passed on is null.
void MatchDirector::rematchMethod() {
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    center->tracvEvent("rematch", "");
    center->createMatchWithUser(gameMatch ? gameMatch->getOppUser(localUserID()) : nullptr);
}

void MatchDirector::goBack() {
    // Only a board that is the running screen leaves it.
    Director* director = Director::getInstance();
    Scene* running = director->getRunningScene();
    // The parent test keeps a board under another scene from popping whatever is on top. The count
    // test keeps the last scene, as there would be nothing to return to.
    if (running && getParent() == running && director->getSceneCount() > 1) {
        director->popSceneWithTransition(0.3f);
    }
}

void MatchDirector::backBtnPressed(Ref*) {
    // With a word in the row, the first press only takes the word back, and a second press leaves.
    if (selectedLetterItems->empty()) {
        goBack();
        return;
    }
    clearWord();
}

// The tiles are reset before the scores are counted, because recountScores adds a preview for
// whatever is still in selectedLetterItems.
void MatchDirector::clearWord() {
    showInputedWithAnimate(false);
    setAllLetterItemNormal();
    recountScores();
    reLayoutSelectedLetterItems();
}

void MatchDirector::keyBackClicked() {
    // An open card takes the key for itself: closing it is all this press does, and the board
    // stays.
    if (GameAlertCenter::sharedGameAlertCenter()->dismissAlertViewIfExsist()) {
        return;
    }
    // During the crossing the word has already been played, so it must not be cleared and the
    // board is not left. The player gets a note instead.
    if (getIsEating()) {
        Size visible = visibleSize();
        showFloatingMessage(this, "please wait for updating",
                            Point{visible.width / 2, visible.height / 2}, 15);
        return;
    }
    // Leaving drops the word, as the back button would before leaving.
    clearWord();
    goBack();
}
