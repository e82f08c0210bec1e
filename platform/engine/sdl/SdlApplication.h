#pragma once

#include "engine/sdl/SdlOptions.h"

#include <functional>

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
class SdlApplication {
public:
    explicit SdlApplication(SdlOptions options) : options(std::move(options)) {}
    int run(const std::function<void()>& startGame);

private:
    SdlOptions options;
};

// SdlApplication(options).run(startGame).
int runSdlApplication(const SdlOptions& options, const std::function<void()>& startGame);
