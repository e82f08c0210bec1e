/*
 * Checks that the key-value store keeps its data through flushes, reloads and failed writes. The
 * store is one object for the whole process, so the fixture points it at a new temporary folder
 * for each test and away again afterwards. Setting the file path loads that file, which the tests
 * use to see what is really on disk. A flush writes a complete new file and renames it over the
 * old one, with one hook just before the rename and another after it, and several tests stop or
 * block it at a chosen step.
 */
#include "EngineTestSupport.h"

#include "engine/UserDefault.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::literals;

// Reads in binary mode so that line ends and control bytes arrive unchanged. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

class UserDefaultTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        store()->setBeforeRenameHook(nullptr);
        // The folders data and glyphmoor need not exist yet; a flush has to make them.
        store()->setFilePath(folder.file("data/glyphmoor/UserDefault.xml"));
    }
    // Runs before the folder member is destroyed, so the path is changed while the folder still
    // exists.
    void TearDown() override {
        store()->setBeforeRenameHook(nullptr);
        // Never leave the singleton pointing into a removed folder.
        store()->setFilePath(folder.file("unused.xml"));
        EngineTest::TearDown();
    }
    static UserDefault* store() { return UserDefault::getInstance(); }

    TemporaryFolder folder;
};

TEST_F(UserDefaultTest, AnyBytesSurviveAFlushAndReload) {
    // The sv literals carry their length, so the zero bytes stay in the strings; built from a
    // plain literal, they would end at the first one.
    const std::pair<std::string, std::string> cases[] = {
        {"kLocalUserInfoKey", R"({"user_id":"u1","user_data":{"nickname":"Ann \"A\""}})"},
        {"newlines", "first\nsecond\r\nthird\n"},
        {"markup", "<entry key=\"x\" value='y'/> & &amp;"},
        {"escapes", "back\\slash \\x41 \\\\x41"},
        {"controls", std::string("nul\0tab\tbell\x07 del\x7f"sv)},
        {"spaces", "  leading and trailing  "},
        {"utf-8", "Zoë naïve 日本 😀"},
        {"invalid utf-8", "\xff\xfe broken \xc3 \xe2\x82"},
        {"empty", ""},
        {std::string("key\nwith\0odd"sv), "value"},
    };
    // All entries go into one file, so a badly escaped one could also spoil its neighbours, which
    // the loop after the reload would show.
    for (const auto& [key, value] : cases) {
        store()->setStringForKey(key, value);
    }
    ASSERT_TRUE(store()->flush());

    // Switching to another path empties the store of the first file's values. What is found after
    // switching back must therefore come from the disk.
    store()->setFilePath(folder.file("other.xml"));
    EXPECT_EQ(store()->getStringForKey("newlines", "missing"), "missing");

    store()->setFilePath(folder.file("data/glyphmoor/UserDefault.xml"));
    // An empty error means the file was read as a whole; the checks below then compare each value
    // byte for byte.
    EXPECT_EQ(store()->getLoadError(), "");
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store()->getStringForKey(key, "missing"), value);
    }
}

TEST_F(UserDefaultTest, DefaultsForMissingKeysAndOverwrites) {
    // A missing key gives the caller's default, or an empty string when none is named.
    EXPECT_EQ(store()->getStringForKey("kLocalOppsInfoKey"), "");
    EXPECT_EQ(store()->getStringForKey("kLocalOppsInfoKey", "[]"), "[]");
    store()->setStringForKey("k", "one");
    store()->setStringForKey("k", "two");
    EXPECT_EQ(store()->getStringForKey("k"), "two");
    store()->removeKey("k");
    EXPECT_EQ(store()->getStringForKey("k", "gone"), "gone");
}

TEST_F(UserDefaultTest, FlushCreatesTheFolderPrivately) {
    store()->setStringForKey("k", "v");
    ASSERT_TRUE(store()->flush());
    // The word struct is needed because a function of the same name hides the type.
    struct stat info {};
    ASSERT_EQ(stat(store()->getFilePath().c_str(), &info), 0);
    // The mask drops the file type bits from the mode. What is left must be read and write for the
    // owner and nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(UserDefaultTest, WriterKilledBeforeTheRenameLeavesTheOldStore) {
    store()->setStringForKey("kLocalUserInfoKey", "old");
    ASSERT_TRUE(store()->flush());
    std::string before = readWhole(store()->getFilePath());

    // The child gets its own copy of the store, so its hook and its new value never reach the
    // parent's memory; only the file is shared.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes a complete new store and dies just before it
        // would replace the old one.
        store()->setBeforeRenameHook([](const std::string&) { _exit(7); });
        store()->setStringForKey("kLocalUserInfoKey", "new");
        store()->flush();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 7) << "the writer did not reach the rename";

    EXPECT_EQ(readWhole(store()->getFilePath()), before);
    // Sets the same path again to load the file anew, so the value checked next is the one on disk
    // and not the one in memory.
    store()->setFilePath(store()->getFilePath());
    EXPECT_EQ(store()->getStringForKey("kLocalUserInfoKey"), "old");
}

TEST_F(UserDefaultTest, FailedFlushReportsAndLeavesNoTemporaryFiles) {
    struct Case {
        const char* name;
        std::string path;
    };
    folder.write("taken/by-a-folder/inside", "the store's name is a folder");
    folder.write("blocker", "a file where a folder should be");
    // In the first case the target is a folder with a file in it, which a rename cannot replace,
    // so the failure comes at the last step. In the second a plain file stands where the folder
    // should be, so nothing can be written at all.
    const Case cases[] = {
        {"rename onto a folder fails", folder.file("taken/by-a-folder")},
        {"folder cannot be made", folder.file("blocker/UserDefault.xml")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        store()->setFilePath(test.path);
        store()->setStringForKey("k", "v");
        EXPECT_FALSE(store()->flush());
    }
    size_t entries = 0;
    // Looks at the folder where the first case's target lies. Anything beside that target would be
    // a temporary file left by the failed flush.
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("taken"))) {
        EXPECT_EQ(entry.path().filename(), "by-a-folder");
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST_F(UserDefaultTest, FlushIntoAReadOnlyFolderKeepsTheOldFile) {
    store()->setStringForKey("k", "old");
    ASSERT_TRUE(store()->flush());
    std::string before = readWhole(store()->getFilePath());
    std::string folderPath = folder.file("data/glyphmoor");
    // Without the write right no new file can be made in the folder, although the old one can
    // still be read.
    ASSERT_EQ(chmod(folderPath.c_str(), 0500), 0);
    // A user such as root may write in spite of the mode, and then the flush would succeed. The
    // rights are given back before the skip, so that the folder can be removed.
    if (access(folderPath.c_str(), W_OK) == 0) {
        chmod(folderPath.c_str(), 0700);
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    store()->setStringForKey("k", "new");
    // An EXPECT and not an ASSERT: a failure here must still reach the next line, which gives the
    // rights back.
    EXPECT_FALSE(store()->flush());
    chmod(folderPath.c_str(), 0700);
    EXPECT_EQ(readWhole(store()->getFilePath()), before);
}

TEST_F(UserDefaultTest, UnreadableStoreIsMovedAsideNotOverwritten) {
    folder.write("broken.xml", "<userDefault><entry key=");
    store()->setFilePath(folder.file("broken.xml"));
    // A file cut off in the middle loads as an empty store with an error text, so callers get
    // their defaults and can go on.
    EXPECT_NE(store()->getLoadError(), "");
    EXPECT_EQ(store()->getStringForKey("k", "none"), "none");
    store()->setStringForKey("k", "v");
    ASSERT_TRUE(store()->flush());
    // After the flush the broken bytes are found under the added suffix, so the new file has not
    // cost the old content.
    EXPECT_EQ(readWhole(folder.file("broken.xml.unreadable")), "<userDefault><entry key=");
}

TEST_F(UserDefaultTest, DefaultPathFollowsTheDataHome) {
    struct Case {
        const char* xdg; // null: unset
        const char* home;
        std::string expected;
    };
    // Only an absolute XDG_DATA_HOME counts. Unset, relative and empty all fall back to
    // .local/share under HOME.
    const Case cases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/glyphmoor/UserDefault.xml"},
        {nullptr, "/home/ann", "/home/ann/.local/share/glyphmoor/UserDefault.xml"},
        {"relative/xdg", "/home/ann", "/home/ann/.local/share/glyphmoor/UserDefault.xml"},
        {"", "/home/ann", "/home/ann/.local/share/glyphmoor/UserDefault.xml"},
    };
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied because setenv and unsetenv may make the pointers from getenv invalid.
    std::string xdgCopy = savedXdg ? savedXdg : "", homeCopy = savedHome ? savedHome : "";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.xdg ? test.xdg : "(unset)");
        if (test.xdg) {
            setenv("XDG_DATA_HOME", test.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        setenv("HOME", test.home, 1);
        EXPECT_EQ(UserDefault::defaultFilePath("glyphmoor"), test.expected);
    }
    // A variable that was unset is unset again and not left empty. The checks in the loop do not
    // end the test, so this is reached even after a mismatch.
    savedXdg ? setenv("XDG_DATA_HOME", xdgCopy.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", homeCopy.c_str(), 1) : unsetenv("HOME");
}

// The browser saves its storage from this hook: it must see the new file,
// and a failed write must not look like one.
TEST_F(UserDefaultTest, TheFlushedHookRunsOnceTheFileIsInPlaceAndNeverOnAFailure) {
    int calls = 0;
    std::string seen;
    // Reads the file inside the hook: finding the new value there shows that the rename was done
    // before the call.
    store()->setFlushedHook([&] {
        ++calls;
        seen = readWhole(store()->getFilePath());
    });
    store()->setStringForKey("k", "written");
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(calls, 1);
    EXPECT_NE(seen.find("written"), std::string::npos);

    folder.write("blocker", "a file where a folder should be");
    store()->setFilePath(folder.file("blocker/UserDefault.xml"));
    store()->setStringForKey("k", "lost");
    EXPECT_FALSE(store()->flush());
    // The count must still be 1, as this flush failed before there was a new file.
    EXPECT_EQ(calls, 1);
    // The hook refers to local variables of this test while the store lives on, so it must be gone
    // before they are.
    store()->setFlushedHook(nullptr);
}

} // namespace
