/*
 * Checks word lookup against small list files written for the purpose, then checks the real word
 * lists, the random boards and the lowering of words. The lookup tests write a file named after
 * the first two letters of a word into a fresh folder, and WordLookup reaches it through the
 * search paths of the shared FileUtils. Those paths belong to the whole process, so they are saved
 * first and put back afterwards. The later tests use no fixture and make their own AutoreleasePool
 * where they create engine objects.
 */
#include "MatchFixture.h"

#include "engine/FileUtils.h"
#include "model/LetterDraw.h"
#include "model/WordLookup.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

// Word-list files written into a fresh folder that is the only search path.
class WordsTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() /
                 ("glyphmoor-words-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        saved = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({folder.string()});
    }
    // Undoes SetUp in reverse: the shared search paths stop naming the folder before it is
    // deleted, and the base class signs the user out last.
    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths(saved);
        fs::remove_all(folder);
        MatchFixture::TearDown();
    }
    // Replaces a list of the same name. The temporary stream closes at the end of the statement,
    // so the text is on disk before the next lookup.
    void writeList(const std::string& name, const std::string& content) {
        std::ofstream(folder / name) << content;
    }
    static bool lookUp(const std::string& word) {
        return WordLookup::contains(String::create(word));
    }

    fs::path folder;
    std::vector<std::string> saved;
};

TEST_F(WordsTest, WholeTokenLookupInThePrefixFile) {
    struct Case {
        std::string file;
        std::string content;
        std::string word;
        bool found;
    };
    const Case cases[] = {
        {"ca", "cab\ncat\ncave\n", "CAT", true},
        {"ca", "cab   cat\tcow", "CAT", true},
        {"ca", "Cat\ncats\n", "CAT", false},
        {"ca", "", "CAT", false},
        {"at", "at\n", "AT", true},
        {"ca", "cat", "cAt", true}, // the word is lowered, the file is not
        // Inside other tokens first, then standing alone.
        {"ca", "scat bobcat cats catcat cat", "CAT", true},
        {"ca", "scat\nbobcat\ncats\ncatcat", "CAT", false},
        {"ca", "ccat\r\ncat\r\n", "CAT", true},
        {"ca", "\fcat\v", "CAT", true},
        {"ca", "cacao ca", "CA", true},
        {"ca", "cacao", "CA", false},
        // White space in the word never spans two tokens.
        {"ca", "ca t\n", "CA T", false},
        {"ca", "ca\tt\n", "CA\tT", false},
    };
    // The cases reuse one folder and mostly one file name, so a lookup must see the newest
    // content: CAT is found in the first "ca" list but not in the third, which holds "Cat" and
    // "cats".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content + " / " + c.word);
        writeList(c.file, c.content);
        EXPECT_EQ(lookUp(c.word), c.found);
    }
}

TEST_F(WordsTest, DiagnosticLines) {
    writeList("ca", "cat\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lookUp("A"));
    EXPECT_TRUE(lookUp("CAT"));
    // The first line comes from the one-letter word, the second from the lookup of CAT, printed in
    // its lowered form.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Word's length must longer than 2\ncat\n");
}

TEST_F(WordsTest, MissingPrefixFileIsQuietlyFalse) {
    FileUtils* files = FileUtils::getInstance();
    files->setPopupNotify(true);
    // The popup list lives in the shared FileUtils and may already hold entries, so the test
    // compares its size before and after.
    size_t popups = files->getMissingFilePopups().size();
    EXPECT_FALSE(lookUp("QX"));
    // The lookup itself turns popups off and leaves them off, although they were on just before.
    EXPECT_FALSE(files->isPopupNotify());
    EXPECT_EQ(files->getMissingFilePopups().size(), popups);
}

TEST_F(WordsTest, NamesThatCouldLeaveTheResourcesAreNotWords) {
    fs::create_directories(folder / "sub");
    writeList("sub/..", "");
    // Two characters are enough for a lookup, as AT shows, so these words get past the length
    // check and are refused for what they contain.
    for (std::string word : {"..", "./", "/E"}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(lookUp(word));
    }
}

TEST(GeneratedWordListTest, CommonWordsAreFoundAndOthersAreNot) {
    AutoreleasePool pool;
    FileUtils* files = FileUtils::getInstance();
    auto saved = files->getSearchPaths();
    files->setSearchPaths({std::string(GLYPHMOOR_RESOURCE_DIR) + "/words"});
    struct Case {
        std::string word;
        bool found;
    };
    const Case cases[] = {{"AT", true},      {"CAT", true},   {"ZOO", true},  {"QUIZ", true},
                          {"LONDON", false}, {"XQZV", false}, {"DONT", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // EXPECT rather than ASSERT, because a fatal failure would return before the search paths
        // are restored below.
        EXPECT_EQ(WordLookup::contains(String::create(c.word)), c.found);
    }
    files->setSearchPaths(saved);
}

TEST(GeneratedWordListTest, EveryFileHoldsOnlyPlainWordsOfItsPrefix) {
    size_t fileCount = 0;
    for (const auto& entry :
         fs::directory_iterator(std::string(GLYPHMOOR_RESOURCE_DIR) + "/words")) {
        std::string name = entry.path().filename().string();
        ASSERT_EQ(name.size(), 2u) << name;
        std::ifstream file(entry.path());
        std::string word;
        size_t words = 0;
        while (file >> word) {
            ++words;
            ASSERT_GE(word.size(), 2u) << name;
            ASSERT_EQ(word.substr(0, 2), name) << word;
            ASSERT_EQ(word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
                << word;
        }
        EXPECT_GT(words, 0u) << name;
        ++fileCount;
    }
    // Two lower-case letters allow 26 * 26 = 676 names. The lower bound keeps an almost empty
    // folder from passing the loop unnoticed.
    EXPECT_GT(fileCount, 300u);
}

TEST(LetterSupplyTest, BoardsAreTwentyFiveLettersOfTheTable) {
    AutoreleasePool pool;
    const std::set<char> table(GameDataCenter::kLetterTable.begin(),
                               GameDataCenter::kLetterTable.end());
    // 100 entries but 22 different letters: the set drops the 78 repeats.
    EXPECT_EQ(GameDataCenter::kLetterTable.size(), 100u);
    EXPECT_EQ(table.size(), 22u);
    std::set<char> seen;
    // 400 boards of 25 give 10,000 letters. If entries are drawn evenly, even a letter with a
    // single entry is missed with a chance of 0.99 to the power 10,000, which is practically zero.
    for (int board = 0; board < 400; ++board) {
        std::string letters = LetterDraw::randomLetters()->getText();
        ASSERT_EQ(letters.size(), 25u);
        for (char c : letters) {
            ASSERT_TRUE(table.count(c)) << c;
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen, table);
}

TEST(LetterSupplyTest, RandomMatchSendsOnlyLettersAndNeutralStates) {
    AutoreleasePool pool;
    GameMatch* match = GameMatch::createRandomMatch();
    std::string text = JSONParser::textOfObject(match->getMatchInfo());
    std::string zeros = "0";
    // Starts from one zero and adds 24, one state for each of the 25 letters.
    for (int i = 1; i < 25; ++i) {
        zeros += ",0";
    }
    // Comparing the whole text also fails on an extra member, such as a match id or players.
    EXPECT_EQ(text, R"({"match_data":{"letters":")" + match->getLetters()->getText() +
                        R"(","letter_stats":[)" + zeros + "]}}");
}

TEST(LetterSupplyTest, UpToLowLowersOnlyAsciiCapitals) {
    // The two bytes are É in UTF-8. They must come through unchanged, since lowering single bytes
    // could break the character.
    EXPECT_EQ(WordLookup::lowerCase("AbZ-\xc3\x89!"), "abz-\xc3\x89!");
}

} // namespace
