/*
 * Turns a list of script commands into touches, text, keys and pictures, a step at a time on the
 * engine's clock. step walks the list and gives each new command to begin; one that begin cannot
 * finish stays active and goes to carryOn in later frames. begin stamps the start and end times
 * that carryOn measures against. Typed text and the return, escape and backspace keys are offered
 * to the screen through playKey first, and take their ordinary way only when it refuses them.
 */
#include "automation/ScriptDriver.h"

#include "engine/Director.h"
#include "engine/InputMethod.h"
#include "engine/ShownText.h"
#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <cstdio>

ScriptDriver::ScriptDriver(std::vector<ScriptCommand> commands, ShotHandler shotHandler,
                           std::function<void()> quitHandler)
    : commands(std::move(commands)), shotHandler(std::move(shotHandler)),
      quitHandler(std::move(quitHandler)) {}

// Only prints. A caller that wants the run to count as failed raises failures itself, which typing
// without an open field does not do.
void ScriptDriver::report(const ScriptCommand& command, const std::string& message) {
    std::fprintf(stderr, "script:%d: %s\n", command.line, message.c_str());
}

void ScriptDriver::step() {
    // Read once, so commands that follow each other within one frame share the same time.
    double now = Director::getInstance()->getClock()->now();
    bool inputStarted = false;
    while (next < commands.size()) {
        const ScriptCommand& command = commands[next];
        if (active) {
            if (!carryOn(command, now)) {
                return;
            }
            active = false;
            ++next;
            if (abandoned) {
                // Moving past the end makes isFinished true and keeps later steps from doing
                // anything.
                next = commands.size();
                return;
            }
            // A touch ended this frame; the next input waits for the next one.
            inputStarted = inputStarted || (command.kind != ScriptCommand::Kind::Wait &&
                                            command.kind != ScriptCommand::Kind::Await);
            continue;
        }
        bool isInput = command.kind != ScriptCommand::Kind::Wait &&
                       command.kind != ScriptCommand::Kind::Await &&
                       command.kind != ScriptCommand::Kind::Shot &&
                       command.kind != ScriptCommand::Kind::Quit;
        // For the commands back, shot, back, the first two run in this frame; the second back
        // stops here with next unchanged and starts in the following frame.
        if (isInput && inputStarted) {
            return;
        }
        inputStarted = inputStarted || isInput;
        if (begin(command, now)) {
            ++next;
            if (command.kind == ScriptCommand::Kind::Quit) {
                next = commands.size();
                return;
            }
        } else {
            active = true;
            return;
        }
    }
}

bool ScriptDriver::begin(const ScriptCommand& command, double now) {
    Director* director = Director::getInstance();
    TouchDispatcher* touches = director->getTouchDispatcher();
    InputMethod* ime = director->getInputMethod();
    startTime = now;
    // For an await this is the time limit, for a press how long it is held, and for a drag how
    // long it travels. A tap replaces it with its fixed length.
    endTime = now + command.seconds;
    switch (command.kind) {
    case ScriptCommand::Kind::Wait:
        return command.seconds <= 0;
    case ScriptCommand::Kind::Await:
        // Text already on screen costs no frame. Otherwise even an await of 0 seconds gets one
        // more look in the next step before it fails.
        return isTextShown(command.text);
    case ScriptCommand::Kind::Tap:
        endTime = now + kTapSeconds;
        touches->touchesBegan(kTouchID, command.from);
        return false;
    case ScriptCommand::Kind::Press:
    case ScriptCommand::Kind::Drag:
        // Returning false even for a length of 0 puts the release in a later step, so down and up
        // are not sent together.
        touches->touchesBegan(kTouchID, command.from);
        return false;
    case ScriptCommand::Kind::Type:
        if (playKey(command)) {
            return true;
        }
        if (!ime->isKeyboardOpen()) {
            report(command, "no text field is open; nothing typed");
        }
        ime->insertText(command.text);
        return true;
    case ScriptCommand::Kind::KeyBack:
        // Not offered to playKey, unlike escape and backspace below.
        touches->keyBack();
        return true;
    case ScriptCommand::Kind::KeyReturn:
        if (!playKey(command)) {
            ime->pressReturn();
        }
        return true;
    case ScriptCommand::Kind::KeyEscape:
    case ScriptCommand::Kind::KeyBackspace:
        if (!playKey(command)) {
            touches->keyBack();
        }
        return true;
    case ScriptCommand::Kind::Shot: {
        // Having no handler counts as a failed shot too; the script carries on after either.
        Outcome saved = shotHandler ? shotHandler(command.text)
                                    : Outcome::failure("no picture can be drawn here");
        if (!saved) {
            report(command, "shot not saved: " + saved.getError());
            ++failures;
        }
        return true;
    }
    case ScriptCommand::Kind::Quit:
        if (quitHandler) {
            quitHandler();
        }
        return true;
    }
    return true;
}

bool ScriptDriver::playKey(const ScriptCommand& command) const {
    // An open text field comes first: while the keyboard is up, keys are not played on the screen.
    if (!keyPlay || Director::getInstance()->getInputMethod()->isKeyboardOpen()) {
        return false;
    }
    switch (command.kind) {
    case ScriptCommand::Kind::Type: {
        // Taken when the screen took every letter.
        bool all = !command.text.empty();
        for (char letter : command.text) {
            // keyPlay stands left of && so that a refusal does not stop the rest. If "cab" has its
            // a refused, c and b are still played, and the command counts as not taken.
            all = keyPlay({PlayKey::Kind::Letter, letter}) && all;
        }
        return all;
    }
    case ScriptCommand::Kind::KeyReturn:
        return keyPlay({PlayKey::Kind::Submit});
    case ScriptCommand::Kind::KeyEscape:
        return keyPlay({PlayKey::Kind::Clear});
    case ScriptCommand::Kind::KeyBackspace:
        return keyPlay({PlayKey::Kind::TakeBack});
    default:
        return false;
    }
}

bool ScriptDriver::carryOn(const ScriptCommand& command, double now) {
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    switch (command.kind) {
    case ScriptCommand::Kind::Wait:
        return now >= endTime;
    case ScriptCommand::Kind::Await:
        // Looked at before the time limit, so text that appears just as time runs out still
        // counts.
        if (isTextShown(command.text)) {
            return true;
        }
        if (now < endTime) {
            return false;
        }
        // What follows was meant for a screen that never came.
        report(command, "\"" + command.text + "\" not shown; script stopped");
        ++failures;
        // Returning true lets step clear the active command, and this flag then makes it skip the
        // rest.
        abandoned = true;
        if (quitHandler) {
            quitHandler();
        }
        return true;
    case ScriptCommand::Kind::Tap:
    case ScriptCommand::Kind::Press:
        if (now < endTime) {
            return false;
        }
        touches->touchesEnded(kTouchID, command.from);
        return true;
    case ScriptCommand::Kind::Drag: {
        double length = endTime - startTime;
        // A drag of 2 seconds from (0, 0) to (100, 50) is at 0.25 after half a second, so the
        // touch is at (25, 12.5). A length of 0 goes straight to the end without dividing by it.
        double progress = length > 0 ? std::clamp((now - startTime) / length, 0.0, 1.0) : 1.0;
        auto t = static_cast<float>(progress);
        Point at = command.from + (command.to - command.from) * t;
        touches->touchesMoved(kTouchID, at);
        if (progress < 1) {
            return false;
        }
        touches->touchesEnded(kTouchID, command.to);
        return true;
    }
    default:
        // The other kinds are finished within begin and do not become active.
        return true;
    }
}
