#pragma once

#include "engine/Geometry.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TextMeasurer;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// One laid-out line: bytes [begin, begin + length) of the text, with its
// left edge at x and the bottom of its line box at y, in the label's
// coordinates (y up).
struct TextLine {
    size_t begin = 0;
    size_t length = 0;
    float x = 0;
    float y = 0;
    float width = 0;
};

// Text broken into lines and placed in a box; what a label draws.
struct TextLayout {
    std::string text;
    std::string fontPath;
    float fontSize = 0;
    float lineHeight = 0;
    std::vector<TextLine> lines;
    // The box: the given dimensions, or what the text needs where a
    // dimension is 0.
    Size size;

    std::string_view lineText(const TextLine& line) const {
        return std::string_view(text).substr(line.begin, line.length);
    }
};

// Breaks `layout.text` into lines and places them. Newlines always break;
// with a box width above 0, lines also wrap between words inside it (at
// spaces, or after a hyphen inside a word; a word wider than the box is cut
// between characters, never inside a UTF-8 sequence), and the spaces at a
// wrap are dropped. A box height of 0 lets
// the height follow the lines.
void layoutText(TextLayout& layout, const TextMeasurer& measurer, Size box,
                TextHAlignment horizontal, TextVAlignment vertical);
