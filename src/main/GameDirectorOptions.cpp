// Acting on a match from the list: the long-press menu, the summary of a
// finished match, and their commands.

#include "main/GameDirector.h"

#include "board/MatchSummary.h"
#include "board/MeaningCard.h"
#include "engine/Director.h"
#include "net/GameDataCenter.h"
#include "ui/AlertText.h"
#include "ui/GameAlertCenter.h"
#include "ui/ResignQuestion.h"

void GameDirector::didLongPressWithIndex(uint32_t index) {
    // The index is unsigned, so values below 2 must be refused before the subtraction, which would
    // otherwise wrap to a huge number. With three matches, indexes 2 to 4 pass and become entries
    // 0 to 2.
    if (index < 2 || index - 2 >= matchDirectors->count()) {
        return;
    }
    showMatchOptionView(entryAt(index - 2));
}

void GameDirector::showMatchOptionView(MatchDirector* md) {
    if (!md || !md->getGameMatch()) {
        return;
    }
    // The answer comes back later through alertViewDidDismiss, which gets just the alert's name
    // and a button number, so the match it concerns has to be remembered here.
    selectedMatchDirector = md;
    GameMatch* match = md->getGameMatch();
    GameAlertView* view = titledAlert("match_option_view", "Options");
    view->appendOtherbutton(alertButton(match->checkIfMatchDone() ? "Remove" : "Resign", 1));
    // While no opponent is known there is nobody to ask again, and the menu goes up without button
    // 2.
    if (match->getOppID(GameDataCenter::sharedGameDataCenter()->getCurrentUserID())) {
        view->appendOtherbutton(alertButton("Rematch", 2));
    }
    GameAlertCenter::sharedGameAlertCenter()->showAlertView(view, this);
}

// Unlike showMatchOptionView this does not set selectedMatchDirector, yet the summary's commands
// act on it, so the selection must already be md when this is called.
void GameDirector::showGameManagerInputView(MatchDirector* md) {
    GameMatch* match = md ? md->getGameMatch() : nullptr;
    if (!match) {
        return;
    }
    GameAlertView* view =
        makeMatchSummary("game_manage_input_view", match, md->getOwnScore(), md->getOppScore());
    view->appendOtherbutton(alertButton("View Game", 1));
    view->appendOtherbutton(alertButton("Rematch", 2));
    view->appendOtherbutton(alertButton("Remove Game", 3));
    appendMeaningButtons(view,
                         getMeaningWords(getPlayedWordsInTurns(
                             match, GameDataCenter::sharedGameDataCenter()->getCurrentUserID())));
    GameAlertCenter::sharedGameAlertCenter()->showAlertView(view, this);
}

void GameDirector::alertViewDidDismiss(String* uid, int cancelIndex, int pressedIndex) {
    // A cancelled alert changes nothing, and the selection stays as it was.
    if (!uid || pressedIndex == cancelIndex) {
        return;
    }
    if (uid->isEqualToText("game_manage_input_view")) {
        GameMatch* match = selectedMatchDirector ? selectedMatchDirector->getGameMatch() : nullptr;
        // The pressed number is turned back into a word by building the same list that
        // showGameManagerInputView gave its buttons. The two expressions must stay alike, or a
        // button would open another word's card.
        std::string word = getPressedMeaningWord(
            getMeaningWords(getPlayedWordsInTurns(
                match, GameDataCenter::sharedGameDataCenter()->getCurrentUserID())),
            pressedIndex);
        if (!word.empty()) {
            // The selection stays: the summary's other commands can follow.
            GameAlertCenter::sharedGameAlertCenter()->showAlertView(makeMeaningCard(word), this);
            return;
        }
        switch (pressedIndex) {
        case 1:
            viewGameMethod();
            break;
        case 2:
            rematchMethod();
            break;
        case 3:
            removeMethod();
            break;
        default:
            break;
        }
    } else if (uid->isEqualToText("match_option_view")) {
        GameMatch* match = selectedMatchDirector ? selectedMatchDirector->getGameMatch() : nullptr;
        // Button 1 reads "Remove" on a finished match and "Resign" on a running one; just the
        // second needs the question.
        if (pressedIndex == 1 && match && !match->checkIfMatchDone()) {
            // A running match is asked about first; the selection stays for the answer.
            GameAlertCenter::sharedGameAlertCenter()->showAlertView(
                makeResignQuestion("list_resign_question"), this);
        } else if (pressedIndex == 1) {
            removeMethod();
        } else if (pressedIndex == 2) {
            rematchMethod();
        }
    } else if (uid->isEqualToText("list_resign_question") && pressedIndex == kResignAnswer) {
        removeMethod();
    }
}

void GameDirector::viewGameMethod() {
    if (!selectedMatchDirector) {
        return;
    }
    // The local reference holds the match director until its scene is pushed, after the selection
    // has been cleared.
    RefPtr<MatchDirector> md = selectedMatchDirector;
    selectedMatchDirector = nullptr;
    Director::getInstance()->pushScene(md->getScene());
}

void GameDirector::removeMethod() {
    if (!selectedMatchDirector) {
        return;
    }
    // Held locally because the director leaves the list below and is still asked for its match
    // afterwards.
    RefPtr<MatchDirector> md = selectedMatchDirector;
    long position = matchDirectors->indexOfObject(md);
    // A director that is no longer listed is just deselected, so its match is not left a second
    // time.
    if (position >= 0) {
        removeMatchDirector(static_cast<uint32_t>(position));
        GameDataCenter::sharedGameDataCenter()->leavematch(md->getGameMatch());
    }
    selectedMatchDirector = nullptr;
}

void GameDirector::rematchMethod() {
    if (!selectedMatchDirector) {
        return;
    }
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    center->tracvEvent("rematch", "");
    GameMatch* match = selectedMatchDirector->getGameMatch();
    // The request also goes out with a null user, when the selection has no match or the match has
    // no opponent.
    center->createMatchWithUser(
        match ? match->getOppUser(GameDataCenter::sharedGameDataCenter()->getCurrentUserID())
              : nullptr);
    selectedMatchDirector = nullptr;
}
