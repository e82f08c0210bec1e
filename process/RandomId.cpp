/*
 * Spells ids as hex text from bytes the kernel supplies. Both kinds of id fill a local buffer
 * first and give up with an empty string if that fails, so a partly random id is never returned.
 */
#include "process/RandomId.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>

namespace {

const char kHex[] = "0123456789abcdef";

bool fillRandom(unsigned char* bytes, size_t size) {
    size_t filled = 0;
    while (filled < size) {
        // The call may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on from what is already filled.
        ssize_t n = getrandom(bytes + filled, size - filled, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        filled += static_cast<size_t>(n);
    }
    return true;
}

void appendHex(std::string& out, const unsigned char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0xf];
    }
}

} // namespace

std::string makeRandomId() {
    unsigned char bytes[16];
    if (!fillRandom(bytes, sizeof bytes)) {
        return {};
    }
    std::string out;
    out.reserve(32);
    appendHex(out, bytes, sizeof bytes);
    return out;
}

std::string makeTimeOrderedId(int64_t unixMillis) {
    unsigned char bytes[10];
    if (!fillRandom(bytes, sizeof bytes)) {
        return {};
    }
    std::string out;
    out.reserve(32);
    uint64_t time = static_cast<uint64_t>(unixMillis);
    // Takes the low 48 bits, highest digit first, so that text order follows time order: 255
    // becomes ten zeros and "ff".
    for (int shift = 44; shift >= 0; shift -= 4) {
        out += kHex[(time >> shift) & 0xf];
    }
    appendHex(out, bytes, sizeof bytes);
    return out;
}

std::string makeTimeOrderedId() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return makeTimeOrderedId(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
