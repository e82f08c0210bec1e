/*
 * Refills an address's bucket for the time since its last visit, then takes one token or works out
 * the wait.
 */
#include "AccountLimiter.h"

#include <algorithm>
#include <cmath>

AccountLimiter::AccountLimiter(double perHour, double burst, ServerClock clock)
    : perSecond(perHour / 3600.0), burst(burst), clock(std::move(clock)), buckets(kMaxAddresses) {}

int64_t AccountLimiter::take(const std::string& address) {
    int64_t now = clock();
    std::lock_guard lock(mutex);
    Bucket* bucket = buckets.find(address);
    if (!bucket) {
        buckets.put(Bucket{address, burst, now});
        bucket = buckets.find(address);
    }
    // A clock that steps back counts as no time passed, so it cannot drain tokens.
    double elapsed = static_cast<double>(std::max<int64_t>(0, now - bucket->filledAt));
    bucket->tokens = std::min(burst, bucket->tokens + elapsed * perSecond);
    bucket->filledAt = now;
    if (bucket->tokens >= 1.0) {
        bucket->tokens -= 1.0;
        return 0;
    }
    // At 1800 an hour with 0.25 tokens left, 0.75 / 0.5 is 1.5, rounded up to 2 seconds.
    return std::max<int64_t>(1,
                             static_cast<int64_t>(std::ceil((1.0 - bucket->tokens) / perSecond)));
}
