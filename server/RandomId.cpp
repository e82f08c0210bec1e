/*
 * Reads 16 bytes from the kernel and spells each as two digits, the high half first: 0x3f gives
 * "3f".
 */
#include "RandomId.h"

#include <sys/random.h>

#include <cerrno>

std::string makeRandomId() {
    unsigned char bytes[16];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        // May be interrupted or return fewer bytes, so each pass asks only for the rest.
        ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {};
        }
        filled += static_cast<size_t>(n);
    }
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 0xf];
    }
    return out;
}
