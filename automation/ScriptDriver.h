#pragma once

#include "automation/ScriptCommand.h"
#include "base/Expected.h"
#include "host/desktop/KeyPlay.h"

#include <functional>
#include <string>
#include <vector>

// Plays an input script into the engine, frame by frame on the engine's
// clock: touches through the director's touch dispatcher, text and the
// return key through its input method, the back key through the dispatcher.
// Call step() once at the start of every frame.
//
// A tap is a press of kTapSeconds; a drag moves the touch once a frame
// along the line. At most one input command starts per frame, so the game
// sees each one before the next; "wait 0" and "shot" take no frame.
class ScriptDriver {
public:
    static constexpr double kTapSeconds = 0.05;
    // Apart from the mouse's touch.
    static constexpr int kTouchID = 1;

    // Saves the frame drawn now as a PNG; false with the reason.
    using ShotHandler = std::function<Outcome(const std::string& path)>;

    ScriptDriver(std::vector<ScriptCommand> commands, ShotHandler shotHandler,
                 std::function<void()> quitHandler);

    // Typing with no text field open, and the return, escape and backspace
    // keys, play the screen as the window's keys do (empty: never).
    void setKeyPlay(KeyPlay play) { keyPlay = std::move(play); }

    void step();
    bool isFinished() const { return next >= commands.size() && !active; }
    // Lines that went wrong as the script ran (a shot not saved, a text
    // awaited in vain), each
    // already reported on stderr.
    int getFailureCount() const { return failures; }

private:
    // True when the command is done; false to come back next frame.
    bool begin(const ScriptCommand& command, double now);
    bool carryOn(const ScriptCommand& command, double now);
    // Whether the screen took the command's key.
    bool playKey(const ScriptCommand& command) const;
    void report(const ScriptCommand& command, const std::string& message);

    std::vector<ScriptCommand> commands;
    ShotHandler shotHandler;
    std::function<void()> quitHandler;
    KeyPlay keyPlay;
    size_t next = 0;
    bool active = false;
    double startTime = 0;
    double endTime = 0;
    int failures = 0;
    // An await gave up: the rest of the script is skipped.
    bool abandoned = false;
};
