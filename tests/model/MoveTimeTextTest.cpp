/*
 * Checks how the time left for a move is put into words and how a match keeps count of it. The
 * first test passes plain seconds to describeMoveTimeLeft. The others read matches from JSON while
 * the Director runs on a clock that the test moves by hand, so the time left can be compared
 * exactly, and they also write the match back to a dictionary to see what survives.
 */
#include "MatchFixture.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "model/MoveTimeText.h"

namespace {

TEST(MoveTimeTextTest, TimeLeftInTheLargestWholeUnitNeverMoreThanThereIs) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Units are rounded down: 48 hours less a second is 47.99 hours and reads 47. Below a minute
    // the text stays at one minute, even for zero.
    const Case cases[] = {
        {72 * 3600, "3 days left"},
        {48 * 3600, "2 days left"},
        {48 * 3600 - 1, "47 hours left"},
        {18 * 3600 + 1800, "18 hours left"},
        {3600, "1 hour left"},
        {3599, "59 minutes left"},
        {120, "2 minutes left"},
        {61, "1 minute left"},
        {20, "1 minute left"},
        {0, "1 minute left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(describeMoveTimeLeft(c.seconds), c.text);
    }
}

class MoveClockMatchTest : public MatchFixture {
protected:
    // The clock has to be in place before a match is read, as the countdown starts at that moment.
    void SetUp() override {
        MatchFixture::SetUp();
        Director::getInstance()->setClock(&clock);
    }
    // The clock is a member of the fixture, so the Director must let go of it before the fixture
    // is destroyed.
    void TearDown() override {
        Director::getInstance()->setClock(nullptr);
        MatchFixture::TearDown();
    }

    // The members text is pasted in after match_data, at the top level of the match, so it is
    // either empty or starts with a comma.
    GameMatch* matchWith(const std::string& members) {
        return matchOf(R"({"match_id":"m1","players":)" + playersOf({"me", "you"}) +
                       R"(,"match_data":{"letters":"ABCDEFGHIKLMNOPRSTUVWYABC","letter_stats":)"
                       R"([1,1,1,3,0]})" +
                       members + "}");
    }

    TestClock clock{500};
};

TEST_F(MoveClockMatchTest, TheTimeLeftCountsDownFromWhenTheMatchWasRead) {
    GameMatch* match = matchWith(R"(,"move_time_left":64800)");
    EXPECT_EQ(describeMoveReminder(match, self()), "Your move against Nyou: 18 hours left");
    // Leaves 64800 - 62100 = 2700 seconds, or 45 minutes. The next advance runs 2300 seconds past
    // the end, and the time left stops at 0 instead of going negative.
    clock.advance(64800 - 2700);
    EXPECT_DOUBLE_EQ(match->getMoveSecondsLeft(), 2700);
    EXPECT_EQ(describeMoveReminder(match, self()), "Your move against Nyou: 45 minutes left");
    clock.advance(5000);
    EXPECT_DOUBLE_EQ(match->getMoveSecondsLeft(), 0);
    // Written back as what is left now.
    EXPECT_NE(textOf(match->getMatchInfo()).find(R"("move_time_left":0)"), std::string::npos);

    // A negative value means the match has no time limit, which differs from a limit that has run
    // out at 0. Such a match writes no move_time_left member.
    GameMatch* unclocked = matchWith("");
    EXPECT_LT(unclocked->getMoveSecondsLeft(), 0);
    EXPECT_EQ(textOf(unclocked->getMatchInfo()).find("move_time_left"), std::string::npos);
}

TEST_F(MoveClockMatchTest, AMatchAPlayerLeftIsOverAndWonByTheOtherWhateverTheTiles) {
    struct Case {
        const char* leftBy;
        bool done;
        bool won; // by "me", who holds three tiles to one
    };
    // With nobody gone, "me" counts as winning on tiles although the match is not done.
    const Case cases[] = {
        {nullptr, false, true},
        {"you", true, true},
        {"me", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftBy ? c.leftBy : "nobody");
        GameMatch* match =
            matchWith(c.leftBy ? std::string(R"(,"left_by":")") + c.leftBy + "\"" : "");
        EXPECT_EQ(match->checkIfMatchDone(), c.done);
        EXPECT_EQ(match->checkIfMatchWin(self()), c.won);
        // Without a player to ask for, the tiles decide as before.
        EXPECT_TRUE(match->checkIfMatchWin());
        // Who left must survive being written to a dictionary and read again.
        EXPECT_EQ(textOrNone(GameMatch::matchWithMatchInfo(match->getMatchInfo())->getLeftBy()),
                  c.leftBy ? c.leftBy : "<none>");
    }
}

} // namespace
