#pragma once

#include "base/Expected.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An alert as the game describes it in JSON:
//   {"uuid": ..., "cancel_button": BUTTON, "title": [RUN...], "message": [RUN...],
//    "other_buttons": [BUTTON...]}
// where BUTTON is {"string": RUN, "index": N} (or {} for a button without
// text) and RUN is {"content", "font" (optional), "color", "shape", "size"}.
// Missing or ill-typed members of a run or button take their defaults, so a
// slightly odd description still shows.
struct AlertDescription {
    struct Run {
        std::string content;
        // Empty: the host's default font.
        std::string font;
        std::string color;
        // 0 plain, 1 marked.
        int shape = 0;
        // In the game's text-size unit.
        int size = 40;

        bool isMarked() const { return shape == 1; }
    };
    struct Button {
        std::optional<Run> text;
        int index = 0;
    };

    std::string uuid = "temp_uuid";
    Button cancelButton;
    std::vector<Run> titles;
    std::vector<Run> messages;
    std::vector<Button> otherButtons;

    // The reason when `json` is not a JSON object.
    static Expected<AlertDescription> parse(std::string_view json);

    // {"uuid":...,"pressed_button_index":N,"cancel_button_index":M}
    static std::string makeDismissReport(std::string_view uuid, int pressedIndex, int cancelIndex);
};
