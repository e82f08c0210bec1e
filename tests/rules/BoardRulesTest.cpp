/*
 * Exercises the rules on a board of 25 tiles held as plain integers: 0 is neutral, 1 and 2 are own
 * and own protected, 3 and 4 the opponent's. Small rules come first (neighbours, protection, owner
 * classes), then applyWord, which plays a word tile by tile and ends with a protection pass, and
 * last the side swap, used words and score.
 */
#include "rules/BoardRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using rules::applyProtection;
using rules::applyWord;
using rules::neighborsOf;

using Board = std::array<int, rules::kTileCount>;

// The order counts, as the vectors are compared whole: tile 12 gives 11, 13, 17, 7, so down is +5
// and comes before up. Tiles 4 and 5 are not neighbours, as rows do not wrap; numbers off the
// board give an empty list.
TEST(BoardRulesTest, NeighboursInLeftRightUpDownOrder) {
    struct Case {
        int tile;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, {1, 5}}, {24, {23, 19}},  {12, {11, 13, 17, 7}},
        {4, {3, 9}}, {5, {6, 10, 0}}, {20, {21, 15}},
        {-1, {}},    {25, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        EXPECT_EQ(neighborsOf(c.tile), c.expected);
    }
}

// A tile with no neighbours, or with a state outside 1 to 4, keeps its state.
TEST(BoardRulesTest, ProtectionOfOneTile) {
    struct Case {
        int state;
        std::vector<int> around;
        int expected;
    };
    const Case cases[] = {
        {1, {1, 2}, 2}, // corner whose neighbours are all own
        {1, {1, 3}, 1}, {2, {1, 3}, 1}, {2, {0, 2}, 1}, {3, {4, 3, 4}, 4},
        {4, {3, 1}, 3}, {0, {1, 1}, 0}, {7, {1, 1}, 7}, {2, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.state << " among " << testing::PrintToString(c.around));
        EXPECT_EQ(rules::protectionFor(c.state, c.around), c.expected);
    }
}

TEST(BoardRulesTest, SameOwnerClassPairs) {
    for (int a = 0; a <= 4; ++a) {
        for (int b = 0; b <= 4; ++b) {
            // Neutral matches only itself: 0 and 0 are alike, 0 and 1 are not.
            bool expected = a == b || (a >= 1 && a <= 2 && b >= 1 && b <= 2) || (a >= 3 && b >= 3);
            EXPECT_EQ(rules::sameOwnerClass(a, b), expected) << a << "," << b;
        }
    }
}

TEST(BoardRulesTest, WordOfOwnAndProtectedTilesChangesNothing) {
    Board board{};
    // Own tiles at 0 and 1, a protected opponent block around 23/24.
    board[0] = 1;
    board[1] = 1;
    for (int i : {18, 19, 22, 23, 24}) {
        board[i] = 4;
    }
    // Settles the board first: 18, 19 and 22 touch neutral tiles and drop from 4 to 3, while 23
    // and 24 stay 4. Otherwise the pass inside applyWord would make these changes and the
    // comparison would fail.
    applyProtection(board);
    Board before = board;
    std::vector<int> word{0, 24};
    applyWord(board, word);
    EXPECT_EQ(board, before);
}

TEST(BoardRulesTest, ProtectedTileInWordStaysUntilThePassAfterTheTurn) {
    Board board{};
    // Tile 1 is protected by the opponent: neighbours 0, 2 and 6 are theirs.
    for (int i : {0, 1, 2, 6}) {
        board[i] = 3;
    }
    applyProtection(board);
    ASSERT_EQ(board[1], 4);
    // The word takes 0 first, then 1: 1 is still protected when reached.
    std::vector<int> word{0, 1};
    // Tile 0 turns own, so the closing pass finds tile 1 beside it and lowers it from 4 to 3; a
    // later word could then take it.
    applyWord(board, word);
    EXPECT_EQ(board[0], 1);
    EXPECT_EQ(board[1], 3);
}

TEST(BoardRulesTest, CaptureWinsNeutralAndUnprotectedOpponentTiles) {
    Board board{};
    board[0] = 3;
    board[7] = 4;
    board[12] = 2;
    std::vector<int> word{0, 3, 7, 12};
    applyWord(board, word);
    EXPECT_EQ(board[0], 1);
    EXPECT_EQ(board[3], 1);
    EXPECT_EQ(board[7], 3); // protected when played, then unprotected by its neutral neighbours
    EXPECT_EQ(board[12], 1);
}

TEST(BoardRulesTest, SidesSwapBothWays) {
    Board board{0, 1, 2, 3, 4, 9};
    Board swapped = board;
    rules::swapSides(swapped);
    EXPECT_EQ(std::vector<int>(swapped.begin(), swapped.begin() + 6),
              (std::vector<int>{0, 3, 4, 1, 2, 9}));
    rules::swapSides(swapped);
    EXPECT_EQ(swapped, board);
}

// A word is used when it is a run of letters within an earlier one, case included; a longer word
// built on an earlier one is still free.
TEST(BoardRulesTest, ContainedWordTest) {
    struct Case {
        std::string word;
        std::vector<std::string> earlier;
        bool used;
    };
    const Case cases[] = {
        {"CAT", {"CATS"}, true},       {"ATS", {"CATS"}, true}, {"CATS", {"CAT"}, false},
        {"CAT", {"CAT"}, true},        {"cat", {"CAT"}, false}, {"DOG", {}, false},
        {"AT", {"DOG", "FLAT"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(rules::isContainedInAny(c.word, c.earlier), c.used);
    }
}

TEST(BoardRulesTest, ScoreAndFinish) {
    Board board{};
    // 12 own and 12 opposing tiles leave tile 24 neutral, and that one keeps the game open.
    // Filling it gives 13 to 12.
    std::fill(board.begin(), board.begin() + 12, 1);
    std::fill(board.begin() + 12, board.begin() + 24, 3);
    EXPECT_FALSE(rules::isFinished(board));
    board[24] = 1;
    EXPECT_TRUE(rules::isFinished(board));
    rules::Score score = rules::countScore(board);
    EXPECT_EQ(score.own, 13);
    EXPECT_EQ(score.opp, 12);
}

} // namespace
