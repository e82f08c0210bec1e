// The word-list tool run as the build runs it, on folders that hold other
// things than its own lists.

#include "RunQuietly.h"
#include "ToolFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Returns a set because a directory is listed in no fixed order. Hidden files are included,
// subfolders are not entered.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Gives each test a temporary folder of its own with a word source in it, and deletes the whole
// folder afterwards.
class WordListsToolTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "glyphmoor-words-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so the pattern holds the real folder
        // name from here on.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        source = root / "source.txt";
        // Five words are expected to survive: "Canada" with its capital, the single letter "d" and
        // "café" are left out. "dog" comes before "do" so that sorting shows in the result.
        writeFile(source, "cat\ncats\nCanada\ndog\ndo\nd\ncafé\ndoge\n");
    }
    void TearDown() override { fs::remove_all(root); }

    // The tool's exit status.
    int run(const fs::path& out) {
        return runQuietly({WORDLISTS_TOOL, source.string(), out.string()});
    }

    fs::path root;
    fs::path source;
};

TEST_F(WordListsToolTest, WritesOneSortedListPerPrefixIntoANewFolder) {
    // Neither of the two folder levels exists yet; the tool has to create both.
    fs::path out = root / "new" / "words";
    ASSERT_EQ(run(out), 0);
    EXPECT_EQ(namesIn(out), (std::set<std::string>{"ca", "do"}));
    EXPECT_EQ(readFile(out / "ca"), "cat\ncats\n");
    EXPECT_EQ(readFile(out / "do"), "do\ndog\ndoge\n");
}

TEST_F(WordListsToolTest, ReplacesItsOwnListsOfAnEarlierRunAndDropsStaleOnes) {
    fs::path out = root / "words";
    fs::create_directories(out);
    writeFile(out / "ca", "old\n");
    writeFile(out / "zy", "zygote\n");    // a prefix the source no longer has
    // A list name with .tmp added counts as the tool's own leftover, so it is removed rather than
    // being a reason to refuse.
    writeFile(out / "do.tmp", "half of"); // an interrupted run
    ASSERT_EQ(run(out), 0);
    EXPECT_EQ(namesIn(out), (std::set<std::string>{"ca", "do"}));
    EXPECT_EQ(readFile(out / "ca"), "cat\ncats\n");
}

// Anything in the folder that is not one of its lists: the tool refuses and
// the folder stays exactly as it was.
TEST_F(WordListsToolTest, RefusesAFolderHoldingAnythingElseAndTouchesNothing) {
    struct Case {
        const char* name;
        void (*prepare)(const fs::path& out);
    };
    // "ab" and "cb" are valid list names, so the name alone must not decide: a folder or a link
    // under such a name is still foreign.
    const Case cases[] = {
        {"a file of the user's", [](const fs::path& out) { writeFile(out / "notes.txt", "mine"); }},
        {"a folder named like a list",
         [](const fs::path& out) { fs::create_directory(out / "ab"); }},
        {"a link named like a list",
         [](const fs::path& out) { fs::create_symlink(out / "ca", out / "cb"); }},
        {"a hidden file", [](const fs::path& out) { writeFile(out / ".keep", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path out = root / "out";
        // The cases share one path; a stray entry left from the case before would cause the
        // refusal by itself.
        fs::remove_all(out);
        fs::create_directories(out);
        // A genuine old list beside the foreign entry. The source would turn it into "cat" and
        // "cats", so the old text afterwards proves that nothing was written before the refusal.
        writeFile(out / "ca", "old\n");
        c.prepare(out);
        std::set<std::string> before = namesIn(out);
        EXPECT_EQ(run(out), 1);
        EXPECT_EQ(namesIn(out), before);
        EXPECT_EQ(readFile(out / "ca"), "old\n");
    }
}

TEST_F(WordListsToolTest, RefusesAFileAsTheFolderAndASourceWithoutWords) {
    writeFile(root / "plain", "mine");
    // The target exists as a plain file, which must be refused with status 1 and keep its content.
    EXPECT_EQ(run(root / "plain"), 1);
    EXPECT_EQ(readFile(root / "plain"), "mine");

    // Nothing in this line counts as a word, so there would be no list to write.
    writeFile(source, "A B c\n");
    fs::path out = root / "words";
    EXPECT_EQ(run(out), 1);
    // The refusal must leave no empty folder behind.
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
