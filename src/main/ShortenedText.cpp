/*
 * Finds the longest cut by measuring candidates, dropping one more character each time until the
 * text plus an ellipsis fits.
 */
#include "main/ShortenedText.h"

#include "engine/Director.h"
#include "engine/TextMeasurer.h"
#include "engine/Utf8.h"

#include <vector>

std::string shortenedToWidth(std::string_view text, std::string_view fontPath, float fontSize,
                             float width) {
    const TextMeasurer* measurer = Director::getInstance()->getTextMeasurer();
    auto fits = [&](std::string_view candidate) {
        return measurer->measureWidth(fontPath, fontSize, candidate) <= width;
    };
    if (fits(text)) {
        return std::string(text);
    }
    // Where each character ends; a byte that starts no valid sequence counts
    // as a character of its own.
    std::vector<size_t> ends;
    // Cuts are made only at these offsets, so a multi-byte character is never split: "aé" gives 1
    // and 3.
    for (size_t at = 0; at < text.size();) {
        size_t length = utf8SequenceLength(text, at);
        at += length > 0 ? length : 1;
        ends.push_back(at);
    }
    static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
    // The whole text has already failed, so the first try drops one character: of five, four are
    // kept, then three, down to one.
    for (size_t kept = ends.size(); kept-- > 1;) {
        std::string_view head = text.substr(0, ends[kept - 1]);
        // Avoids a gap between the last word and the ellipsis.
        while (!head.empty() && head.back() == ' ') {
            head.remove_suffix(1);
        }
        std::string candidate = std::string(head) + std::string(kEllipsis);
        if (fits(candidate)) {
            return candidate;
        }
    }
    // Reached when not even one character fits beside the ellipsis; this result is not measured.
    return std::string(kEllipsis);
}
