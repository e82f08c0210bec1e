package org.veltrin.glyphmoor.shell;

/** One line of an input script, in design coordinates (origin bottom left). */
record ScriptCommand(Kind kind, int line, float fromX, float fromY, float toX, float toY,
        double seconds, String text) {
    enum Kind {
        WAIT, AWAIT, TAP, PRESS, DRAG, TYPE, KEY_BACK, KEY_RETURN, KEY_ESCAPE, KEY_BACKSPACE, SHOT, QUIT
    }

    boolean isInput() {
        return kind != Kind.WAIT && kind != Kind.AWAIT && kind != Kind.SHOT && kind != Kind.QUIT;
    }
}
