#pragma once

// How long until a condition holds, for tests that wait on another thread or
// process.

#include <chrono>
#include <functional>
#include <thread>

// Milliseconds until `condition` holds, polled every 20 ms; -1 when it did
// not within `limit`.
inline double millisUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto start = std::chrono::steady_clock::now();
    while (!condition()) {
        if (std::chrono::steady_clock::now() - start > limit) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}
