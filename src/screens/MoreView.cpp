/*
 * Builds a menu page whose rows open help, sharing, an about page and a nickname panel, each
 * through a handler that first logs an event. Construction measures the titles before adding rows,
 * since they share one font size. Two pieces of state steer control afterwards: a flag saying that
 * help is showing, which makes the next back action close help instead of the page, and a pointer
 * to the nickname field, held while its panel is up. The rows stay disabled from the opening of
 * that panel until it closes.
 */
#include "screens/MoreView.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "host/Host.h"
#include "model/GameUser.h"
#include "net/GameDataCenter.h"
#include "rules/NicknameRule.h"
#include "screens/AboutView.h"
#include "ui/NicknamePanel.h"
#include "ui/ScreenButtons.h"
#include "ui/ScreenColors.h"
#include "ui/UFOView.h"

#include <algorithm>
#include <cmath>

MoreView* MoreView::create() {
    return createAutoreleased<MoreView>();
}

MoreView::~MoreView() = default;

bool MoreView::init() {
    if (!initWithColor(kScreenBackground)) {
        return false;
    }
    isShowingHelp = false;
    const Size visible = Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    if (Sprite* header = Sprite::createWithSpriteFrameName("more_head.png")) {
        header->setContentSize(Size{180, 52});
        header->setPosition(Point{w / 2, h - 60});
        addChild(header);
    }

    backButton = createPictureButton("back_btn.png", Size{100, 100},
                                     [this](Ref* sender) { backBtnPressed(sender); });
    backButton->setPosition(Point{50, h - 50});
    addChild(backButton);

    const char* titles[] = {"How To Play", "Share", "About", "Change nickname"};
    // This must come before the first addRow, which reads rowFontSize when it makes its label.
    rowFontSize = rowFontSizeFor(titles, w);
    howToPlayButton = addRow(titles[0], h - 200, &MoreView::helpBtnPress);
    shareButton = addRow(titles[1], h - 350, &MoreView::shareBtnPress);
    aboutButton = addRow(titles[2], h - 500, &MoreView::aboutBtnPress);
    changeNicknameButton = addRow(titles[3], h - 650, &MoreView::modifyUserNameBtnPress);
    return true;
}

// Returns one size for every row, chosen by the widest title at full size, so a single long title
// shrinks them all and the rows still match.
float MoreView::rowFontSizeFor(std::span<const char* const> titles, float width) {
    // A row's title starts 50 in from its left end, and its arrow 170 in
    // from the screen's right edge.
    const float room = width - 170 - kArrowGap - 90;
    float widest = 0;
    for (const char* title : titles) {
        widest =
            std::max(widest, Label::create(title, kRowFont, kRowFontSize)->getContentSize().width);
    }
    // Scales in proportion and rounds down, so that rounding cannot push the title past the room:
    // a widest title of 500 in a room of 400 gives 0.8 of kRowFontSize. A title exactly as wide as
    // the room keeps the full size.
    return widest > room ? std::floor(kRowFontSize * room / widest) : kRowFontSize;
}

// The handler is a member pointer, so the lambda also captures this to call it; the row is a child
// of this screen.
ControlButton* MoreView::addRow(const char* title, float y, void (MoreView::*handler)(Ref*)) {
    const float w = Director::getInstance()->getVisibleSize().width;
    Label* label =
        Label::create(title, kRowFont, rowFontSize, Size{w - 100, 0}, TextHAlignment::Left);
    ControlButton* row =
        createTitleButton(label, Size{w - 100, 80}, Color3B{85, 85, 85},
                          [this, handler](Ref* sender) { (this->*handler)(sender); });
    row->setPosition(Point{400, y});
    addChild(row);

    // A missing picture costs only the arrow, and the row still works. Centred at w - 130 and 80
    // wide, the arrow begins at w - 170, the edge that rowFontSizeFor keeps titles clear of.
    if (Sprite* arrow = Sprite::createWithSpriteFrameName("more_sub_btn.png")) {
        arrow->setContentSize(Size{80, 17});
        arrow->setPosition(Point{w - 130, y});
        addChild(arrow);
    }
    return row;
}

Scene* MoreView::getScene() {
    Scene* scene = Scene::create();
    scene->addChild(this);
    return scene;
}

void MoreView::onEnter() {
    ColorLayer::onEnter();
    // Asked for on every entry, because onExit turns the strip off each time.
    GameDataCenter::sharedGameDataCenter()->showAds(true);
    setKeypadEnabled(true);
}

void MoreView::onExit() {
    ColorLayer::onExit();
    setKeypadEnabled(false);
    // The strip goes with the screen, by the back key as by the button.
    GameDataCenter::sharedGameDataCenter()->showAds(false);
}

// Covers the four rows only; the back button keeps its state. The row pointers are used unchecked,
// so init must have finished first.
void MoreView::setTouchEnabled(bool enabled) {
    for (ControlButton* row : {howToPlayButton, shareButton, aboutButton, changeNicknameButton}) {
        row->setEnabled(enabled);
    }
}

void MoreView::helpBtnPress(Ref*) {
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    center->tracvEvent("help_view", "");
    center->showHelpView();
    isShowingHelp = true;
}

void MoreView::shareBtnPress(Ref*) {
    GameDataCenter::sharedGameDataCenter()->tracvEvent("share", "");
    Host::share();
}

void MoreView::aboutBtnPress(Ref*) {
    GameDataCenter::sharedGameDataCenter()->tracvEvent("about", "");
    if (AboutView* about = AboutView::create()) {
        Director::getInstance()->pushScene(about->getScene());
    }
}

void MoreView::modifyUserNameBtnPress(Ref*) {
    setTouchEnabled(false);
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    center->tracvEvent("modify_user_name", "");
    std::string placeholder;
    // Signed out or without a name, the placeholder stays empty.
    if (GameUser* user = center->getCurrentUser(); user && user->getUserName()) {
        placeholder = user->getUserName()->getText();
    }
    nickNameField = NicknamePanel::show(this, {kNicknamePanelTag, "Write An New Nickname!",
                                               placeholder, [this] { submitUserName(); }});
}

// Ends in one of three ways: empty text closes the panel and sends nothing, a problem leaves it
// open for another try, and an accepted name closes it and goes to the server.
void MoreView::submitUserName() {
    const std::string typed = NicknamePanel::typedText(nickNameField);
    if (typed.empty()) {
        closeNicknamePanel();
        showFloatingMessage(this, "Your nickname has not changed");
        return;
    }
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    // The reply to a rename is never read: a name the server would refuse
    // is stopped here, with the reason, so both keep the same name. Signed
    // out or with the socket closed, the name would be lost. Either way the
    // panel stays with the name as typed.
    std::string problem = rules::findNicknameProblem(typed);
    // The connection is checked only once the name itself passes, so a bad name typed offline is
    // reported as a bad name.
    if (problem.empty() && (!center->getCurrentUser() || !center->checkGameDataCenterReady())) {
        problem = "Connect to server error";
    }
    if (!problem.empty()) {
        NicknamePanel::refuse(this, nickNameField, problem);
        return;
    }
    closeNicknamePanel();
    center->modifyUserName(String::create(typed));
}

// Shared by the empty and the accepted submit. The field pointer is cleared along with the panel,
// and the rows disabled by modifyUserNameBtnPress come back here.
void MoreView::closeNicknamePanel() {
    NicknamePanel::close(this, kNicknamePanelTag, nickNameField);
    nickNameField = nullptr;
    setTouchEnabled(true);
}

// Returns true when it closed help, which tells the caller that the back action is used up and the
// page must stay.
bool MoreView::dismissHelp() {
    if (!isShowingHelp) {
        return false;
    }
    GameDataCenter::sharedGameDataCenter()->dismissHelpView();
    isShowingHelp = false;
    return true;
}

void MoreView::backBtnPressed(Ref*) {
    if (dismissHelp()) {
        return;
    }
    Director::getInstance()->popSceneWithTransition(0.3f);
}

void MoreView::keyBackClicked() {
    if (!dismissHelp()) {
        Director::getInstance()->popSceneWithTransition(0.3f);
    }
}
