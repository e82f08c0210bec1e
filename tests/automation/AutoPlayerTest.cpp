#include "BoardScreenFixture.h"

#include "automation/AutoPlayer.h"

#include <string>

namespace {

using namespace boardtest;

// A board the self-player once could not play: the practice bot has
// answered, and the longest word runs from the top right corner (A) to its
// left neighbour but one (G), so A flies over G on its way to the word row.
std::string longWordBoard() {
    return R"({"match_id":"m1","players":)" + players(false) +
           R"(,"match_data":{"letters":"SIBIIMNREISRNEBUCSSHPNGLA","letter_stats":)" +
           stats("2100021010100100000000000") +
           R"(,"played_words":{"you":[{"word":"NEMESIS","index":[6,8,5,13,0,1,10]}]},)"
           R"("last_player":"you"}})";
}

class AutomationSelfPlayerTest : public BoardScreenFixture {};

TEST_F(AutomationSelfPlayerTest, TurnGoesOutWhateverTheFrameRate) {
    // Headless, frames come as fast as the machine draws them.
    for (double fps : {30.0, 60.0, 120.0}) {
        SCOPED_TRACE(fps);
        MatchDirector* b = showBoard(longWordBoard());
        AutoPlayer player("Ann", "", AutoPlayer::SaveShot(), nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        for (int frame = 0; frame < 20 * fps && sentOfType("submit_match").empty(); ++frame) {
            player.step();
            step(1 / fps);
        }
        std::string said = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.rfind("Ann plays ", 0), 0u) << said;
        EXPECT_EQ(said.find("did not go out"), std::string::npos) << said;
        std::vector<std::string> submits = sentOfType("submit_match");
        ASSERT_EQ(submits.size(), 1u) << said;
        // The word announced is the word sent.
        std::string word = said.substr(10, said.find(' ', 10) - 10);
        EXPECT_NE(submits[0].find(R"("word":")" + word + '"'), std::string::npos) << submits[0];
        EXPECT_TRUE(b->getIsEating());
        Director::getInstance()->popScene();
        step(0);
        center->getPendingMessages()->removeAllObjects();
        host.clearCalls();
    }
}

} // namespace
