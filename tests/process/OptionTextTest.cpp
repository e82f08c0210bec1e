/*
 * Checks two helpers that turn text from outside into settings: a host and port pair, and the path
 * of a data file chosen from environment variables. The second test changes the variables of the
 * whole process, so it saves them first and sets them again at its end.
 */
#include "process/OptionText.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct HostPortCase {
    const char* text;
    bool accepted;
    const char* host;
    uint16_t port;
};

TEST(OptionTextTest, HostPort) {
    const HostPortCase cases[] = {
        {"127.0.0.1:7341", true, "127.0.0.1", 7341},
        {"[::1]:80", true, "::1", 80},
        {"localhost:0", true, "localhost", 0},
        {":7341", false, "", 0},
        {"localhost", false, "", 0},
        {"localhost:", false, "", 0},
        {"localhost:65536", false, "", 0},
        {"localhost:80x", false, "", 0},
        {"localhost:-1", false, "", 0},
    };
    for (const HostPortCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting values that no row expects, so a refused text that still wrote to either output
        // shows up.
        std::string host = "unchanged";
        uint16_t port = 1;
        ASSERT_EQ(parseHostPort(c.text, host, port), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        } else {
            EXPECT_EQ(host, "unchanged");
            EXPECT_EQ(port, 1);
        }
    }
}

TEST(OptionTextTest, DataFileFollowsXdgThenHome) {
    std::string savedData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/data", 1);
    setenv("HOME", "/home/ann", 1);
    EXPECT_EQ(getDataFilePath("a.db"), "/data/glyphmoor/a.db");
    // An empty XDG_DATA_HOME counts as not set, so the path falls back to HOME; with HOME gone as
    // well the result is empty.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(getDataFilePath("a.db"), "/home/ann/.local/share/glyphmoor/a.db");
    unsetenv("HOME");
    EXPECT_EQ(getDataFilePath("a.db"), "");
    setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
