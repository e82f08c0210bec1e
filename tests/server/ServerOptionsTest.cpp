#include "server/ServerOptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

Expected<ServerOptions> parseArgs(std::vector<const char*> args) {
    args.insert(args.begin(), "glyphmoor-server");
    args.push_back("--db");
    args.push_back("/tmp/unused.sqlite3");
    return ServerOptions::parse(static_cast<int>(args.size()), args.data());
}

TEST(ServerOptionsTest, EachLimitReachesItsSetting) {
    struct Case {
        const char* option;
        const char* value;
        std::function<uint64_t(const ServerSettings&)> read;
        uint64_t expected;
    };
    const Case cases[] = {
        {"--max-per-address", "7",
         [](const ServerSettings& s) { return s.transport.maxConnectionsPerAddress; }, 7},
        {"--login-deadline", "90",
         [](const ServerSettings& s) { return s.transport.loginDeadline.count(); }, 90},
        {"--busy-login-deadline", "5",
         [](const ServerSettings& s) { return s.transport.busyLoginDeadline.count(); }, 5},
        {"--stall-mark-bytes", "4096",
         [](const ServerSettings& s) { return s.transport.stallMarkBytes; }, 4096},
        {"--stall-seconds", "3",
         [](const ServerSettings& s) { return s.transport.stallTimeout.count(); }, 3000},
        {"--new-accounts-per-hour", "30",
         [](const ServerSettings& s) { return s.quotas.newAccountsPerHour; }, 30},
        {"--new-account-burst", "4",
         [](const ServerSettings& s) { return s.quotas.newAccountBurst; }, 4},
        {"--max-open-matches", "40",
         [](const ServerSettings& s) { return s.quotas.maxOpenMatches; }, 40},
        {"--max-invitations", "2",
         [](const ServerSettings& s) { return s.quotas.maxWaitingInvitations; }, 2},
        {"--max-unanswered", "12",
         [](const ServerSettings& s) { return s.quotas.maxUnansweredInvitations; }, 12},
        {"--invitation-days", "3",
         [](const ServerSettings& s) { return s.quotas.invitationLifetime.count(); }, 3 * 86400},
        {"--max-reply-bytes", "65536",
         [](const ServerSettings& s) { return s.quotas.maxReplyBytes; }, 65536},
        {"--max-listed-matches", "9",
         [](const ServerSettings& s) { return s.quotas.maxListedMatches; }, 9},
        {"--waiting-match-hours", "2",
         [](const ServerSettings& s) { return s.quotas.waitingMatchLifetime.count(); }, 7200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Expected<ServerOptions> parsed = parseArgs({c.option, c.value});
        ASSERT_TRUE(parsed) << parsed.getError();
        EXPECT_EQ(c.read(parsed->settings), c.expected);
        for (const char* bad : {"0", "-1", "12x", "99999999999"}) {
            SCOPED_TRACE(bad);
            EXPECT_FALSE(parseArgs({c.option, bad}));
        }
    }
    // Proxies: repeated or listed, each an IP address.
    Expected<ServerOptions> proxies =
        parseArgs({"--trusted-proxy", "127.0.0.2,::ffff:127.0.0.3", "--trusted-proxy", "::1"});
    ASSERT_TRUE(proxies) << proxies.getError();
    EXPECT_EQ(proxies->settings.transport.trustedProxies,
              (std::vector<std::string>{"127.0.0.2", "127.0.0.3", "::1"}));
    for (const char* bad : {"", "proxy.local", "127.0.0.1,", "127.0.0.1:80"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseArgs({"--trusted-proxy", bad}));
    }
    // A reply the game client could not read is refused.
    EXPECT_FALSE(parseArgs({"--max-reply-bytes", "4194305"}));
}

TEST(ServerOptionsTest, MoveHoursTakeFractionsDownToASecond) {
    struct Case {
        const char* value;
        int64_t seconds; // 0: refused
    };
    const Case cases[] = {
        {"72", 72 * 3600}, {"0.01", 36}, {"0.5", 1800}, {"0.0003", 1}, {"8760", 8760 * 3600},
        {"0.0002", 0},     {"0", 0},     {"-1", 0},     {"12x", 0},    {"8761", 0},
        {"nan", 0},        {"", 0},
    };
    EXPECT_EQ(parseArgs({})->settings.quotas.moveTime.count(), 72 * 3600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Expected<ServerOptions> parsed = parseArgs({"--move-hours", c.value});
        if (c.seconds == 0) {
            EXPECT_FALSE(parsed);
        } else {
            ASSERT_TRUE(parsed) << parsed.getError();
            EXPECT_EQ(parsed->settings.quotas.moveTime.count(), c.seconds);
        }
    }
}

} // namespace
