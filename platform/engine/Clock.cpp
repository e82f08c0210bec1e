/*
 * Gives steady-clock time in fractional seconds; only differences between readings mean anything.
 */
#include "engine/Clock.h"

#include <chrono>

double MonotonicClock::now() const {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}
