package org.veltrin.glyphmoor.shell;

import java.util.List;

/**
 * Plays an input script frame by frame on the shell's clock, as the desktop client does: a tap is
 * a press of {@link #TAP_SECONDS}; a drag moves the touch once a frame along the line. At most one
 * input command starts per frame, so the game sees each one before the next; "wait 0" and "shot"
 * take no frame. An await that gives up fails the run and skips the rest of the script. Call
 * {@link #step} once at the start of every frame.
 */
final class ScriptDriver {
    static final double TAP_SECONDS = 0.05;

    /** Where the script's input goes; points are in design units. */
    interface Input {
        void touchBegan(float x, float y);

        void touchMoved(float x, float y);

        void touchEnded(float x, float y);

        boolean isKeyboardOpen();

        /** The text is on the screen. */
        boolean isShown(String text);

        void type(String text);

        void keyBack();

        void keyReturn();

        /** Null once saved, else why not. */
        String shot(String path);

        void quit();
    }

    private final List<ScriptCommand> commands;
    private final Input input;
    private int next;
    private boolean active;
    private double startTime;
    private double endTime;
    private int failures;
    // An await gave up: the rest of the script is skipped.
    private boolean abandoned;

    ScriptDriver(List<ScriptCommand> commands, Input input) {
        this.commands = List.copyOf(commands);
        this.input = input;
    }

    boolean isFinished() {
        return next >= commands.size() && !active;
    }

    /** Lines that went wrong as the script ran, each already reported on stderr. */
    int getFailureCount() {
        return failures;
    }

    void step(double now) {
        boolean inputStarted = false;
        while (next < commands.size()) {
            ScriptCommand command = commands.get(next);
            if (active) {
                if (!carryOn(command, now)) {
                    return;
                }
                active = false;
                next++;
                if (abandoned) {
                    next = commands.size();
                    return;
                }
                // A touch ended this frame; the next input waits for the next one.
                inputStarted = inputStarted || (command.kind() != ScriptCommand.Kind.WAIT
                        && command.kind() != ScriptCommand.Kind.AWAIT);
                continue;
            }
            if (command.isInput() && inputStarted) {
                return;
            }
            inputStarted = inputStarted || command.isInput();
            if (begin(command, now)) {
                next++;
                if (command.kind() == ScriptCommand.Kind.QUIT) {
                    next = commands.size();
                    return;
                }
            } else {
                active = true;
                return;
            }
        }
    }

    private void report(ScriptCommand command, String message) {
        System.err.println("script:" + command.line() + ": " + message);
    }

    private boolean begin(ScriptCommand command, double now) {
        startTime = now;
        endTime = now + command.seconds();
        switch (command.kind()) {
            case WAIT:
                return command.seconds() <= 0;
            case AWAIT:
                return input.isShown(command.text());
            case TAP:
                endTime = now + TAP_SECONDS;
                input.touchBegan(command.fromX(), command.fromY());
                return false;
            case PRESS:
            case DRAG:
                input.touchBegan(command.fromX(), command.fromY());
                return false;
            case TYPE:
                if (!input.isKeyboardOpen()) {
                    report(command, "no text field is open; nothing typed");
                }
                input.type(command.text());
                return true;
            case KEY_BACK:
            // A phone has no keyboard to play the board with: these are the back key, as on
            // the desktop when its keys do not play the screen.
            case KEY_ESCAPE:
            case KEY_BACKSPACE:
                input.keyBack();
                return true;
            case KEY_RETURN:
                input.keyReturn();
                return true;
            case SHOT: {
                String error = input.shot(command.text());
                if (error != null) {
                    report(command, "shot not saved: " + error);
                    failures++;
                }
                return true;
            }
            case QUIT:
                input.quit();
                return true;
            default:
                return true;
        }
    }

    private boolean carryOn(ScriptCommand command, double now) {
        switch (command.kind()) {
            case WAIT:
                return now >= endTime;
            case AWAIT:
                if (input.isShown(command.text())) {
                    return true;
                }
                if (now < endTime) {
                    return false;
                }
                // What follows was meant for a screen that never came.
                report(command, "\"" + command.text() + "\" not shown; script stopped");
                failures++;
                abandoned = true;
                input.quit();
                return true;
            case TAP:
            case PRESS:
                if (now < endTime) {
                    return false;
                }
                input.touchEnded(command.fromX(), command.fromY());
                return true;
            case DRAG: {
                double length = endTime - startTime;
                double progress = length > 0
                        ? Math.min(1.0, Math.max(0.0, (now - startTime) / length)) : 1.0;
                float t = (float) progress;
                input.touchMoved(command.fromX() + (command.toX() - command.fromX()) * t,
                        command.fromY() + (command.toY() - command.fromY()) * t);
                if (progress < 1) {
                    return false;
                }
                input.touchEnded(command.toX(), command.toY());
                return true;
            }
            default:
                return true;
        }
    }
}
