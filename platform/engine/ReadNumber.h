#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

// Reads a decimal number at the start of [first, last) as std::from_chars
// does: no leading '+' or blanks, no hexadecimal, the "C" locale. Returns
// the end of what it read, or null when nothing there is a number or it is
// out of range.
template <typename Number>
const char* readNumberWithStrtod(const char* first, const char* last, Number& value) {
    std::string text(first, last);
    const char* start = text.c_str();
    char lead = text.empty() ? '\0' : text.front();
    bool signedText = lead == '-';
    const char* digits = start + (signedText ? 1 : 0);
    bool number = (*digits >= '0' && *digits <= '9') || *digits == '.' || *digits == 'i' ||
                  *digits == 'I' || *digits == 'n' || *digits == 'N';
    if (!number) {
        return nullptr;
    }
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        // Not hexadecimal: the number is the zero before the x.
        value = static_cast<Number>(signedText ? -0.0 : 0.0);
        return first + (digits - start) + 1;
    }
    char* stop = nullptr;
    errno = 0;
    double read = std::strtod(start, &stop);
    if (stop == start || errno == ERANGE) {
        return nullptr;
    }
    value = static_cast<Number>(read);
    return first + (stop - start);
}

// The same with std::from_chars where the standard library has it for
// floating point; the browser build's has not.
template <typename Number>
const char* readNumber(const char* first, const char* last, Number& value) {
#if defined(__cpp_lib_to_chars)
    auto [stop, failure] = std::from_chars(first, last, value);
    return failure == std::errc() ? stop : nullptr;
#else
    return readNumberWithStrtod(first, last, value);
#endif
}
