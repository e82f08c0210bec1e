#pragma once

// New accounts per address: a token bucket for each, `burst` accounts at
// once, then `perHour` an hour. Shared by every request thread. It keeps a
// bounded number of addresses; one forgotten starts again with a full
// bucket.

#include "LruMap.h"
#include "ServerClock.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

class AccountLimiter {
public:
    static constexpr size_t kMaxAddresses = 100000;

    AccountLimiter(double perHour, double burst, ServerClock clock);

    // 0 when `address` may make one more account now, which is then
    // counted; otherwise the seconds until it may.
    int64_t take(const std::string& address);

private:
    struct Bucket {
        std::string id; // the address
        double tokens = 0;
        int64_t filledAt = 0;
    };

    double perSecond;
    double burst;
    ServerClock clock;
    std::mutex mutex;
    LruMap<Bucket> buckets;
};
