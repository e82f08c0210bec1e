#pragma once

// PROXY protocol headers as a proxy writes them, for tests.

#include <cstdint>
#include <string>

// Version 1: one text line naming an IPv4 client.
inline std::string proxyTextHeader(const std::string& client) {
    return "PROXY TCP4 " + client + " 127.0.0.1 40000 7341\r\n";
}

// Version 2, a PROXY command for the IPv4 client a.b.c.d; `local` makes it
// the proxy's own connection instead (its health checks).
inline std::string proxyBinaryHeader(uint8_t a, uint8_t b, uint8_t c, uint8_t d,
                                     bool local = false) {
    std::string header("\r\n\r\n\0\r\nQUIT\n", 12);
    header += static_cast<char>(local ? 0x20 : 0x21);
    header += static_cast<char>(0x11); // TCP over IPv4
    header += '\0';
    header += static_cast<char>(12);
    for (uint8_t octet : {a, b, c, d, uint8_t{127}, uint8_t{0}, uint8_t{0}, uint8_t{1}}) {
        header += static_cast<char>(octet);
    }
    header += std::string("\x9c\x40\x1c\xad", 4); // ports 40000 and 7341
    return header;
}
