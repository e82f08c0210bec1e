// A frame that would draw what the last painted frame drew paints nothing;
// any change on screen paints again, and the picture shows it.

#include "SdlTestSupport.h"

#include "engine/ColorLayer.h"
#include "engine/Label.h"
#include "engine/MoveBy.h"
#include "engine/NineSliceSprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/sdl/SdlOffscreen.h"

#include <functional>

namespace {

constexpr Color4B kBackground{20, 30, 40, 255};
constexpr Color4B kRed{220, 30, 30, 255};
constexpr Color4B kGreen{30, 200, 60, 255};

class SdlIdleFrameTest : public SdlTest {
protected:
    // The off-screen back end must exist before the texture is loaded, because the director hands
    // out the loader of the back end that is open at that moment.
    void SetUp() override {
        SdlTest::SetUp();
        auto made = SdlOffscreen::create(0.25f, false);
        ASSERT_TRUE(made) << made.getError();
        offscreen = std::move(*made);
        writeBlocksPng(file("green.png"), 16, 16, {{kGreen}});
        Texture* texture =
            Director::getInstance()->getTextureLoader()->loadTexture(file("green.png"));
        ASSERT_NE(texture, nullptr);

        scene = Scene::create();
        scene->addChild(ColorLayer::create(kBackground));
        // With its position at its lower left corner, the square covers 100 to 200 on both axes,
        // so the probe at (150, 150) hits its middle.
        square = ColorLayer::create(kRed, 100, 100);
        square->setPosition(100, 100);
        scene->addChild(square);
        sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(texture, {{0, 0}, {16, 16}}));
        sprite->setScale(8);
        sprite->setPosition(500, 500);
        scene->addChild(sprite);
        panel = NineSliceSprite::createWithSpriteFrame(
            SpriteFrame::create(texture, {{0, 0}, {16, 16}}));
        panel->setPreferredSize({200, 80});
        panel->setPosition(360, 1000);
        scene->addChild(panel);
        label = Label::create("Idle", "", 40);
        label->setPosition(360, 800);
        scene->addChild(label);
        Director::getInstance()->runWithScene(scene);
    }
    // The back end goes first, while the director that the base class looks after is still there.
    void TearDown() override {
        offscreen.reset();
        SdlTest::TearDown();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance()->stepFrame(1.0 / 60);
        }
    }
    // Counts the frames that were really painted. The renderer's frame count also includes the
    // ones it skipped as unchanged.
    size_t paints() { return offscreen->getBackend().getRenderer().getPaintCount(); }

    std::unique_ptr<SdlOffscreen> offscreen;
    Scene* scene = nullptr;
    ColorLayer* square = nullptr;
    Sprite* sprite = nullptr;
    NineSliceSprite* panel = nullptr;
    Label* label = nullptr;
};

// The first frame has nothing to compare with and must paint. The next 60 are identical, so paints
// stay at 1 while the frame count reaches 1 + 60 = 61, which proves the frames were run and
// skipped.
TEST_F(SdlIdleFrameTest, AnIdleSecondPaintsNothing) {
    frames(1);
    ASSERT_EQ(paints(), 1u);
    frames(60);
    EXPECT_EQ(paints(), 1u);
    EXPECT_EQ(offscreen->getBackend().getRenderer().getFrameCount(), 61u);
    EXPECT_TRUE(colorNear(offscreen->readPixel({150, 150}), kRed)) << "the picture stays";
}

// The changes run in order on one scene and pile up. The sprite is hidden only after its turn and
// fade, since changing a hidden sprite would not alter the picture.
TEST_F(SdlIdleFrameTest, EveryKindOfChangePaintsOnce) {
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a node moves", [this] { square->setPosition(300, 100); }},
        {"a picture turns", [this] { sprite->setRotation(30); }},
        {"a colour changes",
         [this] {
             square->setColor({0, 0, 255});
         }},
        {"a fade", [this] { sprite->setOpacity(100); }},
        {"text changes", [this] { label->setString("Busy"); }},
        {"text of the same length and place", [this] { label->setString("Idlf"); }},
        {"a stretched picture grows",
         [this] {
             panel->setPreferredSize({220, 80});
         }},
        {"a node hides", [this] { sprite->setVisible(false); }},
        {"a node is added", [this] { scene->addChild(ColorLayer::create(kGreen, 10, 10)); }},
        {"an action runs",
         [this] {
             // The move lasts exactly one 1/60 s frame, so it is finished after the single step
             // that follows. A longer action would change the picture again during the 30 idle
             // frames and break the second count.
             square->runAction(MoveBy::create(1.0f / 60, {5, 0}));
         }},
        {"the output was lost", [this] { offscreen->getBackend().getRenderer().invalidate(); }},
    };
    frames(2);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Comparing with the count just before the change keeps each row independent of how many
        // rows ran earlier.
        size_t before = paints();
        change.make();
        frames(1);
        EXPECT_EQ(paints(), before + 1);
        frames(30);
        EXPECT_EQ(paints(), before + 1) << "idle again once the change is drawn";
    }
}

TEST_F(SdlIdleFrameTest, TheFrameAfterAChangeShowsIt) {
    frames(2);
    // The square now covers 400 to 500 across, so its old middle at x 150 must show the background
    // and x 450 must show red.
    square->setPosition(400, 100);
    frames(1);
    EXPECT_TRUE(colorNear(offscreen->readPixel({150, 150}), kBackground));
    EXPECT_TRUE(colorNear(offscreen->readPixel({450, 150}), kRed));
}

} // namespace
