#include "server/SqliteStore.h"
#include "server/Schema.h"

#include "StoreContract.h"
#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class SqliteBackend {
public:
    // SQLite runs inside the test process and needs no server, so there is never a reason to skip.
    std::optional<std::string> getSkipReason() const { return std::nullopt; }
    // The name can be the same each time, because GoogleTest makes a new fixture for each test,
    // and with it a new backend and directory.
    Expected<std::string> makeLocation() { return dir.file("store.sqlite3"); }

private:
    TempDir dir;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, StoreContractTest, SqliteBackend);

class SqliteStoreTest : public testing::Test {
protected:
    void SetUp() override {
        auto opened = SqliteStore::open(dir.file("store.sqlite3"));
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use `store` without checking it.
        ASSERT_TRUE(opened) << opened.getError();
        store = std::move(*opened);
    }

    std::string pragma(const char* name) {
        sqlite3_stmt* statement = nullptr;
        std::string sql = std::string("PRAGMA ") + name;
        sqlite3_prepare_v2(store->getHandle(), sql.c_str(), -1, &statement, nullptr);
        std::string value;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // Copied at once, since SQLite's text pointer is no longer valid after the statement
            // is finalized.
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return value;
    }

    TempDir dir;
    // Declared after `dir` so that it is destroyed first and the database is closed while its
    // directory object still exists.
    std::unique_ptr<SqliteStore> store;
};

// An acknowledged turn must survive a power loss: every commit is flushed.
TEST_F(SqliteStoreTest, CommitsAreWriteAheadLoggedAndFlushed) {
    EXPECT_EQ(pragma("journal_mode"), "wal");
    EXPECT_EQ(pragma("synchronous"), "2"); // FULL
    EXPECT_EQ(store->getSchemaVersion(), getCurrentSchemaVersion());
}

// The server is the file's only user: another program cannot open it while
// the store holds it, and reads the backup the store writes instead.
TEST_F(SqliteStoreTest, TheFileIsHeldAloneAndBackedUpOnRequest) {
    // The user has to be committed before backUp is called, as the backup is expected to hold
    // exactly this one.
    ASSERT_TRUE(store->beginBatch());
    store->beginRequest();
    store->insertUser({"u1", "Ann", "hash"});
    store->endRequest(true);
    ASSERT_TRUE(store->commitBatch());

    // Gives -1 when the file cannot be read, which keeps a locked database apart from an empty
    // table, whose count is 0. The busy timeout bounds the wait for a lock at about 100 ms.
    auto countUsers = [](const std::string& path) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_busy_timeout(db, 100);
        sqlite3_stmt* statement = nullptr;
        int count = -1;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM users", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            count = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    };
    EXPECT_EQ(countUsers(dir.file("store.sqlite3")), -1) << "another program read the file";
    Expected<std::string> written = store->backUp();
    ASSERT_TRUE(written) << written.getError();
    EXPECT_EQ(*written, dir.file("store.sqlite3.backup"));
    EXPECT_EQ(countUsers(*written), 1);
    EXPECT_FALSE(std::filesystem::exists(*written + ".partial"));
}

// Opening reads the last change order; on a large store that must not read
// every match.
TEST_F(SqliteStoreTest, LastChangeOrderIsReadFromAnIndex) {
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(store->getHandle(),
                                 "EXPLAIN QUERY PLAN SELECT COALESCE(MAX(changed), 0) FROM matches",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    std::string plan;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Column 3 of EXPLAIN QUERY PLAN is the readable detail. It names the index when one is
        // used, while a plain table scan reads like "SCAN matches" and would fail the check below.
        plan += reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
    }
    sqlite3_finalize(statement);
    EXPECT_NE(plan.find("INDEX"), std::string::npos) << plan;
}

TEST(SqliteStoreUpgradeTest, DatabaseOfTheFirstLayoutOpensAndUpgrades) {
    TempDir dir;
    std::string path = dir.file("old.sqlite3");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The second argument stops the upgrade at layout 1; without it, as in the next test, the
        // schema goes to the current layout.
        ASSERT_TRUE(upgradeSchema(db, 1));
        // The 7 in the match row is its change order, which the last check of this test compares
        // against.
        const char* rows =
            "INSERT INTO users VALUES ('u1', 'Ann', 'h1', 0), ('u2', 'Bob', 'h2', 0);"
            "INSERT INTO matches VALUES ('m1', 'CATSDOGBIRDHENFOXPIGCOWEL', "
            "'1110000000000000000000000', 'u1', 'u2', 0, NULL, 0, 0, 7, 0);"
            "INSERT INTO turns VALUES ('m1', 1, 'u1', 'CAT', '0,1,2', "
            "'1110000000000000000000000');";
        ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    auto opened = SqliteStore::open(path);
    ASSERT_TRUE(opened) << opened.getError();
    SqliteStore& store = **opened;
    EXPECT_EQ(store.getSchemaVersion(), getCurrentSchemaVersion());
    EXPECT_EQ(store.findUser("u2")->nickname, "Bob");
    std::optional<StoredMatch> match = store.findMatch("m1");
    ASSERT_TRUE(match);
    ASSERT_EQ(match->turns.size(), 1u);
    EXPECT_EQ(match->turns[0].word, "CAT");
    // What the later layouts added works on the old data.
    EXPECT_GT(store.addPush("u2", "m1", "update_match"), 0);
    EXPECT_EQ(store.pendingPushes("u2").size(), 1u);
    // New changes are ordered after the old ones.
    store.updateMatch(*match);
    // updateMatch writes the new change order into the object it is given, so it can be checked
    // without loading the match again.
    EXPECT_GT(match->changed, 7);
}

TEST(SqliteStoreUpgradeTest, RefusesALayoutFromANewerServer) {
    TempDir dir;
    std::string path = dir.file("new.sqlite3");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_TRUE(upgradeSchema(db));
        // The full upgrade above creates the version table; this row then claims a layout beyond
        // the current one.
        sqlite3_exec(db, "INSERT INTO schema_version VALUES (99)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    auto opened = SqliteStore::open(path);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.getError().find("newer"), std::string::npos) << opened.getError();
}

} // namespace
