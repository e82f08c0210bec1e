// The whole run: SDL up, the game started, frames, a screenshot, SDL down.

#include "SdlTestSupport.h"

#include "engine/ColorLayer.h"
#include "engine/Scene.h"
#include "engine/sdl/SdlApplication.h"

#include <SDL.h>
#include <SDL_image.h>

namespace {

class SdlApplicationTest : public SdlTest {};

Color4B pixelAt(SDL_Surface* picture, int x, int y) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    Color4B color{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(rgba);
    return color;
}

TEST_F(SdlApplicationTest, RunsTheGameAndSavesTheScreenshot) {
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "off screen" : "in a window");
        std::string png = file(headless ? "off.png" : "window.png");
        SdlOptions options;
        options.scale = 0.25f;
        options.headless = headless;
        options.screenshotPath = png;
        options.screenshotAfter = 0.05;
        int starts = 0;
        int status = runSdlApplication(options, [&] {
            ++starts;
            Scene* scene = Scene::create();
            scene->addChild(ColorLayer::create({0, 0, 0, 255}));
            ColorLayer* corner = ColorLayer::create({250, 200, 0, 255}, 360, 640);
            scene->addChild(corner); // the bottom left quarter
            Director::getInstance()->runWithScene(scene);
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(starts, 1);
        EXPECT_GT(Director::getInstance()->getTotalFrames(), 1u);

        SDL_Surface* picture = IMG_Load(png.c_str());
        ASSERT_NE(picture, nullptr) << IMG_GetError();
        EXPECT_EQ(picture->w, 180);
        EXPECT_EQ(picture->h, 320);
        EXPECT_TRUE(colorNear(pixelAt(picture, 10, 310), {250, 200, 0, 255}));
        EXPECT_TRUE(colorNear(pixelAt(picture, 170, 10), {0, 0, 0, 255}));
        SDL_FreeSurface(picture);

        // Nothing of the backend is left installed.
        EXPECT_EQ(Director::getInstance()->getRenderer(),
                  &Director::getInstance()->getHeadlessRenderer());
        resetEngine();
    }
}

TEST_F(SdlApplicationTest, AScreenshotThatCannotBeSavedFails) {
    SdlOptions options;
    options.scale = 0.1f;
    options.headless = true;
    options.screenshotPath = file("missing/folder/shot.png");
    testing::internal::CaptureStderr();
    int status = runSdlApplication(options, nullptr);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(printed.find("shot.png"), std::string::npos) << printed;
}

} // namespace
