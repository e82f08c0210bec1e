#include "main/GamePreviewViewCell.h"

#include "board/MatchDirector.h"
#include "engine/MoveTo.h"
#include "net/GameDataCenter.h"

#include <string>

namespace {

constexpr int kSlideTag = 0x534c;

Label* rowLabel(const char* text, const char* font, float size, Size box, Point at,
                Color3B colour) {
    Label* label =
        Label::create(text, font, size, box, TextHAlignment::Left, TextVAlignment::Center);
    label->setPosition(at);
    label->setColor(colour);
    return label;
}

void showFrame(Sprite* sprite, const char* frame) {
    Size size = sprite->getContentSize();
    if (sprite->setDisplayFrameWithName(frame)) {
        sprite->setContentSize(size);
    }
}

} // namespace

GamePreviewViewCell* GamePreviewViewCell::create() {
    return createAutoreleased<GamePreviewViewCell>();
}

bool GamePreviewViewCell::init() {
    if (!GameViewCell::init()) {
        return false;
    }
    statusLabel = rowLabel("Waiting For Turn", "androgynetb.ttf", 40, Size{600, 50},
                           Point{540, 165}, Color3B{0, 0, 0});
    addChild(statusLabel);
    turnSprite = Sprite::createWithSpriteFrameName("preview_your_turn.png");
    if (!turnSprite) {
        turnSprite = Sprite::create();
    }
    turnSprite->setContentSize(Size{50, 50});
    turnSprite->setPosition(Point{260, 85});
    addChild(turnSprite);
    opponentLabel =
        rowLabel("wait an opponent", "", 34, Size{600, 40}, Point{600, 85}, Color3B{0, 0, 0});
    addChild(opponentLabel);
    ownScoreLabel = rowLabel("00", "", 34, Size{60, 80}, Point{270, 20}, Color3B{44, 159, 219});
    addChild(ownScoreLabel);
    dashLabel = rowLabel("-", "", 34, Size{60, 80}, Point{310, 20}, Color3B{0, 0, 0});
    addChild(dashLabel);
    oppScoreLabel = rowLabel("00", "", 34, Size{60, 80}, Point{340, 20}, Color3B{233, 59, 74});
    addChild(oppScoreLabel);
    return true;
}

GamePreviewViewCell::~GamePreviewViewCell() = default;

void GamePreviewViewCell::onEnter() {
    GameViewCell::onEnter();
    if (!neverFlush) {
        updateView(false);
    } else {
        updateView(true);
        neverFlush = false;
    }
}

void GamePreviewViewCell::slideTo(Point place, float duration) {
    stopActionByTag(kSlideTag);
    if (duration <= 0) {
        setPosition(place);
        return;
    }
    slideTarget = place;
    Action* slide = MoveTo::create(duration, place);
    slide->setTag(kSlideTag);
    runAction(slide);
}

Point GamePreviewViewCell::getRestingPosition() const {
    return getActionByTag(kSlideTag) ? slideTarget : getPosition();
}

void GamePreviewViewCell::setUpWithMatchDirector(MatchDirector* md) {
    matchDirector = md;
    neverFlush = true;
    updateView(false);
}

void GamePreviewViewCell::updateView(bool force) {
    bool foreground = GameDataCenter::sharedGameDataCenter()->getIsInForground();
    // A row without a match has nothing to draw, forced or not.
    if (!matchDirector || !(foreground || force)) {
        return;
    }
    if (previewLayer) {
        previewLayer->removeFromParentAndCleanup(true);
        previewLayer = nullptr;
    }
    previewLayer = matchDirector->getPreviewLayer(Size{192, 192});
    if (previewLayer) {
        previewLayer->setPosition(Point{30, 0});
        addChild(previewLayer);
    }
    GameMatch* match = matchDirector->getGameMatch();
    if (!match) {
        return;
    }
    if (match->checkIfMatchDone()) {
        statusLabel->setString(match->checkIfMatchWin() ? "You Win" : "You Lose");
        showFrame(turnSprite, "preview_opp_turn.png");
    } else if (matchDirector->getPlayerType() != 0) {
        statusLabel->setString("Waiting For Turn");
        showFrame(turnSprite, "preview_opp_turn.png");
    } else {
        statusLabel->setString("Your Turn");
        showFrame(turnSprite, "preview_your_turn.png");
    }
    GameUser* opponent = match->getOppUser();
    if (opponent && opponent->getUserName()) {
        opponentLabel->setString(opponent->getUserName()->getText());
    }
    ownScoreLabel->setString(std::to_string(matchDirector->getOwnScore()));
    oppScoreLabel->setString(std::to_string(matchDirector->getOppScore()));
}
