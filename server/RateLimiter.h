#pragma once

// A token bucket per connection: `burst` messages at once, then `rate` per
// second. Used from the connection's own thread only.

#include <chrono>

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double rate, double burst) : rate(rate), burst(burst), tokens(burst) {}

    // True when one more message is allowed at `now`.
    bool allow(Clock::time_point now) {
        refill(now);
        if (tokens >= 1.0) {
            tokens -= 1.0;
            overruns = 0;
            return true;
        }
        ++overruns;
        return false;
    }

    // Messages refused in a row; a sender that keeps going is not a client.
    int getOverruns() const { return overruns; }

private:
    void refill(Clock::time_point now) {
        if (last != Clock::time_point{}) {
            std::chrono::duration<double> elapsed = now - last;
            tokens += elapsed.count() * rate;
            if (tokens > burst) {
                tokens = burst;
            }
        }
        last = now;
    }

    double rate;
    double burst;
    double tokens;
    int overruns = 0;
    Clock::time_point last{};
};
