#include "process/RandomId.h"

#include <gtest/gtest.h>

#include <set>

namespace {

bool isIdText(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Stored files and clients know ids as 32 lower-case hex digits; time-ordered
// ones keep that form, sort by their time and stay unguessable.
TEST(RandomIdTest, TimeOrderedIdsKeepTheFormAndSortByTime) {
    const int64_t times[] = {0, 1, 999, 1000, 1767225600000, 1767225600001, (int64_t{1} << 48) - 1};
    std::string previous;
    for (int64_t time : times) {
        SCOPED_TRACE(time);
        std::string id = makeTimeOrderedId(time);
        ASSERT_TRUE(isIdText(id)) << id;
        EXPECT_EQ(std::stoll(id.substr(0, 12), nullptr, 16), time);
        EXPECT_LT(previous, id);
        previous = id;
    }
    std::set<std::string> sameMillisecond;
    std::set<std::string> tails;
    for (int i = 0; i < 1000; ++i) {
        std::string id = makeTimeOrderedId(1767225600000);
        sameMillisecond.insert(id);
        tails.insert(id.substr(12));
    }
    EXPECT_EQ(sameMillisecond.size(), 1000u);
    EXPECT_EQ(tails.size(), 1000u);
    EXPECT_TRUE(isIdText(makeTimeOrderedId()));
    EXPECT_TRUE(isIdText(makeRandomId()));
}

} // namespace
