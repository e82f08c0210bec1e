// MatchDirector's construction and layout, entering and leaving the stage.

#include "board/MatchDirector.h"

#include "engine/Director.h"
#include "engine/Integer.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/NineSliceSprite.h"
#include "engine/NotificationCenter.h"
#include "model/MoveTimeText.h"
#include "model/Utilities.h"
#include "net/GameDataCenter.h"
#include "ui/GameAlertCenter.h"
#include "ui/ScreenButtons.h"
#include "ui/ScreenColors.h"

#include <string>

namespace {

// The board's bottom row rests this far above the screen's bottom edge.
constexpr float kBoardBottom = 100;

Size visibleSize() {
    return Director::getInstance()->getVisibleSize();
}

// The button starts disabled, which is why updateScoreViews must write the score for the Disabled
// state as well as for Normal.
ControlButton* scoreButton(Color3B color, Control::Handler pressed) {
    ControlButton* button =
        createTitleButton(Label::create("0", "", 40), Size{50, 50}, color, std::move(pressed));
    button->setEnabled(false);
    return button;
}

} // namespace

MatchDirector* MatchDirector::create() {
    return createAutoreleased<MatchDirector>();
}

// Builds the fixed widgets only: afterwards gameMatch is still null and both tile arrays are
// empty, until setupWithGameMatch fills the board. If the base layer fails, it returns before the
// arrays exist, so the destructor has to test them for null.
bool MatchDirector::init() {
    if (!ColorLayer::initWithColor(kScreenBackground)) {
        return false;
    }
    isEating = false;
    playerType = kLocalPlayer;
    ownScore = oppScore = ownScoreChange = oppScoreChange = 0;
    touchEnabled = false;
    isOnStage = false;

    Size visible = visibleSize();
    const float w = visible.width;
    const float h = visible.height;
    // The columns share the full visible width. With five tiles to a side, a 640 wide screen gives
    // cells 128 wide.
    cellWidth = w / rules::kBoardSide;
    cellHeight = cellWidth / 0.8654970760233918f;
    letterItems = Array::create();
    letterItems->reserve(rules::kTileCount);
    selectedLetterItems = Array::create();
    selectedLetterItems->reserve(rules::kTileCount);

    // Each handler serves both the icon and the score button of its side. They capture the board
    // as a plain pointer and do not keep it alive.
    auto showOwnWords = [this](Ref* sender) { showOwnPlayedWordWithAnimate(sender); };
    auto showOppWords = [this](Ref* sender) { showOppPlayedWordWithAnimate(sender); };

    // A picture may be missing (no art): its button still exists and takes
    // touches.
    ownIconButton = createPictureButton("own_icon_0.png", Size{114, 114}, showOwnWords);
    ownIconButton->setPosition(Point{180, h - 90});
    addChild(ownIconButton);

    oppIconButton = createPictureButton("opp_icon_0.png", Size{114, 114}, showOppWords);
    oppIconButton->setPosition(Point{w - 180, h - 90});
    addChild(oppIconButton);

    ownScoreButton = scoreButton(Color3B{117, 185, 70}, showOwnWords);
    ownScoreButton->setPosition(Point{180, h - 170});
    addChild(ownScoreButton);

    oppScoreButton = scoreButton(Color3B{229, 50, 65}, showOppWords);
    oppScoreButton->setPosition(Point{w - 180, h - 170});
    addChild(oppScoreButton);

    submitButton = createPictureButton("option_list.png", Size{100, 100},
                                       [this](Ref* sender) { submitBtnPressed(sender); });
    submitButton->setPosition(Point{w - 60, h - 50});
    addChild(submitButton);

    backButton = createPictureButton("back_btn.png", Size{100, 100},
                                     [this](Ref* sender) { backBtnPressed(sender); });
    backButton->setPosition(Point{50, h - 50});
    addChild(backButton);

    // Without its picture the arrow becomes an empty sprite rather than null, because the time
    // label below is its child and setupWithGameMatch uses it unchecked.
    arrowSprite = Sprite::createWithSpriteFrameName("arrow.png");
    if (!arrowSprite) {
        arrowSprite = Sprite::create();
    }
    arrowSprite->setContentSize(Size{62, 62});
    arrowSprite->setPosition(Point{180, h - 210});
    addChild(arrowSprite);

    moveTimeLabel =
        Label::create("", "", 24, Size{260, 40}, TextHAlignment::Left, TextVAlignment::Center);
    moveTimeLabel->setColor(Color3B{88, 88, 88});
    // Relative to the arrow: its width 62, a gap of 8 and half of the label's width of 260 put the
    // centre at x 200, so the text starts at 70. The height 31 is half of the arrow's 62.
    moveTimeLabel->setPosition(Point{62 + 8 + 130, 31});
    moveTimeLabel->setVisible(false);
    arrowSprite->addChild(moveTimeLabel);
    // onExit leaves this observer in place, so replies also reach a board that is off the stage.
    // The destructor takes it away.
    NotificationCenter::getInstance()->addObserver(
        this, kGameDataCenterDidFinishRequestNotification,
        [this](Ref* object) { didFinishRequest(object); });
    return true;
}

void MatchDirector::showMoveTimeLeft() {
    // -1 stands for no time to show, and any negative value hides the label. Zero seconds still
    // counts as a time and is shown. The null test must stay first, as the later terms use the
    // match.
    double left = gameMatch && isLocalTurnShown() && !gameMatch->checkIfMatchDone()
                      ? gameMatch->getMoveSecondsLeft()
                      : -1;
    moveTimeLabel->setVisible(left >= 0);
    if (left >= 0) {
        moveTimeLabel->setString(describeMoveTimeLeft(left));
    }
}

MatchDirector::~MatchDirector() {
    // The observer goes first, so no notification can call into a board that is being torn down.
    NotificationCenter::getInstance()->removeAllObservers(this);
    // Empty the arrays first: tiles go before the rest of the board.
    if (selectedLetterItems) {
        selectedLetterItems->removeAllObjects();
    }
    if (letterItems) {
        letterItems->removeAllObjects();
    }
}

Scene* MatchDirector::getScene() {
    Scene* scene = Scene::create();
    // A board is in one scene at a time.
    if (getParent()) {
        // A node can have one parent only, so the board must leave its old scene before it joins
        // the new one. Passing false keeps its running actions and timers.
        removeFromParentAndCleanup(false);
    }
    scene->addChild(this);
    return scene;
}

// Gives the centre of a tile. Both axes step by cellWidth, not cellHeight, so the places form a
// square grid. With cells 128 wide, column 1 of row 0 lies at x 64 + 128 = 192 and y 64 + 100 =
// 164.
Point MatchDirector::boardPlaceOf(int index) const {
    return Point{cellWidth / 2 + static_cast<float>(rules::columnOf(index)) * cellWidth,
                 cellWidth / 2 + static_cast<float>(rules::rowOf(index)) * cellWidth +
                     kBoardBottom};
}

// The match is stored before anything else because later steps read it. The time label comes last,
// since showMoveTimeLeft needs both gameMatch and playerType.
void MatchDirector::setupWithGameMatch(GameMatch* match) {
    setGameMatch(match);
    createAllLetterSprites();
    playerType = getPlayerType();
    arrowSprite->setDisplayFrameWithName(getPointedSide() != kLocalPlayer ? "arrow_red.png"
                                                                          : "arrow_blue.png");
    arrowSprite->setPosition(Point{arrowX(), visibleSize().height - 210});
    updateWithGameMatch(match, true);
    showMoveTimeLeft();
}

Layer* MatchDirector::getPreviewLayer(Size size) {
    if (!gameMatch) {
        return nullptr;
    }
    Layer* layer = Layer::create();
    layer->setContentSize(size);
    // Spacing follows the requested width while the squares keep a fixed size of 37. At width 200
    // with five columns the step is 40, and column 2 is centred at x 100.
    const float b = size.width / rules::kBoardSide;
    Array* stats = gameMatch->getLetterStats();
    for (int i = 0; i < rules::kTileCount; ++i) {
        // A damaged record with fewer states shows the missing tiles neutral.
        Integer* entry = stats ? Utilities::asInteger(stats->objectAtIndex(i)) : nullptr;
        // State 0 is neutral, 1 and 2 are blue, and every other value is red. An entry that is not
        // a number counts as 0.
        int v = entry ? entry->getValue() : 0;
        const char* frame = v == 0               ? "preview_normal.png"
                            : (v == 1 || v == 2) ? "preview_blue.png"
                                                 : "preview_red.png";
        NineSliceSprite* square = NineSliceSprite::create(frame);
        if (!square) {
            continue;
        }
        square->setPreferredSize(Size{37, 37});
        square->setPosition(Point{b / 2 + static_cast<float>(rules::columnOf(i)) * b,
                                  b / 2 + static_cast<float>(rules::rowOf(i)) * b});
        // The tag 1000 + i ties a square to its board index. When a frame is missing, that index
        // has no square, while the others keep their places and tags.
        layer->addChild(square, 0, 1000 + i);
    }
    return layer;
}

void MatchDirector::setTouchState(bool on) {
    // Relies on touchEnabled matching what was last applied, so the field is written together with
    // the real state at the end. A repeated call with the same value does nothing.
    if (on == touchEnabled) {
        return;
    }
    backButton->setEnabled(on);
    submitButton->setEnabled(on);
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(on);
    touchEnabled = on;
}

void MatchDirector::updateScoreViews() {
    for (auto [button, score] :
         {std::pair{ownScoreButton.get(), ownScore}, std::pair{oppScoreButton.get(), oppScore}}) {
        std::string text = std::to_string(score);
        // All three states get the same text, so the number stays the same when the button is
        // pressed or disabled.
        for (ControlState state :
             {ControlState::Normal, ControlState::Disabled, ControlState::Highlighted}) {
            button->setTitleForState(text, state);
        }
    }
}

// Starts again from the tiles and sets the preview to zero before counting the word in, so
// repeated calls do not add the word twice. While the word is being eaten, the preview values are
// left as they are.
void MatchDirector::recountScores() {
    ownScore = getOwnScore();
    oppScore = getOppScore();
    if (!isEating) {
        ownScoreChange = 0;
        oppScoreChange = 0;
        for (Ref* item : *selectedLetterItems) {
            countTileIn(static_cast<LetterSprite*>(item));
        }
    }
    updateScoreViews();
}

void MatchDirector::onEnter() {
    ColorLayer::onEnter();
    // Tiles are put back in place before the scores are counted. showMatchInfo then refreshes
    // playerType, which the time label further down depends on.
    settleTiles();
    recountScores();
    showMatchInfo();
    GameDataCenter::sharedGameDataCenter()->showAds(true);
    // Back during its crossing (a late reply replaced the scene, the match
    // opened again): the word already went out, so touches wait for the end.
    setTouchState(!isEating);
    setKeypadEnabled(true);
    isOnStage = true;
    // The time counts down while the board is shown. Started here, not once:
    // popping the board's scene cleans it up, which stops every timer.
    showMoveTimeLeft();
    // The timer first fires after a second, hence the direct call just before it.
    schedule([this](float) { showMoveTimeLeft(); }, 1.0f, "move_time_left");
}

void MatchDirector::onExit() {
    // A tile still held goes back as if the touch were cancelled.
    onTouchCancelled(nullptr);
    ColorLayer::onExit();
    GameAlertCenter::sharedGameAlertCenter()->removeListenerWithDelegate(this);
    GameDataCenter::sharedGameDataCenter()->showAds(false);
    // This also resets touchEnabled. If it stayed true, the next onEnter would hit the early
    // return in setTouchState and the board would not take touches.
    setTouchState(false);
    setKeypadEnabled(false);
    isOnStage = false;
}
