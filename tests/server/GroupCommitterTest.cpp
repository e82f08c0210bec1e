/*
 * Runs the group committer over real SQLite stores, with recording peers in place of connections,
 * and checks batching, reply order, pushes, failures and health. The fixture puts a store with
 * switchable faults under the handler and the committer, so a test can break it and mend it while
 * the committer runs. A test typically enqueues requests, waits until a peer's running total of
 * finished requests is reached, then reads what that peer received. The lanes test builds its own
 * committer over two separate stores.
 */
#include "server/GroupCommitter.h"
#include "server/KeyHash.h"
#include "server/SqliteStore.h"

#include "ClientRequests.h"
#include "MillisUntil.h"
#include "RecordingPeer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

namespace {

using client::parse;

// The SQLite store, with commits that fail on demand (as on a full disk).
class FlakyStore : public Store {
public:
    // Takes over the real store. Only beginBatch, commitBatch and isCommitOutcomeUnknown look at
    // the flags; the other calls pass straight through, so a test can still read the store during
    // a fault.
    explicit FlakyStore(std::unique_ptr<SqliteStore> inner) : inner(std::move(inner)) {}

    // The flags are atomic because tests flip them while the committer is using the store.
    std::atomic<bool> failCommits{false};
    std::atomic<bool> failBegins{false};
    std::atomic<bool> hangBegins{false};     // as a frozen database would
    std::atomic<bool> unknownCommits{false}; // the link broke during COMMIT, for good

    // A hang is checked before a failure, and a blocked call goes on within about 5 ms of the flag
    // being cleared. A failed begin never reaches the inner store, so no batch is opened there.
    Outcome beginBatch() override {
        while (hangBegins) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return failBegins ? Outcome::failure("database away") : inner->beginBatch();
    }
    // The two faults differ in what is stored: an unknown commit really is passed to the inner
    // store and then reported as failed, while a failed one never reaches it, leaving the batch
    // for rollbackBatch.
    Outcome commitBatch() override {
        if (unknownCommits) {
            // Whether it was made, the server cannot tell.
            (void)inner->commitBatch();
            return Outcome::failure("the commit's outcome is unknown");
        }
        return failCommits ? Outcome::failure("disk full") : inner->commitBatch();
    }
    // Reports the flag as it is now, not what happened to an earlier commit, so the flag must stay
    // set until the committer has finished asking.
    bool isCommitOutcomeUnknown() const override { return unknownCommits; }
    void rollbackBatch() override { inner->rollbackBatch(); }
    void beginRequest() override { inner->beginRequest(); }
    void endRequest(bool keep) override { inner->endRequest(keep); }
    bool getRequestFailed() const override { return inner->getRequestFailed(); }
    std::optional<StoredUser> findUser(const std::string& id) override {
        return inner->findUser(id);
    }
    void insertUser(const StoredUser& user) override { inner->insertUser(user); }
    void setNickname(const std::string& id, const std::string& nickname) override {
        inner->setNickname(id, nickname);
    }
    std::optional<StoredMatch> findMatch(const std::string& id) override {
        return inner->findMatch(id);
    }
    std::vector<std::string> findWaitingMatches(const std::string& userId, int64_t createdSince,
                                                size_t limit) override {
        return inner->findWaitingMatches(userId, createdSince, limit);
    }
    std::vector<std::string> listMatches(const std::string& userId) override {
        return inner->listMatches(userId);
    }
    std::vector<std::string> findDueMatches(int64_t now, size_t limit) override {
        return inner->findDueMatches(now, limit);
    }
    void insertMatch(StoredMatch& match) override { inner->insertMatch(match); }
    void updateMatch(StoredMatch& match) override { inner->updateMatch(match); }
    void appendTurn(StoredMatch& match) override { inner->appendTurn(match); }
    int64_t addPush(const std::string& userId, const std::string& matchId,
                    const std::string& kind) override {
        return inner->addPush(userId, matchId, kind);
    }
    std::vector<StoredPush> pendingPushes(const std::string& userId) override {
        return inner->pendingPushes(userId);
    }
    void removePush(const std::string& userId, int64_t pushId) override {
        inner->removePush(userId, pushId);
    }
    void removePushes(const std::string& userId, const std::string& matchId) override {
        inner->removePushes(userId, matchId);
    }

private:
    std::unique_ptr<SqliteStore> inner;
};

class GroupCommitterTest : public testing::Test {
protected:
    // Members are built in declaration order: the directory before the database in it, and the
    // store, handler and registry before the committer that is given them. Destruction runs the
    // other way, so the committer goes first.
    GroupCommitterTest()
        : store(std::move(*SqliteStore::open(dir.file("db.sqlite3")))),
          words(WordList::fromWords({"cats", "dog"})), handler(store, words),
          committer(store, handler, registry) {}

    // `requestsSoFar` is how many of this peer's requests have already finished, since
    // waitForFinished takes a running total: after one earlier request pass 1, and it waits for 2.
    // The committer must be started, and the id is read from the newest message received.
    std::string login(const std::shared_ptr<RecordingPeer>& peer, const std::string& name,
                      int requestsSoFar) {
        committer.enqueue(peer, client::loginNew(2, name));
        EXPECT_TRUE(peer->waitForFinished(requestsSoFar + 1));
        return parse(peer->getReceived().back())["user"]["user_id"].GetString();
    }

    TempDir dir;
    FlakyStore store;
    WordList words;
    MessageHandler handler;
    PeerRegistry registry;
    GroupCommitter committer;
    std::shared_ptr<RecordingPeer> ann = std::make_shared<RecordingPeer>(hashDeviceKey("a"));
    std::shared_ptr<RecordingPeer> bob = std::make_shared<RecordingPeer>(hashDeviceKey("b"));
};

// Requests waiting together share one commit, and each connection gets its
// replies in the order it asked.
TEST_F(GroupCommitterTest, RequestsQueuedTogetherShareOneCommit) {
    // All 100 requests are queued before start(), so the first batch finds them all waiting.
    // Started earlier, the committer could split them over several batches.
    for (int i = 0; i < 50; ++i) {
        committer.enqueue(ann, client::loginNew(100 + i, "Ann"));
        committer.enqueue(bob, client::loginNew(200 + i, "Bob"));
    }
    committer.start();
    ASSERT_TRUE(ann->waitForFinished(50));
    ASSERT_TRUE(bob->waitForFinished(50));
    committer.stop();
    EXPECT_EQ(committer.getBatchCount(), 1u);
    EXPECT_EQ(committer.getRequestCount(), 100u);
    std::vector<std::string> replies = ann->getReceived();
    ASSERT_EQ(replies.size(), 50u);
    // Replies must match the order of asking: the seventh, at i = 6, carries msg_id 106.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(parse(replies[i])["msg_id"].GetInt(), 100 + i);
    }
}

TEST_F(GroupCommitterTest, PushReachesTheLoggedInOpponent) {
    committer.start();
    std::string annId = login(ann, "Ann", 0);
    std::string bobId = login(bob, "Bob", 0);
    committer.enqueue(ann, client::createWith(3, annId, bobId, "CATSDOGBIRDHENFOXPIGCOWEL"));
    ASSERT_TRUE(ann->waitForFinished(2));
    ASSERT_TRUE(bob->waitForFinished(1));
    // A push is not a finished request, so waitForFinished cannot wait for it. This polls for up
    // to 100 times 5 ms, about half a second; message 0 is Bob's login reply and message 1 the
    // push.
    for (int i = 0; i < 100 && bob->getReceived().size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(bob->getReceived().size(), 2u);
    EXPECT_STREQ(parse(bob->getReceived()[1])["type"].GetString(), "invited_match");
}

// When the commit fails nothing was stored, so nothing may be acknowledged
// and nobody told.
TEST_F(GroupCommitterTest, FailedCommitAcknowledgesNothing) {
    committer.start();
    std::string annId = login(ann, "Ann", 0);
    std::string bobId = login(bob, "Bob", 0);
    // Set only after both logins, so the users are stored and the create fails for no other reason
    // than the commit.
    store.failCommits = true;
    committer.enqueue(ann, client::createWith(3, annId, bobId, "CATSDOGBIRDHENFOXPIGCOWEL"));
    // This request is refused whatever the store does, so its reply does not depend on the commit
    // and must come through unchanged.
    committer.enqueue(ann, client::getMatches(4, "nobody"));
    ASSERT_TRUE(ann->waitForFinished(3));
    std::vector<std::string> replies = ann->getReceived();
    ASSERT_EQ(replies.size(), 3u);
    rapidjson::Document created = parse(replies[1]);
    EXPECT_STREQ(created["status"].GetString(), "error");
    EXPECT_EQ(created["msg_id"].GetInt(), 3);
    EXPECT_FALSE(created.HasMember("match"));
    // A refusal is still the true answer.
    EXPECT_STREQ(parse(replies[2])["msg"].GetString(), "Unknown user");
    // Stopped before Bob is checked, so that a late push could not slip past; his single message
    // is the login reply.
    committer.stop();
    EXPECT_EQ(bob->getReceived().size(), 1u);

    store.failCommits = false;
    EXPECT_TRUE(store.listMatches(annId).empty());
}

// A turn that may have been stored is never answered as failed: it goes
// unanswered, and the client sends it again.
TEST_F(GroupCommitterTest, ABatchOfUnknownOutcomeIsNotAnsweredAsFailed) {
    committer.start();
    std::string annId = login(ann, "Ann", 0);
    std::string bobId = login(bob, "Bob", 0);
    store.unknownCommits = true;
    committer.enqueue(ann, client::createWith(3, annId, bobId, "CATSDOGBIRDHENFOXPIGCOWEL"));
    // A request left without a reply still counts as finished: the total reaches 2 although Ann
    // receives only her login reply.
    ASSERT_TRUE(ann->waitForFinished(2));
    // The committer stops before the flag is cleared, because the store answers
    // isCommitOutcomeUnknown from the flag and clearing it early could make the failure look like
    // a known one.
    committer.stop();
    store.unknownCommits = false;
    EXPECT_EQ(ann->getReceived().size(), 1u) << ann->getReceived().back();
    EXPECT_EQ(bob->getReceived().size(), 1u);
}

// What the health check reports follows whether batches can begin.
TEST_F(GroupCommitterTest, StoreThatCannotBeginIsReportedUnreachableUntilItCan) {
    committer.start();
    store.failBegins = true;
    committer.enqueue(ann, client::loginNew(2, "Ann"));
    ASSERT_TRUE(ann->waitForFinished(1));
    EXPECT_STREQ(parse(ann->getReceived()[0])["status"].GetString(), "error");
    EXPECT_FALSE(committer.canCommitNow());
    store.failBegins = false;
    // The failed login above counted as finished, hence the 1. This one needs a batch that begins
    // and commits, after which the store must be reported reachable.
    login(ann, "Ann", 1);
    EXPECT_TRUE(committer.canCommitNow());
}

// Health is whether a turn could be committed now: a failing commit or a
// store that stops answering takes it down within two seconds, and it comes
// back within a second of the fault's end with no request arriving meanwhile.
TEST_F(GroupCommitterTest, HealthFollowsWhetherCommitsCanBeMadeNow) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop switch a different flag of the same store for each
        // case.
        std::atomic<bool> FlakyStore::*fault;
        bool withRequest; // the fault shows on a request, not only on a probe
    };
    const Case cases[] = {
        {"commits fail", &FlakyStore::failCommits, true},
        {"commits fail while idle", &FlakyStore::failCommits, false},
        {"batches cannot begin", &FlakyStore::failBegins, false},
        {"the store stops answering", &FlakyStore::hangBegins, false},
    };
    committer.start();
    login(ann, "Ann", 0);
    // Ann's requests so far, starting with the login above. Only cases with a request raise it, so
    // the first case waits for 2 and the others send nothing.
    int asked = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(committer.canCommitNow());
        store.*c.fault = true;
        if (c.withRequest) {
            committer.enqueue(ann, client::loginNew(2, "Ann"));
            ASSERT_TRUE(ann->waitForFinished(++asked));
        }
        // A negative result means the condition never came true. Waiting 3000 ms, longer than the
        // 2000 ms allowed, tells a slow change from none at all.
        double down =
            millisUntil([&] { return !committer.canCommitNow(); }, std::chrono::milliseconds(3000));
        EXPECT_GE(down, 0) << "still healthy";
        EXPECT_LT(down, 2000);
        // The checks above are EXPECTs, so this line is reached even when they fail. Leaving early
        // with hangBegins set would keep beginBatch looping while the fixture is torn down.
        store.*c.fault = false;
        double up =
            millisUntil([&] { return committer.canCommitNow(); }, std::chrono::milliseconds(3000));
        EXPECT_GE(up, 0) << "never healthy again";
        EXPECT_LT(up, 1000);
    }
}

// With a store per lane, a connection's requests stay on one lane, in order,
// and different connections spread over the lanes.
TEST(GroupCommitterLanesTest, ConnectionsSpreadOverLanesAndEachKeepsItsOrder) {
    // Each ":memory:" connection is a database of its own, so the store in which a user is found
    // shows which lane handled the login.
    std::unique_ptr<SqliteStore> stores[2] = {std::move(*SqliteStore::open(":memory:")),
                                              std::move(*SqliteStore::open(":memory:"))};
    WordList words = WordList::fromWords({"cats"});
    MessageHandler handlers[2] = {MessageHandler(*stores[0], words),
                                  MessageHandler(*stores[1], words)};
    PeerRegistry registry;
    // Each lane pairs a store with the handler built over that same store; crossing them would
    // write outside the lane's own batch.
    GroupCommitter committer({{stores[0].get(), &handlers[0]}, {stores[1].get(), &handlers[1]}},
                             registry);
    std::vector<std::shared_ptr<RecordingPeer>> peers;
    for (int i = 0; i < 32; ++i) {
        std::string key = std::to_string(i);
        key += "-key";
        peers.push_back(std::make_shared<RecordingPeer>(hashDeviceKey(key)));
        for (int m = 0; m < 5; ++m) {
            committer.enqueue(peers.back(), client::loginNew(10 + m, "P"));
        }
    }
    committer.start();
    for (auto& peer : peers) {
        ASSERT_TRUE(peer->waitForFinished(5));
    }
    committer.stop();
    int onLane[2] = {0, 0};
    for (auto& peer : peers) {
        std::vector<std::string> replies = peer->getReceived();
        // Gathers the lanes that hold the users from this peer's five replies. A size of 1 rules
        // out both a split connection and an id found in neither store.
        std::set<int> lanes;
        for (int m = 0; m < 5; ++m) {
            rapidjson::Document reply = parse(replies[m]);
            EXPECT_EQ(reply["msg_id"].GetInt(), 10 + m);
            std::string id = reply["user"]["user_id"].GetString();
            for (int lane = 0; lane < 2; ++lane) {
                if (stores[lane]->findUser(id)) {
                    lanes.insert(lane);
                }
            }
        }
        ASSERT_EQ(lanes.size(), 1u) << "one connection's requests went to two lanes";
        ++onLane[*lanes.begin()];
    }
    // Asks only that both lanes were used by the 32 keys, not that they were used evenly.
    EXPECT_GT(onLane[0], 0);
    EXPECT_GT(onLane[1], 0);
}

// A connection that sends while the server stops must not be kept alive by
// the queue once nothing will answer it.
TEST_F(GroupCommitterTest, RequestsAfterStopAreDroppedAndReleased) {
    committer.start();
    login(ann, "Ann", 0);
    committer.stop();
    committer.enqueue(ann, client::loginNew(3, "Ann"));
    // A count of 1 means the fixture's own pointer is the only one left: neither the queue nor the
    // registry still holds the peer.
    EXPECT_EQ(ann.use_count(), 1);
    EXPECT_EQ(ann->getReceived().size(), 1u);
}

} // namespace
