/*
 * Reads text starting with "#" as hex digits and looks anything else up in a small table of names.
 * The colour is written only on success, and parseOr relies on that: it starts from the fallback
 * and ignores the result.
 */
#include "host/desktop/TextColor.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

struct NamedColor {
    const char* name;
    Color3B color;
};

// Chosen to read well on the light alert card.
const NamedColor kNames[] = {
    {"black", {0, 0, 0}},        {"white", {255, 255, 255}}, {"red", {214, 40, 40}},
    {"green", {40, 150, 60}},    {"blue", {40, 90, 210}},    {"gray", {128, 128, 128}},
    {"grey", {128, 128, 128}},   {"orange", {240, 140, 20}}, {"yellow", {230, 200, 20}},
    {"purple", {130, 60, 170}},  {"brown", {140, 90, 40}},   {"cyan", {20, 170, 200}},
    {"magenta", {200, 40, 160}}, {"darkgray", {88, 88, 88}}, {"lightgray", {200, 200, 200}},
};

// The value 0 to 15, or -1 for a character that is no hex digit: 'F' gives 5 + 10 = 15. The cast
// to unsigned char is needed because tolower is undefined for negative values.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace

bool TextColor::parse(std::string_view text, Color3B& color) {
    if (text.starts_with('#')) {
        std::string_view digits = text.substr(1);
        // This check also keeps the loop below inside the six values.
        if (digits.size() != 6 && digits.size() != 3) {
            return false;
        }
        int values[6];
        for (size_t i = 0; i < digits.size(); ++i) {
            values[i] = hexValue(digits[i]);
            if (values[i] < 0) {
                return false;
            }
        }
        // Times 17 repeats a digit: "#f80" gives 255, 136, 0, the same as "#ff8800".
        if (digits.size() == 3) {
            color = {static_cast<uint8_t>(values[0] * 17), static_cast<uint8_t>(values[1] * 17),
                     static_cast<uint8_t>(values[2] * 17)};
        } else {
            // Two digits make a byte: "1a" is 1 * 16 + 10 = 26.
            color = {static_cast<uint8_t>(values[0] * 16 + values[1]),
                     static_cast<uint8_t>(values[2] * 16 + values[3]),
                     static_cast<uint8_t>(values[4] * 16 + values[5])};
        }
        return true;
    }
    // The lookup is on lower-case text, so a name added to the table must be lower case to be
    // found.
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const NamedColor& named : kNames) {
        if (lower == named.name) {
            color = named.color;
            return true;
        }
    }
    return false;
}

Color3B TextColor::parseOr(std::string_view text, Color3B fallback) {
    Color3B color = fallback;
    parse(text, color);
    return color;
}
