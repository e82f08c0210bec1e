// The real server binary, killed with SIGKILL while turns are in flight and
// started again on the same database: no acknowledged turn may be missing,
// and the turns that were in flight, sent again, are applied exactly once.

#include "ClientRequests.h"
#include "ServerProcess.h"
#include "TempDir.h"
#include "TestSocket.h"
#include "TestWords.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <thread>

namespace {

using client::parse;
using client::statesOf;
using client::turnsIn;
using rapidjson::Document;

// Two players and their match, with what the test knows of it from the client's side. It outlives
// the first server, so the checks after the restart compare the database with this record.
struct Pair {
    std::string keys[2];
    std::string ids[2];
    std::unique_ptr<TestSocket> sockets[2];
    Document match; // as last acknowledged
    // Raised together with each update of `match`, so it should equal the turns recorded there.
    size_t acknowledged = 0;
    // Holds the full request text and is cleared by its "ok" reply, so text left after the last
    // round marks an unanswered turn.
    std::string inFlight; // turn sent when the server died
};

// The next turn of the pair: the board's words first, then passes.
std::string nextTurn(Pair& pair, int msgId) {
    // The turn count decides the mover: even turns belong to seat 0, odd ones to seat 1. Turns 0
    // to 3 play a word, turn 4 onwards passes.
    size_t turn = turnsIn(pair.match);
    int seat = static_cast<int>(turn % 2);
    std::string word = turn < 4 ? kTestBoardWords[turn] : "";
    std::vector<int> tiles = word.empty()
                                 ? std::vector<int>{}
                                 : client::tilesFor(kTestBoard, word, statesOf(pair.match));
    Document played = client::playTurn(pair.match, pair.ids[seat], word, tiles);
    return client::submit(msgId, pair.ids[seat], played);
}

// Four pairs play six rounds against one server, which is killed in the last. A second server on
// the same directory must then hold what was acknowledged.
TEST(CrashRecoveryTest, NoAcknowledgedTurnIsLostToSigkill) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("words"));
    writeTestWords(dir.file("words"));
    std::vector<Pair> pairs(4);
    int msgId = 2;
    {
        // The inner scope ends the first server object before the second one opens the same files.
        ServerProcess server(dir, "first.log");
        ASSERT_NE(server.getPort(), 0) << "the server did not start";
        for (size_t p = 0; p < pairs.size(); ++p) {
            Pair& pair = pairs[p];
            for (int seat = 0; seat < 2; ++seat) {
                pair.keys[seat] = "key-" + std::to_string(p) + "-" + std::to_string(seat);
                pair.sockets[seat] = TestSocket::connect(server.getPort(), pair.keys[seat]);
                ASSERT_TRUE(pair.sockets[seat]);
                Document login = pair.sockets[seat]->request(client::loginNew(msgId, "P"), msgId);
                ++msgId;
                pair.ids[seat] = login["user"]["user_id"].GetString();
            }
            Document created = pair.sockets[0]->request(
                client::createWith(msgId, pair.ids[0], pair.ids[1], kTestBoard), msgId);
            ++msgId;
            // Copied because `created` and its allocator are gone at the end of this pass.
            pair.match.CopyFrom(created["match"], pair.match.GetAllocator());
        }

        for (int round = 0; round < 6; ++round) {
            std::vector<int> sent;
            for (Pair& pair : pairs) {
                // The seat must be worked out from the match before the reply replaces it. The
                // receive loop below repeats the sum on the same unchanged match and so reads from
                // the same socket.
                int seat = static_cast<int>(turnsIn(pair.match) % 2);
                pair.inFlight = nextTurn(pair, msgId);
                pair.sockets[seat]->send(pair.inFlight);
                // One id per pair, in pair order, so sent[p] belongs to pairs[p].
                sent.push_back(msgId++);
            }
            // The kill falls between sending and reading, so each pair's last turn may be
            // unstored, stored but unanswered, or answered.
            if (round == 5) {
                server.stop(SIGKILL); // while the last turns are in flight
            }
            for (size_t p = 0; p < pairs.size(); ++p) {
                Pair& pair = pairs[p];
                int seat = static_cast<int>(turnsIn(pair.match) % 2);
                // In the last round just replies that got out before the kill can arrive, so a
                // short wait is enough.
                auto timeout = std::chrono::milliseconds(round == 5 ? 200 : 5000);
                while (std::optional<std::string> text = pair.sockets[seat]->receive(timeout)) {
                    Document reply = parse(*text);
                    if (reply["msg_id"].GetInt() != sent[p]) {
                        continue; // a push
                    }
                    ASSERT_STREQ(reply["status"].GetString(), "ok") << reply["msg"].GetString();
                    pair.match.CopyFrom(reply["match"], pair.match.GetAllocator());
                    ++pair.acknowledged;
                    pair.inFlight.clear();
                    break;
                }
            }
        }
    }

    ServerProcess server(dir, "second.log");
    ASSERT_NE(server.getPort(), 0) << "the server did not start again";
    for (size_t p = 0; p < pairs.size(); ++p) {
        SCOPED_TRACE(p);
        Pair& pair = pairs[p];
        auto socket = TestSocket::connect(server.getPort(), pair.keys[0]);
        ASSERT_TRUE(socket);
        socket->request(client::loginAs(msgId, pair.ids[0]), msgId);
        ++msgId;
        Document list = socket->request(client::getMatches(msgId, pair.ids[0]), msgId);
        ++msgId;
        ASSERT_EQ(list["matches"].Size(), 1u);
        size_t stored = turnsIn(list["matches"][0]);
        // With 5 turns acknowledged the database may hold 5 or 6: the sixth may have been
        // committed without its reply arriving. Fewer means a lost turn, more means one applied
        // twice.
        EXPECT_GE(stored, pair.acknowledged);
        EXPECT_LE(stored, pair.acknowledged + 1);
        // The acknowledged turns are there word for word.
        const auto& known = pair.match["match_data"]["played_words"];
        const auto& found = list["matches"][0]["match_data"]["played_words"];
        for (const auto& player : known.GetObject()) {
            // This must stop the test, because looking up a missing name below would fail
            // rapidjson's assertion.
            ASSERT_TRUE(found.HasMember(player.name));
            for (rapidjson::SizeType i = 0; i < player.value.Size(); ++i) {
                EXPECT_EQ(found[player.name][i], player.value[i]);
            }
        }

        if (!pair.inFlight.empty()) {
            // The client sends its unanswered turn again, sometimes twice.
            int seat = static_cast<int>(pair.acknowledged % 2);
            // The mover needs its own login on the new server. With 5 turns acknowledged it is
            // seat 1, while `socket` belongs to seat 0.
            auto mover = TestSocket::connect(server.getPort(), pair.keys[seat]);
            mover->request(client::loginAs(msgId, pair.ids[seat]), msgId);
            ++msgId;
            for (int i = 0; i < 2; ++i) {
                Document resent = parse(pair.inFlight);
                // Just the id changes, so that request() can match the reply. The turn itself is
                // sent exactly as before.
                resent["msg_id"] = msgId;
                Document reply = mover->request(client::toText(resent), msgId);
                ++msgId;
                EXPECT_STREQ(reply["status"].GetString(), "ok") << reply["msg"].GetString();
            }
            Document after = socket->request(client::getMatches(msgId, pair.ids[0]), msgId);
            ++msgId;
            // The total is the same whether the turn survived the kill or not: 5 acknowledged
            // turns become 6, and the second sending adds nothing.
            EXPECT_EQ(turnsIn(after["matches"][0]), pair.acknowledged + 1);
        }
    }
}

} // namespace
