/*
 * Splits text at newlines, wraps each paragraph greedily to the box width, then places the lines.
 * The text, font path and font size must be set in the layout beforehand. LineBreaker records byte
 * ranges and widths only; layoutText() fills in the positions in a second pass, once the widest
 * line and the total height are known. The ranges index into the layout's text, so changing that
 * text makes them stale.
 */
#include "engine/TextLayout.h"

#include "engine/TextMeasurer.h"

#include <algorithm>

namespace {

// Lets a line that measures a hair over the box (float sums) still fit.
constexpr float kFitSlack = 1e-3f;

// Reads the length from the lead byte; a stray continuation byte counts as 1. The result is
// clipped to the bytes left, so a sequence cut off at the end of the text cannot run past it.
size_t codePointLength(std::string_view text, size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
    return std::min(length, text.size() - at);
}

class LineBreaker {
public:
    LineBreaker(TextLayout& layout, const TextMeasurer& measurer, float boxWidth)
        : layout(layout), measurer(measurer), text(layout.text), boxWidth(boxWidth) {}

    // An empty paragraph still adds a line, which is how blank lines keep their height. Without a
    // box width the paragraph stays whole, spaces included.
    void paragraph(size_t start, size_t end) {
        if (boxWidth <= 0 || start == end) {
            addLine(start, end - start);
            return;
        }
        size_t lineStart = start;
        while (lineStart < end) {
            size_t fitEnd = lastFittingWordEnd(lineStart, end);
            if (fitEnd == lineStart) {
                fitEnd = lastFittingCharacter(lineStart, end);
            }
            addLine(lineStart, fitEnd - lineStart);
            lineStart = fitEnd;
            // Trailing spaces that did not fit are skipped here as well, so they do not produce an
            // empty last line.
            while (lineStart < end && text[lineStart] == ' ') {
                ++lineStart;
            }
        }
    }

private:
    float width(size_t begin, size_t length) const {
        return measurer.measureWidth(layout.fontPath, layout.fontSize, text.substr(begin, length));
    }
    bool fits(size_t begin, size_t end) const {
        return width(begin, end - begin) <= boxWidth + kFitSlack;
    }

    // End of the last whole word from lineStart that fits (a word runs to
    // a space or through a hyphen); lineStart if not even the first one does.
    size_t lastFittingWordEnd(size_t lineStart, size_t end) const {
        // With characters 10 wide and a box of 80, "one two-six" fits up to 3 (30), then up to 8
        // after the hyphen (80), but not up to 11 (110), so the line is "one two-" and the next
        // starts at "six".
        size_t fitEnd = lineStart;
        size_t cursor = lineStart;
        while (cursor < end) {
            size_t wordStart = cursor;
            while (wordStart < end && text[wordStart] == ' ') {
                ++wordStart;
            }
            size_t wordEnd = wordStart;
            while (wordEnd < end && text[wordEnd] != ' ') {
                ++wordEnd;
                // A hyphenated name may wrap after its hyphen.
                if (text[wordEnd - 1] == '-' && wordEnd < end && text[wordEnd] != ' ') {
                    break;
                }
            }
            // Measures from the line start each time, so the spaces between words count towards
            // the width.
            if (!fits(lineStart, wordEnd)) {
                break;
            }
            fitEnd = cursor = wordEnd;
        }
        return fitEnd;
    }

    // At least one character, so every line makes progress.
    size_t lastFittingCharacter(size_t lineStart, size_t end) const {
        size_t fitEnd = lineStart + codePointLength(text, lineStart);
        for (size_t next = fitEnd; next < end;) {
            next += codePointLength(text, next);
            if (!fits(lineStart, next)) {
                break;
            }
            fitEnd = next;
        }
        return fitEnd;
    }

    void addLine(size_t begin, size_t length) {
        // x and y stay 0 until layoutText() places the line.
        layout.lines.push_back({begin, length, 0, 0, width(begin, length)});
    }

    TextLayout& layout;
    const TextMeasurer& measurer;
    std::string_view text;
    float boxWidth;
};

} // namespace

void layoutText(TextLayout& layout, const TextMeasurer& measurer, Size box,
                TextHAlignment horizontal, TextVAlignment vertical) {
    layout.lines.clear();
    layout.lineHeight = measurer.getLineHeight(layout.fontPath, layout.fontSize);
    std::string_view text = layout.text;
    if (!text.empty()) {
        LineBreaker breaker(layout, measurer, box.width);
        size_t start = 0;
        while (true) {
            // Text ending in a newline gets a final empty line: "a\n" gives the ranges [0, 1) and
            // [2, 2). Empty text gives no lines at all.
            size_t end = std::min(text.find('\n', start), text.size());
            breaker.paragraph(start, end);
            if (end == text.size()) {
                break;
            }
            start = end + 1;
        }
    }

    float widest = 0;
    for (const TextLine& line : layout.lines) {
        widest = std::max(widest, line.width);
    }
    float blockHeight = layout.lineHeight * static_cast<float>(layout.lines.size());
    layout.size = {box.width > 0 ? box.width : widest, box.height > 0 ? box.height : blockHeight};

    // Negative when the lines are taller than the box: centred text then sticks out equally above
    // and below, bottom-aligned text only above.
    float free = layout.size.height - blockHeight;
    float top = vertical == TextVAlignment::Top      ? 0
                : vertical == TextVAlignment::Center ? free / 2
                                                     : free;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        TextLine& line = layout.lines[i];
        // Without a box width the size is that of the widest line, so shorter lines align against
        // it.
        float room = layout.size.width - line.width;
        line.x = horizontal == TextHAlignment::Left     ? 0
                 : horizontal == TextHAlignment::Center ? room / 2
                                                        : room;
        // y points up, so later lines get smaller values. Two lines of height 20 centred in a box
        // of 100 have top = 30 and land at y = 50 and y = 30.
        line.y = layout.size.height - top - layout.lineHeight * static_cast<float>(i + 1);
    }
}
