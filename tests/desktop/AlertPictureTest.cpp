/*
 * Draws the desktop host's overlays into an offscreen SDL picture and checks single pixels, so
 * that missing art, a missing dim or a wrong layer shows up. The fixture puts up an empty layer as
 * the screen, the tests call Host to show something, and a zero-length step must come before the
 * draw. Points are in design units of 720 by 1280 with y going up, whatever the scale of the
 * picture.
 */
#include "DesktopTestSupport.h"
#include "ScreenFixture.h"

#include "engine/ControlButton.h"
#include "engine/Label.h"
#include "engine/sdl/SdlOffscreen.h"
#include "host/Host.h"
#include "host/desktop/AlertCard.h"
#include "host/desktop/FrameCapture.h"
#include "host/desktop/HostStyle.h"

#include <SDL.h>
#include <SDL_image.h>

namespace {

// The message comes in three pieces; the middle one, "qzx", has shape 1 and becomes the label at
// index 1.
const char* const kPictureAlert =
    R"({"uuid":"invalid_word","cancel_button":{"string":{"content":"Close","font":"androgynetb.ttf","color":"#585858","shape":0,"size":20},"index":0},)"
    R"("title":[{"content":"Not a word","color":"#000000","shape":0,"size":25}],)"
    R"("message":[{"content":"you played ","color":"#585858","shape":0,"size":20},)"
    R"({"content":"qzx","color":"red","shape":1,"size":20},)"
    R"({"content":", which is not in the dictionary.","color":"#585858","shape":0,"size":20}],)"
    R"("other_buttons":[{"string":{"content":"Try again","color":"blue","shape":0,"size":20},"index":1}]})";

// The alert card drawn for real with the generated art and fonts.
class AlertPictureTest : public ScreenFixture {
protected:
    void SetUp() override {
        // The dummy drivers let the tests run without a display or sound device. SDL reads these
        // variables when it starts, so they must be set first.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ScreenFixture::SetUp();
        auto made = SdlOffscreen::create(0.5f, false);
        ASSERT_TRUE(made) << made.getError();
        offscreen = std::move(*made);
        desktop = makeHost(folder.getPath());
        desktop->install();
        runWith(Layer::create());
    }
    // Runs even when SetUp stopped at its assertion, so either pointer may still be null. SDL_Quit
    // comes last, because what the offscreen picture holds must be released while SDL is up.
    void TearDown() override {
        desktop.reset();
        offscreen.reset();
        ScreenFixture::TearDown();
        SDL_Quit();
    }

    // Declared before the host that keeps its data there, so the folder outlives it.
    TemporaryFolder folder;
    std::unique_ptr<SdlOffscreen> offscreen;
    std::unique_ptr<DesktopHost> desktop;
};

TEST_F(AlertPictureTest, TheCardShowsOverTheDimmedScreen) {
    Host::showAlertView(kPictureAlert);
    step(0);
    offscreen->draw();
    std::string path = privateTempPath("desktop_alert_card.png");
    Outcome saved = offscreen->savePng(path);
    ASSERT_TRUE(saved) << saved.getError();

    AlertCard* card = desktop->getAlertCard();
    ASSERT_NE(card, nullptr);
    // The black screen under the dim stays black; the card is light.
    Color4B corner = offscreen->readPixel({10, 10});
    // The three channels add up to at most 765: under 30 is nearly black, over 600 is an average
    // above 200.
    EXPECT_LT(corner.r + corner.g + corner.b, 30);
    Rect box = card->getCard()->getBoundingBox();
    Color4B inside = offscreen->readPixel({box.getMinX() + 12, box.getMidY()});
    EXPECT_GT(inside.r + inside.g + inside.b, 600);
    // The marked word's highlight is painted under it.
    Label* marked = card->getMessageLabels()[1];
    ASSERT_EQ(marked->getString(), "qzx");
    // The label's position is relative to the card, while pixels are read in world coordinates.
    Point origin = card->getCard()->convertToWorldSpace(marked->getPosition());
    Color4B mark = offscreen->readPixel({origin.x + 2, origin.y + 6});
    EXPECT_GT(mark.r, 200);
    EXPECT_GT(mark.g, 180);
    // The limit on blue tells the yellowish highlight from the light card, which would pass the
    // red and green checks as well.
    EXPECT_LT(mark.b, 190);
}

} // namespace

namespace {

TEST_F(AlertPictureTest, HelpAndToastsShowOverTheScreen) {
    Host::showHelpView();
    Host::showNotification("Bob played \"cat\"");
    Host::setShowAdViewState(true);
    step(0);
    offscreen->draw();
    Outcome saved = offscreen->savePng(privateTempPath("desktop_help.png"));
    ASSERT_TRUE(saved) << saved.getError();
    // Light card in the middle, a dark toast at the top, the grey strip below.
    Color4B card = offscreen->readPixel({360, 500});
    EXPECT_GT(card.r + card.g + card.b, 600);
    Color4B toast = offscreen->readPixel({60, 1240});
    // The lower bound tells the toast from the bare black screen, the upper one from a light card.
    EXPECT_GT(toast.r, 20);
    EXPECT_LT(toast.r, 90);
    Color4B strip = offscreen->readPixel({360, 50});
    EXPECT_GT(strip.r, 180);
}

} // namespace

namespace {

TEST_F(AlertPictureTest, AShotLeavesTheRunningBackendInPlace) {
    // Remembered before the shot, because taking one needs a backend of its own and the running
    // one must be back afterwards.
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    TextureLoader* loader = director->getTextureLoader();
    const TextMeasurer* measurer = director->getTextMeasurer();
    Size frame = director->getFrameSize();
    Host::showAlertView(kPictureAlert);
    step(0);

    FrameCapture capture(0.25f);
    std::string path = privateTempPath("desktop_capture.png");
    Outcome saved = capture.save(path);
    ASSERT_TRUE(saved) << saved.getError();
    EXPECT_EQ(director->getRenderer(), renderer);
    EXPECT_EQ(director->getTextureLoader(), loader);
    EXPECT_EQ(director->getTextMeasurer(), measurer);
    EXPECT_EQ(director->getFrameSize(), frame);

    SDL_Surface* picture = IMG_Load(path.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    // A quarter of the design size: 720 * 0.25 = 180 and 1280 * 0.25 = 320.
    EXPECT_EQ(picture->w, 180);
    EXPECT_EQ(picture->h, 320);
    SDL_FreeSurface(picture);
    EXPECT_FALSE(capture.save(folder.getPath() + "/no/such/folder/x.png"));
    // A shot that could not be written must restore the renderer too.
    EXPECT_EQ(director->getRenderer(), renderer);
}

} // namespace
