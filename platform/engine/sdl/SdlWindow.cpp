/*
 * Opens a desktop window and ties its SDL renderer to the engine's backend, input and director.
 * Creation runs from video through window and renderer to backend and input, and destruction takes
 * the same chain apart backwards. The backend draws into the renderer, and present() then puts the
 * result on the screen.
 */
#include "engine/sdl/SdlWindow.h"

#include "engine/Director.h"
#include "engine/sdl/SdlPng.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

int SdlWindow::getSlotX(int displayX, int displayWidth, int windowWidth, int slot) {
    // On a display 1920 wide starting at 0, a 720 wide window gets 600 in slot 0. Slot 1 would
    // give 600 + 736 = 1336 and is held at 1200, the last position that fits. A window wider than
    // the display starts at displayX.
    constexpr int kGap = 16;
    int x = displayX + (displayWidth - windowWidth) / 2 + slot * (windowWidth + kGap);
    return std::max(displayX, std::min(x, displayX + displayWidth - windowWidth));
}

Expected<std::unique_ptr<SdlWindow>> SdlWindow::create(const std::string& title, float scale,
                                                       int slot) {
    using Result = Expected<std::unique_ptr<SdlWindow>>;
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(scale > 0) || !std::isfinite(scale)) {
        return Result::failure("scale must be a positive number");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Result::failure(std::string("no video: ") + SDL_GetError());
    }
    Director* director = Director::getInstance();
    Size design = director->getDesignResolutionSize();
    int width = std::max(1, static_cast<int>(std::lround(design.width * scale)));
    int height = std::max(1, static_cast<int>(std::lround(design.height * scale)));

    std::unique_ptr<SdlWindow> result(new SdlWindow());
    int x = SDL_WINDOWPOS_CENTERED;
    SDL_Rect display{};
    if (slot > 0 && SDL_GetDisplayUsableBounds(0, &display) == 0) {
        x = getSlotX(display.x, display.w, width, slot);
    }
    result->window = SDL_CreateWindow(title.c_str(), x, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!result->window) {
        // The destructor quits video only when there is a window, so this path does it itself,
        // after copying the error text. Later failures leave the cleanup to the destructor.
        std::string reason = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Result::failure(reason);
    }
    result->renderer = SDL_CreateRenderer(result->window, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!result->renderer) {
        result->renderer = SDL_CreateRenderer(result->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!result->renderer) {
        return Result::failure(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(result->renderer, &info) == 0) {
        // Read from the renderer actually obtained, since the software fallback does not ask for
        // vsync.
        result->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    int windowWidth = width;
    int windowHeight = height;
    // The system may grant another size than the one requested, so input and director get the real
    // one, in window units rather than pixels.
    SDL_GetWindowSize(result->window, &windowWidth, &windowHeight);
    result->backend = std::make_unique<SdlBackend>(result->renderer, true);
    result->input = std::make_unique<SdlInput>(
        Size{static_cast<float>(windowWidth), static_cast<float>(windowHeight)});
    director->setFrameSize(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    return result;
}

SdlWindow::~SdlWindow() {
    input.reset();
    backend.reset();
    if (renderer) {
        SDL_DestroyRenderer(renderer);
    }
    if (window) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlWindow::present() {
    SDL_RenderPresent(renderer);
}

Outcome SdlWindow::saveScreenshot(const std::string& path) {
    // The frame may have painted nothing: what a present left behind is not
    // the picture, so paint it again.
    backend->getRenderer().invalidate();
    Director::getInstance()->drawScene();
    return saveRendererPng(renderer, path);
}
