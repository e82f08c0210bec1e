// Two servers on one PostgreSQL database looking at the same due clocks at
// the same moment: each match is ended by exactly one of them.

#include "HandlerHarness.h"
#include "TestPostgres.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace {

// Time is a number the test moves by hand, so matches fall due without waiting. Each round makes a
// fresh set of matches through one server, then lets both sweep at once and counts the pushes they
// hand back.
TEST(PgMoveClockTest, TwoServersSweepingTheSameClocksAtOnceEndEachMatchOnce) {
    const TestPostgres& postgres = TestPostgres::get();
    if (postgres.getAvailability() == TestPostgres::Availability::kNotInstalled) {
        GTEST_SKIP() << postgres.getProblem();
    }
    Expected<std::string> location = TestPostgres::get().makeLocation();
    ASSERT_TRUE(location) << location.getError();
    std::atomic<int64_t> now{1'000'000};
    QuotaSettings quotas;
    quotas.moveTime = std::chrono::seconds(100);
    // Five rounds of 40 make 200 invitations from Ann to Bob, so this limit can't refuse one even
    // if none is ever released.
    quotas.maxWaitingInvitations = 1000;
    auto clock = [&now] { return now.load(); };
    HandlerHarness servers[2] = {HandlerHarness({}, *location, quotas, clock),
                                 HandlerHarness({}, *location, quotas, clock)};
    std::string ann = servers[0].newUser("key-a", "Ann");
    std::string bob = servers[0].newUser("key-b", "Bob");
    const int kRounds = 5;
    const int kMatches = 40;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < kMatches; ++i) {
            servers[0].ask("key-a", client::createWith(servers[0].nextId(), ann, bob,
                                                       HandlerHarness::kLetters));
        }
        // The clock stood still while the matches were made, so one step of the full move time,
        // 1000000 to 1000100 in the first round, makes all 40 due together.
        now += 100;
        HandlerResult swept[2];
        std::atomic<int> ready{0};
        auto sweep = [&](int i) {
            ++ready;
            // Spinning holds the first thread until the second has started, so the sweeps overlap
            // instead of running one after the other.
            while (ready < 2) {
            }
            swept[i] = servers[i].sweep();
        };
        std::thread first(sweep, 0);
        std::thread second(sweep, 1);
        first.join();
        second.join();
        std::map<std::string, int> leaves;
        for (const HandlerResult& result : swept) {
            EXPECT_FALSE(result.refused);
            for (const OutgoingPush& push : result.pushes) {
                rapidjson::Document text = client::parse(push.text);
                ++leaves[text["match"]["match_id"].GetString()];
            }
        }
        // A match neither server ended makes this fall short; one from an earlier round ended
        // again makes it exceed 40.
        EXPECT_EQ(leaves.size(), static_cast<size_t>(kMatches));
        // One ending pushes to both players, so 2 means one ending and 4 would mean both servers
        // did it.
        for (const auto& [id, count] : leaves) {
            EXPECT_EQ(count, 2) << id << " was ended more than once";
        }
    }
}

} // namespace
