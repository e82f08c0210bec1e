/*
 * Sends touches to control buttons and menu items and checks their layout, their pictures and
 * titles per state, and who receives the touch. Behind the buttons lies a layer that claims
 * whatever reaches it, so its counter tells whether a button swallowed a touch or let it through.
 * Presses are collected as the sender's tag. Some tests use tap(), and others send the began,
 * moved and ended steps one by one to look at the state in between.
 */
#include "EngineTestSupport.h"

#include "engine/ControlButton.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/NineSliceSprite.h"
#include "engine/Sprite.h"

#include <string>
#include <vector>

namespace {

// A full-screen layer at priority 0 that claims everything: what a board or
// a list cell under a button would be.
class Beneath : public Layer {
public:
    bool onTouchBegan(Touch*) override {
        // Counts the touches that nothing above has swallowed.
        ++began;
        return true;
    }
    int began = 0;
};

class ButtonTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(loadFixtureSheet());
        scene = runScene();
        beneath = createAutoreleased<Beneath>();
        beneath->setTouchEnabled(true);
        scene->addChild(beneath);
    }
    ControlButton* makeButton(Point at, Size preferred) {
        ControlButton* button = ControlButton::create(NineSliceSprite::create("button.png"));
        button->setPreferredSize(preferred);
        button->setPosition(at);
        // Records the sender's tag, so a test can tell that a press happened and which button it
        // came from.
        button->setTouchUpInsideHandler(
            [this](Ref* sender) { presses.push_back(static_cast<Node*>(sender)->getTag()); });
        scene->addChild(button);
        return button;
    }
    Scene* scene = nullptr;
    Beneath* beneath = nullptr;
    std::vector<int> presses;
};

TEST_F(ButtonTest, ButtonIsItsPreferredSizeCentredOnItsPosition) {
    ControlButton* submit = makeButton({660, 1230}, {100, 100});
    // The position is the centre: 660 - 50 = 610 and 1230 - 50 = 1180 give the lower corner.
    EXPECT_EQ(submit->getBoundingBox(), (Rect{{610, 1180}, {100, 100}}));
    EXPECT_EQ(submit->getBackgroundSprite()->getPreferredSize(), (Size{100, 100}));
    // Given in the button's own space, where the middle of a 100 by 100 button is (50, 50).
    EXPECT_EQ(submit->getBackgroundSprite()->getPosition(), (Point{50, 50}));

    // A title larger than the preferred size makes the button larger.
    Label* title =
        Label::create("Change nickname", "androgynetb.ttf", 48, {620, 0}, TextHAlignment::Left);
    ControlButton* row = ControlButton::create(title, NineSliceSprite::create("button.png"));
    row->setPreferredSize({620, 50});
    EXPECT_FLOAT_EQ(row->getContentSize().width, 620);
    // A size 48 line is 48 * 1.2 = 57.6 high, more than the 50 asked for, so the height grows. The
    // width already fits.
    EXPECT_FLOAT_EQ(row->getContentSize().height, 57.6f);
    EXPECT_FLOAT_EQ(title->getPositionX(), 310);
    EXPECT_NEAR(title->getPositionY(), 28.8f, 1e-4);
}

TEST_F(ButtonTest, TitleAndColourPerStateFallBackToNormal) {
    ControlButton* score =
        ControlButton::create(Label::create("0", "", 40), NineSliceSprite::create("button.png"));
    score->setPreferredSize({50, 50});
    score->setTitleColorForState({117, 185, 70}, ControlState::Normal);
    score->setEnabled(false);
    // The button is disabled and has no colour for that state, so the one for Normal shows.
    EXPECT_EQ(score->getTitleLabel()->getColor(), (Color3B{117, 185, 70}));
    for (ControlState state :
         {ControlState::Normal, ControlState::Disabled, ControlState::Highlighted}) {
        score->setTitleForState("12", state);
    }
    EXPECT_EQ(score->getTitleLabel()->getString(), "12");
    score->setTitleForState("disabled only", ControlState::Disabled);
    // The button is in the disabled state, so the new title appears at once. Enabling it below
    // brings back the Normal one.
    EXPECT_EQ(score->getTitleLabel()->getString(), "disabled only");
    score->setEnabled(true);
    EXPECT_EQ(score->getTitleLabel()->getString(), "12");
    // No title was given for Selected, so this is the one for Normal.
    EXPECT_EQ(score->getTitleForState(ControlState::Selected), "12");
}

TEST_F(ButtonTest, BackgroundPerStateAndANewNormalPicture) {
    ControlButton* back = makeButton({50, 1230}, {100, 100});
    // Kept to tell whether later calls reuse this sprite or put another in its place.
    NineSliceSprite* normal = back->getBackgroundSprite();
    back->setBackgroundSpriteForState(NineSliceSprite::create("tile_pressed.png"),
                                      ControlState::Highlighted);
    SpriteFrame* clear = SpriteFrameCache::getInstance()->getSpriteFrameByName("tile.png");
    back->setBackgroundSpriteFrameForState(clear, ControlState::Normal);
    // Changing the frame keeps the same sprite and its preferred size; just the picture differs.
    EXPECT_EQ(back->getBackgroundSprite(), normal);
    EXPECT_EQ(normal->getSpriteFrame(), clear);
    EXPECT_EQ(normal->getPreferredSize(), (Size{100, 100}));

    touches()->touchesBegan(1, {50, 1230});
    EXPECT_TRUE(back->isHighlighted());
    // A state with its own background shows a separate sprite, and the normal one is hidden until
    // the touch ends.
    EXPECT_NE(back->getBackgroundSprite(), normal);
    EXPECT_FALSE(normal->isVisible());
    touches()->touchesEnded(1, {50, 1230});
    EXPECT_EQ(back->getBackgroundSprite(), normal);
    EXPECT_TRUE(normal->isVisible());
}

TEST_F(ButtonTest, TouchUpInsideOnlyForATouchThatStartsAndEndsInside) {
    ControlButton* button = makeButton({100, 100}, {100, 100});
    button->setTag(7);
    struct Case {
        const char* name;
        // The button covers 50 to 150 on both axes, which decides what counts as inside.
        Point down, move, up;
        int presses;
    };
    const Case cases[] = {
        {"tap inside", {100, 100}, {110, 90}, {120, 80}, 1},
        {"dragged out before lifting", {100, 100}, {300, 300}, {300, 300}, 0},
        {"out and back in", {100, 100}, {300, 300}, {101, 101}, 1},
        {"started outside", {300, 300}, {100, 100}, {100, 100}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        presses.clear();
        touches()->touchesBegan(1, test.down);
        touches()->touchesMoved(1, test.move);
        // The highlight follows the finger, but only for a touch that began on the button: sliding
        // in from outside does not light it.
        EXPECT_EQ(button->isHighlighted(), button->getBoundingBox().containsPoint(test.move) &&
                                               button->getBoundingBox().containsPoint(test.down));
        touches()->touchesEnded(1, test.up);
        EXPECT_EQ(presses.size(), static_cast<size_t>(test.presses));
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST_F(ButtonTest, ButtonSwallowsWhatItClaimsAndDisabledOrHiddenClaimsNothing) {
    ControlButton* button = makeButton({100, 100}, {100, 100});
    Node* panel = Node::create();
    scene->addChild(panel);
    struct Case {
        const char* name;
        bool enabled;
        bool panelVisible;
        int presses;
        int reachedBeneath;
    };
    const Case cases[] = {
        {"enabled", true, true, 1, 0},
        {"disabled", false, true, 0, 1},
        {"inside a hidden panel", true, false, 0, 1},
    };
    // Without this reference, taking the button from its parent could destroy it before it is
    // added to the panel.
    RefPtr<ControlButton> keep(button);
    button->removeFromParent();
    // The button moves into a panel so that one case can hide its parent while the button itself
    // stays visible.
    panel->addChild(button);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        presses.clear();
        beneath->began = 0;
        button->setEnabled(test.enabled);
        panel->setVisible(test.panelVisible);
        tap({100, 100});
        EXPECT_EQ(presses.size(), static_cast<size_t>(test.presses));
        // A touch goes to exactly one of the two: the button when it claims it, the layer beneath
        // otherwise.
        EXPECT_EQ(beneath->began, test.reachedBeneath);
    }
}

TEST_F(ButtonTest, HandlerMayRemoveTheButtonAndItsScreen) {
    Layer* screen = Layer::create();
    scene->addChild(screen);
    ControlButton* button = ControlButton::create(NineSliceSprite::create("button.png"));
    button->setPosition(100, 100);
    screen->addChild(button);
    int calls = 0;
    button->setTouchUpInsideHandler([&](Ref*) {
        ++calls;
        // Removes the button's whole screen while the button is still handling its touch, so the
        // button must survive its own handler.
        screen->removeFromParent();
    });
    tap({100, 100});
    // Lets a frame pass between the taps, with no time in it.
    director()->stepFrame(0);
    tap({100, 100});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(beneath->began, 1) << "the second tap finds no button";
}

TEST_F(ButtonTest, MenuItemPressesAndSwallows) {
    std::vector<std::string> calls;
    auto* image = NineSliceSprite::create("button.png");
    image->setPreferredSize({236, 88});
    MenuItemSprite* item = MenuItemSprite::create(
        image, nullptr, [&](Ref* sender) { calls.push_back(sender == nullptr ? "none" : "ok"); });
    // The list of items ends with a null pointer.
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(340, 160);
    scene->addChild(menu);
    EXPECT_EQ(item->getContentSize(), (Size{236, 88}));

    // The item is centred on the menu and reaches 118 to each side and 44 up and down, so this
    // point is one unit inside its corner.
    touches()->touchesBegan(1, {340 + 117, 160 - 43});
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(image->isVisible()) << "no pressed picture: the normal one stays";
    touches()->touchesEnded(1, {340 + 117, 160 - 43});
    EXPECT_EQ(calls, std::vector<std::string>{"ok"});
    EXPECT_EQ(beneath->began, 0);

    tap({340, 300}); // misses the item: the menu lets it through
    EXPECT_EQ(beneath->began, 1);

    touches()->touchesBegan(2, {340, 160});
    touches()->touchesMoved(2, {600, 600}); // slides off the item
    EXPECT_FALSE(item->isSelected());
    touches()->touchesEnded(2, {600, 600});
    // Lifting the finger off the item does not press it, so the count is still 1 from the first
    // touch.
    EXPECT_EQ(calls.size(), 1u);

    item->setEnabled(false);
    tap({340, 160});
    EXPECT_EQ(calls.size(), 1u);
    // One more than before: the disabled item let this tap through, while the touch that slid off
    // had stayed with the menu.
    EXPECT_EQ(beneath->began, 2);
}

TEST_F(ButtonTest, MenuItemShowsItsSelectedAndDisabledPictures) {
    Sprite* normal = Sprite::createWithSpriteFrameName("tile.png");
    Sprite* pressed = Sprite::createWithSpriteFrameName("tile_pressed.png");
    Sprite* disabled = Sprite::createWithSpriteFrameName("button.png");
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, disabled, nullptr);
    // Gives one letter for each visible picture, so two showing at once would read "np" and fail
    // the comparison.
    auto shown = [&] {
        std::string names;
        for (auto [sprite, name] : {std::pair{normal, "n"}, {pressed, "p"}, {disabled, "d"}}) {
            names += sprite->isVisible() ? name : "";
        }
        return names;
    };
    EXPECT_EQ(shown(), "n");
    item->selected();
    EXPECT_EQ(shown(), "p");
    // Returns to the normal state first, so that the disabled picture is not reached from a
    // selected item.
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), "d");
    EXPECT_EQ(normal->getAnchorPoint(), (Point{0, 0})) << "images fill the item from its corner";
}

} // namespace
