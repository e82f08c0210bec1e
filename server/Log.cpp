/*
 * Writes UTC-stamped lines to standard error unless a process-wide atomic flag has turned them
 * off.
 */
#include "Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

// A local static is made on first use, so logging also works during static initialisation.
std::atomic<bool>& enabledFlag() {
    static std::atomic<bool> enabled{true};
    return enabled;
}

} // namespace

void Log::setEnabled(bool enabled) {
    enabledFlag().store(enabled);
}

void Log::line(std::string_view text) {
    if (!enabledFlag().load(std::memory_order_relaxed)) {
        return;
    }
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);

    std::string out;
    // Stamp 20, name with its spaces and colon 19, newline 1: 40.
    out.reserve(text.size() + 40);
    out += stamp;
    out += " glyphmoor-server: ";
    out += text;
    out += '\n';
    // One fwrite per line: stdio locks the stream, so lines never interleave.
    std::fwrite(out.data(), 1, out.size(), stderr);
}
