#include "engine/sdl/SdlApplication.h"

#include "engine/Director.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kQuickPresentsBeforeDelay = 30;

// SDL_Init and SDL_Quit around the run, whatever way it ends.
class SdlSession {
public:
    SdlSession() { ok = SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0; }
    ~SdlSession() { SDL_Quit(); }
    bool ok = false;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

} // namespace

int runSdlApplication(const SdlOptions& options, const std::function<void()>& startGame) {
    return SdlApplication(options).run(startGame);
}

int SdlApplication::run(const std::function<void()>& startGame) {
    SdlSession session;
    if (!session.ok) {
        return fail(std::string("SDL did not start: ") + SDL_GetError());
    }
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlOffscreen> offscreen;
    std::unique_ptr<SdlInput> headlessInput;
    bool screenshot = !options.screenshotPath.empty();
    if (!options.headless) {
        auto opened = SdlWindow::create(options.title, options.scale, options.windowSlot);
        if (!opened) {
            return fail(opened.getError());
        }
        window = std::move(*opened);
    } else if (screenshot) {
        auto made = SdlOffscreen::create(options.scale, false);
        if (!made) {
            return fail(made.getError());
        }
        offscreen = std::move(*made);
    }
    if (!window) {
        // Only quit (a signal) arrives without a window.
        Size design = Director::getInstance()->getDesignResolutionSize();
        headlessInput = std::make_unique<SdlInput>(design);
    }
    SdlInput& input = window ? window->getInput() : *headlessInput;
    input.setBackgroundHandler(options.backgroundHandler);
    SdlRenderer* renderer = window      ? &window->getBackend().getRenderer()
                            : offscreen ? &offscreen->getBackend().getRenderer()
                                        : nullptr;
    if (renderer) {
        input.setRepaintHandler([renderer] { renderer->invalidate(); });
    }

    Director* director = Director::getInstance();
    director->setInputPump([&input] { input.pumpEvents(); });
    struct PumpReset {
        ~PumpReset() { Director::getInstance()->setInputPump(nullptr); }
    } pumpReset;

    if (startGame) {
        startGame();
    }

    // Frames take their time from the director's clock (a test may drive
    // it); the screenshot waits for real seconds.
    double last = director->getClock()->now();
    const uint64_t ticksPerSecond = SDL_GetPerformanceFrequency();
    const uint64_t started = SDL_GetPerformanceCounter();
    uint64_t nextFrame = started;
    // Trust vsync to pace the frames only while presenting really waits: some
    // drivers accept the flag and return at once.
    bool paceByDelay = !window || !window->hasVsync();
    int quickPresents = 0;
    while (!input.isQuitRequested()) {
        uint64_t frameStart = SDL_GetPerformanceCounter();
        double now = director->getClock()->now();
        size_t paintsBefore = renderer ? renderer->getPaintCount() : 0;
        director->stepFrame(now - last);
        last = now;
        bool painted = renderer && renderer->getPaintCount() != paintsBefore;
        double elapsed =
            static_cast<double>(frameStart - started) / static_cast<double>(ticksPerSecond);
        if (screenshot && elapsed >= options.screenshotAfter) {
            Outcome saved = window ? window->saveScreenshot(options.screenshotPath)
                                   : offscreen->savePng(options.screenshotPath);
            return saved ? 0 : fail("screenshot not saved: " + saved.getError());
        }
        double interval = std::max(0.001, director->getAnimationInterval());
        uint64_t intervalTicks =
            static_cast<uint64_t>(interval * static_cast<double>(ticksPerSecond));
        // A frame that painted nothing leaves the window as it is; with no
        // present to wait on, the loop sleeps instead.
        bool presented = window && painted;
        if (presented) {
            window->present();
            if (!paceByDelay) {
                bool quick = SDL_GetPerformanceCounter() - frameStart < intervalTicks / 4;
                quickPresents = quick ? quickPresents + 1 : 0;
                paceByDelay = quickPresents >= kQuickPresentsBeforeDelay;
            }
        }
        if (paceByDelay || !presented) {
            nextFrame += intervalTicks;
            uint64_t current = SDL_GetPerformanceCounter();
            if (nextFrame > current) {
                SDL_Delay(static_cast<uint32_t>((nextFrame - current) * 1000 / ticksPerSecond));
            } else {
                nextFrame = current; // behind: do not rush to catch up
            }
        } else {
            nextFrame = SDL_GetPerformanceCounter();
        }
    }
    return 0;
}
