/*
 * Drives the server over real HTTP and WebSocket connections and checks what a client sees: status
 * codes, replies, pushes and close codes. The match tests log Ann and Bob in on a socket each, let
 * one of them act, and look for the push on the other's socket. Expected pushes have to be taken
 * first, before a test can show that no more arrive. The tests of message rate and connection
 * count start a server with small limits of their own before they connect.
 */
#include "protocol/ProtocolLimits.h"

#include "ServerSocketTest.h"
#include "TestWords.h"

#include <thread>

namespace {

using client::parse;
using client::statesOf;
using rapidjson::Document;

// A load balancer asks a plain path; anything else plain is still refused.
TEST_F(ServerSocketTest, HealthCheckIsAnsweredOverPlainHttp) {
    EXPECT_EQ(TestSocket::probeGet(server->getPort(), "/health"), 200);
    // Status 426 tells a plain HTTP client to upgrade. The path has to match exactly, so /health/x
    // gets no health answer.
    EXPECT_EQ(TestSocket::probeGet(server->getPort(), "/"), 426);
    EXPECT_EQ(TestSocket::probeGet(server->getPort(), "/health/x"), 426);
}

TEST_F(ServerSocketTest, HandshakeNeedsADeviceKey) {
    struct Case {
        const char* authorization;
        int status;
    };
    // The scheme name may be in lower case, but Bearer without a key is refused just like an empty
    // value or another scheme.
    const Case cases[] = {
        {"", 401},
        {"Basic dXNlcjpwYXNz", 401},
        {"Bearer ", 401},
        {"bearer lower-case-scheme-is-fine", 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authorization);
        EXPECT_EQ(TestSocket::probeHandshake(server->getPort(), c.authorization), c.status);
        auto socket = TestSocket::connect(server->getPort(), "", c.authorization);
        EXPECT_EQ(socket != nullptr, c.status == 101);
    }
}

TEST_F(ServerSocketTest, AutoPairingOfTwoClients) {
    auto annSocket = connect("ann-key");
    auto bobSocket = connect("bob-key");
    std::string ann = login(*annSocket, "Ann");
    std::string bob = login(*bobSocket, "Bob");

    Document waiting = ask(*annSocket, client::createAuto(nextId, ann, kTestBoard));
    ASSERT_STREQ(waiting["status"].GetString(), "ok");
    EXPECT_STREQ(waiting["type"].GetString(), "create_match");
    EXPECT_EQ(waiting["match"]["players"].Size(), 1u);

    // Bob sends letters of his own and is still put into the match Ann has open, as its second
    // player, instead of opening another.
    Document joined = ask(*bobSocket, client::createAuto(nextId, bob, "ABCDEFGHIJKLMNOPQRSTUVWXY"));
    ASSERT_STREQ(joined["status"].GetString(), "ok");
    EXPECT_EQ(joined["match"]["match_id"], waiting["match"]["match_id"]);
    EXPECT_EQ(joined["match"]["players"].Size(), 2u);

    Document push = nextPush(*annSocket);
    ASSERT_TRUE(push.IsObject());
    EXPECT_STREQ(push["type"].GetString(), "join_match");
    // The negative msg_id marks a message that answers no request; the acknowledgement names the
    // push by its push_id instead.
    EXPECT_LT(push["msg_id"].GetInt64(), 0);
    EXPECT_EQ(push["match"]["players"][1]["user_id"].GetString(), bob);
    Document ack = ask(*annSocket, client::pushResponse(nextId, ann, push["push_id"].GetString()));
    EXPECT_STREQ(ack["status"].GetString(), "ok");
    EXPECT_STREQ(ack["type"].GetString(), "push_response");
}

// An invitation, every turn relayed to the opponent, up to the last tile;
// with profile change and the match list on the way.
TEST_F(ServerSocketTest, WholeMatchBetweenTwoClients) {
    auto annSocket = connect("ann-key");
    auto bobSocket = connect("bob-key");
    std::string ann = login(*annSocket, "Ann");
    std::string bob = login(*bobSocket, "Bob");
    Document renamed = ask(*bobSocket, client::changeProfile(nextId, bob, "Robert"));
    EXPECT_STREQ(renamed["user"]["user_data"]["nickname"].GetString(), "Robert");

    Document created = ask(*annSocket, client::createWith(nextId, ann, bob, kTestBoard));
    ASSERT_STREQ(created["status"].GetString(), "ok");
    Document invited = nextPush(*bobSocket);
    ASSERT_STREQ(invited["type"].GetString(), "invited_match");
    EXPECT_STREQ(invited["match"]["players"][1]["user_data"]["nickname"].GetString(), "Robert");

    Document match;
    // A deep copy in match's own allocator, because match is replaced in every round and must
    // outlive the document it was taken from.
    match.CopyFrom(created["match"], match.GetAllocator());
    for (size_t i = 0; i < std::size(kTestBoardWords); ++i) {
        SCOPED_TRACE(kTestBoardWords[i]);
        bool annMoves = i % 2 == 0;
        TestSocket& mover = annMoves ? *annSocket : *bobSocket;
        TestSocket& other = annMoves ? *bobSocket : *annSocket;
        const std::string& moverId = annMoves ? ann : bob;
        const std::string& otherId = annMoves ? bob : ann;
        // The tiles are picked by the tile states in the newest match, so match has to be brought
        // up to date after each turn.
        Document turn =
            client::playTurn(match, moverId, kTestBoardWords[i],
                             client::tilesFor(kTestBoard, kTestBoardWords[i], statesOf(match)));
        Document reply = ask(mover, client::submit(nextId, moverId, turn));
        ASSERT_STREQ(reply["status"].GetString(), "ok") << reply["msg"].GetString();
        Document update = nextPush(other);
        ASSERT_STREQ(update["type"].GetString(), "update_match");
        EXPECT_EQ(update["match"]["match_data"]["last_player"].GetString(), moverId);
        ask(other, client::pushResponse(nextId, otherId, update["push_id"].GetString()));
        // Taken from the opponent's push, not from the mover's reply, so the next turn also proves
        // that the relayed match is complete enough to play on.
        match.CopyFrom(update["match"], match.GetAllocator());
    }
    EXPECT_STREQ(match["state"].GetString(), "finished");

    Document list = ask(*bobSocket, client::getMatches(nextId, bob));
    ASSERT_EQ(list["matches"].Size(), 1u);
    EXPECT_STREQ(list["matches"][0]["state"].GetString(), "finished");
    // Leaving takes the finished match off Bob's list, and Ann is told. Her next push can be that
    // one because the loop has already taken the updates sent to her.
    Document left = ask(*bobSocket, client::leave(nextId, bob, match));
    EXPECT_STREQ(left["status"].GetString(), "ok");
    EXPECT_EQ(ask(*bobSocket, client::getMatches(nextId, bob))["matches"].Size(), 0u);
    EXPECT_STREQ(nextPush(*annSocket)["type"].GetString(), "leave_match");
}

TEST_F(ServerSocketTest, RefusedTurnsChangeNothing) {
    auto annSocket = connect("ann-key");
    auto bobSocket = connect("bob-key");
    std::string ann = login(*annSocket, "Ann");
    std::string bob = login(*bobSocket, "Bob");
    Document created = ask(*annSocket, client::createWith(nextId, ann, bob, kTestBoard));
    const rapidjson::Value& match = created["match"];
    // It has to be taken now: the check further down that Bob holds no push would find it
    // otherwise.
    nextPush(*bobSocket); // the invitation

    // CATS uses tiles 0 to 3, so a changed state for tile 20 cannot come from this turn.
    Document forged = client::playTurn(match, ann, "CATS", {0, 1, 2, 3});
    forged["match_data"]["letter_stats"][20] = 2;
    // Here the word and its tiles stay as they are and the board's letters differ; the server must
    // hold them against its own match.
    Document changedLetters = client::playTurn(match, ann, "CATS", {0, 1, 2, 3});
    changedLetters["match_data"]["letters"] = "ZATSDOGBIRDHENFOXPIGCOWEL";
    struct Case {
        TestSocket& socket;
        std::string user;
        Document turn;
        const char* reason;
    };
    // The reason expected in each reply shows which check refused the turn: DOG comes while Ann is
    // to move, and TAC is spelled by tiles 2, 1 and 0 but is not in the dictionary.
    Case cases[] = {
        {*bobSocket, bob, client::playTurn(match, bob, "DOG", {4, 5, 6}), "not your turn"},
        {*annSocket, ann, client::playTurn(match, ann, "TAC", {2, 1, 0}), "dictionary"},
        {*annSocket, ann, std::move(forged), "tile states"},
        {*annSocket, ann, std::move(changedLetters), "letters"},
        // Bob's key cannot speak for Ann.
        {*bobSocket, ann, client::playTurn(match, ann, "CATS", {0, 1, 2, 3}), "another device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Document reply = c.socket.request(client::submit(nextId, c.user, c.turn), nextId);
        ASSERT_TRUE(reply.IsObject());
        EXPECT_STREQ(reply["status"].GetString(), "error");
        EXPECT_NE(std::string(reply["msg"].GetString()).find(c.reason), std::string::npos)
            << reply["msg"].GetString();
        ++nextId;
    }
    // None of the turns was stored: a match in which nobody has played has no last_player.
    Document list = ask(*annSocket, client::getMatches(nextId, ann));
    EXPECT_FALSE(list["matches"][0]["match_data"].HasMember("last_player"));
    EXPECT_TRUE(bobSocket->takePushes().empty());
    // A push may have been collected already or may still be on its way, so both are checked, the
    // second for 50 ms.
    EXPECT_FALSE(bobSocket->receive(std::chrono::milliseconds(50)));

    // A used word: Bob may not answer CATS with CAT.
    ASSERT_STREQ(ask(*annSocket,
                     client::submit(nextId, ann,
                                    client::playTurn(match, ann, "CATS", {0, 1, 2, 3})))["status"]
                     .GetString(),
                 "ok");
    Document update = nextPush(*bobSocket);
    // CAT is the start of CATS, which was just played, so it is refused although it is now Bob's
    // turn.
    Document used =
        ask(*bobSocket,
            client::submit(nextId, bob, client::playTurn(update["match"], bob, "CAT", {0, 1, 2})));
    EXPECT_NE(std::string(used["msg"].GetString()).find("earlier word"), std::string::npos);
}

// After a reconnection the client sends its retained turn again, twice.
TEST_F(ServerSocketTest, TurnResentAfterReconnectIsAppliedOnce) {
    auto annSocket = connect("ann-key");
    std::string ann = login(*annSocket, "Ann");
    auto bobSocket = connect("bob-key");
    std::string bob = login(*bobSocket, "Bob");
    Document created = ask(*annSocket, client::createWith(nextId, ann, bob, kTestBoard));
    Document turn = client::playTurn(created["match"], ann, "CATS", {0, 1, 2, 3});
    std::string text = client::submit(77, ann, turn);
    annSocket->send(text);
    // The server may or may not have handled the turn when the connection goes, and the test has
    // to hold in both cases.
    annSocket.reset(); // gone before the reply could be read

    annSocket = connect("ann-key");
    Document again = annSocket->request(client::loginAs(nextId, ann), nextId);
    ++nextId;
    ASSERT_STREQ(again["status"].GetString(), "ok");
    for (int i = 0; i < 2; ++i) {
        // The resent turns carry msg_ids 200 and 201, not 77, so the server has to know the turn
        // by its content, and each copy still gets an ok.
        Document reply = annSocket->request(client::submit(200 + i, ann, turn), 200 + i);
        EXPECT_STREQ(reply["status"].GetString(), "ok") << reply["msg"].GetString();
    }
    Document list = ask(*bobSocket, client::getMatches(nextId, bob));
    EXPECT_EQ(list["matches"][0]["match_data"]["played_words"][ann.c_str()].Size(), 1u);
    // Bob was told of the turn once.
    int updates = 0;
    for (Document& push : bobSocket->takePushes()) {
        updates += std::string(push["type"].GetString()) == "update_match";
    }
    while (std::optional<std::string> more = bobSocket->receive(std::chrono::milliseconds(100))) {
        updates += std::string(parse(*more)["type"].GetString()) == "update_match";
    }
    EXPECT_EQ(updates, 1);
}

TEST_F(ServerSocketTest, PushesResentAfterEachLoginUntilAcknowledged) {
    auto annSocket = connect("ann-key");
    std::string ann = login(*annSocket, "Ann");
    std::string bob;
    {
        // The inner scope closes Bob's connection, so he is away when the invitation and the turn
        // are made.
        auto bobSocket = connect("bob-key");
        bob = login(*bobSocket, "Bob");
    }
    Document created = ask(*annSocket, client::createWith(nextId, ann, bob, kTestBoard));
    ask(*annSocket,
        client::submit(nextId, ann, client::playTurn(created["match"], ann, "CATS", {0, 1, 2, 3})));

    std::string pushIds;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto bobSocket = connect("bob-key");
        Document reply = bobSocket->request(client::loginAs(nextId, bob), nextId);
        ++nextId;
        ASSERT_STREQ(reply["status"].GetString(), "ok");
        Document invited = nextPush(*bobSocket);
        Document update = nextPush(*bobSocket);
        ASSERT_TRUE(invited.IsObject() && update.IsObject());
        EXPECT_STREQ(invited["type"].GetString(), "invited_match");
        EXPECT_STREQ(update["type"].GetString(), "update_match");
        // The ids are joined in the order of arrival, so the second round checks that the same
        // pushes come back and in the same order.
        std::string ids =
            std::string(invited["push_id"].GetString()) + "," + update["push_id"].GetString();
        if (round == 0) {
            pushIds = ids; // not acknowledged: they must come again
        } else {
            EXPECT_EQ(ids, pushIds);
            for (Document* push : {&invited, &update}) {
                ask(*bobSocket, client::pushResponse(nextId, bob, (*push)["push_id"].GetString()));
            }
        }
    }
    // Both pushes were acknowledged in the second round, so this login brings none.
    auto bobSocket = connect("bob-key");
    bobSocket->request(client::loginAs(nextId, bob), nextId);
    EXPECT_TRUE(bobSocket->takePushes().empty());
    EXPECT_FALSE(bobSocket->receive(std::chrono::milliseconds(100)));
}

TEST_F(ServerSocketTest, OversizedAndBinaryMessagesCloseTheConnection) {
    struct Case {
        const char* name;
        std::string payload;
        bool binary;
        int closeCode;
    };
    // One byte over the limit is enough for close code 1009, and a binary frame gets 1003 even at
    // two bytes.
    const Case cases[] = {
        {"too big", std::string(kMaxMessageBytes + 1, ' '), false, 1009},
        {"binary", "\x01\x02", true, 1003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto socket = connect("key");
        if (c.binary) {
            socket->sendBinary(c.payload);
        } else {
            socket->send(c.payload);
        }
        EXPECT_FALSE(socket->receive());
        EXPECT_TRUE(socket->isClosed());
        EXPECT_EQ(socket->getCloseCode(), c.closeCode);
    }
    // The server is unharmed.
    auto socket = connect("key");
    EXPECT_FALSE(login(*socket, "Still here").empty());
}

TEST_F(ServerSocketTest, NonsenseGetsAnErrorAndTheConnectionStays) {
    auto socket = connect("key");
    // These run from text that is no JSON, through JSON that is no object, to a request without a
    // type and one of an unknown type.
    for (const char* text :
         {"hello", "[]", "{\"msg_id\":3}", "{\"msg_id\":4,\"type\":\"dance\"}"}) {
        SCOPED_TRACE(text);
        socket->send(text);
        std::optional<std::string> reply = socket->receive();
        ASSERT_TRUE(reply);
        EXPECT_STREQ(parse(*reply)["status"].GetString(), "error");
    }
    EXPECT_FALSE(login(*socket, "Fine").empty());
}

// Text a lenient reader would take for a request: the whole of it is read,
// as plain UTF-8, and a name means one thing.
TEST_F(ServerSocketTest, TextWithTwoReadingsIsRefused) {
    auto socket = connect("key");
    std::string user = login(*socket, "Ann");
    const std::string list = client::getMatches(30, user);
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The NUL is added as a std::string of length 1, because a literal read as a C string would
    // end there. A reader that stops at the NUL would find a whole request before it. With a name
    // given twice, one reader might take the first value and another the last, here msg_id 30 or
    // 31.
    const Case cases[] = {
        {"NUL then garbage", list + std::string(1, '\0') + "garbage", "not valid JSON"},
        {"NUL then a second request", list + std::string(1, '\0') + list, "not valid JSON"},
        {"byte-order mark", "\xef\xbb\xbf" + list, "not valid JSON"},
        {"msg_id twice",
         R"({"msg_id":30,"msg_id":31,"type":"get_matches","user":{"user_id":")" + user + "\"}}",
         "twice"},
        {"user_id twice",
         R"({"msg_id":30,"type":"get_matches","user":{"user_id":"x","user_id":")" + user + "\"}}",
         "twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        socket->send(c.text);
        std::optional<std::string> reply = socket->receive();
        ASSERT_TRUE(reply);
        Document answer = parse(*reply);
        EXPECT_STREQ(answer["status"].GetString(), "error");
        EXPECT_NE(std::string(answer["msg"].GetString()).find(c.reason), std::string::npos)
            << answer["msg"].GetString();
    }
    EXPECT_STREQ(ask(*socket, client::getMatches(nextId, user))["status"].GetString(), "ok");

    // Lone bytes of the mark are no UTF-8: the frame itself is refused.
    socket->send("\xef\xbb" + list);
    // The full mark above is valid UTF-8 and reaches the JSON reader, which sends an error. Two of
    // its three bytes fail earlier, as text of the frame, and end the connection with 1007.
    EXPECT_FALSE(socket->receive());
    EXPECT_EQ(socket->getCloseCode(), 1007);
}

TEST_F(ServerSocketTest, FloodIsSlowedThenCutOff) {
    TransportSettings transport;
    // A burst of 10 and one more message a second: of 14 sent at once, 10 are answered and 14 - 10
    // = 4 refused, provided the sending takes less than a second.
    transport.messagesPerSecond = 1;
    transport.messageBurst = 10;
    startServer(transport);
    auto socket = connect("key");
    // A burst and a few more: the extra ones are refused, the rest answered.
    for (int i = 0; i < 14; ++i) {
        socket->send(client::getMatches(100 + i, "nobody"));
    }
    int slowDowns = 0;
    for (int i = 0; i < 14; ++i) {
        std::optional<std::string> text = socket->receive();
        ASSERT_TRUE(text);
        slowDowns += std::string(parse(*text)["msg"].GetString()).find("Too many") == 0;
    }
    EXPECT_EQ(slowDowns, 4);
    // More than a burst of refusals in a row is not a client: cut off.
    for (int i = 0; i < 40; ++i) {
        socket->send(client::getMatches(200 + i, "nobody"));
    }
    // Drains the replies still queued until the connection closes or nothing comes for two
    // seconds; isClosed then tells the two apart.
    while (socket->receive(std::chrono::milliseconds(2000))) {
    }
    EXPECT_TRUE(socket->isClosed());
    EXPECT_EQ(socket->getCloseCode(), 1008);
}

TEST_F(ServerSocketTest, ConnectionsBeyondTheMaximumAreTurnedAway) {
    TransportSettings transport;
    transport.maxConnections = 2;
    startServer(transport);
    auto first = connect("k1");
    auto second = connect("k2");
    EXPECT_EQ(TestSocket::probeHandshake(server->getPort(), "Bearer k3"), 503);
    EXPECT_FALSE(TestSocket::connect(server->getPort(), "k3"));
    first.reset();
    // The server notices the closed socket a little later, so the test polls for up to 200 x 5 ms,
    // one second, before it tries the free place.
    for (int i = 0; i < 200 && server->getConnectionCount() > 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(TestSocket::connect(server->getPort(), "k3"));
}

} // namespace
