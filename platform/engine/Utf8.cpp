/*
 * The lead byte sets the length, then the continuation bytes are checked, and last the tighter
 * second-byte ranges of four special leads. `at` must lie inside the text, since the first byte is
 * read unchecked.
 */
#include "engine/Utf8.h"

size_t utf8SequenceLength(std::string_view text, size_t at) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    // Leads 0x80 to 0xC1 give 0: they are continuation bytes or could only start an overlong form.
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
        return 0; // overlong, surrogate or past U+10FFFF
    }
    return length;
}
