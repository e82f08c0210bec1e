#pragma once

#include "engine/sdl/SdlOptions.h"

#include <cstdint>
#include <functional>
#include <memory>

class SdlInput;
class SdlOffscreen;
class SdlRenderer;
class SdlWindow;

// Runs the engine on SDL until the window is closed: starts SDL, opens the
// window (or, headless, none; with a screenshot, an off-screen picture),
// calls `startGame` once everything is in place, then steps the director
// about 60 times a second on the monotonic clock, each frame taking the
// window's input and drawing; a frame is presented only when its picture
// changed.
//
// With a screenshot path it saves the frame drawn once `screenshotAfter`
// seconds have passed and returns. Headless without a screenshot it runs
// until interrupted. Returns the process exit status: 0, or 1 after
// printing why it could not start or save.
//
// The loop is start() then step() until it returns false: the desktop runs
// it with a wait between frames, the browser calls step() once per frame
// of its own and never blocks.
class SdlApplication {
public:
    explicit SdlApplication(SdlOptions options);
    ~SdlApplication();
    SdlApplication(const SdlApplication&) = delete;
    SdlApplication& operator=(const SdlApplication&) = delete;

    int run(const std::function<void()>& startGame);

    // Opens what the options ask for and starts the game; false (with the
    // status set) when that fails.
    bool start(const std::function<void()>& startGame);
    // One frame: input, the director's step, the present. False once the
    // run is over; getStatus() then tells how it ended.
    bool step();
    // Sleeps until the next frame is due (the desktop's pacing).
    void waitForNextFrame();
    int getStatus() const { return status; }

private:
    bool finish(int exitStatus);

    SdlOptions options;
    class Session;
    std::unique_ptr<Session> session;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlOffscreen> offscreen;
    std::unique_ptr<SdlInput> headlessInput;
    SdlInput* input = nullptr;
    SdlRenderer* renderer = nullptr;
    bool screenshot = false;
    bool paceByDelay = false;
    bool presented = false;
    int quickPresents = 0;
    int status = 0;
    double last = 0;
    uint64_t ticksPerSecond = 1;
    uint64_t started = 0;
    uint64_t nextFrame = 0;
    uint64_t frameStart = 0;
};

// SdlApplication(options).run(startGame). In the browser it returns at once
// with 0 and the application runs on in the browser's frames.
int runSdlApplication(const SdlOptions& options, const std::function<void()>& startGame);
