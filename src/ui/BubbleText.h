#pragma once

#include <string>
#include <string_view>

class TextMeasurer;

// A message laid out for a bubble of a given text width: broken into lines
// at spaces (which go) or after hyphens (which stay), never inside a word,
// keeping the message's own line breaks (but none at its end). When one
// word is wider than the line, the font shrinks until it fits, down to
// kMinFontSize.
struct BubbleText {
    static constexpr float kMinFontSize = 12;

    std::string text;
    float fontSize = 0;
    // The widest line at `fontSize`.
    float width = 0;
    int lineCount = 0;
};

BubbleText fitBubbleText(std::string_view text, const TextMeasurer& measurer,
                         std::string_view fontPath, float fontSize, float lineWidth);
