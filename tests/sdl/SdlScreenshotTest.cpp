// A small scene drawn off screen: each node's colour must be where the node is.

#include "SdlTestSupport.h"

#include "engine/ColorLayer.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/sdl/SdlOffscreen.h"

#include <SDL.h>
#include <SDL_image.h>

namespace {

// Differs from the black of an empty picture, so a probe that finds it proves the background layer
// was drawn there.
constexpr Color4B kBackground{20, 30, 40, 255};
constexpr Color4B kRed{220, 30, 30, 255};
constexpr Color4B kGreen{30, 200, 60, 255};
constexpr Color4B kBlue{40, 60, 230, 255};

// Holds no renderer of its own, because the tests create theirs at different scales, one of them
// with scales that must fail.
class SdlScreenshotTest : public SdlTest {};

TEST_F(SdlScreenshotTest, NodesAppearInTheirPlaceAndColour) {
    writeBlocksPng(file("halves.png"), 64, 32, {{kGreen, kBlue}});
    auto made = SdlOffscreen::create(0.5f, false);
    ASSERT_TRUE(made) << made.getError();
    std::unique_ptr<SdlOffscreen> offscreen = std::move(*made);
    ASSERT_EQ(offscreen->getWidth(), 360);
    ASSERT_EQ(offscreen->getHeight(), 640);

    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(kBackground));
    ColorLayer* square = ColorLayer::create(kRed, 100, 100);
    square->setPosition(50, 50);
    scene->addChild(square);

    Texture* texture = Director::getInstance()->getTextureLoader()->loadTexture(file("halves.png"));
    ASSERT_NE(texture, nullptr);
    Sprite* sprite =
        Sprite::createWithSpriteFrame(SpriteFrame::create(texture, {{0, 0}, {64, 32}}));
    sprite->setPosition(400, 300);
    sprite->setScale(2); // 128 x 64 around (400, 300)
    scene->addChild(sprite);

    Label* label = Label::create("HHHH", "", 60);
    label->setPosition(360, 900);
    scene->addChild(label);

    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->stepFrame(1.0 / 60);

    // The design origin is the bottom left: the square sits low on the left.
    EXPECT_TRUE(colorNear(offscreen->readPixel({100, 100}), kRed));
    EXPECT_TRUE(colorNear(offscreen->readPixel({40, 100}), kBackground));
    EXPECT_TRUE(colorNear(offscreen->readPixel({100, 160}), kBackground));
    EXPECT_TRUE(colorNear(offscreen->readPixelAt(50, 590), kRed));

    EXPECT_TRUE(colorNear(offscreen->readPixel({350, 300}), kGreen));
    EXPECT_TRUE(colorNear(offscreen->readPixel({450, 300}), kBlue));
    EXPECT_TRUE(colorNear(offscreen->readPixel({400, 340}), kBackground));
    EXPECT_TRUE(colorNear(offscreen->readPixel({330, 300}), kBackground));

    // The label's text: white pixels inside its box, none just outside it.
    Rect box = label->getBoundingBox();
    ASSERT_GT(box.size.width, 100);
    int white = 0;
    int whiteOutside = 0;
    for (float y = box.getMinY() - 20; y <= box.getMaxY() + 20; y += 2) {
        for (float x = box.getMinX() - 20; x <= box.getMaxX() + 20; x += 2) {
            bool isWhite = colorNear(offscreen->readPixel({x, y}), {255, 255, 255, 255}, 20);
            if (box.containsPoint({x, y})) {
                white += isWhite;
            } else {
                whiteOutside += isWhite;
            }
        }
    }
    EXPECT_GT(white, 20);
    EXPECT_EQ(whiteOutside, 0);

    std::string png = file("scene.png");
    Outcome written = offscreen->savePng(png);
    ASSERT_TRUE(written) << written.getError();
    SDL_Surface* saved = IMG_Load(png.c_str());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->w, 360);
    EXPECT_EQ(saved->h, 640);
    EXPECT_TRUE(colorNear(pixelAt(saved, 50, 590), kRed));
    SDL_FreeSurface(saved);
    EXPECT_FALSE(std::filesystem::exists(png + ".part"));
}

TEST_F(SdlScreenshotTest, SavingIntoAMissingFolderFailsWithAReason) {
    auto made = SdlOffscreen::create(0.25f, false);
    ASSERT_TRUE(made) << made.getError();
    std::unique_ptr<SdlOffscreen> offscreen = std::move(*made);
    offscreen->draw();
    Outcome saved = offscreen->savePng(file("no/such/folder/shot.png"));
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.getError().find("shot.png"), std::string::npos) << saved.getError();
}

TEST_F(SdlScreenshotTest, RefusesAScaleThatMakesNoPicture) {
    for (float scale : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(scale);
        auto made = SdlOffscreen::create(scale, false);
        EXPECT_FALSE(made);
        EXPECT_FALSE(made.getError().empty());
    }
}

} // namespace
