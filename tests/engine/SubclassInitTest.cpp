/*
 * Checks that engine classes can be subclassed by overriding init() and calling a base initialiser
 * from it. Each small struct does this for one base class, and a table of factories creates them
 * one after another through createAutoreleased. An initialiser that called the virtual init()
 * again would land back in the override and recurse without end, so merely returning from creation
 * is part of the check.
 */
#include "EngineTestSupport.h"

#include "engine/ColorLayer.h"
#include "engine/ControlButton.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/NineSliceSprite.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "engine/TextField.h"

#include <functional>

namespace {

// The game's classes override init() and call their base's initWith...();
// that must build the base, not call back into the override.
struct TileSprite : Sprite {
    bool init() override { return initWithSpriteFrameName("tile.png"); }
};
// The frame lookup gives null for an unknown name, so this depends on the fixture sheet being
// loaded first.
struct Bubble : NineSliceSprite {
    bool init() override {
        return initWithSpriteFrame(
            SpriteFrameCache::getInstance()->getSpriteFrameByName("button.png"), {});
    }
};
struct ScoreButton : ControlButton {
    bool init() override {
        return initWithLabelAndBackground(Label::create("0", "", 40),
                                          NineSliceSprite::create("button.png"));
    }
};
struct Screen : ColorLayer {
    bool init() override { return initWithColor({224, 224, 224, 255}); }
};
struct Caption : Label {
    bool init() override {
        return initWithString("RECENT PLAYERS", "androgynetb.ttf", 50, {}, TextHAlignment::Center,
                              TextVAlignment::Top);
    }
};
struct List : ScrollView {
    bool init() override { return initWithViewSize({720, 1280}, nullptr); }
};
struct Field : TextField {
    bool init() override {
        return initWithPlaceholder("", {420, 60}, TextHAlignment::Center, "", 40);
    }
};
// Only the first image is given. The null ones must be accepted.
struct Item : MenuItemSprite {
    bool init() override {
        return initWithImages(Sprite::createWithSpriteFrameName("button.png"), nullptr, nullptr,
                              nullptr);
    }
};
// Even with no items the menu must end up with a width above 0.
struct Panel : Menu {
    bool init() override { return initWithItems({}); }
};

class SubclassInitTest : public EngineTest {};

TEST_F(SubclassInitTest, OverriddenInitMayBuildOnTheBaseInitialisers) {
    // Has to come before the factories run, since several overrides look up tile.png or button.png
    // by name.
    ASSERT_TRUE(loadFixtureSheet());
    // Each lambda returns its own pointer type, which std::function converts to Node*, so one
    // table can hold unrelated classes.
    const std::pair<const char*, std::function<Node*()>> cases[] = {
        {"sprite", [] { return createAutoreleased<TileSprite>(); }},
        {"nine-slice sprite", [] { return createAutoreleased<Bubble>(); }},
        {"control button", [] { return createAutoreleased<ScoreButton>(); }},
        {"colour layer", [] { return createAutoreleased<Screen>(); }},
        {"label", [] { return createAutoreleased<Caption>(); }},
        {"scroll view", [] { return createAutoreleased<List>(); }},
        {"text field", [] { return createAutoreleased<Field>(); }},
        {"menu item", [] { return createAutoreleased<Item>(); }},
        {"menu", [] { return createAutoreleased<Panel>(); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        Node* node = make();
        ASSERT_NE(node, nullptr);
        // A non-null pointer alone would not show that the base was built; a width does, such as
        // the 420 that Field asks for.
        EXPECT_GT(node->getContentSize().width, 0);
    }
}

} // namespace
