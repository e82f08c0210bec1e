package org.veltrin.glyphmoor.shell;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Reads an input script, one command a line, in the desktop client's language:
 *
 * <pre>
 *   wait SECONDS | await SECONDS TEXT | tap X Y | press X Y SECONDS | drag X1 Y1 X2 Y2 SECONDS
 *   type TEXT | key back | key return | key escape | key backspace | shot FILE | quit
 * </pre>
 *
 * "await" holds the script until TEXT is on the screen, for at most SECONDS; if it never comes,
 * the run fails and the rest of the script is skipped. Points are in the design area; a line
 * whose first word begins with "#" is a comment, as is the rest of a line after a word beginning
 * with "#" (except in the text of "type" and "await", the rest of the line as it is). Blank lines
 * are skipped.
 */
final class ScriptParser {
    /** The first bad line, as "script:LINE: why". */
    static final class ScriptException extends Exception {
        private static final long serialVersionUID = 1L;

        ScriptException(String message) {
            super(message);
        }
    }

    private final float width;
    private final float height;

    ScriptParser(float designWidth, float designHeight) {
        width = designWidth;
        height = designHeight;
    }

    List<ScriptCommand> parseFile(Path path) throws ScriptException {
        String text;
        try {
            text = Files.readString(path, StandardCharsets.UTF_8);
        } catch (IOException unreadable) {
            throw new ScriptException("script: cannot read " + path);
        }
        return parse(text);
    }

    List<ScriptCommand> parse(String text) throws ScriptException {
        List<ScriptCommand> commands = new ArrayList<>();
        String[] lines = text.split("\n", -1);
        for (int i = 0; i < lines.length; i++) {
            ScriptCommand command = parseLine(lines[i], i + 1);
            if (command != null) {
                commands.add(command);
            }
        }
        return commands;
    }

    private static List<String> wordsOf(String line) {
        List<String> words = new ArrayList<>();
        for (String word : line.trim().split("[ \t\r]+")) {
            if (word.isEmpty()) {
                continue;
            }
            if (word.startsWith("#")) {
                break;
            }
            words.add(word);
        }
        return words;
    }

    private static boolean isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\r';
    }

    /** Where the line's second word ends (the line has at least two words). */
    private static int endOfSecondWord(String line) {
        int at = 0;
        for (int word = 0; word < 2; word++) {
            while (isSpace(line.charAt(at))) {
                at++;
            }
            while (at < line.length() && !isSpace(line.charAt(at))) {
                at++;
            }
        }
        return at;
    }

    private static double number(String word) {
        String text = word.startsWith("+") ? word.substring(1) : word;
        // Plain decimal numbers only, as the desktop reads them.
        if (!text.matches("-?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?")) {
            return Double.NaN;
        }
        return Double.parseDouble(text);
    }

    private ScriptCommand parseLine(String line, int number) throws ScriptException {
        List<String> words = wordsOf(line);
        if (words.isEmpty()) {
            return null;
        }
        String name = words.get(0);
        switch (name) {
            case "wait" -> {
                expect(words, 1, "SECONDS", number);
                return new ScriptCommand(ScriptCommand.Kind.WAIT, number, 0, 0, 0, 0,
                        seconds(name, words.get(1), number), null);
            }
            case "await" -> {
                if (words.size() < 3) {
                    throw fail(number, "await takes SECONDS TEXT");
                }
                double seconds = seconds(name, words.get(1), number);
                String rest = line.substring(endOfSecondWord(line) + 1);
                if (rest.endsWith("\r")) {
                    rest = rest.substring(0, rest.length() - 1);
                }
                return new ScriptCommand(ScriptCommand.Kind.AWAIT, number, 0, 0, 0, 0, seconds,
                        rest);
            }
            case "tap" -> {
                expect(words, 2, "X Y", number);
                float[] at = point(name, words.get(1), words.get(2), number);
                return new ScriptCommand(ScriptCommand.Kind.TAP, number, at[0], at[1], at[0], at[1],
                        0, null);
            }
            case "press" -> {
                expect(words, 3, "X Y SECONDS", number);
                float[] at = point(name, words.get(1), words.get(2), number);
                return new ScriptCommand(ScriptCommand.Kind.PRESS, number, at[0], at[1], at[0],
                        at[1], seconds(name, words.get(3), number), null);
            }
            case "drag" -> {
                expect(words, 5, "X1 Y1 X2 Y2 SECONDS", number);
                float[] from = point(name, words.get(1), words.get(2), number);
                float[] to = point(name, words.get(3), words.get(4), number);
                return new ScriptCommand(ScriptCommand.Kind.DRAG, number, from[0], from[1], to[0],
                        to[1], seconds(name, words.get(5), number), null);
            }
            case "type" -> {
                String rest = line.substring(line.indexOf("type") + 4);
                if (!rest.isEmpty() && (rest.charAt(0) == ' ' || rest.charAt(0) == '\t')) {
                    rest = rest.substring(1);
                }
                if (rest.endsWith("\r")) {
                    rest = rest.substring(0, rest.length() - 1);
                }
                if (rest.isEmpty()) {
                    throw fail(number, "type takes the TEXT to type");
                }
                return new ScriptCommand(ScriptCommand.Kind.TYPE, number, 0, 0, 0, 0, 0, rest);
            }
            case "key" -> {
                if (words.size() == 2 && words.get(1).equals("back")) {
                    return new ScriptCommand(ScriptCommand.Kind.KEY_BACK, number, 0, 0, 0, 0, 0,
                            null);
                }
                if (words.size() == 2 && words.get(1).equals("return")) {
                    return new ScriptCommand(ScriptCommand.Kind.KEY_RETURN, number, 0, 0, 0, 0, 0,
                            null);
                }
                if (words.size() == 2 && words.get(1).equals("escape")) {
                    return new ScriptCommand(ScriptCommand.Kind.KEY_ESCAPE, number, 0, 0, 0, 0, 0,
                            null);
                }
                if (words.size() == 2 && words.get(1).equals("backspace")) {
                    return new ScriptCommand(ScriptCommand.Kind.KEY_BACKSPACE, number, 0, 0, 0, 0,
                            0, null);
                }
                throw fail(number,
                        "key takes \"back\", \"return\", \"escape\" or \"backspace\"");
            }
            case "shot" -> {
                expect(words, 1, "FILE", number);
                return new ScriptCommand(ScriptCommand.Kind.SHOT, number, 0, 0, 0, 0, 0,
                        words.get(1));
            }
            case "quit" -> {
                expect(words, 0, "nothing", number);
                return new ScriptCommand(ScriptCommand.Kind.QUIT, number, 0, 0, 0, 0, 0, null);
            }
            default -> throw fail(number, "unknown command '" + name + "'");
        }
    }

    private static ScriptException fail(int number, String why) {
        return new ScriptException("script:" + number + ": " + why);
    }

    private static void expect(List<String> words, int arguments, String usage, int number)
            throws ScriptException {
        if (words.size() != arguments + 1) {
            throw fail(number, words.get(0) + " takes " + usage);
        }
    }

    private static double seconds(String name, String word, int number) throws ScriptException {
        double value = number(word);
        if (Double.isNaN(value) || Double.isInfinite(value) || value < 0) {
            throw fail(number, name + ": \"" + word + "\" is not a number of seconds");
        }
        return value;
    }

    private float[] point(String name, String x, String y, int number) throws ScriptException {
        double px = number(x);
        double py = number(y);
        if (Double.isNaN(px) || Double.isNaN(py) || Double.isInfinite(px)
                || Double.isInfinite(py)) {
            throw fail(number, name + ": \"" + x + " " + y + "\" is not a point");
        }
        if (px < 0 || py < 0 || px > width || py > height) {
            throw fail(number, name + ": " + x + " " + y + " is outside the " + (int) width
                    + " x " + (int) height + " design area");
        }
        return new float[] {(float) px, (float) py};
    }
}
