#pragma once

// The value of one hexadecimal digit, as escapes in JSON and in URLs write it.

// 0 to 15, or -1 when `c` is no hexadecimal digit.
inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
