// The server's log lines would bury the test output; tests that need them
// turn them back on.

#include "server/Log.h"

#include <gtest/gtest.h>

namespace {

class QuietLog : public testing::Environment {
public:
    void SetUp() override { Log::setEnabled(false); }
};

const testing::Environment* const kQuiet = testing::AddGlobalTestEnvironment(new QuietLog);

} // namespace
