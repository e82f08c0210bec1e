#include "server/PgStore.h"
#include "server/SchemaSteps.h"

#include "StoreContract.h"
#include "TestPostgres.h"
#include "TestProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class PostgresBackend {
public:
    std::optional<std::string> getSkipReason() const {
        const TestPostgres& server = TestPostgres::get();
        if (server.getAvailability() == TestPostgres::Availability::kNotInstalled) {
            return server.getProblem();
        }
        return std::nullopt;
    }
    Expected<std::string> makeLocation() { return TestPostgres::get().makeLocation(); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Postgres, StoreContractTest, PostgresBackend);

// Two stores on one database stand for two servers.
class PgStoreTest : public testing::Test {
protected:
    void SetUp() override {
        if (std::optional<std::string> reason = PostgresBackend().getSkipReason()) {
            GTEST_SKIP() << *reason;
        }
        Expected<std::string> made = TestPostgres::get().makeLocation();
        ASSERT_TRUE(made) << made.getError();
        location = *made;
        for (std::unique_ptr<PgStore>* store : {&first, &second}) {
            auto opened = PgStore::open(location);
            ASSERT_TRUE(opened) << opened.getError();
            *store = std::move(*opened);
        }
        for (const char* id : {"u1", "u2", "u3"}) {
            first->insertUser({id, std::string("nick-") + id, "hash"});
        }
    }

    std::string location;
    std::unique_ptr<PgStore> first;
    std::unique_ptr<PgStore> second;
};

TEST_F(PgStoreTest, CommitsWaitUntilDurableAndTheLayoutIsCurrent) {
    EXPECT_EQ(*TestPostgres::get().query(location, "SHOW synchronous_commit"), "on");
    EXPECT_EQ(first->getSchemaVersion(), getCurrentSchemaVersion());
    // The second server found the layout made and took no step again.
    EXPECT_EQ(second->getSchemaVersion(), getCurrentSchemaVersion());
    EXPECT_EQ(*TestPostgres::get().query(location, "SELECT count(*) FROM schema_version"),
              std::to_string(getCurrentSchemaVersion()));
}

TEST_F(PgStoreTest, RefusesALayoutFromANewerServer) {
    ASSERT_TRUE(TestPostgres::get().query(location, "INSERT INTO schema_version VALUES (99)"));
    auto opened = PgStore::open(location);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.getError().find("newer"), std::string::npos) << opened.getError();
}

// What one server remembers must not outlive its batch: the other may
// change the match next.
TEST_F(PgStoreTest, NoServerServesAMatchAnotherChanged) {
    StoredMatch match = makeMatch("m", {"u1", "u2"});
    first->insertMatch(match);
    ASSERT_TRUE(first->beginBatch());
    ASSERT_TRUE(first->findMatch("m"));
    ASSERT_TRUE(first->commitBatch());

    std::optional<StoredMatch> there = second->findMatch("m");
    ASSERT_TRUE(there);
    there->states[0] = 1;
    there->turns.push_back({"u1", "CAT", {0, 1, 2}, there->states});
    second->appendTurn(*there);

    ASSERT_TRUE(first->beginBatch());
    std::optional<StoredMatch> again = first->findMatch("m");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->turns.size(), 1u);
    EXPECT_EQ(again->states[0], 1);
    // Change order runs across servers, not per server.
    EXPECT_GT(again->changed, match.changed);
    ASSERT_TRUE(first->commitBatch());
}

// A waiting match one server is joining is passed over by the other, so it
// cannot be joined twice.
TEST_F(PgStoreTest, AWaitingMatchBeingJoinedIsPassedOver) {
    StoredMatch older = makeMatch("older", {"u1"}, true);
    StoredMatch newer = makeMatch("newer", {"u1"}, true);
    first->insertMatch(older);
    first->insertMatch(newer);

    ASSERT_TRUE(first->beginBatch());
    EXPECT_EQ(first->findWaitingMatches("u2", 0, 1), std::vector<std::string>{"older"});
    ASSERT_TRUE(second->beginBatch());
    EXPECT_EQ(second->findWaitingMatches("u3", 0, 1), std::vector<std::string>{"newer"});
    std::optional<StoredMatch> joined = first->findMatch("older");
    joined->players.push_back("u2");
    first->updateMatch(*joined);
    ASSERT_TRUE(first->commitBatch());
    ASSERT_TRUE(second->commitBatch());

    // Once joined it is no longer waiting for anyone.
    EXPECT_EQ(second->findWaitingMatches("u3", 0, 1), std::vector<std::string>{"newer"});
}

// A batch whose statement failed can't commit; the store says so rather
// than report the database's silent rollback as a commit.
TEST_F(PgStoreTest, AFailedBatchIsNotReportedCommitted) {
    ASSERT_TRUE(first->beginBatch());
    first->insertUser({"kept", "k", "h"});
    first->insertUser({"u1", "again", "h"}); // outside any request: the batch fails
    EXPECT_FALSE(first->commitBatch());
    EXPECT_FALSE(second->findUser("kept"));
    // The next batch starts clean.
    ASSERT_TRUE(first->beginBatch());
    first->beginRequest();
    first->insertUser({"later", "l", "h"});
    first->endRequest(true);
    EXPECT_TRUE(first->commitBatch());
    EXPECT_TRUE(second->findUser("later"));
}

// The database restarted or a proxy cut the link: the next batch finds out
// as it begins and runs on a new connection.
TEST_F(PgStoreTest, AStoreComesBackAfterItsConnectionWasCut) {
    ASSERT_TRUE(TestPostgres::get().query(
        location, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> "
                  "pg_backend_pid() AND backend_type = 'client backend'"));
    ASSERT_TRUE(first->beginBatch());
    first->beginRequest();
    EXPECT_EQ(first->findUser("u2")->nickname, "nick-u2");
    EXPECT_FALSE(first->getRequestFailed());
    first->endRequest(true);
    EXPECT_TRUE(first->commitBatch());
}

// When the link breaks while COMMIT is under way the store finds out on a
// new link what the database did, and answers by that alone.
TEST_F(PgStoreTest, ACommitWhoseLinkBreaksIsAnsweredByWhatTheDatabaseDid) {
    struct Case {
        const char* name;
        bool commitReachesTheDatabase;
    };
    const Case cases[] = {{"the COMMIT got through", true}, {"the COMMIT was lost", false}};
    TestProxy proxy(TestPostgres::get().getPort());
    ASSERT_NE(proxy.getPort(), 0);
    auto opened = PgStore::open(TestPostgres::throughPort(location, proxy.getPort()));
    ASSERT_TRUE(opened) << opened.getError();
    PgStore& store = **opened;
    int player = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string id = "p" + std::to_string(player++);
        ASSERT_TRUE(store.beginBatch());
        store.beginRequest();
        store.insertUser({id, "Nick", "hash"});
        store.endRequest(true);
        proxy.cutAfter("COMMIT", c.commitReachesTheDatabase);
        Outcome committed = store.commitBatch();
        EXPECT_TRUE(proxy.hasCut());
        EXPECT_EQ(static_cast<bool>(committed), c.commitReachesTheDatabase)
            << (committed ? "" : committed.getError());
        EXPECT_FALSE(store.isCommitOutcomeUnknown());
        EXPECT_EQ(*TestPostgres::get().query(location,
                                             "SELECT count(*) FROM users WHERE id = '" + id + "'"),
                  c.commitReachesTheDatabase ? "1" : "0");
    }
}

// A database server that froze must not hold a thread that connects to it
// for good: the attempt gives up after a few seconds.
TEST_F(PgStoreTest, ConnectingToAFrozenDatabaseGivesUp) {
    TestPostgres& postgres = TestPostgres::get();
    ASSERT_TRUE(postgres.freeze());
    // Thawed once the attempt is over, or late enough to tell a wait that
    // gives up from one that would not.
    std::atomic<bool> done{false};
    std::thread thaw([&] {
        auto last =
            std::chrono::steady_clock::now() + std::chrono::seconds(PgStore::kConnectSeconds * 3);
        while (!done && std::chrono::steady_clock::now() < last) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        postgres.thaw();
    });
    auto start = std::chrono::steady_clock::now();
    auto opened = PgStore::open(location);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done = true;
    thaw.join();
    EXPECT_FALSE(opened);
    EXPECT_LT(seconds, PgStore::kConnectSeconds * 2);
}

} // namespace
