// Pixels of the SDL renderer: picture orientation, blending, clipping, text
// and textures that outlive or predate the renderer.

#include "SdlTestSupport.h"

#include "engine/ColorLayer.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextLayout.h"
#include "engine/sdl/SdlOffscreen.h"

#include <SDL.h>

#include <array>
#include <fstream>

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{220, 30, 30, 255};
constexpr Color4B kGreen{30, 200, 60, 255};
constexpr Color4B kBlue{40, 60, 230, 255};
constexpr Color4B kYellow{240, 220, 30, 255};

class SdlRendererTest : public SdlTest {
protected:
    // The back end is opened before any test loads a picture, so textures come from the SDL
    // loader. At scale 0.5 two design units make one pixel. The scene starts empty, and whatever
    // is not drawn on reads as black.
    void SetUp() override {
        SdlTest::SetUp();
        auto made = SdlOffscreen::create(0.5f, false);
        ASSERT_TRUE(made) << made.getError();
        offscreen = std::move(*made);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        offscreen.reset();
        SdlTest::TearDown();
    }
    void drawFrame() { Director::getInstance()->stepFrame(1.0 / 60); }
    // Goes through whichever loader the director has at the time: the SDL one while the off-screen
    // back end is open, a headless one after it has been reset.
    Texture* load(const std::string& name) {
        return Director::getInstance()->getTextureLoader()->loadTexture(file(name));
    }

    std::unique_ptr<SdlOffscreen> offscreen;
    Scene* scene = nullptr;
};

// The picture's quarters as seen on screen: upper left, upper right, lower
// left, lower right.
struct Orientation {
    const char* name;
    bool packedTurned; // the frame is stored turned 90° clockwise
    bool flipX;
    bool flipY;
    // In degrees, clockwise. The probes below know only 0 and 90, so another angle would need its
    // own probe distances.
    float rotation;
    // Only the sign matters in the table: -1 mirrors the picture left to right, and the test
    // multiplies it by its own enlargement of 4.
    float scaleX;
    std::array<Color4B, 4> seen;
};

const Orientation kOrientations[] = {
    {"upright", false, false, false, 0, 1, {kRed, kGreen, kBlue, kYellow}},
    {"flipX", false, true, false, 0, 1, {kGreen, kRed, kYellow, kBlue}},
    {"flipY", false, false, true, 0, 1, {kBlue, kYellow, kRed, kGreen}},
    {"mirrored by scale", false, false, false, 0, -1, {kGreen, kRed, kYellow, kBlue}},
    {"turned clockwise", false, false, false, 90, 1, {kBlue, kRed, kYellow, kGreen}},
    {"packed turned", true, false, false, 0, 1, {kRed, kGreen, kBlue, kYellow}},
    {"packed turned, flipX", true, true, false, 0, 1, {kGreen, kRed, kYellow, kBlue}},
    {"packed turned, flipY", true, false, true, 0, 1, {kBlue, kYellow, kRed, kGreen}},
};

TEST_F(SdlRendererTest, PicturesKeepTheirOrientation) {
    // A 48 x 32 picture, and the same picture as a packer stores it turned.
    writeBlocksPng(file("upright.png"), 48, 32, {{kRed, kGreen}, {kBlue, kYellow}});
    // Turning the upright picture clockwise moves its lower left quarter (blue) to the upper left
    // and its upper left quarter (red) to the upper right, and the size becomes 32 x 48.
    writeBlocksPng(file("turned.png"), 32, 48, {{kBlue, kRed}, {kYellow, kGreen}});
    for (const Orientation& o : kOrientations) {
        SCOPED_TRACE(o.name);
        Texture* texture = load(o.packedTurned ? "turned.png" : "upright.png");
        ASSERT_NE(texture, nullptr);
        // The frame's rectangle gives the upright size, 48 x 32, even when the file holds the
        // turned 32 x 48 picture. The last argument tells the frame how it is stored.
        Sprite* sprite = Sprite::createWithSpriteFrame(
            SpriteFrame::create(texture, {{0, 0}, {48, 32}}, o.packedTurned));
        sprite->setFlipX(o.flipX);
        sprite->setFlipY(o.flipY);
        sprite->setRotation(o.rotation);
        sprite->setScaleX(4 * o.scaleX);
        sprite->setScaleY(4);
        sprite->setPosition(360, 640);
        scene->addChild(sprite);
        drawFrame();
        // Quarter points of the on-screen box (192 x 128, or 128 x 192 turned).
        float dx = o.rotation == 90 ? 32 : 48;
        // A quarter of the box's width and height leads from its centre to the middle of each
        // coloured block, as far as possible from blended edges: 192 / 4 = 48 and 128 / 4 = 32.
        float dy = o.rotation == 90 ? 48 : 32;
        EXPECT_TRUE(colorNear(offscreen->readPixel({360 - dx, 640 + dy}), o.seen[0]));
        EXPECT_TRUE(colorNear(offscreen->readPixel({360 + dx, 640 + dy}), o.seen[1]));
        EXPECT_TRUE(colorNear(offscreen->readPixel({360 - dx, 640 - dy}), o.seen[2]));
        EXPECT_TRUE(colorNear(offscreen->readPixel({360 + dx, 640 - dy}), o.seen[3]));
        // This point is 8 units above the box's top edge, for example 640 + 64 + 8 = 712 against
        // an edge at 704. It catches a picture drawn too tall or with its sides swapped.
        EXPECT_TRUE(colorNear(offscreen->readPixel({360, 640 + 2 * dy + 8}), kBlack));
        // The next picture is drawn at the same place, so this one has to go first.
        sprite->removeFromParent();
    }
}

// White times the tint gives the tint itself, so the sprite must show exactly (255, 0, 128). Green
// at opacity 128 over black gives 255 * 128 / 255 = 128.
TEST_F(SdlRendererTest, ColourAndOpacityTintPicturesAndRects) {
    writeBlocksPng(file("white.png"), 16, 16, {{{255, 255, 255, 255}}});
    Sprite* sprite =
        Sprite::createWithSpriteFrame(SpriteFrame::create(load("white.png"), {{0, 0}, {16, 16}}));
    sprite->setScale(8);
    sprite->setPosition(200, 200);
    sprite->setColor({255, 0, 128});
    scene->addChild(sprite);

    ColorLayer* half = ColorLayer::create({0, 255, 0, 128}, 200, 200);
    half->setPosition(400, 400);
    scene->addChild(half);

    // Turned rects take the triangle path.
    ColorLayer* diamond = ColorLayer::create({0, 0, 255, 255}, 100, 100);
    // Anchored at its middle, the rect turns around (360, 1000) and stays centred there.
    diamond->setAnchorPoint({0.5f, 0.5f});
    diamond->setPosition(360, 1000);
    // Half the diagonal of a 100 unit square is about 70.7. The tip probe, 60 above the centre, is
    // inside. The corner probe is 42 away on both axes, and 42 + 42 = 84 is beyond 70.7, so it
    // must stay black although the box around the diamond contains it.
    diamond->setRotation(45);
    scene->addChild(diamond);

    Sprite* invisible =
        Sprite::createWithSpriteFrame(SpriteFrame::create(load("white.png"), {{0, 0}, {16, 16}}));
    invisible->setScale(8);
    invisible->setPosition(600, 200);
    invisible->setOpacity(0);
    scene->addChild(invisible);
    drawFrame();

    EXPECT_TRUE(colorNear(offscreen->readPixel({200, 200}), {255, 0, 128, 255}));
    EXPECT_TRUE(colorNear(offscreen->readPixel({500, 500}), {0, 128, 0, 255}));
    EXPECT_TRUE(colorNear(offscreen->readPixel({360, 1000}), {0, 0, 255, 255}));
    EXPECT_TRUE(colorNear(offscreen->readPixel({360, 1060}), {0, 0, 255, 255})); // a tip
    EXPECT_TRUE(colorNear(offscreen->readPixel({318, 1042}), kBlack)); // a corner of the box
    EXPECT_TRUE(colorNear(offscreen->readPixel({600, 200}), kBlack));
}

// Draws straight through the renderer between beginFrame and endFrame, without the scene, so that
// the clip stack is the only thing limiting each rect.
TEST_F(SdlRendererTest, ClipsNestByIntersection) {
    SdlRenderer& renderer = offscreen->getBackend().getRenderer();
    Rect all{{0, 0}, {720, 1280}};
    renderer.beginFrame({720, 1280});
    renderer.pushClip({{100, 100}, {200, 200}});
    renderer.drawRect(Transform::identity(), all, kRed);
    // Cut down by the clip around it, this leaves only 200 to 300 on both axes. A clip that
    // replaced the outer one would colour (350, 350) green.
    renderer.pushClip({{200, 200}, {400, 400}});
    renderer.drawRect(Transform::identity(), all, kGreen);
    // The intersection is empty and must draw nothing. If an empty clip were treated as no clip at
    // all, blue would cover the whole picture.
    renderer.pushClip({{600, 600}, {50, 50}}); // outside the clip it is in
    renderer.drawRect(Transform::identity(), all, kBlue);
    renderer.popClip();
    renderer.popClip();
    renderer.popClip();
    renderer.popClip(); // one too many is ignored
    // Shows that after the extra pop the stack is empty and still usable: this rect lies outside
    // all the earlier clips and must appear in full.
    renderer.drawRect(Transform::identity(), {{600, 1100}, {100, 100}}, kYellow);
    renderer.endFrame();

    struct Probe {
        Point at;
        Color4B expected;
    };
    // The points near 300 and 100 sit just inside the clip edges, so an edge that is off by a few
    // units shows up there.
    const Probe probes[] = {
        {{150, 150}, kRed}, {{250, 250}, kGreen},   {{350, 350}, kBlack}, {{620, 620}, kBlack},
        {{50, 50}, kBlack}, {{650, 1150}, kYellow}, {{299, 299}, kGreen}, {{101, 299}, kRed},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(testing::Message() << probe.at.x << ", " << probe.at.y);
        EXPECT_TRUE(colorNear(offscreen->readPixel(probe.at), probe.expected));
    }
}

// Both labels have the same font, size and text, so they share one cached picture, and the colour
// is applied as it is drawn. The second frame must not render the text again.
TEST_F(SdlRendererTest, TextTakesTheLabelColourFromOneCachedPicture) {
    SdlTextCache& cache = offscreen->getBackend().getTextCache();
    Label* red = Label::create("Word", "", 80);
    red->setColor({255, 0, 0});
    red->setPosition(360, 900);
    Label* blue = Label::create("Word", "", 80);
    blue->setColor({0, 0, 255});
    blue->setPosition(360, 300);
    scene->addChild(red);
    scene->addChild(blue);
    drawFrame();
    drawFrame();
    EXPECT_EQ(cache.getRenderCount(), 1u);

    // Steps of 2 units visit about one pixel each at this scale. The wide tolerance of 30 also
    // lets in glyph pixels that are nearly, but not fully, covered.
    auto countNear = [&](Label* label, Color4B color) {
        Rect box = label->getBoundingBox();
        int count = 0;
        for (float y = box.getMinY(); y <= box.getMaxY(); y += 2) {
            for (float x = box.getMinX(); x <= box.getMaxX(); x += 2) {
                count += static_cast<bool>(colorNear(offscreen->readPixel({x, y}), color, 30));
            }
        }
        return count;
    };
    EXPECT_GT(countNear(red, {255, 0, 0, 255}), 20);
    EXPECT_EQ(countNear(red, {0, 0, 255, 255}), 0);
    EXPECT_GT(countNear(blue, {0, 0, 255, 255}), 20);

    // New text needs a picture of its own, which brings the count to 2, while the blue label goes
    // on using the first one.
    red->setString("Other");
    drawFrame();
    EXPECT_EQ(cache.getRenderCount(), 2u);
}

// Off screen as in the window: a picture drawn larger than its pixels blends
// from one texel into the next, and text pictures are filtered the same way.
TEST_F(SdlRendererTest, ScaledPicturesAndTextAreSmoothed) {
    writeBlocksPng(file("two.png"), 2, 1, {{kBlack, {255, 255, 255, 255}}});
    Sprite* sprite =
        Sprite::createWithSpriteFrame(SpriteFrame::create(load("two.png"), {{0, 0}, {2, 1}}));
    sprite->setScale(64); // 64 pixels a texel
    sprite->setPosition(360, 640);
    scene->addChild(sprite);
    drawFrame();

    int between = 0;
    // The picture spans x 296 to 424, and these probes run across it on its middle line. Drawn
    // without smoothing, every probe would be black or white and the count would stay at 0.
    for (float x = 300; x <= 420; x += 2) {
        Color4B seen = offscreen->readPixel({x, 640});
        between += seen.g > 40 && seen.g < 215;
    }
    EXPECT_GT(between, 10) << "a smooth ramp between the two texels, not a step";

    const SdlTextImage* text = offscreen->getBackend().getTextCache().getImage("", 20, "Smooth");
    ASSERT_NE(text, nullptr);
    // Starts as the wrong answer, so the final check can pass only if the query has written the
    // linear mode.
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    ASSERT_EQ(SDL_GetTextureScaleMode(text->texture, &mode), 0);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);
}

// With room for two, "three" pushes out "two", because "one" was asked for again in between.
// Asking for "one" then costs nothing and the count stays at 3, but "two" has to be rendered
// again, making 4.
TEST_F(SdlRendererTest, TextCacheDropsTheLeastRecentlyUsed) {
    SdlFontCache& fonts = offscreen->getBackend().getFonts();
    // A tiny software renderer of its own lets the test give the cache a capacity of 2 and leaves
    // the back end's cache alone. Only the fonts are shared.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    {
        // The cache lives in an inner scope so that it and its textures are gone before the
        // renderer is destroyed. The surface is freed last, since the renderer draws on it.
        SdlTextCache cache(sdl, fonts, 2);
        ASSERT_NE(cache.getImage("", 20, "one"), nullptr);
        ASSERT_NE(cache.getImage("", 20, "two"), nullptr);
        cache.getImage("", 20, "one"); // now the most recent
        cache.getImage("", 20, "three");
        EXPECT_EQ(cache.getSize(), 2u);
        EXPECT_EQ(cache.getRenderCount(), 3u);
        cache.getImage("", 20, "one");
        EXPECT_EQ(cache.getRenderCount(), 3u);
        cache.getImage("", 20, "two");
        EXPECT_EQ(cache.getRenderCount(), 4u);
        EXPECT_EQ(cache.getImage("", 20, ""), nullptr);
        EXPECT_EQ(cache.getImage("/no/such/font.ttf", 20, "one"), nullptr);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

TEST_F(SdlRendererTest, MeasuresWithTheRealFont) {
    const TextMeasurer* measurer = Director::getInstance()->getTextMeasurer();
    float wide = measurer->measureWidth("", 40, "WWWW");
    float narrow = measurer->measureWidth("", 40, "iiii");
    // A fixed width per character would make both texts equally wide, so this shows that real
    // glyph widths are used.
    EXPECT_GT(wide, 2 * narrow);
    // Doubling the size should double the width. The margin of a tenth allows for glyph widths
    // being rounded at each size.
    EXPECT_NEAR(measurer->measureWidth("", 80, "WWWW"), 2 * wide, 0.1f * wide);
    EXPECT_EQ(measurer->measureWidth("", 40, ""), 0);
    float line = measurer->getLineHeight("", 40);
    EXPECT_GT(line, 40);
    EXPECT_LT(line, 80);
    // A font file that cannot be opened still lays out, with the plain metric.
    EXPECT_FLOAT_EQ(measurer->measureWidth("/no/such/font.ttf", 40, "abcd"),
                    HeadlessTextMeasurer().measureWidth("", 40, "abcd"));
}

TEST_F(SdlRendererTest, TexturesAreCachedByPathAndMissingFilesFail) {
    writeBlocksPng(file("one.png"), 8, 8, {{kRed}});
    SdlTextureLoader& loader = offscreen->getBackend().getTextureLoader();
    Texture* first = loader.loadTexture(file("one.png"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelSize(), (Size{8, 8}));
    // The same pointer comes back and the count stays at 1, so the second request did not make
    // another texture.
    EXPECT_EQ(loader.loadTexture(file("one.png")), first);
    EXPECT_EQ(loader.getCachedCount(), 1u);
    EXPECT_EQ(loader.loadTexture(file("missing.png")), nullptr);
    EXPECT_NE(loader.getLastError().find("missing.png"), std::string::npos);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(file("junk.png")) << "not a picture";
    EXPECT_EQ(loader.loadTexture(file("junk.png")), nullptr);
}

// Sheets loaded before the window are read for it as it opens, not on
// their first draw; the same picture cut twice is read once.
TEST_F(SdlRendererTest, SheetsLoadedBeforeTheWindowAreReadAsItOpens) {
    writeBlocksPng(file("sheet.png"), 8, 8, {{kGreen}});
    // Closing the back end puts the director back on its headless loader, so the next load yields
    // a texture that no renderer has read yet.
    offscreen.reset();
    Texture* headless = Director::getInstance()->getTextureLoader()->loadTexture(file("sheet.png"));
    ASSERT_NE(headless, nullptr);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFrame(SpriteFrame::create(headless, {{0, 0}, {4, 8}}), "left.png");
    cache->addSpriteFrame(SpriteFrame::create(headless, {{4, 0}, {4, 8}}), "right.png");
    auto made = SdlOffscreen::create(0.5f, false);
    ASSERT_TRUE(made) << made.getError();
    offscreen = std::move(*made);
    // No frame has been drawn yet, so the one cached texture can only come from opening the back
    // end. Two frames cut from the same file count once.
    EXPECT_EQ(offscreen->getBackend().getTextureLoader().getCachedCount(), 1u);
    // The frame cache is shared by the whole program and would carry these frames into later
    // tests.
    SpriteFrameCache::removeSpriteFrames();
}

// Sheets loaded before the window (headless textures) and sprites kept
// after it (textures of a dead renderer) still draw, from the file.
TEST_F(SdlRendererTest, TexturesFromAnotherBackendDrawFromTheirFile) {
    writeBlocksPng(file("green.png"), 8, 8, {{kGreen}});
    offscreen.reset();
    Texture* headless = Director::getInstance()->getTextureLoader()->loadTexture(file("green.png"));
    ASSERT_NE(headless, nullptr);
    ASSERT_EQ(headless->getHandle(), nullptr);
    // The reference keeps the sprite and its texture alive however the scene changes, while back
    // ends come and go around it.
    RefPtr<Sprite> sprite =
        Sprite::createWithSpriteFrame(SpriteFrame::create(headless, {{0, 0}, {8, 8}}));
    sprite->setScale(10);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);

    // Round 0 draws with the headless texture. Round 1 draws with the texture made by round 0's
    // renderer, which no longer exists by then.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto made = SdlOffscreen::create(0.5f, false);
        ASSERT_TRUE(made) << made.getError();
        offscreen = std::move(*made);
        drawFrame();
        EXPECT_TRUE(colorNear(offscreen->readPixel({100, 100}), kGreen));
        // Second round: the sprite's texture now belongs to this renderer.
        sprite->setDisplayFrame(SpriteFrame::create(
            Director::getInstance()->getTextureLoader()->loadTexture(file("green.png")),
            {{0, 0}, {8, 8}}));
        sprite->setScale(10);
        // Destroys the renderer while the sprite still holds one of its textures, which sets up
        // the next round.
        offscreen.reset();
    }
    offscreen = nullptr;
}

} // namespace
