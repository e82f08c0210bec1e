// Playing a turn: the checks and their alerts, the end-of-turn animation,
// the score panel and sending the match; and taking in a new state of the
// match, the board's own or one pushed by the server.

#include "board/BoardMotion.h"
#include "board/MatchDirector.h"

#include "engine/Animate.h"
#include "engine/Audio.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/Integer.h"
#include "engine/Label.h"
#include "engine/MoveTo.h"
#include "engine/NineSliceSprite.h"
#include "engine/RepeatForever.h"
#include "engine/Sequence.h"
#include "engine/SpriteFrameCache.h"
#include "model/Utilities.h"
#include "net/GameDataCenter.h"
#include "net/GameMessage.h"
#include "net/JSONParser.h"
#include "rules/BoardRules.h"
#include "ui/AlertText.h"
#include "ui/GameAlertCenter.h"
#include "ui/UFOView.h"

#include <cmath>

namespace {

constexpr int kScorePanelTag = 3000;

Size visibleSize() {
    return Director::getInstance()->getVisibleSize();
}

void showRejectedWord(const std::string& word, const char* title, const char* reason,
                      const char* cancel) {
    GameAlertView* view = GameAlertView::create();
    view->setUID(String::create("invalid_word"));
    view->appendTitle(alertText(title, 25, "#000000", "androgynetb.ttf"), false);
    view->appendMessage(alertText(word + " ", 20, "#000000", nullptr, GameAlertStringStyleMarked),
                        false);
    view->appendMessage(alertText(reason, 20, "#000000", nullptr), false);
    view->setCancelButton(GameAlertButton::create(alertText(cancel, 20, "#000000", nullptr), 0));
    GameAlertCenter::sharedGameAlertCenter()->showAlertView(view, nullptr);
}

// A record of its own, so that changes to one never reach the other.
GameMatch* copyOf(GameMatch* match) {
    if (!match) {
        return nullptr;
    }
    JSONObject* copy = JSONParser::parserData(JSONParser::textOfObject(match->getMatchInfo()));
    return GameMatch::matchWithMatchInfo(copy->getDictionaryObject());
}

Label* panelLabel(const std::string& text, Color3B colour, float width) {
    Label* label =
        Label::create(text, "", 50, Size{width, 0}, TextHAlignment::Center, TextVAlignment::Top);
    label->setColor(colour);
    return label;
}

} // namespace

void MatchDirector::submitBtnPressed(Ref*) {
    if (isLocalTurnShown() && !selectedLetterItems->empty() && gameMatch &&
        !gameMatch->checkIfMatchDone()) {
        if (GameDataCenter::sharedGameDataCenter()->checkGameDataCenterReady()) {
            submitMatch(false);
        } else {
            showFloatingMessage(this, "Connect to server error");
        }
        return;
    }
    showMatchOptionView();
}

MatchDirector::WordCheck MatchDirector::submitMatch(bool pass) {
    std::string word = getSelectedWord();
    std::vector<int> indexes;
    for (Ref* item : *selectedLetterItems) {
        indexes.push_back(indexOf(static_cast<LetterSprite*>(item)));
    }
    if (!pass) {
        WordCheck check = checkSelectedWord(word);
        if (check == WordCheck::NotInDictionary) {
            showRejectedWord(word, "Invalid Word", "isn't in the dictionary", "Argh!");
            return check;
        }
        if (check == WordCheck::AlreadyUsed) {
            showRejectedWord(word, "Already Used", "has already been played", "Shucks");
            return check;
        }
    }
    GameDataCenter::sharedGameDataCenter()->tracvEvent("played_words", word);
    // Kept until the server answers: a refused turn goes back to it.
    RefPtr<GameMatch> before = copyOf(gameMatch);
    if (!recordTurn(word, indexes)) {
        return WordCheck::NotSignedIn;
    }
    beforeTurn = before;
    showInputedWithAnimate(false);
    setButtonPicture(submitButton, "option_list.png");
    if (!indexes.empty()) {
        // The turn goes out as soon as it is recorded; the crossing is only
        // its picture, and a game closed during it must not lose the turn.
        std::vector<int> states = tileStates();
        rules::applyWord(states, indexes);
        storeTileStates(states);
        updateMatch();
        setAllLetterItemNormalWithAnimation();
    } else {
        updateWithGameMatch(gameMatch, false);
        updateMatch();
    }
    return WordCheck::Accepted;
}

void MatchDirector::setAllLetterItemNormalWithAnimation() {
    setTouchState(false);
    setIsEating(true);
    Size visible = visibleSize();
    if (!eatSprite) {
        eatSprite = Sprite::createWithSpriteFrameName("eat_animation_1.png");
        if (!eatSprite) {
            eatSprite = Sprite::create();
        }
        eatSprite->setContentSize(Size{183, 192});
        addChild(eatSprite, 20);
    }
    eatSprite->setPosition(Point{-91, visible.height - 300});
    eatSprite->runAction(MoveTo::create(3, Point{visible.width + 183, visible.height - 300}));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    SpriteFrame* first = cache->getSpriteFrameByName("eat_animation_1.png");
    SpriteFrame* second = cache->getSpriteFrameByName("eat_animation_2.png");
    if (first && second) {
        eatSprite->runAction(RepeatForever::create(Animate::create({first, second}, 0.3f)));
    }
    scheduleUpdate();
}

void MatchDirector::eatTile(LetterSprite* tile) {
    Audio::getInstance()->playEffect("eat_ball.wav");
    tile->updateLetterSpriteState(rules::capturedState(tile->getLetterSpriteState()));
    setLetterItemNormal(indexOf(tile));
}

void MatchDirector::update(float) {
    if (!eatSprite) {
        return;
    }
    const float e = eatSprite->getPosition().x;
    const long creature = static_cast<long>(std::trunc(e));
    for (size_t k = 0; k < selectedLetterItems->count(); ++k) {
        auto* tile = static_cast<LetterSprite*>(selectedLetterItems->objectAtIndex(k));
        long x = static_cast<long>(std::trunc(tile->getPosition().x));
        if (std::labs(creature - x) <= 49) {
            // This tile and every one before it in the word.
            for (size_t j = 0; j <= k; ++j) {
                eatTile(static_cast<LetterSprite*>(selectedLetterItems->objectAtIndex(j)));
            }
            for (size_t j = 0; j <= k; ++j) {
                selectedLetterItems->removeObjectAtIndex(0);
            }
            break;
        }
    }
    if (e >= visibleSize().width + 183) {
        endCrossing();
        showScorePanel();
    }
}

void MatchDirector::endCrossing() {
    eatSprite->stopAllActions();
    eatSprite->setPosition(Point{visibleSize().width + 183, eatSprite->getPosition().y});
    unscheduleUpdate();
    // A long last frame can carry the creature past the last tiles
    // without coming near them: every tile of the word is still eaten.
    while (!selectedLetterItems->empty()) {
        eatTile(static_cast<LetterSprite*>(selectedLetterItems->objectAtIndex(0)));
        selectedLetterItems->removeObjectAtIndex(0);
    }
    checkAndSetOwnedLetterItem();
    storeTileStates(tileStates());
}

void MatchDirector::cleanup() {
    ColorLayer::cleanup();
    if (!isEating || !eatSprite) {
        return;
    }
    // Its scene was popped or replaced mid-turn: every action has stopped,
    // so the crossing and the panel would never end. The turn went out when
    // it was recorded; only its picture is cut short.
    endCrossing();
    removeChildByTag(kScorePanelTag, true);
    setIsEating(false);
    takeDeferredMatch();
}

void MatchDirector::showScorePanel() {
    Size visible = visibleSize();
    const float w = visible.width;
    const float h = visible.height;
    Node* panel = NineSliceSprite::create("ufo_bg.png");
    if (!panel) {
        panel = Node::create();
        panel->setAnchorPoint(Point{0.5f, 0.5f});
    }
    panel->setContentSize(Size{w / 3, w / 5});
    panel->setPosition(Point{w / 2, -w / 5});
    std::string plus = "+";
    plus += std::to_string(ownScoreChange);
    Label* gained = panelLabel(plus, Color3B{44, 159, 219}, w / 6);
    gained->setPosition(Point{w / 12, w / 10});
    panel->addChild(gained);
    Label* lost = panelLabel(std::to_string(oppScoreChange), Color3B{233, 59, 74}, w / 6);
    lost->setPosition(Point{w / 6 + w / 12, w / 10});
    panel->addChild(lost);
    addChild(panel, 15, kScorePanelTag);
    panel->runAction(Sequence::create(MoveTo::create(0.5f, Point{w / 2, h / 2}),
                                      DelayTime::create(0.8f),
                                      MoveTo::create(0.5f, Point{w / 2, h + h / 5}),
                                      CallFunc::create([this] { cleanChangedView(); })));
}

void MatchDirector::cleanChangedView() {
    setTouchState(true);
    removeChildByTag(kScorePanelTag, true);
    setIsEating(false);
    takeDeferredMatch();
    // A later turn of the opponent taken in has opened the summary already.
    if (gameMatch && gameMatch->checkIfMatchDone() && !isLocalTurnShown()) {
        showGameManagerInputView();
    }
}

namespace {

// Entries of both players: how many turns the record has seen.
size_t turnsPlayed(const GameMatch* match) {
    Dictionary* played = match->getPlayedWords();
    size_t turns = 0;
    if (played) {
        for (const std::string& key : played->allKeys()) {
            if (Array* entries = Utilities::asArray(played->objectForKey(key))) {
                turns += entries->count();
            }
        }
    }
    return turns;
}

} // namespace

void MatchDirector::takeDeferredMatch() {
    RefPtr<GameMatch> pushed = deferredMatch;
    bool joined = deferredJoined;
    deferredMatch = nullptr;
    deferredJoined = false;
    if (RefPtr<GameMatch> record = refusedRecord) {
        // The turn was refused meanwhile: the server's record stands, and a
        // push beyond it (the opponent's move) after it.
        refusedRecord = nullptr;
        takeServerRecord(record, refusedRecordConverts);
        if (pushed && pushed != gameMatch && gameMatch &&
            turnsPlayed(pushed) > turnsPlayed(gameMatch)) {
            updateMatchDirector(pushed, joined);
        }
        return;
    }
    if (pushed && pushed != gameMatch && gameMatch &&
        turnsPlayed(pushed) > turnsPlayed(gameMatch)) {
        // The opponent has already answered the turn just sent.
        updateMatchDirector(pushed, joined);
        return;
    }
    // Anything else was known before this turn (a join, a list asked for
    // earlier): only who plays can be new.
    if (pushed && pushed != gameMatch && gameMatch && pushed->getPlayers()) {
        gameMatch->setPlayers(pushed->getPlayers());
    }
    updateWithGameMatch(gameMatch, false);
}

void MatchDirector::updateMatch() {
    if (!gameMatch) {
        return;
    }
    // Send a copy in the stored view: the board keeps its own record in the
    // local view, and a request kept for re-sending must not change with it.
    GameMatch* sent = copyOf(gameMatch);
    if (!localPlayerIsCreator() && sent->getLetterStats()) {
        sent->setLetterStats(otherSideStats(sent->getLetterStats()));
    }
    submitMessageID = GameDataCenter::sharedGameDataCenter()->submitMatch(sent);
    isSubmitting = submitMessageID != 0;
}

void MatchDirector::didFinishRequest(Ref* object) {
    auto* message = dynamic_cast<GameMessage*>(object);
    if (!message || !gameMatch) {
        return;
    }
    // Held: taking a record in may let the list drop this board.
    RefPtr<MatchDirector> keep = this;
    if (message->getMessageType() == GameDataCenterMessageTypeSubmitMatch && isSubmitting &&
        stringsEqual(message->getPostedMatchID(), gameMatch->getMatchID())) {
        // Sent again after a reconnection it carries another id: the match
        // tells it is this board's turn.
        isSubmitting = false;
        if (message->isOk()) {
            beforeTurn = nullptr;
        } else {
            turnWasRefused(message->getResponseMessage());
        }
        return;
    }
    if (message->getMessageType() == GameDataCenterMessageTypeListMatches && recordRequestID != 0 &&
        message->getMessageID() == recordRequestID) {
        recordRequestID = 0;
        Array* listed = message->isOk() ? Utilities::asArray(message->getResponse()) : nullptr;
        if (!listed) {
            return;
        }
        for (Ref* entry : *listed) {
            auto* match = dynamic_cast<GameMatch*>(entry);
            if (match && stringsEqual(match->getMatchID(), gameMatch->getMatchID())) {
                takeServerRecord(copyOf(match), true);
                return;
            }
        }
    }
}

void MatchDirector::turnWasRefused(const String* reason) {
    Size visible = visibleSize();
    showFloatingMessage(this, reason && reason->length() > 0 ? reason->getText() : "Turn refused",
                        Point{visible.width / 2, visible.height / 2}, 15);
    RefPtr<GameMatch> before = beforeTurn;
    beforeTurn = nullptr;
    takeServerRecord(before, false);
    // The server's record may hold more than the board knew (the opponent
    // left, or played first); a reconnection's list brings it otherwise.
    recordRequestID = GameDataCenter::sharedGameDataCenter()->listMatches();
}

void MatchDirector::takeServerRecord(GameMatch* match, bool convert) {
    if (!match) {
        return;
    }
    if (isEating) {
        refusedRecord = match;
        refusedRecordConverts = convert;
        return;
    }
    // The letters never change, so the tiles of the word are still the
    // player's: what was typed after the refusal stays.
    std::vector<int> word;
    for (Ref* item : *selectedLetterItems) {
        word.push_back(indexOf(static_cast<LetterSprite*>(item)));
    }
    ownScoreChange = 0;
    oppScoreChange = 0;
    updateWithGameMatch(match, convert);
    for (int index : word) {
        LetterSprite* tile = getLetterItem(static_cast<size_t>(index));
        tile->setIsSelected(true);
        selectedLetterItems->addObject(tile);
    }
    if (!word.empty()) {
        showInputedWithAnimate(true);
        recountScores();
        reLayoutSelectedLetterItems();
    }
}

float MatchDirector::arrowX() const {
    return getPointedSide() != kLocalPlayer ? visibleSize().width - 180 : 180;
}

void MatchDirector::showTurnDisplay() {
    if (getPointedSide() != kLocalPlayer) {
        arrowSprite->setDisplayFrameWithName("arrow_red.png");
        setButtonPicture(ownIconButton, "own_icon_1.png");
        setButtonPicture(oppIconButton, "opp_icon_0.png");
    } else {
        arrowSprite->setDisplayFrameWithName("arrow_blue.png");
        setButtonPicture(ownIconButton, "own_icon_0.png");
        setButtonPicture(oppIconButton, "opp_icon_1.png");
    }
    moveNode(arrowSprite, Point{arrowX(), visibleSize().height - 210}, 0.3f);
}

void MatchDirector::updateWithGameMatch(GameMatch* match, bool convert) {
    if (isEating) {
        // Nothing may touch the tiles while the word is eaten: a protection
        // pass in the middle of it would unprotect a tile further along the
        // word before the creature gets there.
        deferredMatch = match;
        return;
    }
    setGameMatch(match);
    showInputedWithAnimate(false);
    setAllLetterItemNormal();
    setButtonPicture(submitButton, "option_list.png");
    if (touchedLetterItem) {
        // The tile under the finger is no longer part of any word: let go,
        // it counts as a tile taken from the board.
        touchedLetterItem->setIsSelected(false);
    }
    if (!gameMatch) {
        return;
    }
    if (convert && !localPlayerIsCreator()) {
        revertLetterSpriteStats();
    }
    playerType = getPlayerType();
    Array* stats = gameMatch->getLetterStats();
    if (stats && stats->count() == letterItems->count()) {
        for (size_t i = 0; i < stats->count(); ++i) {
            Integer* state = Utilities::asInteger(stats->objectAtIndex(i));
            getLetterItem(i)->updateLetterSpriteState(state ? state->getValue() : 0);
        }
    }
    showTurnDisplay();
    checkAndSetOwnedLetterItem();
    ownScore = getOwnScore();
    oppScore = getOppScore();
    updateScoreViews();
    if (gameMatch->checkIfMatchDone() && isLocalTurnShown()) {
        showFinishedSummaryOnce();
    }
}

void MatchDirector::updateMatchDirector(GameMatch* match, bool joined) {
    if (isEating) {
        // The score panel still needs the word's figures; all of it waits.
        deferredMatch = match;
        deferredJoined = deferredJoined || joined;
        return;
    }
    ownScoreChange = 0;
    oppScoreChange = 0;
    updateWithGameMatch(match, true);
    if (!isOnStage || !isLocalTurnShown() || !gameMatch || gameMatch->checkIfMatchDone()) {
        return;
    }
    if (!joined) {
        showModeMatchInfo();
        return;
    }
    String* name = gameMatch->getOppName(localUserID());
    if (name && GameDataCenter::sharedGameDataCenter()->getIsInForground()) {
        Size visible = visibleSize();
        showFloatingMessage(this, name->getText() + " joined this match\n",
                            Point{visible.width / 2, visible.height / 2}, 15);
    }
}

void MatchDirector::highlightTiles(Array* indexes) {
    if (!indexes) {
        return;
    }
    for (Ref* entry : *indexes) {
        Integer* index = Utilities::asInteger(entry);
        if (index && index->getValue() >= 0 && index->getValue() <= 24) {
            LetterSprite* tile = getLetterItem(static_cast<size_t>(index->getValue()));
            // Only tiles resting on the board ripple: one in the word row
            // or under the finger keeps the size the row gives it.
            if (tile && !tile->getIsSelected() && tile != touchedLetterItem) {
                tile->runHightLightAction();
            }
        }
    }
}

void MatchDirector::showOwnPlayedWordWithAnimate(Ref*) {
    if (!gameMatch) {
        return;
    }
    String* word = gameMatch->getOwnPlayedWord(localUserID());
    std::string text;
    if (!word) {
        GameUser* self = GameDataCenter::sharedGameDataCenter()->getLocalUser();
        text = self && self->getUserName() ? self->getUserName()->getText() : "";
    } else if (word->length() == 0) {
        text = "You passed";
    } else {
        text = "You played " + word->getText();
        highlightTiles(gameMatch->getOwnPlayedIndexs(localUserID()));
    }
    showFloatingMessage(this, text, ownScoreButton->getPosition());
}

void MatchDirector::showOppPlayedWordWithAnimate(Ref*) {
    if (!gameMatch) {
        return;
    }
    String* name = gameMatch->getOppName(localUserID());
    String* word = gameMatch->getOppPlayedWord(localUserID());
    std::string text;
    if (!name) {
        text = "wait for join";
    } else if (!word) {
        text = name->getText();
    } else if (word->length() == 0) {
        text = name->getText() + " passed";
    } else {
        text = name->getText() + " played " + word->getText();
        highlightTiles(gameMatch->getOppPlayedIndexs(localUserID()));
    }
    showFloatingMessage(this, text, oppScoreButton->getPosition(), 10);
}
