/*
 * Checks how a practice level turns a list of spellable words into one bot move. A WordFinder
 * supplies the candidates for the test board, and a LevelChooser picks among them using the common
 * words, the words already played and a random generator. Since chance plays a part, the main test
 * runs many seeds and judges the set of words seen, not a single result. The remaining tests cover
 * passing, the names of the levels and the common list itself.
 */
#include "bot/LevelChooser.h"

#include "TestWords.h"
#include "protocol/WordList.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using States = std::array<int, rules::kTileCount>;

// On the test board: the ordinary words, and rarer ones the dictionary also
// knows (COWBIRDS is the board's strongest word).
const WordList kWords = WordList::fromWords({"at", "cat", "cats", "dog", "god", "hen", "fox", "pig",
                                             "cow", "bird", "gib", "hob", "scowled", "cowbirds"});
// GIB, HOB, SCOWLED and COWBIRDS are missing here, which is what makes them rare in the cases
// below.
const CommonWords kCommon =
    CommonWords::fromWords({"at", "cat", "cats", "dog", "god", "hen", "fox", "pig", "cow", "bird"});
// The cases "without a list" pass a pointer to this empty list, not null, so the chooser has to
// notice that it holds no words.
const CommonWords kNoList = CommonWords::fromWords({});

// Upper case, because moves come back in upper case whatever the case of the word lists.
const std::set<std::string> kThreeLetterCommon = {"CAT", "DOG", "GOD", "HEN", "FOX", "PIG", "COW"};

// Takes the set by value, so the shared constant stays as it is for the next case.
std::set<std::string> with(std::set<std::string> words, std::initializer_list<const char*> more) {
    words.insert(more.begin(), more.end());
    return words;
}

TEST(LevelChooserTest, EachLevelPlaysItsKindOfWord) {
    struct Case {
        const char* name;
        PracticeLevel level;
        const CommonWords* common;
        std::vector<std::string> played;
        std::set<std::string> allowed;
        size_t fewestDifferent; // over the seeds: how much chance shows
    };
    // On the empty board COWBIRDS wins 8 tiles, SCOWLED 7, CATS and BIRD 4,
    // the others 3 or 2.
    const Case cases[] = {
        {"hard plays the strongest word, rare or not",
         PracticeLevel::kHard,
         &kCommon,
         {},
         {"COWBIRDS"},
         1},
        {"medium: one of the strong common words, never a rare one",
         PracticeLevel::kMedium,
         &kCommon,
         {},
         with(kThreeLetterCommon, {"CATS", "BIRD"}),
         3},
        {"medium without a list: strong words of any kind",
         PracticeLevel::kMedium,
         &kNoList,
         {},
         {"COWBIRDS", "SCOWLED", "CATS", "BIRD", "CAT", "COW"},
         3},
        {"easy: a middling common word, never a rare one as strong",
         PracticeLevel::kEasy,
         &kCommon,
         {},
         with(kThreeLetterCommon, {"AT"}),
         4},
        {"easy without a list: short words, none too long",
         PracticeLevel::kEasy,
         &kNoList,
         {},
         with(kThreeLetterCommon, {"GIB", "HOB"}),
         4},
        {"no common word left: a rare one rather than a pass",
         PracticeLevel::kMedium,
         &kCommon,
         {"CATS", "BIRD", "DOG", "GOD", "HEN", "FOX", "PIG", "COW"},
         {"GIB", "HOB", "SCOWLED", "COWBIRDS"},
         2},
    };
    WordFinder finder(kWords.getWords());
    std::vector<std::string> candidates = finder.findSpellable(kTestBoard);
    States neutral{};
    // In the last case AT and CAT are neither played nor allowed: both are contained in the played
    // CATS, so they are used up with it. COWBIRDS stays allowed although COW was played, since a
    // longer word may contain an earlier one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelChooser chooser(finder, c.common);
        std::set<std::string> seen;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            // A fresh generator for each seed makes a failure repeatable, whatever the earlier
            // cases drew.
            std::mt19937 random(seed);
            BotMove move =
                chooser.choose(c.level, kTestBoard, neutral, candidates, c.played, random);
            ASSERT_TRUE(c.allowed.count(move.word)) << "played " << move.word;
            // The level decides the word only; its tiles must be those the finder itself would
            // choose.
            EXPECT_EQ(finder.chooseTiles(kTestBoard, neutral, move.word), move.tiles);
            seen.insert(move.word);
        }
        // A chooser that ignored the generator would play one word for all forty seeds and fail
        // here.
        EXPECT_GE(seen.size(), c.fewestDifferent);
        if (c.level == PracticeLevel::kHard) {
            EXPECT_EQ(seen.size(), 1u);
        }
    }
}

// Both candidates are common words, yet AT and CAT are contained in the played CATS, so nothing is
// left and the move has neither word nor tiles.
TEST(LevelChooserTest, PassesOnlyWhenNoWordIsLeft) {
    WordFinder finder(kWords.getWords());
    LevelChooser chooser(finder, &kCommon);
    std::mt19937 random(3);
    BotMove move =
        chooser.choose(PracticeLevel::kEasy, kTestBoard, States{}, {"AT", "CAT"}, {"CATS"}, random);
    EXPECT_TRUE(move.word.empty());
    EXPECT_TRUE(move.tiles.empty());
}

TEST(LevelChooserTest, LevelNamesRoundTripAndOthersAreRefused) {
    for (PracticeLevel level :
         {PracticeLevel::kEasy, PracticeLevel::kMedium, PracticeLevel::kHard}) {
        EXPECT_EQ(parsePracticeLevel(getPracticeLevelName(level)), level);
    }
    // Parsing is exact: the capital in "Hard" or the space after "medium" is enough to be refused.
    for (const char* text : {"", "Hard", "expert", "medium "}) {
        EXPECT_FALSE(parsePracticeLevel(text)) << text;
    }
}

TEST(LevelChooserTest, CommonListSkipsNamesAndOddLines) {
    EXPECT_FALSE(CommonWords::load("/nonexistent/common-words"));
    CommonWords common = CommonWords::fromWords({"Cat", "don't", "dog"});
    EXPECT_TRUE(common.contains("CAT"));
    EXPECT_TRUE(common.contains("dog"));
    // The odd line is dropped whole; it is not kept as DONT with the apostrophe taken out.
    EXPECT_FALSE(common.contains("don't"));
    EXPECT_FALSE(common.contains("DONT"));
}

} // namespace
