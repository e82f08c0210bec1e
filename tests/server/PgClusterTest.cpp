// Two real server processes on one PostgreSQL database, the way they run
// behind one address: players on either may meet, play and move over.

#include "ClientRequests.h"
#include "MillisUntil.h"
#include "ServerProcess.h"
#include "TempDir.h"
#include "TestPostgres.h"
#include "TestProxy.h"
#include "TestSocket.h"
#include "TestWords.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <thread>

namespace {

using client::parse;
using client::statesOf;
using client::turnsIn;
using rapidjson::Document;

// A player with one connection to one server.
struct Player {
    // The device key the connection is made with. `id` is empty for a new player until the login
    // reply supplies it, and `socket` is null if the connection failed.
    std::string key;
    std::string id;
    std::unique_ptr<TestSocket> socket;
};

class PgClusterTest : public testing::Test {
protected:
    void SetUp() override {
        const TestPostgres& postgres = TestPostgres::get();
        if (postgres.getAvailability() == TestPostgres::Availability::kNotInstalled) {
            GTEST_SKIP() << postgres.getProblem();
        }
        Expected<std::string> made = TestPostgres::get().makeLocation();
        ASSERT_TRUE(made) << made.getError();
        location = *made;
        std::filesystem::create_directories(dir.file("words"));
        writeTestWords(dir.file("words"));
        if (secondThroughProxy) {
            proxy = std::make_unique<TestProxy>(TestPostgres::get().getPort());
            ASSERT_NE(proxy->getPort(), 0);
        }
        for (int i = 0; i < 2; ++i) {
            std::string reach =
                i == 1 && proxy ? TestPostgres::throughPort(location, proxy->getPort()) : location;
            // All their players come from loopback.
            std::vector<std::string> args{"--db", reach, "--new-account-burst", "1000000"};
            args.insert(args.end(), serverArgs.begin(), serverArgs.end());
            servers[i] =
                std::make_unique<ServerProcess>(dir, "server" + std::to_string(i) + ".log", args);
            ASSERT_NE(servers[i]->getPort(), 0) << "server " << i << " did not start";
        }
    }

    void TearDown() override {
        // The logs lie in the temporary directory, which goes away with the fixture, so a failed
        // test prints them here while they still exist.
        if (HasFailure()) {
            for (int i = 0; i < 2; ++i) {
                std::ifstream log(dir.file("server" + std::to_string(i) + ".log"));
                std::cerr << "server " << i << " said:\n" << log.rdbuf() << "\n";
            }
        }
    }

    // A new player on server `at`, or one coming back with `id` on `key`.
    Player join(int at, const std::string& key, const std::string& id = "") {
        // The caller has to check `socket`, because a failed connection still returns a player.
        Player player{key, id, TestSocket::connect(servers[at]->getPort(), key)};
        EXPECT_TRUE(player.socket);
        if (!player.socket) {
            return player;
        }
        // The id is put into the text here and counted up only in `ask`.
        Document login =
            ask(player, id.empty() ? client::loginNew(nextId, "P") : client::loginAs(nextId, id));
        EXPECT_STREQ(login["status"].GetString(), "ok");
        player.id = login["user"]["user_id"].GetString();
        return player;
    }

    // `text` must have been built with the current `nextId`, since that is the id whose reply is
    // awaited. With `nextId` at 2 the text carries 2, the reply to 2 is awaited and the counter
    // moves on to 3.
    Document ask(Player& player, const std::string& text) {
        return player.socket->request(text, nextId++);
    }

    // The next push to `player`, acknowledged.
    Document takePush(Player& player) {
        // A push can arrive while the socket waits for a reply and is then kept there, so the kept
        // ones are looked at before waiting for a new one.
        std::vector<Document> kept = player.socket->takePushes();
        Document push;
        if (!kept.empty()) {
            EXPECT_EQ(kept.size(), 1u) << "more pushes than one";
            push = std::move(kept[0]);
        } else {
            std::optional<std::string> text = player.socket->receive();
            // When nothing arrives, "null" parses to a document that is no object, which is what
            // the callers test for.
            push = parse(text ? *text : "null");
        }
        if (push.IsObject() && push.HasMember("push_id")) {
            // This uses up an id. A request text built before calling `takePush` would no longer
            // carry the id `ask` waits for.
            ask(player, client::pushResponse(nextId, player.id, push["push_id"].GetString()));
        }
        return push;
    }

    // The mover's next turn on the test board: its words in order.
    std::string nextTurn(const rapidjson::Value& match, const std::string& mover) {
        // The number of turns played is the index of the next word: after three turns it is
        // `kTestBoardWords[3]`. There must be a word left. The text carries `nextId` without
        // counting it up, which is left to `ask` or the caller.
        std::string word = kTestBoardWords[turnsIn(match)];
        std::vector<int> tiles = client::tilesFor(kTestBoard, word, statesOf(match));
        return client::submit(nextId, mover, client::playTurn(match, mover, word, tiles));
    }

    std::string count(const std::string& sql) {
        Expected<std::string> value = TestPostgres::get().query(location, sql);
        EXPECT_TRUE(value) << value.getError();
        // A failed query gives an empty text, which equals none of the expected numbers.
        return value ? *value : "";
    }

    TempDir dir;
    std::string location;
    std::vector<std::string> serverArgs; // besides the database, for both servers
    bool secondThroughProxy = false; // set before SetUp: server 1 reaches the database by `proxy`
    std::unique_ptr<TestProxy> proxy;
    std::unique_ptr<ServerProcess> servers[2];
    // Shared by all players on both servers, so no two requests in a test have the same id unless
    // a test sets it so.
    int nextId = 2;
};

// The cluster with the second server's link to the database through a relay
// the test can break.
class PgLinkFaultTest : public PgClusterTest {
protected:
    PgLinkFaultTest() { secondThroughProxy = true; }
};

// A freeze is always thawed, and a stopped database started again, however
// the test ends: the other tests share it.
class DatabaseFault {
public:
    ~DatabaseFault() {
        TestPostgres& postgres = TestPostgres::get();
        postgres.thaw();
        if (stopped) {
            postgres.restartServer();
        }
    }
    bool stopped = false;
};

TEST_F(PgClusterTest, PlayersOnTwoServersPairAndPlayAWholeMatch) {
    Player ann = join(0, "ann-key");
    Player bob = join(1, "bob-key");
    ASSERT_TRUE(ann.socket && bob.socket);

    Document waiting = ask(ann, client::createAuto(nextId, ann.id, kTestBoard));
    ASSERT_STREQ(waiting["msg"].GetString(), "Match created");
    Document joined = ask(bob, client::createAuto(nextId, bob.id, kTestBoard));
    ASSERT_STREQ(joined["msg"].GetString(), "Joined a match");
    ASSERT_EQ(joined["match"]["match_id"], waiting["match"]["match_id"]);
    // Ann is connected to server 0 and the join happened on server 1, so this push has to cross
    // from one to the other.
    Document push = takePush(ann);
    ASSERT_TRUE(push.IsObject()) << "the join never reached the other server";
    EXPECT_STREQ(push["type"].GetString(), "join_match");

    Document match;
    match.CopyFrom(joined["match"], match.GetAllocator());
    Player* seats[2] = {&ann, &bob};
    for (size_t turn = 0; turn < std::size(kTestBoardWords); ++turn) {
        SCOPED_TRACE(turn);
        Player& mover = *seats[turn % 2];
        Player& other = *seats[1 - turn % 2];
        Document reply = ask(mover, nextTurn(match, mover.id));
        ASSERT_STREQ(reply["msg"].GetString(), "Turn accepted");
        Document update = takePush(other);
        ASSERT_TRUE(update.IsObject()) << "the turn never reached the other server";
        EXPECT_STREQ(update["type"].GetString(), "update_match");
        // The reply comes from the mover's server and the push from the other one. Comparing the
        // whole match shows that both see the same state.
        EXPECT_EQ(update["match"], reply["match"]);
        // The next mover's turn is built on what that player was sent, not on the mover's reply.
        match.CopyFrom(update["match"], match.GetAllocator());
    }
    for (int state : statesOf(match)) {
        EXPECT_NE(state, 0) << "the match did not end";
    }
    // Every push was acknowledged: none is left to send again.
    EXPECT_EQ(count("SELECT count(*) FROM pushes"), "0");
    EXPECT_EQ(count("SELECT count(*) FROM turns"), std::to_string(std::size(kTestBoardWords)));
}

// Two players press "Play Now" on two servers at once while one match
// waits: one joins it, the other waits in a match of their own, which the
// next round's pair then contends for.
TEST_F(PgClusterTest, PlayNowPressedOnTwoServersAtOnceNeverPairsTwice) {
    Player first = join(0, "creator");
    Document created = ask(first, client::createAuto(nextId, first.id, kTestBoard));
    std::string waitingId = created["match"]["match_id"].GetString();
    // Holds the ids of the matches joined so far, so a match joined again in a later round is
    // noticed too.
    std::set<std::string> paired;
    const int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // New players in each round, since the one left waiting by the last round would be refused
        // a second waiting match.
        Player players[2] = {join(0, "a" + std::to_string(round)),
                             join(1, "b" + std::to_string(round))};
        int ids[2];
        // Both requests are sent before either reply is read. Using `ask` would finish the first
        // before the second began, and the servers would never compete.
        for (Player& player : players) {
            ids[&player - players] = nextId;
            player.socket->send(client::createAuto(nextId++, player.id, kTestBoard));
        }
        Document replies[2];
        for (int i = 0; i < 2; ++i) {
            replies[i] = players[i].socket->awaitReply(ids[i]);
            ASSERT_STREQ(replies[i]["status"].GetString(), "ok");
        }
        int joiners = 0;
        std::string next;
        for (Document& reply : replies) {
            const rapidjson::Value& match = reply["match"];
            if (std::string(reply["msg"].GetString()) == "Joined a match") {
                ++joiners;
                EXPECT_EQ(match["match_id"].GetString(), waitingId);
                EXPECT_TRUE(paired.insert(match["match_id"].GetString()).second)
                    << "a match was joined twice";
            } else {
                EXPECT_EQ(match["players"].Size(), 1u);
                next = match["match_id"].GetString();
            }
        }
        // Each round starts with one waiting match and must end with one. With no joiner there
        // would be two waiting, and with two joiners `next` would be empty.
        ASSERT_EQ(joiners, 1) << "the waiting match must be joined exactly once";
        waitingId = next;
    }
    EXPECT_EQ(count("SELECT count(*) FROM matches WHERE player1 IS NULL"), "1");
    // The creator made one match and each round adds the one its loser waits in: 200 + 1 = 201.
    EXPECT_EQ(count("SELECT count(*) FROM matches"), std::to_string(kRounds + 1));
}

// The same turn sent to both servers (a client that moved over before the
// first reply came) is recorded once.
TEST_F(PgClusterTest, TheSameTurnSentToBothServersIsRecordedOnce) {
    Player ann = join(0, "ann-key");
    Player bob = join(1, "bob-key");
    // A second connection for the same user with the same key, on the other server.
    Player annThere = join(1, "ann-key", ann.id);
    Document created = ask(ann, client::createWith(nextId, ann.id, bob.id, kTestBoard));
    std::string turn = nextTurn(created["match"], ann.id);
    // `nextTurn` used `nextId` without counting it up, so this is the id already inside `turn`,
    // sent to server 0. The copy for server 1 differs only in its msg_id, which is `here`.
    int there = nextId++;
    int here = nextId++;
    Document again = parse(turn);
    again["msg_id"] = here;
    ann.socket->send(turn);
    annThere.socket->send(client::toText(again));
    Document replies[2] = {ann.socket->awaitReply(there), annThere.socket->awaitReply(here)};
    // Either server may be first, so only the set of answers is fixed: one accepts the turn and
    // the other recognises it.
    std::multiset<std::string> said;
    for (Document& reply : replies) {
        ASSERT_STREQ(reply["status"].GetString(), "ok") << client::toText(reply);
        EXPECT_EQ(turnsIn(reply["match"]), 1u);
        said.insert(reply["msg"].GetString());
    }
    EXPECT_EQ(said, (std::multiset<std::string>{"Turn accepted", "Turn already accepted"}));
    EXPECT_EQ(count("SELECT count(*) FROM turns"), "1");
}

// A server killed mid-match: its player comes back through the other one,
// sends the unanswered turn again, and the match goes on with nothing lost
// and nothing twice.
TEST_F(PgClusterTest, APlayerWhoseServerIsKilledGoesOnThroughTheOther) {
    Player ann = join(0, "ann-key");
    Player bob = join(1, "bob-key");
    Document created = ask(ann, client::createWith(nextId, ann.id, bob.id, kTestBoard));
    // Taken now, so that the next push Bob gets is the one for Ann's first turn.
    takePush(bob); // the invitation
    Document match;
    match.CopyFrom(created["match"], match.GetAllocator());
    Player* seats[2] = {&ann, &bob};
    size_t turn = 0;
    for (; turn < 4; ++turn) {
        Document reply = ask(*seats[turn % 2], nextTurn(match, seats[turn % 2]->id));
        ASSERT_STREQ(reply["msg"].GetString(), "Turn accepted");
        match.CopyFrom(reply["match"], match.GetAllocator());
        takePush(*seats[1 - turn % 2]);
    }

    // Ann's turn goes out and her server dies before she hears back.
    std::string inFlight = nextTurn(match, ann.id);
    // `send` does not count up the id as `ask` does, so it is done here to keep the next request
    // from reusing it.
    ++nextId;
    ann.socket->send(inFlight);
    // SIGKILL cannot be caught, so the server gets no chance to finish its work. Whether the turn
    // was recorded is left open, and the test has to hold either way.
    servers[0]->stop(SIGKILL);
    ann = join(1, "ann-key", ann.id);
    ASSERT_TRUE(ann.socket);
    // Takes whatever came with the login off the socket, so that it does not mix with the pushes
    // of the turns that follow.
    std::vector<Document> replayed = ann.socket->takePushes();
    // The first attempt either records the turn or finds it recorded by the killed server. The
    // second is a repeat in any case. Both must be "ok" and show turn + 1 = 5 turns.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Document resent = parse(inFlight);
        resent["msg_id"] = nextId;
        Document reply = ask(ann, client::toText(resent));
        ASSERT_STREQ(reply["status"].GetString(), "ok") << reply["msg"].GetString();
        EXPECT_EQ(turnsIn(reply["match"]), turn + 1);
        match.CopyFrom(reply["match"], match.GetAllocator());
    }
    ++turn;
    // Bob hears of it once it was recorded, whichever server recorded it.
    Document update = takePush(bob);
    ASSERT_TRUE(update.IsObject());
    EXPECT_EQ(turnsIn(update["match"]), turn);

    // Goes on with index 5, which is Bob's move. Both players are on server 1 from here.
    for (; turn < std::size(kTestBoardWords); ++turn) {
        SCOPED_TRACE(turn);
        Document reply = ask(*seats[turn % 2], nextTurn(match, seats[turn % 2]->id));
        ASSERT_STREQ(reply["msg"].GetString(), "Turn accepted");
        match.CopyFrom(reply["match"], match.GetAllocator());
        takePush(*seats[1 - turn % 2]);
    }
    // One row for each word shows that the resent turn was neither lost nor stored twice.
    EXPECT_EQ(count("SELECT count(*) FROM turns"), std::to_string(std::size(kTestBoardWords)));
    for (int state : statesOf(match)) {
        EXPECT_NE(state, 0) << "the match did not end";
    }
}

// Health is whether a turn could be stored now: it goes down within two
// seconds of the database freezing or stopping, and comes back within a
// second or so of the database answering again.
TEST_F(PgClusterTest, HealthTellsWhetherTurnsCanBeStoredThroughAFreezeAndARestart) {
    TestPostgres& postgres = TestPostgres::get();
    uint16_t port = servers[0]->getPort();
    auto healthIs = [port](int status) {
        return [port, status] { return TestSocket::probeGet(port, "/health") == status; };
    };
    ASSERT_GE(millisUntil(healthIs(200), std::chrono::seconds(3)), 0);
    DatabaseFault fault;
    struct Step {
        const char* name;
        std::function<bool()> act;
        int status;
        double withinMillis;
    };
    const Step steps[] = {
        {"frozen", [&] { return postgres.freeze(); }, 503, 2000},
        {"thawed", [&] { return postgres.thaw(); }, 200, 1500},
        {"stopped", [&] { return fault.stopped = postgres.stopServer(); }, 503, 2000},
        {"started again", [&] { return !(fault.stopped = !postgres.restartServer()); }, 200, 1500},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.act());
        double took = millisUntil(healthIs(step.status), std::chrono::seconds(5));
        EXPECT_GE(took, 0) << "never " << step.status;
        EXPECT_LT(took, step.withinMillis);
    }
    // And a turn is stored as soon as it says so.
    Player ann = join(0, "ann-key");
    Document created = ask(ann, client::createAuto(nextId, ann.id, kTestBoard));
    EXPECT_STREQ(created["status"].GetString(), "ok");
}

// A push stored while a server could not hear the database's notifications
// reaches its player there once the link is back, without a new login.
TEST_F(PgLinkFaultTest, PushesMissedWhileTheRelayWasAwayReachThePlayerOnceItListensAgain) {
    Player ann = join(0, "ann-key");
    Player bob = join(1, "bob-key");
    ASSERT_TRUE(ann.socket && bob.socket);
    Document created = ask(ann, client::createWith(nextId, ann.id, bob.id, kTestBoard));
    ASSERT_STREQ(created["status"].GetString(), "ok");
    ASSERT_TRUE(takePush(bob).IsObject()) << "the invitation never arrived";
    Document match;
    match.CopyFrom(created["match"], match.GetAllocator());

    proxy->setDown(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Document reply = ask(ann, nextTurn(match, ann.id));
    ASSERT_STREQ(reply["msg"].GetString(), "Turn accepted");
    proxy->setDown(false);

    Document update = takePush(bob);
    ASSERT_TRUE(update.IsObject()) << "the turn never reached the other server's player";
    EXPECT_STREQ(update["type"].GetString(), "update_match");
    EXPECT_EQ(turnsIn(update["match"]), 1u);
}

} // namespace

namespace {

// Both servers with two seconds for a move, and room for many invitations.
class PgClockClusterTest : public PgClusterTest {
protected:
    void SetUp() override {
        serverArgs = {"--move-hours", "0.0006", "--max-invitations", "100"};
        PgClusterTest::SetUp();
    }

    // How many lines of both servers' logs hold `text`.
    int countLogLines(const std::string& text) {
        int lines = 0;
        for (int i = 0; i < 2; ++i) {
            std::ifstream log(dir.file("server" + std::to_string(i) + ".log"));
            for (std::string line; std::getline(log, line);) {
                lines += line.find(text) != std::string::npos;
            }
        }
        return lines;
    }
};

// Both servers watch the same clocks while turns come in around their
// deadlines: every match ends exactly once, and a turn either counted (and
// then the other player ran out of time) or was refused (its sender ran
// out), never both.
TEST_F(PgClockClusterTest, ATurnAtItsDeadlineCountsOrIsRefusedAndOneServerEndsTheMatch) {
    Player ann = join(0, "ann-key");
    Player bob = join(1, "bob-key");
    ASSERT_TRUE(ann.socket && bob.socket);
    const int kMatches = 16;
    std::vector<std::string> ids;
    std::vector<Document> matches(kMatches);
    std::vector<std::chrono::steady_clock::time_point> made;
    for (int i = 0; i < kMatches; ++i) {
        Document reply = ask(ann, client::createWith(nextId, ann.id, bob.id, kTestBoard));
        ASSERT_STREQ(reply["status"].GetString(), "ok");
        made.push_back(std::chrono::steady_clock::now());
        matches[i].CopyFrom(reply["match"], matches[i].GetAllocator());
        ids.push_back(reply["match"]["match_id"].GetString());
    }
    // The deadline is one to two seconds away by the database's whole
    // seconds; the turns come from 0.3 to 1.8 seconds after their match.
    std::vector<bool> counted(kMatches);
    int refused = 0;
    for (int i = 0; i < kMatches; ++i) {
        std::this_thread::sleep_until(made[i] + std::chrono::milliseconds(300 + 100 * i));
        Document reply = ask(ann, nextTurn(matches[i], ann.id));
        counted[i] = std::string(reply["status"].GetString()) == "ok";
        refused += !counted[i];
    }
    std::cout << refused << " of " << kMatches << " turns came too late\n";
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (count("SELECT count(*) FROM matches WHERE left_by IS NULL") != "0" &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int i = 0; i < kMatches; ++i) {
        SCOPED_TRACE(i);
        const std::string& id = ids[i];
        EXPECT_EQ(count("SELECT count(*) FROM turns WHERE match_id = '" + id + "'"),
                  counted[i] ? "1" : "0");
        EXPECT_EQ(count("SELECT left_by FROM matches WHERE id = '" + id + "'"),
                  counted[i] ? bob.id : ann.id);
        // One leave for each player: one server ended it.
        EXPECT_EQ(count("SELECT count(*) FROM pushes WHERE kind = 'leave_match' AND "
                        "match_id = '" +
                        id + "'"),
                  "2");
        EXPECT_EQ(countLogLines("match " + id + " ended"), 1);
    }
}

} // namespace
