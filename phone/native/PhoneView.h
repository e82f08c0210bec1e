#pragma once

#include "base/Expected.h"
#include "engine/Clock.h"
#include "engine/Geometry.h"

#include <memory>
#include <string>
#include <string_view>

class AutoPlayer;
class SdlOffscreen;

// The engine's side of a phone's game view. The phone's Java side owns the
// window and the frame loop: it starts the view once, then steps a frame
// with its own time, and hands over touches (in view pixels, origin top
// left, as a phone reports them), the back key, the keyboard's text and the
// app going to the background and back. Everything is called on the
// engine's thread, the one that started the view.
//
// The scene is drawn off screen with SDL's software renderer, at the view's
// size, so a frame can be saved as a PNG without any display.
class PhoneView {
public:
    static PhoneView& getInstance();
    ~PhoneView();
    PhoneView(const PhoneView&) = delete;
    PhoneView& operator=(const PhoneView&) = delete;

    // Reads resources from `resourceDir` (its "words" folder too), keeps the
    // game's settings in `dataDir`, then runs the first scene. The reason
    // when it cannot; a second start is refused.
    Outcome start(int viewWidth, int viewHeight, const std::string& resourceDir,
                  const std::string& dataDir);
    bool isStarted() const { return started; }

    // One frame at `seconds` of the caller's monotonic time; a time that goes
    // back counts as no time passing.
    void frame(double seconds);

    void touchBegan(int id, float x, float y);
    void touchMoved(int id, float x, float y);
    void touchEnded(int id, float x, float y);
    void touchCancelled(int id);
    // False when no screen took the key.
    bool backKey();
    // The engine stops its actions and timers while paused; the game's own
    // foreground flag is the host's business.
    void pause();
    void resume();

    void insertText(std::string_view text);
    void deleteBackward();
    void pressReturn();
    bool isKeyboardOpen() const;
    // A visible label on the running scene reads exactly `text`.
    bool isTextShown(const std::string& text) const;

    // The frame drawn last, as a PNG.
    Outcome saveFrame(const std::string& path) const;

    // Plays the board by itself under `name` from the next frame on.
    void autoplay(const std::string& name);
    // The self-player saw its match end.
    bool isAutoplayFinished() const { return autoplayFinished; }

    // View pixels (origin top left) to design units (origin bottom left).
    Point toDesign(float x, float y) const;

private:
    PhoneView();

    bool started = false;
    Size viewSize;
    TestClock clock;
    bool hasFrame = false;
    std::unique_ptr<SdlOffscreen> offscreen;
    std::unique_ptr<AutoPlayer> autoplayer;
    bool autoplayFinished = false;
};
