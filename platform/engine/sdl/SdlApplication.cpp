/*
 * Sets up SDL for a window, an off-screen picture or neither, then drives the director frame by
 * frame. start() chooses the input and renderer that step() uses, as plain pointers into objects
 * this class owns. step() leaves behind when the frame began and whether it was presented, and
 * waitForNextFrame() bases its pacing on both, so it has to follow step(). The browser build hands
 * step() to the page's frame loop and does not use the wait.
 */
#include "engine/sdl/SdlApplication.h"

#include "engine/Director.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdio>

namespace {

// Counted in a row: one present that really waits starts the count again.
constexpr int kQuickPresentsBeforeDelay = 30;

void printError(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

} // namespace

// SDL_Init and SDL_Quit around the run, whatever way it ends.
class SdlApplication::Session {
public:
    // Video is not requested here, so this step works without a display.
    Session() { ok = SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0; }
    ~Session() { SDL_Quit(); }
    bool ok = false;
};

#ifdef __EMSCRIPTEN__
int runSdlApplication(const SdlOptions& options, const std::function<void()>& startGame) {
    // Lives as long as the page: the browser calls it back every frame.
    auto* application = new SdlApplication(options);
    if (!application->start(startGame)) {
        return application->getStatus();
    }
    // A rate of 0 lets the browser choose when to call back, and false makes this call return at
    // once instead of unwinding the stack.
    emscripten_set_main_loop_arg(
        [](void* data) {
            auto* running = static_cast<SdlApplication*>(data);
            if (!running->step()) {
                emscripten_cancel_main_loop();
            }
        },
        application, 0, false);
    return 0;
}
#else
int runSdlApplication(const SdlOptions& options, const std::function<void()>& startGame) {
    return SdlApplication(options).run(startGame);
}
#endif

SdlApplication::SdlApplication(SdlOptions options) : options(std::move(options)) {}

// The pump goes first because it holds a plain pointer to the input, which belongs to the window
// or to headlessInput. The session is declared before them and so destroyed last, which puts
// SDL_Quit after everything that uses SDL. Without a session start() never ran and no pump was
// set.
SdlApplication::~SdlApplication() {
    if (session) {
        Director::getInstance()->setInputPump(nullptr);
    }
    headlessInput.reset();
    offscreen.reset();
    window.reset();
}

int SdlApplication::run(const std::function<void()>& startGame) {
    if (!start(startGame)) {
        return status;
    }
    while (step()) {
        waitForNextFrame();
    }
    return status;
}

// Always returns false, so start() and step() can set the status and report the end in one
// statement.
bool SdlApplication::finish(int exitStatus) {
    status = exitStatus;
    return false;
}

bool SdlApplication::start(const std::function<void()>& startGame) {
    session = std::make_unique<Session>();
    if (!session->ok) {
        printError(std::string("SDL did not start: ") + SDL_GetError());
        return finish(1);
    }
    screenshot = !options.screenshotPath.empty();
    if (!options.headless) {
        auto opened = SdlWindow::create(options.title, options.scale, options.windowSlot);
        if (!opened) {
            printError(opened.getError());
            return finish(1);
        }
        window = std::move(*opened);
        if (options.windowHandler) {
            options.windowHandler(window->getWindow());
        }
    } else if (screenshot) {
        auto made = SdlOffscreen::create(options.scale, false);
        if (!made) {
            printError(made.getError());
            return finish(1);
        }
        offscreen = std::move(*made);
    }
    if (!window) {
        // Only quit (a signal) arrives without a window.
        Size design = Director::getInstance()->getDesignResolutionSize();
        headlessInput = std::make_unique<SdlInput>(design);
    }
    input = window ? &window->getInput() : headlessInput.get();
    input->setBackgroundHandler(options.backgroundHandler);
    // Stays null when headless without a screenshot; step() then treats each frame as unpainted.
    renderer = window      ? &window->getBackend().getRenderer()
               : offscreen ? &offscreen->getBackend().getRenderer()
                           : nullptr;
    if (renderer) {
        SdlRenderer* drawing = renderer;
        input->setRepaintHandler([drawing] { drawing->invalidate(); });
    }

    Director* director = Director::getInstance();
    SdlInput* events = input;
    director->setInputPump([events] { events->pumpEvents(); });

    if (startGame) {
        // The clocks are read after this returns, so the time the game takes to load counts
        // neither towards the first frame's step nor towards the screenshot delay.
        startGame();
    }

    // Frames take their time from the director's clock (a test may drive
    // it); the screenshot waits for real seconds.
    last = director->getClock()->now();
    ticksPerSecond = SDL_GetPerformanceFrequency();
    started = SDL_GetPerformanceCounter();
    nextFrame = started;
    // Trust vsync to pace the frames only while presenting really waits: some
    // drivers accept the flag and return at once.
    paceByDelay = !window || !window->hasVsync();
    return true;
}

bool SdlApplication::step() {
    // A quit that comes in while a frame runs takes effect at the next call, after that frame is
    // complete.
    if (input->isQuitRequested()) {
        return finish(0);
    }
    Director* director = Director::getInstance();
    frameStart = SDL_GetPerformanceCounter();
    double now = director->getClock()->now();
    // Comparing this count after the director's step shows whether the frame drew anything.
    size_t paintsBefore = renderer ? renderer->getPaintCount() : 0;
    director->stepFrame(now - last);
    last = now;
    bool painted = renderer && renderer->getPaintCount() != paintsBefore;
    double elapsed =
        static_cast<double>(frameStart - started) / static_cast<double>(ticksPerSecond);
    // Measured from the start of the frame: with a delay of 2 seconds, a frame begun at 1.99 is
    // passed over and the next one is saved. A delay of 0 saves the first frame.
    if (screenshot && elapsed >= options.screenshotAfter) {
        // Without a window the off-screen picture exists, since start() fails when it cannot be
        // made for a screenshot.
        Outcome saved = window ? window->saveScreenshot(options.screenshotPath)
                               : offscreen->savePng(options.screenshotPath);
        if (!saved) {
            printError("screenshot not saved: " + saved.getError());
        }
        return finish(saved ? 0 : 1);
    }
    // A frame that painted nothing leaves the window as it is.
    presented = window && painted;
    if (presented) {
        window->present();
    }
    return true;
}

void SdlApplication::waitForNextFrame() {
    Director* director = Director::getInstance();
    // The lower bound of a millisecond keeps an interval of zero from turning the loop into a busy
    // spin.
    double interval = std::max(0.001, director->getAnimationInterval());
    uint64_t intervalTicks = static_cast<uint64_t>(interval * static_cast<double>(ticksPerSecond));
    if (presented && !paceByDelay) {
        // Quick means that step and present together took under a quarter of the interval: at 60
        // frames a second, less than about 4.2 ms. Once paceByDelay is set this block is not
        // entered again, so the loop goes on sleeping for the rest of the run.
        bool quick = SDL_GetPerformanceCounter() - frameStart < intervalTicks / 4;
        quickPresents = quick ? quickPresents + 1 : 0;
        paceByDelay = quickPresents >= kQuickPresentsBeforeDelay;
    }
    // With no present to wait on, the loop sleeps instead.
    if (paceByDelay || !presented) {
        // The due time advances from the previous due time, not from now, so a sleep that runs 1
        // ms over makes the next one 1 ms shorter and the average rate holds.
        nextFrame += intervalTicks;
        uint64_t current = SDL_GetPerformanceCounter();
        if (nextFrame > current) {
            // Rounds down to whole milliseconds: 15.5 ms left sleeps for 15, and the rest carries
            // into the next frame.
            SDL_Delay(static_cast<uint32_t>((nextFrame - current) * 1000 / ticksPerSecond));
        } else {
            nextFrame = current; // behind: do not rush to catch up
        }
    } else {
        // Keeps the due time current while presenting sets the pace, so a later switch to sleeping
        // starts from here and not from a time long past.
        nextFrame = SDL_GetPerformanceCounter();
    }
}
