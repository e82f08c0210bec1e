#pragma once

// A word as the word lists spell it: the letters a-z, capitals folded.

#include <string>
#include <string_view>

namespace rules {

// Lower case, or empty when the text holds anything but the letters A-Z and
// a-z (a name with an apostrophe, an accent, white space).
inline std::string toLowerWord(std::string_view text) {
    std::string word;
    word.reserve(text.size());
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c < 'a' || c > 'z') {
            return {};
        }
        word.push_back(c);
    }
    return word;
}

} // namespace rules
