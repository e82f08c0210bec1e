#pragma once

// What a nickname may be. The game client checks a name before it sends it
// and the server before it stores it, so the two never disagree on a name:
// the client is never told when the server refuses a rename.

#include "rules/CodePointRange.h"
#include "rules/UnseenCodePoints.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rules {

constexpr size_t kMaxNicknameBytes = 64;

namespace detail {

// The next code point of `text` from `at`, which it moves past; -1 for a
// sequence that is not well-formed UTF-8.
inline int32_t nextCodePoint(std::string_view text, size_t& at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    size_t length = lead < 0x80                   ? 1
                    : lead >= 0xc2 && lead < 0xe0 ? 2
                    : lead >= 0xe0 && lead < 0xf0 ? 3
                    : lead >= 0xf0 && lead < 0xf5 ? 4
                                                  : 0;
    if (length == 0 || at + length > text.size()) {
        return -1;
    }
    int32_t code = length == 1 ? lead : lead & (0x7f >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) {
            return -1;
        }
        code = (code << 6) | (byte(at + i) & 0x3f);
    }
    static constexpr int32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
        return -1;
    }
    at += length;
    return code;
}

inline bool isControl(int32_t c) {
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

// Marks and embeddings that reorder the text around them.
inline bool changesDirection(int32_t c) {
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Spaces, joiners, fillers, selectors, format characters and marks, which
// need a base to show on: nothing a reader could see alone, as Unicode's
// own properties say.
inline bool showsNothingAlone(int32_t c) {
    return tableHolds(kUnseenCodePoints, c);
}

} // namespace detail

// Why `name` cannot be a nickname, in words for the player; empty when it
// can.
inline std::string findNicknameProblem(std::string_view name) {
    if (name.empty()) {
        return "The nickname must not be empty";
    }
    if (name.size() > kMaxNicknameBytes) {
        return "The nickname is too long (at most " + std::to_string(kMaxNicknameBytes) + " bytes)";
    }
    bool visible = false;
    for (size_t at = 0; at < name.size();) {
        int32_t c = detail::nextCodePoint(name, at);
        if (c < 0) {
            return "The nickname is not valid text";
        }
        if (detail::isControl(c)) {
            return "The nickname must not hold control characters";
        }
        if (detail::changesDirection(c)) {
            return "The nickname must not change the writing direction";
        }
        visible = visible || !detail::showsNothingAlone(c);
    }
    if (!visible) {
        return "The nickname needs a visible character";
    }
    return {};
}

} // namespace rules
