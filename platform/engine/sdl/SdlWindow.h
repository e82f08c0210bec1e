#pragma once

#include "base/Expected.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlInput.h"

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

// A resizable desktop window showing the design area stretched to fit it,
// with the engine drawing into it and its events as the engine's input.
// Opens at the design size times `scale`; uses a hardware renderer with
// vsync when there is one, else the software renderer. Window `slot` 0 is
// centred; each further slot sits one window further right, so several
// windows of one machine open side by side.
class SdlWindow {
public:
    // The reason when no window can be opened or drawn in.
    static Expected<std::unique_ptr<SdlWindow>> create(const std::string& title, float scale,
                                                       int slot = 0);
    // The left edge of the window in `slot` on a display `displayWidth`
    // wide starting at `displayX`; kept on the display where it fits.
    static int getSlotX(int displayX, int displayWidth, int windowWidth, int slot);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Shows what the last frame drew.
    void present();
    // The running scene, drawn now (before present()).
    Outcome saveScreenshot(const std::string& path);
    // Whether present() waits for the display, so the loop need not sleep.
    bool hasVsync() const { return vsync; }

    SdlInput& getInput() { return *input; }
    SdlBackend& getBackend() { return *backend; }
    SDL_Window* getWindow() const { return window; }

private:
    SdlWindow() = default;

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<SdlInput> input;
};
