// The main screen: construction, the list and its operations, presses,
// entering and leaving the stage.

#include "main/GameDirector.h"

#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "host/NativeEntryPoints.h"
#include "main/GamePreviewViewCell.h"
#include "net/GameDataCenter.h"
#include "screens/MatchCreateView.h"
#include "screens/MoreView.h"
#include "ui/GameAlertCenter.h"
#include "ui/ProgressView.h"
#include "ui/ScreenColors.h"
#include "ui/UFOView.h"

namespace {

// Height of one row. "More" and "New Game" take the two lowest places, so the entry at position i
// rests at y = 480 + 240 * i.
constexpr float kRow = 240;

Size visibleSize() {
    return Director::getInstance()->getVisibleSize();
}

bool isForeground() {
    return GameDataCenter::sharedGameDataCenter()->getIsInForground();
}

} // namespace

// If the layer cannot be created the scene is still returned, just empty.
Scene* GameDirector::scene() {
    Scene* scene = Scene::create();
    if (GameDirector* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

GameDirector* GameDirector::create() {
    return createAutoreleased<GameDirector>();
}

// The order matters: the entry array has to exist before updateScrollView counts it, and the
// observers and rows are in place before hereWeGo, so a notification posted from there on finds a
// complete screen.
bool GameDirector::init() {
    if (!ColorLayer::initWithColor(kScreenBackground)) {
        return false;
    }
    selectedMatchDirector = nullptr;
    matchDirectors = Array::create();
    reportConnectionError = true;
    setShowModeView(false);

    // Each callback captures a bare this, which keeps nothing alive; the destructor has to take
    // the observers off again.
    NotificationCenter* center = NotificationCenter::getInstance();
    center->addObserver(this, kGameDataCenterDidEnterForgourndNotification,
                        [this](Ref* object) { applicationDidEnterForground(object); });
    center->addObserver(this, kGameDataCenterDidFinishRequestNotification,
                        [this](Ref* object) { processGameDataCenterResponse(object); });
    center->addObserver(this, kGameDataCenterDidRecvServerInvitedMatchNotification,
                        [this](Ref* object) { didRecvInvitedMatchNotification(object); });
    center->addObserver(this, kGameDataCenterDidRecvServerJoinMatchNotification,
                        [this](Ref* object) { didRecvJoinMatchNotification(object); });
    center->addObserver(this, kGameDataCenterDidRecvServerLeaveMatchNotification,
                        [this](Ref* object) { didRecvLeaveMatchNotification(object); });
    center->addObserver(this, kGameDataCenterDidRecvServerUpdateMatchNotification,
                        [this](Ref* object) { didRecvUpdateMatchNotification(object); });
    center->addObserver(this, kGameDataCenterDidRecvMoveReminderNotification,
                        [this](Ref* object) { didRecvMoveReminderNotification(object); });
    center->addObserver(this, kGameDataCenterDidOpenNotification,
                        [this](Ref* object) { didRecvOpenNotification(object); });
    center->addObserver(this, kGameDataCenterDidCloseNotification,
                        [this](Ref* object) { didRecvCloseNotificatin(object); });

    Size visible = visibleSize();
    scrollView = ScrollView::create(visible);
    scrollView->setPosition(Point{0, 0});
    scrollView->setContentSize(Size{visible.width, 2 * kRow});
    scrollView->setDirection(ScrollViewDirection::Vertical);
    scrollView->setBounceable(false);
    scrollView->setClippingToBounds(true);
    addChild(scrollView, 1);

    moreCell = GameSettingViewCell::create();
    moreCell->setButtonWithFileName("more_btn.png");
    moreCell->setTitleWithString("More");
    moreCell->setPosition(Point{0, 0});
    moreCell->setIndex(0);
    moreCell->setDelegate(this);
    scrollView->addChild(moreCell);

    newGameCell = GameSettingViewCell::create();
    newGameCell->setButtonWithFileName("create_match_btn.png");
    newGameCell->setTitleWithString("New Game");
    newGameCell->setContentSize(Size{visible.width, kRow});
    newGameCell->setPosition(Point{0, kRow});
    newGameCell->setIndex(1);
    newGameCell->setDelegate(this);
    scrollView->addChild(newGameCell);

    moreCell->setContentSize(Size{visible.width, kRow});
    // No entries yet, so this sizes the content for the two fixed rows and aligns their top with
    // the top of the view.
    updateScrollView(true, 0, false);

    letterSheetsLoaded = false;
    // Set before hereWeGo so that didPressWithIndex ignores presses while the wait overlay is up.
    setShowModeView(true);
    ProgressView::showInLayer(this);
    GameDataCenter::sharedGameDataCenter()->hereWeGo();
    return true;
}

GameDirector::~GameDirector() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    // The array is still null when init stopped early because the colour layer failed.
    if (matchDirectors) {
        matchDirectors->removeAllObjects();
    }
}

// The cast is unchecked, so matchDirectors may hold nothing but MatchDirector objects. The pointer
// returned does not own the entry: code that may take the entry out of the list while using it
// holds it in a RefPtr.
MatchDirector* GameDirector::entryAt(size_t position) const {
    return static_cast<MatchDirector*>(matchDirectors->objectAtIndex(position));
}

// Searches from the oldest place up and returns the first match. A null id gives -1, and entries
// without a match are passed over. The result is a list position, not a row index: row indexes
// start two higher.
long GameDirector::positionOfMatch(const String* matchID) const {
    if (!matchID) {
        return -1;
    }
    for (size_t i = 0; i < matchDirectors->count(); ++i) {
        GameMatch* match = entryAt(i)->getGameMatch();
        if (match && stringsEqual(match->getMatchID(), matchID)) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// Lays the rows out from the order of matchDirectors and scrolls to the top. With 3 entries the
// height is 1200 and the rows rest at 480, 720 and 960; with 5 it is 1680. A false relayout makes
// the call do nothing, whatever the other arguments are.
void GameDirector::updateScrollView(bool relayout, float duration, bool refreshViews) {
    if (!relayout) {
        return;
    }
    Size visible = visibleSize();
    const size_t n = matchDirectors->count();
    const float height = 2 * kRow + kRow * static_cast<float>(n);
    scrollView->setContentSize(Size{visible.width, height});
    const bool animate = duration > 0 && canAnimate();
    for (size_t i = 0; i < n; ++i) {
        GamePreviewViewCell* row = entryAt(i)->getPreivewViewCell();
        // An entry without a row still keeps its slot, since the place is worked out from i.
        if (!row) {
            continue;
        }
        Point place{row->getPosition().x, 2 * kRow + kRow * static_cast<float>(i)};
        // A row already sliding to its place keeps going: placing it at once
        // would cut short the move just started by a removal or a push.
        if (!animate) {
            row->slideTo(place, 0);
        } else if (row->getRestingPosition().y != place.y) {
            row->slideTo(place, duration);
        }
        if (refreshViews) {
            row->updateView(false);
        }
    }
    // Lines up the top of the content with the top of the view. At a visible height of 1280, 3
    // entries give an offset of 80 and 5 entries give -400.
    Point target{0, visible.height - height};
    if (animate) {
        scrollView->setContentOffsetInDuration(target, duration);
    } else {
        scrollView->setContentOffset(target);
    }
}

bool GameDirector::canAnimate() const {
    return isForeground() && isShowing;
}

// Adds the entry at the end of the array, which is the top of the list. As n already counts the
// new entry, the first one gets y 480 and index 2, right above "New Game". The entry must know its
// row before updateScrollView runs, because the layout reaches rows through their entries.
void GameDirector::insertMatchDirector(MatchDirector* md) {
    if (!md) {
        return;
    }
    matchDirectors->addObject(md);
    const size_t n = matchDirectors->count();
    GamePreviewViewCell* row = GamePreviewViewCell::create();
    row->setUpWithMatchDirector(md);
    row->setContentSize(Size{visibleSize().width, kRow});
    row->setPosition(Point{0, kRow * static_cast<float>(n + 1)});
    row->setDelegate(this);
    row->setIndex(static_cast<int32_t>(n + 1));
    md->setPreivewViewCell(row);
    scrollView->addChild(row);
    scrollView->setContentSize(
        Size{scrollView->getContentSize().width, 2 * kRow + kRow * static_cast<float>(n)});
    updateScrollView(true, 0.3f, false);
}

void GameDirector::removeMatchDirector(uint32_t position) {
    if (position >= matchDirectors->count()) {
        return;
    }
    // Keeps the entry alive after removeObjectAtIndex drops the array's reference.
    RefPtr<MatchDirector> md = entryAt(position);
    if (GamePreviewViewCell* row = md->getPreivewViewCell()) {
        // The link between entry and row is cut on both sides before the row leaves the scroll
        // view, so neither is left pointing at the other.
        md->setPreivewViewCell(nullptr);
        row->setMatchDirector(nullptr);
        row->setVisible(false);
        row->removeFromParentAndCleanup(true);
    }
    md->setPreivewViewCell(nullptr);
    const float duration = canAnimate() ? 0.3f : 0;
    // Runs while the removed entry still has its position, so the rows above it start at position
    // + 1. Taking out position 1 of 4 moves the rows resting at 960 and 1200 to 720 and 960.
    // Starting from the resting position keeps the result right for a row that is still sliding.
    for (size_t i = position + 1; i < matchDirectors->count(); ++i) {
        if (GamePreviewViewCell* row = entryAt(i)->getPreivewViewCell()) {
            Point rest = row->getRestingPosition();
            row->slideTo(Point{rest.x, rest.y - kRow}, duration);
        }
    }
    Size content = scrollView->getContentSize();
    scrollView->setContentSize(Size{content.width, content.height - kRow});
    matchDirectors->removeObjectAtIndex(position);
    // Renumbered only after the removal, when i is the final position. Numbers start at 2 because
    // 0 is "More" and 1 is "New Game".
    for (size_t i = 0; i < matchDirectors->count(); ++i) {
        if (GamePreviewViewCell* row = entryAt(i)->getPreivewViewCell()) {
            row->setIndex(static_cast<int32_t>(i + 2));
        }
    }
    updateScrollView(true, 0.3f, false);
}

// Moves the entry to the end of the array and its row to the top place, the rows above it each
// dropping by one. Nothing happens when the entry is not listed, or when it or the top entry has
// no row. If it is on top already, its row is just redrawn.
void GameDirector::updateMatchDirector(MatchDirector* md) {
    // removeObject below drops the array's reference before addObject takes a new one; this one
    // bridges the gap.
    RefPtr<MatchDirector> keep = md;
    if (!md || matchDirectors->empty()) {
        return;
    }
    GamePreviewViewCell* top =
        static_cast<MatchDirector*>(matchDirectors->lastObject())->getPreivewViewCell();
    GamePreviewViewCell* row = md->getPreivewViewCell();
    long position = matchDirectors->indexOfObject(md);
    if (!top || !row || position < 0) {
        return;
    }
    row->updateView(false);
    if (row == top) {
        return;
    }
    // The top place has to be read before the loop, which lowers the top row as well. With 4
    // entries, moving position 1 sends its row to 1200, and the rows at 960 and 1200 go down to
    // 720 and 960.
    row->slideTo(top->getRestingPosition(), canAnimate() ? 0.3f : 0);
    // The rows above it move down even while a board covers the list.
    const float aboveDuration = isForeground() ? 0.3f : 0;
    for (size_t i = static_cast<size_t>(position) + 1; i < matchDirectors->count(); ++i) {
        if (GamePreviewViewCell* above = entryAt(i)->getPreivewViewCell()) {
            Point rest = above->getRestingPosition();
            above->slideTo(Point{rest.x, rest.y - kRow}, aboveDuration);
        }
    }
    // The array is reordered last because the loop above works with the old positions.
    matchDirectors->removeObject(md);
    matchDirectors->addObject(md);
}

// Without a signed-in user this starts the login instead of opening the create screen.
void GameDirector::createNewGame() {
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    if (center->checkGameDataCenterReady()) {
        if (!center->getCurrentUser()) {
            login();
            return;
        }
        if (MatchCreateView* view = MatchCreateView::create()) {
            Director::getInstance()->pushScene(view->getScene());
        }
        return;
    }
    showFloatingMessage(this, "Connect to server error");
    // The player has just been told, so didRecvCloseNotificatin will not show the same message
    // again.
    reportConnectionError = false;
}

void GameDirector::didPressWithIndex(uint32_t index) {
    if (showModeView) {
        return;
    }
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    if (index == 0) {
        center->tracvEvent("more_view", "");
        if (MoreView* view = MoreView::create()) {
            Director::getInstance()->pushScene(view->getScene());
        }
        return;
    }
    if (index == 1) {
        center->tracvEvent("create_match", "");
        createNewGame();
        return;
    }
    // Past the two fixed rows, index 2 stands for the entry at position 0.
    MatchDirector* md = entryAt(index - 2);
    if (!md || !md->getGameMatch()) {
        return;
    }
    if (md->getGameMatch()->checkIfMatchDone()) {
        // Stored before the menu opens, since viewGameMethod, removeMethod and rematchMethod are
        // not passed an entry.
        selectedMatchDirector = md;
        showGameManagerInputView(md);
    } else {
        Director::getInstance()->pushScene(md->getScene());
    }
}

void GameDirector::onEnter() {
    ColorLayer::onEnter();
    setKeypadEnabled(true);
    // Duration 0 puts the rows in place at once, and the last argument redraws each of them, as
    // matches may have changed while another scene was in front.
    updateScrollView(true, 0, true);
    setIsShowing(true);
}

void GameDirector::onExit() {
    ColorLayer::onExit();
    setKeypadEnabled(false);
    setIsShowing(false);
    GameAlertCenter* alerts = GameAlertCenter::sharedGameAlertCenter();
    // The listener is removed before the alert is dismissed, so that closing it from here is not
    // reported back to this screen as a player's choice.
    alerts->removeListenerWithDelegate(this);
    alerts->dismissAlertViewIfExsist();
}

// Redraws the rows without laying them out again: in the background canAnimate() is false, so list
// changes made there have already put the rows in place with duration 0.
void GameDirector::applicationDidEnterForground(Ref*) {
    for (Ref* entry : *matchDirectors) {
        if (GamePreviewViewCell* row = static_cast<MatchDirector*>(entry)->getPreivewViewCell()) {
            row->updateView(true);
        }
    }
}

void GameDirector::keyBackClicked() {
    // The back key closes the nickname panel before anything else.
    if (closeNicknamePanel()) {
        return;
    }
    GameDataCenter::sharedGameDataCenter()->hereWeDone();
}

// Static and free of any instance state, because startGlyphmoor calls it before the main screen
// exists.
void GameDirector::loadLetterSheets() {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const char* sheet : {"letter_blue.plist", "letter_gray.plist", "letter_sky.plist",
                              "letter_red.plist", "letter_orange.plist"}) {
        cache->addSpriteFramesWithFile(sheet);
    }
}
