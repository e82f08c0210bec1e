#pragma once

// The time the server goes by, in seconds since 1970. Tests hand the server
// their own clock so that deadlines pass without waiting.

#include <cstdint>
#include <ctime>
#include <functional>

using ServerClock = std::function<int64_t()>;

inline int64_t readSystemClock() {
    return static_cast<int64_t>(std::time(nullptr));
}
