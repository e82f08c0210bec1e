#include "engine/ReadNumber.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The browser build reads numbers with strtod; it must agree with
// from_chars, which the desktop uses, on every text the programs read.
TEST(ReadNumberTest, StrtodReadsAsFromCharsDoes) {
    const char* cases[] = {"1.5",  "-2", "1e3", "0.5625", "12abc", "",     "+1",  " 1", "abc",
                           "0x10", "-",  ".5",  "1e999",  "3,4",   "-0.0", "7 8", "1e", "-.5"};
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        std::string owned(text);
        const char* first = owned.data();
        const char* last = owned.data() + owned.size();
        double expected = -99;
        double read = -99;
        auto [stop, failure] = std::from_chars(first, last, expected);
        const char* expectedEnd = failure == std::errc() ? stop : nullptr;
        const char* end = readNumberWithStrtod(first, last, read);
        EXPECT_EQ(end, expectedEnd);
        if (expectedEnd) {
            EXPECT_EQ(read, expected);
        }
    }
}

} // namespace
