// Which listed copies of a match replace the one a board holds.

#include "BoardTestSupport.h"

#include "main/ListedMatch.h"
#include "model/GameMatch.h"
#include "net/JSONParser.h"

#include <gtest/gtest.h>

namespace {

using namespace boardtest;

// The text in extra is spliced in among the match's own JSON members, so it is either empty or
// starts with a comma.
RefPtr<GameMatch> matchOf(const std::string& extra) {
    return GameMatch::matchWithMatchInfo(
        JSONParser::parserData(matchText(stats(kNeutral), extra))->getDictionaryObject());
}

TEST(ListedMatchTest, FewerTurnsAreOldOnlyWhileTheBoardsTurnAwaitsItsReply) {
    // The three texts form a ladder of played words: none adds no word, mine adds CAT, and both
    // keeps CAT and adds the opponent's DOG.
    const std::string none;
    const std::string mine = R"(,"played_words":{"me":[{"word":"CAT","index":[0,1,2]}]},)"
                             R"("last_player":"me")";
    const std::string both = R"(,"played_words":{"me":[{"word":"CAT","index":[0,1,2]}],)"
                             R"("you":[{"word":"DOG","index":[4,5,6]}]},"last_player":"you")";
    struct Case {
        const char* name;
        std::string shown;
        std::string listed;
        bool inFlight;
        bool news;
    };
    // The first two rows compare the same pair, one word shown against none listed, so inFlight
    // alone flips the answer. The last row shows that a turn in flight does not hold back a longer
    // record.
    const Case cases[] = {
        {"from before the turn in flight", mine, none, true, false},
        {"the server's record after the turn was refused", mine, none, false, true},
        {"the same turns", mine, mine, false, false},
        {"the same turns while the turn is in flight", mine, mine, true, false},
        {"the opponent's answer", mine, both, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isListedMatchNews(matchOf(c.shown), matchOf(c.listed), c.inFlight), c.news);
    }
}

} // namespace
