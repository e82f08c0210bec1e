/*
 * Drives one game view off screen for a host that supplies its size, folders, frame times and
 * input. A successful start gives the Director this object's clock and the design size, creates
 * the offscreen surface and runs the first scene; until then frames, touches and the back key do
 * nothing. Each frame turns the host's absolute time into a step for the Director, after an
 * unfinished autoplayer has had its turn. Touches pass through toDesign before they reach the
 * touch dispatcher, and text goes to the Director's input method.
 */
#include "PhoneView.h"

#include "automation/AutoPlayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/InputMethod.h"
#include "engine/ShownText.h"
#include "engine/TouchDispatcher.h"
#include "engine/UserDefault.h"
#include "engine/sdl/SdlOffscreen.h"
#include "main/AppStart.h"

#include <cmath>

namespace {

// Largest accepted side, inclusive: 8192 passes and 8193 is refused.
constexpr int kMaxViewSide = 8192;

} // namespace

PhoneView& PhoneView::getInstance() {
    // Lives as long as the library: the game's scenes hold on to the
    // backend's textures until the process ends.
    static PhoneView* view = new PhoneView();
    return *view;
}

// Defined here because the header only forward-declares AutoPlayer and SdlOffscreen, and
// destroying a unique_ptr needs the complete type.
PhoneView::PhoneView() = default;

PhoneView::~PhoneView() = default;

Outcome PhoneView::start(int viewWidth, int viewHeight, const std::string& resourceDir,
                         const std::string& dataDir) {
    if (started) {
        return Outcome::failure("the view is already running");
    }
    if (viewWidth <= 0 || viewHeight <= 0 || viewWidth > kMaxViewSide ||
        viewHeight > kMaxViewSide) {
        return Outcome::failure("the view must be between 1 and " + std::to_string(kMaxViewSide) +
                                " pixels on each side");
    }
    if (resourceDir.empty() || dataDir.empty()) {
        return Outcome::failure("the view needs a resource folder and a data folder");
    }
    // Arguments are checked before the Director is touched, so a refused call changes nothing.
    Director* director = Director::getInstance();
    director->setClock(&clock);
    // The picture is drawn at the game's design size, scaled to the view.
    director->setDesignResolutionSize(kGlyphmoorDesignSize.width, kGlyphmoorDesignSize.height);
    // The scale comes from the width alone: a view 1080 wide over a design 360 wide would give 3.
    auto made =
        SdlOffscreen::create(static_cast<float>(viewWidth) / kGlyphmoorDesignSize.width, false);
    if (!made) {
        // Takes the clock back from the Director; started is still false, so the host may call
        // start again.
        director->setClock(nullptr);
        return Outcome::failure(made.getError());
    }
    offscreen = std::move(*made);
    viewSize = {static_cast<float>(viewWidth), static_cast<float>(viewHeight)};
    // The picture keeps the design area's shape; touches map onto the view.
    FileUtils::getInstance()->setSearchPaths({resourceDir, resourceDir + "/words"});
    UserDefault::getInstance()->setFilePath(dataDir + "/UserDefault.xml");
    // Set before the first scene runs, so calls guarded by this flag already work while that scene
    // starts.
    started = true;
    startGlyphmoor();
    return succeeded();
}

void PhoneView::frame(double seconds) {
    // A NaN or infinite time is dropped here, before it can reach the clock.
    if (!started || !std::isfinite(seconds)) {
        return;
    }
    Director* director = Director::getInstance();
    if (!hasFrame) {
        // The caller's time starts wherever its clock stands.
        clock.set(seconds);
        director->setClock(&clock);
        hasFrame = true;
    }
    if (autoplayer && !autoplayFinished) {
        autoplayer->step();
    }
    // With the clock at 10.0, a time of 10.5 steps 0.5 seconds, while 9.5 gives -0.5 and is
    // clamped to 0.
    director->stepFrame(std::max(0.0, seconds - clock.now()));
}

Point PhoneView::toDesign(float x, float y) const {
    Size design = Director::getInstance()->getDesignResolutionSize();
    if (viewSize.width <= 0 || viewSize.height <= 0) {
        return {x, design.height - y};
    }
    // Each axis scales on its own and y is flipped. With a 1080x1920 view and a 360x640 design,
    // (540, 480) becomes x = 540 * 360 / 1080 = 180 and y = (1920 - 480) * 640 / 1920 = 480.
    return {x * design.width / viewSize.width,
            (viewSize.height - y) * design.height / viewSize.height};
}

void PhoneView::touchBegan(int id, float x, float y) {
    if (started) {
        Director::getInstance()->getTouchDispatcher()->touchesBegan(id, toDesign(x, y));
    }
}

void PhoneView::touchMoved(int id, float x, float y) {
    if (started) {
        Director::getInstance()->getTouchDispatcher()->touchesMoved(id, toDesign(x, y));
    }
}

void PhoneView::touchEnded(int id, float x, float y) {
    if (started) {
        Director::getInstance()->getTouchDispatcher()->touchesEnded(id, toDesign(x, y));
    }
}

void PhoneView::touchCancelled(int id) {
    if (started) {
        Director::getInstance()->getTouchDispatcher()->touchesCancelled(id);
    }
}

bool PhoneView::backKey() {
    return started && Director::getInstance()->getTouchDispatcher()->keyBack();
}

void PhoneView::pause() {
    Director::getInstance()->pause();
}

void PhoneView::resume() {
    Director::getInstance()->resume();
}

void PhoneView::insertText(std::string_view text) {
    Director::getInstance()->getInputMethod()->insertText(text);
}

void PhoneView::deleteBackward() {
    Director::getInstance()->getInputMethod()->deleteBackward();
}

void PhoneView::pressReturn() {
    Director::getInstance()->getInputMethod()->pressReturn();
}

bool PhoneView::isKeyboardOpen() const {
    return Director::getInstance()->getInputMethod()->isKeyboardOpen();
}

bool PhoneView::isTextShown(const std::string& text) const {
    // The leading :: picks the engine's free function; without it the name would find this method
    // and call itself forever.
    return started && ::isTextShown(text);
}

Outcome PhoneView::saveFrame(const std::string& path) const {
    if (!offscreen) {
        return Outcome::failure("the view is not running");
    }
    return offscreen->savePng(path);
}

void PhoneView::autoplay(const std::string& name) {
    if (!started || name.empty()) {
        return;
    }
    autoplayFinished = false;
    // The callback only raises the flag, so the player isn't destroyed from inside its own call;
    // frame then stops stepping it. A later autoplay call replaces the player and lowers the flag
    // again.
    autoplayer = std::make_unique<AutoPlayer>(name, std::string(), AutoPlayer::SaveShot(),
                                              [this] { autoplayFinished = true; });
}
