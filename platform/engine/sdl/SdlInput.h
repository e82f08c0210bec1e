#pragma once

#include "engine/Geometry.h"

#include <cstdint>
#include <functional>

union SDL_Event;

// Turns SDL events into the engine's input: the left mouse button as touch
// 0 (press, drag, release) in design coordinates, Escape, Backspace and the
// Android back key as the back key, and typed text into the text field
// attached to the input method. While a field is attached, Backspace and
// Return edit it instead; text input is on only while it is attached.
class SdlInput {
public:
    static constexpr int kMouseTouchID = 0;

    // `viewSize` is the window in the units of its mouse events.
    explicit SdlInput(Size viewSize);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Handles every queued SDL event.
    void pumpEvents();
    void handleEvent(const SDL_Event& event);

    void setViewSize(Size size) { viewSize = size; }
    Size getViewSize() const { return viewSize; }
    // A window position to the design area, origin at the bottom left.
    Point toDesign(float x, float y) const;

    bool isQuitRequested() const { return quitRequested; }
    bool isTouching() const { return touching; }
    // Called with true when the window is minimised, false when it is back.
    void setBackgroundHandler(std::function<void(bool background)> handler) {
        backgroundHandler = std::move(handler);
    }
    // Called when what the window shows was lost (uncovered, resized,
    // restored, or the renderer's textures reset) and must be drawn again.
    void setRepaintHandler(std::function<void()> handler) { repaintHandler = std::move(handler); }

private:
    // Takes the size of the window an event came from, when it changed
    // unannounced.
    void followWindowSize(uint32_t windowID);
    void handleKey(const SDL_Event& event);
    void cancelTouch();
    void setBackground(bool value);
    void repaint();

    Size viewSize;
    bool touching = false;
    bool quitRequested = false;
    bool background = false;
    std::function<void(bool)> backgroundHandler;
    std::function<void()> repaintHandler;
};
