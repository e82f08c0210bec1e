#include "server/SqliteStore.h"
#include "server/Schema.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

StoredMatch makeMatch(const std::string& id, std::vector<std::string> players,
                      bool automatic = false) {
    StoredMatch match;
    match.id = id;
    match.letters = "CATSDOGBIRDHENFOXPIGCOWEL";
    match.players = std::move(players);
    match.automatic = automatic;
    return match;
}

class SqliteStoreTest : public testing::Test {
protected:
    void SetUp() override {
        auto opened = SqliteStore::open(dir.file("store.sqlite3"));
        ASSERT_TRUE(opened) << opened.getError();
        store = std::move(*opened);
        for (const char* id : {"u1", "u2", "u3"}) {
            store->insertUser({id, std::string("nick-") + id, "hash"});
        }
    }

    std::string pragma(const char* name) {
        sqlite3_stmt* statement = nullptr;
        std::string sql = std::string("PRAGMA ") + name;
        sqlite3_prepare_v2(store->getHandle(), sql.c_str(), -1, &statement, nullptr);
        std::string value;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return value;
    }

    TempDir dir;
    std::unique_ptr<SqliteStore> store;
};

// An acknowledged turn must survive a power loss: every commit is flushed.
TEST_F(SqliteStoreTest, CommitsAreWriteAheadLoggedAndFlushed) {
    EXPECT_EQ(pragma("journal_mode"), "wal");
    EXPECT_EQ(pragma("synchronous"), "2"); // FULL
    EXPECT_EQ(store->getSchemaVersion(), getCurrentSchemaVersion());
}

TEST_F(SqliteStoreTest, MatchWithTurnsRoundTrips) {
    StoredMatch match = makeMatch("m1", {"u1", "u2"});
    store->insertMatch(match);
    match.states[0] = 1;
    match.turns.push_back({"u1", "CAT", {0, 1, 2}, match.states});
    store->appendTurn(match);
    match.states[3] = 3;
    match.turns.push_back({"u2", "", {}, match.states});
    store->appendTurn(match);
    match.leftBy = "u2";
    match.hidden[1] = true;
    store->updateMatch(match);
    ASSERT_FALSE(store->getRequestFailed());

    std::optional<StoredMatch> loaded = store->findMatch("m1");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->letters, match.letters);
    EXPECT_EQ(loaded->players, match.players);
    EXPECT_EQ(loaded->states, match.states);
    EXPECT_EQ(loaded->leftBy, "u2");
    EXPECT_EQ(loaded->hidden, match.hidden);
    ASSERT_EQ(loaded->turns.size(), 2u);
    EXPECT_EQ(loaded->turns[0].word, "CAT");
    EXPECT_EQ(loaded->turns[0].tiles, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(loaded->turns[1].word, "");
    EXPECT_TRUE(loaded->turns[1].tiles.empty());
    EXPECT_EQ(loaded->turns[1].statesAfter, match.states);
    EXPECT_FALSE(store->findMatch("nope"));
    EXPECT_FALSE(store->getRequestFailed());
}

TEST_F(SqliteStoreTest, ListsVisibleMatchesOldestChangeFirst) {
    StoredMatch a = makeMatch("a", {"u1", "u2"});
    StoredMatch b = makeMatch("b", {"u2", "u1"});
    StoredMatch c = makeMatch("c", {"u1", "u3"});
    StoredMatch d = makeMatch("d", {"u2", "u3"});
    for (StoredMatch* m : {&a, &b, &c, &d}) {
        store->insertMatch(*m);
    }
    store->updateMatch(a); // now the newest change
    c.hidden[0] = true;    // u1 removed it
    store->updateMatch(c);
    EXPECT_EQ(store->listMatches("u1"), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(store->listMatches("u3"), (std::vector<std::string>{"d", "c"}));
}

TEST_F(SqliteStoreTest, WaitingMatchesAreTheOpenOnesOfSomeoneElseOldestFirst) {
    using Ids = std::vector<std::string>;
    StoredMatch own = makeMatch("own", {"u1"}, true);
    StoredMatch invited = makeMatch("invited", {"u2", "u3"});
    StoredMatch left = makeMatch("left", {"u2"}, true);
    left.leftBy = "u2";
    StoredMatch stale = makeMatch("stale", {"u2"}, true);
    stale.created = 500;
    StoredMatch open1 = makeMatch("open1", {"u2"}, true);
    StoredMatch open2 = makeMatch("open2", {"u3"}, true);
    open1.created = open2.created = own.created = 2000;
    for (StoredMatch* m : {&own, &invited, &left, &stale, &open1, &open2}) {
        store->insertMatch(*m);
    }
    EXPECT_EQ(store->findWaitingMatches("u1", 1000, 10), (Ids{"open1", "open2"}));
    EXPECT_EQ(store->findWaitingMatches("u1", 0, 10), (Ids{"stale", "open1", "open2"}));
    EXPECT_EQ(store->findWaitingMatches("u1", 1000, 1), (Ids{"open1"}));
    EXPECT_EQ(store->findWaitingMatches("u2", 1000, 10), (Ids{"own", "open2"}));
    open1.players.push_back("u1");
    store->updateMatch(open1);
    EXPECT_EQ(store->findWaitingMatches("u1", 1000, 10), (Ids{"open2"}));
    EXPECT_EQ(store->findOwnWaitingMatch("u1", 1000), "own");
    EXPECT_EQ(store->findOwnWaitingMatch("u2", 1000), std::nullopt); // stale is too old
    EXPECT_EQ(store->findOwnWaitingMatch("u2", 0), "stale");
}

TEST_F(SqliteStoreTest, PushesWaitPerUserUntilRemovedByThatUser) {
    StoredMatch match = makeMatch("m", {"u1", "u2"});
    store->insertMatch(match);
    int64_t first = store->addPush("u1", "m", "update_match");
    int64_t second = store->addPush("u1", "m", "leave_match");
    int64_t other = store->addPush("u2", "m", "join_match");
    ASSERT_LT(first, second);

    std::vector<StoredPush> pending = store->pendingPushes("u1");
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].kind, "update_match");
    EXPECT_EQ(pending[1].kind, "leave_match");

    store->removePush("u2", first); // not theirs: stays
    EXPECT_EQ(store->pendingPushes("u1").size(), 2u);
    store->removePush("u1", first);
    EXPECT_EQ(store->pendingPushes("u1").size(), 1u);
    store->removePushes("u1", "m");
    EXPECT_TRUE(store->pendingPushes("u1").empty());
    ASSERT_EQ(store->pendingPushes("u2").size(), 1u);
    EXPECT_EQ(store->pendingPushes("u2")[0].id, other);
}

// A refused request is undone alone; the rest of its batch is kept.
TEST_F(SqliteStoreTest, RequestUndoneInsideAKeptBatch) {
    ASSERT_TRUE(store->beginBatch());
    store->beginRequest();
    store->insertUser({"kept", "k", "h"});
    store->endRequest(true);
    store->beginRequest();
    store->insertUser({"undone", "u", "h"});
    store->endRequest(false);
    ASSERT_TRUE(store->commitBatch());
    EXPECT_TRUE(store->findUser("kept"));
    EXPECT_FALSE(store->findUser("undone"));
}

// Records the store keeps in memory follow the database through undone
// requests and failed batches.
TEST_F(SqliteStoreTest, UndoneWritesAreNotRemembered) {
    StoredMatch match = makeMatch("m", {"u1", "u2"});
    store->insertMatch(match);
    ASSERT_TRUE(store->findMatch("m")); // now remembered

    ASSERT_TRUE(store->beginBatch());
    store->beginRequest();
    match.states[0] = 1;
    match.turns.push_back({"u1", "CAT", {0, 1, 2}, match.states});
    store->appendTurn(match);
    store->setNickname("u1", "renamed");
    EXPECT_EQ(store->findMatch("m")->turns.size(), 1u);
    store->endRequest(false);
    EXPECT_TRUE(store->findMatch("m")->turns.empty());
    EXPECT_EQ(store->findUser("u1")->nickname, "nick-u1");

    store->beginRequest();
    StoredMatch added = makeMatch("added", {"u3"});
    store->insertMatch(added);
    store->setNickname("u2", "kept until the batch fails");
    store->endRequest(true);
    EXPECT_TRUE(store->findMatch("added"));
    store->rollbackBatch();
    EXPECT_FALSE(store->findMatch("added"));
    EXPECT_EQ(store->findUser("u2")->nickname, "nick-u2");
    EXPECT_FALSE(store->getRequestFailed());
}

TEST_F(SqliteStoreTest, FailedStepMarksTheRequest) {
    store->beginRequest();
    store->insertUser({"u1", "again", "h"}); // the id exists
    EXPECT_TRUE(store->getRequestFailed());
    store->endRequest(true);
    store->beginRequest();
    EXPECT_FALSE(store->getRequestFailed());
    store->endRequest(true);
    EXPECT_EQ(store->findUser("u1")->nickname, "nick-u1");
}

TEST(SqliteStoreUpgradeTest, DatabaseOfTheFirstLayoutOpensAndUpgrades) {
    TempDir dir;
    std::string path = dir.file("old.sqlite3");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_TRUE(upgradeSchema(db, 1));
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
    EXPECT_GT(match->changed, 7);
}

TEST(SqliteStoreUpgradeTest, RefusesALayoutFromANewerServer) {
    TempDir dir;
    std::string path = dir.file("new.sqlite3");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_TRUE(upgradeSchema(db));
        sqlite3_exec(db, "INSERT INTO schema_version VALUES (99)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    auto opened = SqliteStore::open(path);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.getError().find("newer"), std::string::npos) << opened.getError();
}

} // namespace
