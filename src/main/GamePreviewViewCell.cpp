/*
 * Builds a match row once and redraws it from its match director whenever asked. init makes the
 * labels and the turn sprite with placeholder texts, setUpWithMatchDirector attaches a match, and
 * updateView replaces the board picture and fills in the rest. A redraw can be skipped in the
 * background, so neverFlush marks a row whose next onEnter must draw regardless. Scores are laid
 * out by measured text width after they change. Movement is separate: one tagged slide at a time,
 * whose target is remembered.
 */
#include "main/GamePreviewViewCell.h"

#include "board/MatchDirector.h"
#include "engine/Director.h"
#include "engine/MoveTo.h"
#include "engine/TextMeasurer.h"
#include "main/ShortenedText.h"
#include "model/MoveTimeText.h"
#include "net/GameDataCenter.h"

#include <string>

namespace {

// Lets slideTo and getRestingPosition find the slide among the row's actions.
constexpr int kSlideTag = 0x534c;
// Between a score and the dash.
constexpr float kScoreGap = 20;
// Kept clear at the right edge of the row.
constexpr float kRightMargin = 20;

// Measures at the label's current font size, so the size must be set before this is called.
float textWidth(const Label* label) {
    return Director::getInstance()->getTextMeasurer()->measureWidth(
        label->getFontPath(), label->getFontSize(), label->getString());
}

// Left edge of a label's box: labels are placed by their centre.
float leftOf(const Label* label) {
    return label->getPosition().x - label->getDimensions().width / 2;
}

// The reverse of leftOf; the height stays. A box 60 wide with its left edge at 280 gets its centre
// at 310.
void placeLeftEdge(Label* label, float left) {
    label->setPosition(Point{left + label->getDimensions().width / 2, label->getPosition().y});
}

Label* rowLabel(const char* text, const char* font, float size, Size box, Point at,
                Color3B colour) {
    Label* label =
        Label::create(text, font, size, box, TextHAlignment::Left, TextVAlignment::Center);
    label->setPosition(at);
    label->setColor(colour);
    return label;
}

constexpr float kStatusFontSize = 40;

// The status line in its own size, or smaller where the time left would
// take it past the row's right edge.
void setStatusLine(Label* label, const std::string& text) {
    // Back to full size first: a line shrunk earlier would otherwise be measured small and never
    // grow again.
    label->setFontSize(kStatusFontSize);
    label->setString(text);
    const float room =
        Director::getInstance()->getVisibleSize().width - kRightMargin - leftOf(label);
    const float width = textWidth(label);
    if (width > room) {
        label->setFontSize(kStatusFontSize * room / width);
    }
}

void showFrame(Sprite* sprite, const char* frame) {
    // The size is saved before the swap and put back after it, so the picture keeps the box given
    // in init whatever size the new frame has.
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
    statusLabel = rowLabel("Waiting For Turn", "androgynetb.ttf", kStatusFontSize, Size{600, 50},
                           Point{540, 165}, Color3B{0, 0, 0});
    addChild(statusLabel);
    turnSprite = Sprite::createWithSpriteFrameName("preview_your_turn.png");
    // An empty sprite stands in when the frame cannot be found, so later code can use turnSprite
    // without a null check.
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
    // The x values given above for the dash and the opponent's score are provisional; this
    // replaces them and keeps their heights.
    layOutScore();
    return true;
}

void GamePreviewViewCell::layOutScore() {
    // The dash and the opponent's score follow the own score as it is
    // wide, so two digits never run into the dash.
    float dash = leftOf(ownScoreLabel) + textWidth(ownScoreLabel) + kScoreGap;
    // The own score's box is 60 wide around x 270, so it starts at 240. Text 40 wide puts the dash
    // at 300, and a dash 10 wide puts the opponent's score at 330.
    placeLeftEdge(dashLabel, dash);
    placeLeftEdge(oppScoreLabel, dash + textWidth(dashLabel) + kScoreGap);
}

GamePreviewViewCell::~GamePreviewViewCell() = default;

void GamePreviewViewCell::onEnter() {
    GameViewCell::onEnter();
    // The first entry after set-up draws even in the background; later entries draw in the
    // foreground only.
    if (!neverFlush) {
        updateView(false);
    } else {
        updateView(true);
        neverFlush = false;
    }
}

void GamePreviewViewCell::slideTo(Point place, float duration) {
    // Must come before both branches, or an older slide would carry the row away from its new
    // place.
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
    // slideTarget keeps its value after a slide ends, so it counts only while the tagged action
    // exists.
    return getActionByTag(kSlideTag) ? slideTarget : getPosition();
}

void GamePreviewViewCell::setUpWithMatchDirector(MatchDirector* md) {
    matchDirector = md;
    // Set before the update, which may be skipped in the background; onEnter then makes up for it.
    neverFlush = true;
    updateView(false);
}

void GamePreviewViewCell::updateView(bool force) {
    bool foreground = GameDataCenter::sharedGameDataCenter()->getIsInForground();
    // A row without a match has nothing to draw, forced or not.
    if (!matchDirector || !(foreground || force)) {
        return;
    }
    // The old picture goes first, or each redraw would leave another layer in the row.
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
    String* self = GameDataCenter::sharedGameDataCenter()->getCurrentUserID();
    // Tested before the player type, so a finished match shows its result whoever's turn it was.
    if (match->checkIfMatchDone()) {
        setStatusLine(statusLabel, match->checkIfMatchWin(self) ? "You Win" : "You Lose");
        showFrame(turnSprite, "preview_opp_turn.png");
    } else if (matchDirector->getPlayerType() != MatchDirector::kLocalPlayer) {
        setStatusLine(statusLabel, "Waiting For Turn");
        showFrame(turnSprite, "preview_opp_turn.png");
    } else {
        // Below zero means the match has no move deadline, and then no time is shown. Zero is a
        // real value: the time has run out.
        double left = match->getMoveSecondsLeft();
        setStatusLine(statusLabel, left < 0 ? std::string("Your Turn")
                                            : "Your Turn \u00B7 " + describeMoveTimeLeft(left));
        showFrame(turnSprite, "preview_your_turn.png");
    }
    GameUser* opponent = match->getOppUser(self);
    // Without a named opponent the label keeps its text, at first "wait an opponent".
    if (opponent && opponent->getUserName()) {
        const float room =
            Director::getInstance()->getVisibleSize().width - kRightMargin - leftOf(opponentLabel);
        opponentLabel->setString(shortenedToWidth(opponent->getUserName()->getText(),
                                                  opponentLabel->getFontPath(),
                                                  opponentLabel->getFontSize(), room));
    }
    ownScoreLabel->setString(std::to_string(matchDirector->getOwnScore()));
    oppScoreLabel->setString(std::to_string(matchDirector->getOppScore()));
    // Needs both new texts in place, since it measures the own score and moves the other two
    // labels.
    layOutScore();
}
