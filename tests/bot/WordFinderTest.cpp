/*
 * Checks the word search under the bot's moves: which dictionary words the board's letters can
 * spell, which candidate wins the most, and which tiles spell it. Board ownership comes in as an
 * array of states, one per tile, where zero is neutral.
 */
#include "bot/WordFinder.h"

#include "ClientRequests.h"
#include "TestWords.h"
#include "protocol/WordList.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const WordList kWords =
    WordList::fromWords({"cat", "cats", "at", "sat", "dog", "god", "bird", "hen", "fox", "pig",
                         "cow", "el", "zoo", "tattoo", "tact"});

using States = std::array<int, rules::kTileCount>;

TEST(WordFinderTest, FindsExactlyTheWordsTheLettersSpell) {
    WordFinder finder(kWords.getWords());
    std::vector<std::string> found = finder.findSpellable(kTestBoard);
    // Sorted so that the test does not depend on the order in which words are found.
    std::sort(found.begin(), found.end());
    // No ZOO (no Z), no TATTOO or TACT (one T only).
    EXPECT_EQ(found, (std::vector<std::string>{"AT", "BIRD", "CAT", "CATS", "COW", "DOG", "EL",
                                               "FOX", "GOD", "HEN", "PIG", "SAT"}));
}

TEST(WordFinderTest, PrefersCapturingTheOpponentsTiles) {
    WordFinder finder(kWords.getWords());
    States states{};
    // The opponent holds C, A, T unprotected; everything else is neutral.
    for (int tile : {0, 1, 2}) {
        // DOG is as long as CAT, so only the captured tiles can tip the choice.
        states[tile] = rules::kOpp;
    }
    std::mt19937 random(1);
    BotMove move = finder.chooseMove(kTestBoard, states, {"DOG", "CAT", "EL"}, {}, 0, random);
    EXPECT_EQ(move.word, "CAT");
    EXPECT_EQ(move.tiles, (std::vector<int>{0, 1, 2}));
}

TEST(WordFinderTest, TakesNeutralTilesBeforeItsOwn) {
    WordFinder finder(kWords.getWords());
    States states{};
    states[21] = rules::kOwn; // the O of COW is ours; the O of DOG (5) is neutral
    // Tiles are listed in the order of the word: G is 6, O is 5 and D is 4. Tile 21 would spell it
    // too, but gains nothing.
    EXPECT_EQ(finder.chooseTiles(kTestBoard, states, "GOD"), (std::vector<int>{6, 5, 4}));
}

TEST(WordFinderTest, NeverPlaysAWordContainedInAnEarlierOne) {
    WordFinder finder(kWords.getWords());
    States states{};
    std::mt19937 random(1);
    // CAT and AT both lie inside CATS, so the bot passes. The reverse below is allowed: CATS
    // contains the earlier CAT, not the other way round.
    BotMove move = finder.chooseMove(kTestBoard, states, {"CAT", "AT"}, {"CATS"}, 0, random);
    EXPECT_TRUE(move.word.empty());
    EXPECT_TRUE(move.tiles.empty());
    move = finder.chooseMove(kTestBoard, states, {"CATS", "AT"}, {"CAT"}, 0, random);
    EXPECT_EQ(move.word, "CATS");
}

} // namespace
