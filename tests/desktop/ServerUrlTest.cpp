/*
 * Runs ServerUrl::parse over a table of addresses it must accept and a table it must refuse. For a
 * good address the parsed fields and the rebuilt Host header are compared; for a bad one the
 * result must be false and carry an error text.
 */
#include "host/desktop/ServerUrl.h"

#include <gtest/gtest.h>

namespace {

struct GoodUrl {
    const char* text;
    bool secure;
    const char* host;
    const char* port;
    const char* target;
    // A port left to the scheme's default is absent here, and an IPv6 host gets back the brackets
    // that `host` lacks: "::1" with "9000" gives "[::1]:9000".
    const char* hostHeader;
};

const GoodUrl kGood[] = {
    {"ws://127.0.0.1:7341/", false, "127.0.0.1", "7341", "/", "127.0.0.1:7341"},
    {"ws://localhost", false, "localhost", "80", "/", "localhost"},
    {"wss://play.example.org/game?v=1", true, "play.example.org", "443", "/game?v=1",
     "play.example.org"},
    {"wss://example.org:8443", true, "example.org", "8443", "/", "example.org:8443"},
    {"ws://[::1]:9000/ws", false, "::1", "9000", "/ws", "[::1]:9000"},
};

// Ports 0 and 65536 sit just outside the valid range of 1 to 65535.
const char* const kBad[] = {
    "http://127.0.0.1/", "127.0.0.1:7341",   "ws://",         "ws://:80/",
    "ws://host:0/",      "ws://host:65536/", "ws://host:x/",  "ws://host:/",
    "ws://[::1/",        "ws://ho st/",      "ws://host/a b", "ws://[zz]/",
};

TEST(ServerUrlTest, ReadsServerAddresses) {
    for (const GoodUrl& good : kGood) {
        SCOPED_TRACE(good.text);
        Expected<ServerUrl> parsed = ServerUrl::parse(good.text);
        ASSERT_TRUE(parsed) << parsed.getError();
        const ServerUrl& url = *parsed;
        EXPECT_EQ(url.secure, good.secure);
        EXPECT_EQ(url.host, good.host);
        EXPECT_EQ(url.port, good.port);
        EXPECT_EQ(url.target, good.target);
        EXPECT_EQ(url.getHostHeader(), good.hostHeader);
    }
}

TEST(ServerUrlTest, RefusesWhatIsNotAWebSocketAddress) {
    for (const char* text : kBad) {
        SCOPED_TRACE(text);
        Expected<ServerUrl> parsed = ServerUrl::parse(text);
        EXPECT_FALSE(parsed);
        EXPECT_FALSE(parsed.getError().empty());
    }
}

} // namespace
