#include "screens/MatchCreateView.h"

#include "engine/Animate.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/NineSliceSprite.h"
#include "engine/RepeatForever.h"
#include "engine/SpriteFrameCache.h"
#include "model/GameUser.h"
#include "net/GameDataCenter.h"
#include "ui/ProgressView.h"
#include "ui/ScreenButtons.h"
#include "ui/ScreenColors.h"
#include "ui/UFOView.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kNotConnected = "Connect to server error";
constexpr float kRowHeight = 100;

} // namespace

MatchCreateView* MatchCreateView::create() {
    return createAutoreleased<MatchCreateView>();
}

MatchCreateView::~MatchCreateView() = default;

bool MatchCreateView::init() {
    if (!initWithColor(kScreenBackground)) {
        return false;
    }
    const Size visible = Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    ControlButton* backButton =
        createPictureButton("back_btn.png", Size{100, 100}, [this](Ref* sender) { back(sender); });
    backButton->setPosition(Point{40, h - 80});
    addChild(backButton);

    // Without its picture the header is a plain node, so the avatar still shows.
    Node* header = NineSliceSprite::create("match_head_bg.png");
    if (!header) {
        header = Node::create();
        header->setAnchorPoint(Point{0.5f, 0.5f});
    }
    header->setContentSize(Size{172, 172});
    header->setPosition(Point{w / 2, h / 2 + 400});
    addChild(header);

    avatarSprite = Sprite::createWithSpriteFrameName("head_8.png");
    if (!avatarSprite) {
        avatarSprite = Sprite::create();
    }
    avatarSprite->setPosition(Point{86, 86});
    avatarSprite->setContentSize(Size{119, 119});
    header->addChild(avatarSprite);

    playNowButton = createPictureButton("play_now.png", Size{407, 115},
                                        [this](Ref* sender) { autoMatch(sender); });
    playNowButton->setContentSize(Size{407, 115});
    playNowButton->setPosition(Point{w / 2, h / 2 + 150});
    addChild(playNowButton);

    Label* caption = Label::create("RECENT PLAYERS", "androgynetb.ttf", 50);
    caption->setColor(Color3B{133, 133, 133});
    caption->setPosition(Point{w / 2, h / 2});
    addChild(caption);

    Array* opponents = GameDataCenter::sharedGameDataCenter()->getPlayedOpps();
    players = opponents ? opponents : Array::create();

    // Room for the back button, header, avatar, play-now button, caption
    // and the margins above the list.
    // The rows are made once, after the fill order is set: creating the
    // table or changing its order with a data source makes them all again.
    playersTable = TableView::create(nullptr, Size{w, h - 789});
    playersTable->setDelegate(this);
    playersTable->setPosition(Point{0, 120});
    playersTable->setBounceable(false);
    playersTable->setVerticalFillOrder(TableViewVerticalFillOrder::TopDown);
    playersTable->setDataSource(this);
    playersTable->reloadData();
    addChild(playersTable);

    isProcessing = false;
    return true;
}

Scene* MatchCreateView::getScene() {
    Scene* scene = Scene::create();
    scene->addChild(this);
    return scene;
}

void MatchCreateView::onEnter() {
    ColorLayer::onEnter();
    setKeypadEnabled(true);
}

void MatchCreateView::onExit() {
    ColorLayer::onExit();
    setKeypadEnabled(false);
    // However the screen is left (back, or replaced by the new board, which
    // shows its own strip), the list below has no ad strip.
    GameDataCenter::sharedGameDataCenter()->showAds(false);
}

void MatchCreateView::keyBackClicked() {
    back(this);
}

size_t MatchCreateView::numberOfCellsInTableView(TableView*) {
    return players ? players->count() : 0;
}

Size MatchCreateView::tableCellSizeForIndex(TableView*, size_t) {
    return Size{Director::getInstance()->getVisibleSize().width, kRowHeight};
}

TableViewCell* MatchCreateView::tableCellAtIndex(TableView*, size_t idx) {
    auto* user = dynamic_cast<GameUser*>(players ? players->objectAtIndex(idx) : nullptr);
    if (!user) {
        return nullptr;
    }
    PlayersViewCell* cell = PlayersViewCell::create();
    const String* name = user->getUserName();
    cell->setTitleWithString(std::to_string(idx) + ". " + (name ? name->getText() : ""));
    cell->setDelegate(this);
    return cell;
}

void MatchCreateView::tableCellTouched(TableView*, TableViewCell*) {}

void MatchCreateView::scrollViewDidScroll(ScrollView*) {}

void MatchCreateView::scrollViewDidZoom(ScrollView*) {}

void MatchCreateView::playersViewCellDidPressed(PlayersViewCell* cell) {
    if (isProcessing || !cell) {
        return;
    }
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    if (!center->checkGameDataCenterReady()) {
        showFloatingMessage(this, kNotConnected);
        return;
    }
    center->tracvEvent("recent_player", "");
    auto* user = dynamic_cast<GameUser*>(players->objectAtIndex(cell->getIdx()));
    center->createMatchWithUser(user);
    ProgressView::showInLayer(this);
    isProcessing = true;
    // Hidden under the overlay but still in reach of a finger: a press
    // there would ask for a second match.
    playNowButton->setEnabled(false);
}

void MatchCreateView::autoMatch(Ref*) {
    isProcessing = true;
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    center->tracvEvent("auto_match", "");
    startSearchAnimation();
    if (center->checkGameDataCenterReady()) {
        center->createMatch();
        playNowButton->setEnabled(false);
    } else {
        showFloatingMessage(this, kNotConnected);
    }
}

void MatchCreateView::startSearchAnimation() {
    // A second press while disconnected restarts the one animation rather
    // than stacking a second on top of it.
    avatarSprite->stopActionByTag(kSearchAnimationTag);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i <= 8; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "head_%d.png", i);
        if (SpriteFrame* frame = cache->getSpriteFrameByName(name)) {
            frames.push_back(frame);
        }
    }
    Action* search = RepeatForever::create(Animate::create(frames, 0.2f));
    search->setTag(kSearchAnimationTag);
    avatarSprite->runAction(search);
}

void MatchCreateView::back(Ref*) {
    Director::getInstance()->popSceneWithTransition(0.3f);
}
