// The clock of each move, on the handler with a clock of the test's own: a
// move just before and just after the deadline, the one reminder, the end
// of a match whose player let the time run out, and a restart in between.

#include "HandlerHarness.h"
#include "TempDir.h"

#include "protocol/MessageKinds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using client::parse;
using rapidjson::Document;

const std::string kKeyA = "device-key-a";
const std::string kKeyB = "device-key-b";
// All times here are in seconds. The fixture's match starts at kStart, so its first deadline is
// 1,000,000 + 100 = 1,000,100.
constexpr int64_t kStart = 1'000'000;
constexpr int64_t kMoveTime = 100;

// "kind to user" for each push, in order.
std::vector<std::string> describePushes(const HandlerResult& result, const std::string& ann) {
    std::vector<std::string> described;
    for (const OutgoingPush& push : result.pushes) {
        Document text = parse(push.text);
        described.push_back(std::string(text["type"].GetString()) + " to " +
                            (push.userId == ann ? "Ann" : "Bob"));
    }
    return described;
}

// Each test begins with a running match at kStart in which Ann is to move. Time stands still until
// a test sets now, and deadlines are acted on when the test calls sweep().
class MoveClockTest : public testing::Test {
protected:
    void SetUp() override {
        open();
        ann = harness->newUser(kKeyA, "Ann");
        bob = harness->newUser(kKeyB, "Bob");
        Document reply = harness->ask(
            kKeyA, client::createWith(harness->nextId(), ann, bob, HandlerHarness::kLetters));
        match.CopyFrom(reply["match"], match.GetAllocator());
    }

    // The server (again) on the same database file.
    void open() {
        QuotaSettings quotas;
        quotas.moveTime = std::chrono::seconds(kMoveTime);
        // The old harness has to go before the new one is built, so that two of them never have
        // the same database file open.
        harness.reset();
        harness =
            std::make_unique<HandlerHarness>(MessageHandler::Presence{}, dir.file("db.sqlite3"),
                                             quotas, [this] { return now.load(); });
    }

    // The offset counts from kStart and not from the previous sweep. Returns the pushes of this
    // sweep alone, so an empty list means that nothing was due.
    std::vector<std::string> sweepAt(int64_t offset) {
        now = kStart + offset;
        return describePushes(harness->sweep(), ann);
    }

    Document play(const std::string& key, const std::string& user, const std::string& word) {
        // Built from the fixture's match, which stays as it was created. It therefore suits only
        // the first move of that match.
        Document turn = client::playTurn(
            match, user, word,
            client::tilesFor(HandlerHarness::kLetters, word, client::statesOf(match)));
        return harness->ask(key, client::submit(harness->nextId(), user, turn));
    }

    // The match as Bob's list shows it.
    Document listed() {
        Document list = harness->ask(kKeyB, client::getMatches(harness->nextId(), bob));
        Document found;
        // Takes the first match in the list, so Bob must have at least one, and a test with
        // several cannot tell which it gets.
        found.CopyFrom(list["matches"][0], found.GetAllocator());
        return found;
    }

    // Members are destroyed in reverse order: the harness goes before the clock it reads and the
    // directory that holds its database.
    TempDir dir;
    std::atomic<int64_t> now{kStart};
    std::unique_ptr<HandlerHarness> harness;
    std::string ann;
    std::string bob;
    Document match;
};

// offset is when Ann moves, in seconds after kStart; counts tells whether the move is still
// accepted.
struct DeadlineCase {
    const char* name;
    int64_t offset;
    bool counts;
};

class MoveDeadlineTest : public MoveClockTest, public testing::WithParamInterface<DeadlineCase> {};

TEST_P(MoveDeadlineTest, AMoveCountsUntilItsDeadlineAndNotFromIt) {
    const DeadlineCase& c = GetParam();
    EXPECT_EQ(match["move_time_left"].GetInt64(), kMoveTime);
    now = kStart + c.offset;
    Document reply = play(kKeyA, ann, "CATS");
    ASSERT_TRUE(reply.IsObject());
    if (c.counts) {
        EXPECT_STREQ(reply["status"].GetString(), "ok") << reply["msg"].GetString();
        // Bob's clock starts with the whole time.
        EXPECT_EQ(reply["match"]["move_time_left"].GetInt64(), kMoveTime);
        // For the move at 99 this sweeps at 198. Bob's time runs to 199, so he is due a reminder
        // but has not lost, and Ann's old deadline of 100 no longer matters.
        EXPECT_EQ(sweepAt(c.offset + kMoveTime - 1),
                  std::vector<std::string>{"move_reminder to Bob"});
    } else {
        EXPECT_STREQ(reply["status"].GetString(), "error");
        // No sweep has run in this branch, so the match has not been ended yet: the submit itself
        // has to check the deadline.
        EXPECT_STREQ(reply["msg"].GetString(), "The time for this move has run out");
        // The late word must not have been stored either.
        EXPECT_EQ(client::turnsIn(listed()), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveDeadlineTest,
                         testing::Values(DeadlineCase{"ASecondBefore", kMoveTime - 1, true},
                                         DeadlineCase{"AtTheDeadline", kMoveTime, false},
                                         DeadlineCase{"ASecondAfter", kMoveTime + 1, false}),
                         [](const testing::TestParamInfo<DeadlineCase>& info) {
                             // googletest takes only letters, digits and underscores in these
                             // names, hence no spaces in the cases above.
                             return std::string(info.param.name);
                         });

TEST_F(MoveClockTest, ThePlayerToMoveIsRemindedOnceAndLosesWhenTheTimeRunsOut) {
    // The reminder is due after three quarters of the time, 100 * 3 / 4 = 75, so at 74 there is
    // nothing to send.
    EXPECT_TRUE(sweepAt(kMoveTime * 3 / 4 - 1).empty());
    now = kStart + kMoveTime * 3 / 4;
    HandlerResult reminded = harness->sweep();
    ASSERT_EQ(describePushes(reminded, ann), std::vector<std::string>{"move_reminder to Ann"});
    Document push = parse(reminded.pushes[0].text);
    // At 75 of 100 seconds, 25 are left.
    EXPECT_EQ(push["match"]["move_time_left"].GetInt64(), kMoveTime / 4);
    // At 99 the reminder is long due but already sent, and the deadline is still a second away.
    EXPECT_TRUE(sweepAt(kMoveTime - 1).empty());

    // At exactly 100 the time is up, the same limit that refuses a move. Both players are told, as
    // neither sent the request that ended the match.
    EXPECT_EQ(sweepAt(kMoveTime),
              (std::vector<std::string>{"leave_match to Ann", "leave_match to Bob"}));
    Document ended = listed();
    EXPECT_STREQ(ended["state"].GetString(), "left");
    // Running out of time is recorded as if the player to move had left.
    EXPECT_EQ(ended["left_by"].GetString(), ann);
    EXPECT_FALSE(ended.HasMember("move_time_left"));
    // Finished for the quotas too, and for good.
    EXPECT_EQ(harness->getStore().countOwnMatches(ann, 0), 0u);
    EXPECT_EQ(harness->getStore().countOwnMatches(bob, 0), 0u);
    EXPECT_EQ(harness->getStore().countUnansweredInvitations(bob, 0), 0u);
    // A sweep at 1000 finds nothing more to do, so an ended match is not ended or announced twice.
    EXPECT_TRUE(sweepAt(kMoveTime * 10).empty());
    Document late = play(kKeyA, ann, "CATS");
    EXPECT_STREQ(late["status"].GetString(), "error");
}

TEST_F(MoveClockTest, AMoveGivesTheOtherPlayerTheWholeTimeAndTheirOwnReminder) {
    EXPECT_EQ(sweepAt(75), std::vector<std::string>{"move_reminder to Ann"});
    // Ann moves after her reminder but before her deadline, so Bob's time runs from 80 to 180 and
    // his reminder is due at 155.
    now = kStart + 80;
    Document reply = play(kKeyA, ann, "CATS");
    ASSERT_STREQ(reply["status"].GetString(), "ok");
    // At 154 Ann's first deadline of 100 has long passed; silence shows that her move replaced it.
    EXPECT_TRUE(sweepAt(80 + 74).empty());
    EXPECT_EQ(sweepAt(80 + 75), std::vector<std::string>{"move_reminder to Bob"});
    EXPECT_EQ(sweepAt(80 + 100),
              (std::vector<std::string>{"leave_match to Ann", "leave_match to Bob"}));
    // Bob is named this time, so the loser is the player to move and not simply the creator.
    EXPECT_EQ(listed()["left_by"].GetString(), bob);
}

TEST_F(MoveClockTest, LeavingStopsTheClock) {
    // Bob leaves while it is Ann's turn. Both moments at which her clock would have caused a push
    // must then pass quietly.
    Document left = harness->ask(kKeyB, client::leave(harness->nextId(), bob, match));
    ASSERT_STREQ(left["status"].GetString(), "ok");
    EXPECT_TRUE(sweepAt(kMoveTime * 3 / 4).empty());
    EXPECT_TRUE(sweepAt(kMoveTime).empty());
}

TEST_F(MoveClockTest, ARestartBetweenTheReminderAndTheDeadlineNeitherRemindsAgainNorForgets) {
    EXPECT_EQ(sweepAt(kMoveTime * 3 / 4), std::vector<std::string>{"move_reminder to Ann"});
    // Only what is in the database file survives this, so the sent reminder and the running
    // deadline both have to be stored there.
    open();
    EXPECT_TRUE(sweepAt(kMoveTime * 3 / 4 + 1).empty());
    // The reminder waits for its acknowledgement like any push.
    HandlerResult login = harness->send(kKeyA, client::loginAs(harness->nextId(), ann));
    // The login reply and the reminder that is still unacknowledged.
    ASSERT_EQ(login.replies.size(), 2u);
    Document replayed = parse(login.replies.back());
    EXPECT_STREQ(replayed["type"].GetString(), kinds::kMoveReminder);
    harness->ask(kKeyA,
                 client::pushResponse(harness->nextId(), ann, replayed["push_id"].GetString()));
    // One reply is left, so the acknowledgement reached a push that was stored before the restart.
    EXPECT_EQ(harness->send(kKeyA, client::loginAs(harness->nextId(), ann)).replies.size(), 1u);

    // The deadline is still 100 seconds after the match began; the restart at 75 did not give Ann
    // a fresh 100.
    EXPECT_EQ(sweepAt(kMoveTime),
              (std::vector<std::string>{"leave_match to Ann", "leave_match to Bob"}));
}

TEST_F(MoveClockTest, AWaitingAutomaticMatchHasNoClockUntilItIsJoined) {
    Document waiting =
        harness->ask(kKeyA, client::createAuto(harness->nextId(), ann, HandlerHarness::kLetters));
    EXPECT_FALSE(waiting["match"].HasMember("move_time_left"));
    now = kStart + 10;
    Document joined =
        harness->ask(kKeyB, client::createAuto(harness->nextId(), bob, HandlerHarness::kLetters));
    ASSERT_STREQ(joined["msg"].GetString(), "Joined a match");
    // The whole time counts from the joining at 10, not from when the match was opened at 0.
    EXPECT_EQ(joined["match"]["move_time_left"].GetInt64(), kMoveTime);
    // The invitation of the fixture ends at 100, the joined match at 110.
    EXPECT_EQ(sweepAt(kMoveTime),
              (std::vector<std::string>{"leave_match to Ann", "leave_match to Bob",
                                        "move_reminder to Ann"}));
    EXPECT_EQ(sweepAt(kMoveTime + 10),
              (std::vector<std::string>{"leave_match to Ann", "leave_match to Bob"}));
}

} // namespace
