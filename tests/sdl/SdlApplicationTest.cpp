// The whole run: SDL up, the game started, frames, a screenshot, SDL down.

#include "SdlTestSupport.h"

#include "engine/ColorLayer.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/sdl/SdlApplication.h"

#include <SDL.h>
#include <SDL_image.h>

namespace {

// Adds nothing to the base fixture; the name only groups these tests under their own suite.
class SdlApplicationTest : public SdlTest {};

TEST_F(SdlApplicationTest, RunsTheGameAndSavesTheScreenshot) {
    // The same game runs off screen and then in a window, and both must give the same picture.
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "off screen" : "in a window");
        std::string png = file(headless ? "off.png" : "window.png");
        SdlOptions options;
        // A quarter of the 720 x 1280 design area, so the saved picture is 180 x 320.
        options.scale = 0.25f;
        options.headless = headless;
        options.screenshotPath = png;
        // No quit event is pushed in this test, so the run has to end by itself once the
        // screenshot is taken.
        options.screenshotAfter = 0.05;
        int starts = 0;
        int status = runSdlApplication(options, [&] {
            ++starts;
            Scene* scene = Scene::create();
            scene->addChild(ColorLayer::create({0, 0, 0, 255}));
            // Half the design width by half its height, which is why it fills exactly one quarter.
            ColorLayer* corner = ColorLayer::create({250, 200, 0, 255}, 360, 640);
            scene->addChild(corner); // the bottom left quarter
            Director::getInstance()->runWithScene(scene);
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(starts, 1);
        EXPECT_GT(Director::getInstance()->getTotalFrames(), 1u);

        SDL_Surface* picture = IMG_Load(png.c_str());
        // A missing picture ends the test here, before the null surface is read below.
        ASSERT_NE(picture, nullptr) << IMG_GetError();
        EXPECT_EQ(picture->w, 180);
        EXPECT_EQ(picture->h, 320);
        // Surface rows count down from the top while the engine counts up from the bottom. The
        // bottom left quarter is therefore x 0 to 89 and y 160 to 319, and (10, 310) lies inside
        // it. (170, 10) lies in the opposite quarter and must stay black.
        EXPECT_TRUE(colorNear(pixelAt(picture, 10, 310), {250, 200, 0, 255}));
        EXPECT_TRUE(colorNear(pixelAt(picture, 170, 10), {0, 0, 0, 255}));
        SDL_FreeSurface(picture);

        // Nothing of the backend is left installed.
        EXPECT_EQ(Director::getInstance()->getRenderer(),
                  &Director::getInstance()->getHeadlessRenderer());
        // Clears the engine between the two passes, so that the windowed run does not inherit the
        // scene of the headless one.
        resetEngine();
    }
}

// Counts what reaches it through the window's events.
class CountingLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) {
            return false;
        }
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    // Returning true claims the touch, so that its end is reported to this layer as well.
    bool onTouchBegan(Touch* touch) override {
        began = touch->getLocation();
        return true;
    }
    void onTouchEnded(Touch*) override { ++ended; }
    void keyBackClicked() override { ++backs; }

    // A point outside the design area, so a touch that never arrived cannot pass for a real one.
    Point began{-1, -1};
    int ended = 0;
    int backs = 0;
};

// SDL copies the event into its queue, so the local one may go. A failed assertion leaves only
// this helper; the calling test goes on.
void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST_F(SdlApplicationTest, TheWindowsEventsReachTheGameUntilItIsClosed) {
    SdlOptions options;
    options.scale = 0.5f; // a 360 x 640 window
    // The reference keeps the layer alive after the run has ended, when its counts are read.
    RefPtr<CountingLayer> layer;
    int status = runSdlApplication(options, [&] {
        Scene* scene = Scene::create();
        layer = createAutoreleased<CountingLayer>();
        scene->addChild(layer);
        Director::getInstance()->runWithScene(scene);

        SDL_Event event{};
        // In a 360 x 640 window (90, 160) is design point (180, 960): 90 / 0.5 = 180 and (640 -
        // 160) / 0.5 = 960.
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = 90;
        event.button.y = 160;
        push(event);
        // Only the type changes, so the release has the button and position of the press.
        event.type = SDL_MOUSEBUTTONUP;
        push(event);
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_ESCAPE;
        push(key);
        SDL_Event quit{};
        // Queued last, so the press, release and key are handled before the run is told to end. No
        // screenshot is asked for, so this event is what stops it.
        quit.type = SDL_QUIT;
        push(quit);
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(layer);
    EXPECT_NEAR(layer->began.x, 180, 1e-3);
    EXPECT_NEAR(layer->began.y, 960, 1e-3);
    EXPECT_EQ(layer->ended, 1);
    EXPECT_EQ(layer->backs, 1);
}

TEST_F(SdlApplicationTest, AScreenshotThatCannotBeSavedFails) {
    SdlOptions options;
    options.scale = 0.1f;
    options.headless = true;
    // The parent folder does not exist, so the file cannot be created.
    options.screenshotPath = file("missing/folder/shot.png");
    testing::internal::CaptureStderr();
    // No start function is given, so the run has no scene of its own and must still reach the
    // screenshot.
    int status = runSdlApplication(options, nullptr);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    // The message has to name the file, not just report a failure.
    EXPECT_NE(printed.find("shot.png"), std::string::npos) << printed;
}

} // namespace
