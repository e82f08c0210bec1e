/*
 * Checks how FileUtils turns a name into a file: which search folder wins, which names are
 * refused, and what is recorded when nothing is found. Two temporary folders form the search path,
 * and both hold a shared.txt with different text, so the content read shows which folder answered.
 * The singleton is reset around each test by the base fixture, which lets tests change paths and
 * switches freely.
 */
#include "EngineTestSupport.h"

#include "engine/FileUtils.h"

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::literals;

class FileUtilsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        first.write("shared.txt", "from first");
        first.write("words/ab", "abbey\nabbot\n");
        second.write("shared.txt", "from second");
        second.write("only-second.txt", "second");
        second.write("folder.txt/inner", "a folder named like a file");
        // One path ends in a slash and the other does not; both must give full paths with a single
        // slash before the name.
        files()->setSearchPaths({first.path, second.path + "/"});
    }
    static FileUtils* files() { return FileUtils::getInstance(); }

    TemporaryFolder first, second;
};

TEST_F(FileUtilsTest, FirstSearchPathThatHasTheFileWins) {
    EXPECT_EQ(files()->fullPathForFilename("shared.txt"), first.file("shared.txt"));
    EXPECT_EQ(files()->fullPathForFilename("only-second.txt"), second.file("only-second.txt"));
    EXPECT_EQ(files()->getStringFromFile("shared.txt"), "from first");
    EXPECT_EQ(files()->getStringFromFile("words/ab"), "abbey\nabbot\n");
    EXPECT_EQ(files()->fullPathForFilename("folder.txt"), "") << "folders are not files";
}

// Resolving and reading in one step finds what the two steps find, and
// reuses the caller's storage without keeping anything of its old content.
TEST_F(FileUtilsTest, ReadingByNameFindsTheFileTheResolverFinds) {
    struct Case {
        const char* name;
        bool found;
        const char* content;
    };
    // Longer than any of the files, so old content that was not cleared would show. The string is
    // reused from case to case, and a failed read must leave it empty.
    std::string content = std::string(100, '#');
    for (const Case& c :
         {Case{"shared.txt", true, "from first"}, Case{"only-second.txt", true, "second"},
          Case{"words/ab", true, "abbey\nabbot\n"}, Case{"folder.txt", false, ""},
          Case{"missing.txt", false, ""}, Case{"../shared.txt", false, ""}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files()->readFileNamed(c.name, content), c.found);
        EXPECT_EQ(content, c.content);
        EXPECT_EQ(!files()->fullPathForFilename(c.name).empty(), c.found);
    }
    // Looking for a missing file this way is not recorded, unlike getStringFromFile, even though
    // the popup switch is on.
    EXPECT_TRUE(files()->getMissingFilePopups().empty());
}

// A FIFO named like a file is not a file: the read passes over it to the next
// folder instead of waiting for a writer that never comes.
TEST_F(FileUtilsTest, AFifoNamedLikeAFileIsPassedOverWithoutWaiting) {
    std::filesystem::create_directories(first.file("words"));
    ASSERT_EQ(mkfifo(first.file("words/cd").c_str(), 0600), 0);
    second.write("words/cd", "cedar\n");
    // Opening a FIFO for reading blocks until a writer comes, so the read gets its own thread and
    // the test can give up on it after 10 s.
    auto read = std::async(std::launch::async, [] {
        std::string content;
        bool found = FileUtils::getInstance()->readFileNamed("words/cd", content);
        return std::make_pair(found, content);
    });
    if (read.wait_for(10s) != std::future_status::ready) {
        // Let the stuck read go, so the test ends with a failure.
        int writer = open(first.file("words/cd").c_str(), O_WRONLY | O_NONBLOCK);
        ADD_FAILURE() << "the read waited on the FIFO";
        read.wait();
        close(writer);
        return;
    }
    EXPECT_EQ(read.get(), std::make_pair(true, "cedar\n"s));
    std::string content;
    // Given the full path there is no next folder to turn to, so the FIFO itself must be refused,
    // again without waiting.
    EXPECT_FALSE(FileUtils::readFile(first.file("words/cd"), content));
}

TEST_F(FileUtilsTest, NamesThatCouldLeaveTheSearchPathsAreRefused) {
    // Each would name a real file if it were followed.
    first.write("inner/x.txt", "x");
    // Both folders lie in the same temporary directory, so the name with "../" climbs out of the
    // first and into the second. The last name has a NUL inside, kept by the sv literal; a C file
    // call would stop there and open shared.txt.
    const std::string cases[] = {
        "",
        first.file("shared.txt"),
        "../" + std::filesystem::path(second.path).filename().string() + "/only-second.txt",
        "inner/../shared.txt",
        "..",
        "inner/..",
        std::string("shared.txt\0.png"sv),
    };
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FileUtils::isAcceptableName(name));
        EXPECT_EQ(files()->fullPathForFilename(name), "");
    }
    EXPECT_TRUE(FileUtils::isAcceptableName("inner/x.txt"));
    // Two dots are refused as a whole path component, not as the start of a longer name.
    EXPECT_TRUE(FileUtils::isAcceptableName("..hidden/x"));
}

TEST_F(FileUtilsTest, MissingFilesAreRecordedOnlyWhileThePopupSwitchIsOn) {
    EXPECT_TRUE(files()->isPopupNotify());
    EXPECT_EQ(files()->getStringFromFile("missing-a.png"), "");
    files()->setPopupNotify(false);
    EXPECT_EQ(files()->getStringFromFile("missing-b.png"), "");
    EXPECT_EQ(files()->getStringFromFile("shared.txt"), "from first");
    // missing-b.png was asked for with the switch off, and switching off did not clear the earlier
    // entry.
    EXPECT_EQ(files()->getMissingFilePopups(), std::vector<std::string>{"missing-a.png"});
}

TEST_F(FileUtilsTest, EmptyFileIsNotAMissingFile) {
    first.write("empty.txt", "");
    EXPECT_EQ(files()->getStringFromFile("empty.txt"), "");
    // A missing file also reads as "", so this list is what tells the two apart.
    EXPECT_TRUE(files()->getMissingFilePopups().empty());
}

TEST_F(FileUtilsTest, EnvironmentFolderOrTheFallbackIsAddedAfterThePaths) {
    struct Case {
        const char* value; // null: unset
        std::vector<std::string> added;
    };
    const char* kVariable = "ENGINE_TEST_RESOURCES";
    // A variable that is set but empty adds no folder at all, not even the fallback, which is used
    // only when the variable is unset.
    for (const Case& c :
         {Case{nullptr, {"/fallback"}}, Case{"/from/env", {"/from/env"}}, Case{"", {}}}) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        c.value ? setenv(kVariable, c.value, 1) : unsetenv(kVariable);
        // Replaces the whole list, so the folder added by the previous case is gone.
        files()->setSearchPaths({first.path});
        files()->addSearchPathFromEnvironment(kVariable, "/fallback");
        std::vector<std::string> expected{first.path};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(files()->getSearchPaths(), expected);
    }
    // The environment belongs to the process, so a value left here would be seen by later tests.
    unsetenv(kVariable);
}

} // namespace
