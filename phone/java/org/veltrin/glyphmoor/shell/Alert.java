package org.veltrin.glyphmoor.shell;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * One alert as the game describes it in JSON, shown by the shell as text: its title and message
 * runs joined, and its buttons, the other buttons first and the cancel button last. The buttons
 * stand in a column in the middle of the design area, each {@link #BUTTON_WIDTH} by {@link
 * #BUTTON_HEIGHT}, the first with its top at {@link #FIRST_BUTTON_TOP}, so a script can tap them.
 */
final class Alert {
    static final float BUTTON_WIDTH = 560;
    static final float BUTTON_HEIGHT = 76;
    static final float BUTTON_GAP = 12;
    static final float FIRST_BUTTON_TOP = 600;
    static final float CENTRE_X = 360;

    record Button(String title, int index) {}

    private final String uuid;
    private final String title;
    private final String message;
    private final List<Button> buttons;
    private final int cancelIndex;

    private Alert(String uuid, String title, String message, List<Button> buttons,
            int cancelIndex) {
        this.uuid = uuid;
        this.title = title;
        this.message = message;
        this.buttons = buttons;
        this.cancelIndex = cancelIndex;
    }

    /** IllegalArgumentException when {@code json} is not a JSON object. */
    static Alert parse(String json) {
        if (!(Json.parse(json) instanceof Map<?, ?> description)) {
            throw new IllegalArgumentException("not a JSON object");
        }
        String uuid = description.get("uuid") instanceof String text ? text : "temp_uuid";
        List<Button> buttons = new ArrayList<>();
        if (description.get("other_buttons") instanceof List<?> others) {
            for (Object other : others) {
                buttons.add(button(other, "OK"));
            }
        }
        Button cancel = button(description.get("cancel_button"), "Close");
        buttons.add(cancel);
        return new Alert(uuid, runsOf(description.get("title")),
                runsOf(description.get("message")), List.copyOf(buttons), cancel.index());
    }

    private static String contentOf(Object run) {
        return run instanceof Map<?, ?> map && map.get("content") instanceof String text ? text
                                                                                        : "";
    }

    private static String runsOf(Object runs) {
        StringBuilder text = new StringBuilder();
        if (runs instanceof List<?> list) {
            for (Object run : list) {
                text.append(contentOf(run));
            }
        }
        return text.toString();
    }

    private static Button button(Object description, String defaultTitle) {
        String title = defaultTitle;
        int index = 0;
        if (description instanceof Map<?, ?> map) {
            if (map.get("string") instanceof Map<?, ?> run) {
                title = contentOf(run);
            }
            if (map.get("index") instanceof Double number) {
                index = number.intValue();
            }
        }
        return new Button(title, index);
    }

    String getUuid() {
        return uuid;
    }

    List<Button> getButtons() {
        return buttons;
    }

    int getCancelIndex() {
        return cancelIndex;
    }

    /** The centre of the button at {@code position} (0 the top one), in design units. */
    static float buttonCentreY(int position) {
        return FIRST_BUTTON_TOP - BUTTON_HEIGHT / 2 - position * (BUTTON_HEIGHT + BUTTON_GAP);
    }

    /** The title, the message or a button reads exactly {@code text}. */
    boolean shows(String text) {
        return title.equals(text) || message.equals(text)
                || buttons.stream().anyMatch(button -> button.title().equals(text));
    }

    /** The button under a design point, or null. */
    Button buttonAt(float x, float y) {
        if (Math.abs(x - CENTRE_X) > BUTTON_WIDTH / 2) {
            return null;
        }
        for (int i = 0; i < buttons.size(); i++) {
            if (Math.abs(y - buttonCentreY(i)) <= BUTTON_HEIGHT / 2) {
                return buttons.get(i);
            }
        }
        return null;
    }

    /** What the game hears when {@code pressed} is pressed. */
    String dismissReport(Button pressed) {
        return "{\"uuid\":" + Json.quote(uuid) + ",\"pressed_button_index\":" + pressed.index()
                + ",\"cancel_button_index\":" + cancelIndex + "}";
    }

    /** One line: the text, and each button with the point that presses it. */
    String describe() {
        StringBuilder line = new StringBuilder(Json.quote(uuid)).append(": ");
        line.append(oneLine(title));
        if (!message.isEmpty()) {
            line.append(" / ").append(oneLine(message));
        }
        for (int i = 0; i < buttons.size(); i++) {
            Button button = buttons.get(i);
            line.append(" [").append(oneLine(button.title())).append(" @ ").append((int) CENTRE_X)
                    .append(' ').append((int) buttonCentreY(i)).append(']');
        }
        return line.toString();
    }

    private static String oneLine(String text) {
        return text.strip().replaceAll("\\s*\n\\s*", " | ");
    }
}
