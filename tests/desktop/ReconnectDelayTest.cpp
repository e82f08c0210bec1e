/*
 * Checks the waits that ReconnectDelay hands out: each doubles the one before up to the maximum,
 * and reset() goes back to the first.
 */
#include "host/desktop/ReconnectDelay.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ReconnectDelayTest, DoublesUpToTheLargestAndStartsOverAfterAnOpen) {
    struct Case {
        double first;
        double max;
        std::vector<double> delays;
    };
    for (const Case& c : std::vector<Case>{
             {1, 30, {1, 2, 4, 8, 16, 30, 30, 30}},
             {0.05, 0.2, {0.05, 0.1, 0.2, 0.2}},
             {5, 5, {5, 5, 5}},
         }) {
        SCOPED_TRACE(c.first);
        ReconnectDelay delay(c.first, c.max);
        std::vector<double> seen;
        for (size_t i = 0; i < c.delays.size(); ++i) {
            seen.push_back(delay.next());
        }
        // Exact comparison works because doubling a floating-point number does not round: 0.05
        // doubled is exactly 0.1.
        EXPECT_EQ(seen, c.delays);
        delay.reset();
        EXPECT_EQ(delay.next(), c.first);
    }
}

} // namespace
