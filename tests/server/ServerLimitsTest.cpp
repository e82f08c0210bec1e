// What one account can do to others and to the server: every limit holds
// against real clients on loopback, and each refusal says why.

#include "ServerSocketTest.h"

#include <set>
#include <thread>

namespace {

using client::parse;
using rapidjson::Document;

class ServerLimitsTest : public ServerSocketTest {
protected:
    // Limits out of the way, so a test tightens only the one it is about.
    static TransportSettings looseTransport() {
        TransportSettings transport;
        transport.messagesPerSecond = 100000;
        transport.messageBurst = 200000;
        return transport;
    }
    static QuotaSettings looseQuotas() {
        QuotaSettings quotas;
        quotas.maxOpenMatches = 100000;
        quotas.maxWaitingInvitations = 100000;
        return quotas;
    }

    // `count` invitations from `from` to `to`, sent without waiting; returns
    // the id of the last match made.
    std::string invite(TestSocket& socket, const std::string& from, const std::string& to,
                       int count) {
        // The ids run from first to first + count - 1: with first 5 and count 200 the last one is
        // 204. Matching on that id below picks the right reply in whatever order replies arrive.
        int first = nextId;
        for (int i = 0; i < count; ++i) {
            socket.send(client::createWith(nextId++, from, to, kTestBoard));
        }
        std::string last;
        for (int i = 0; i < count; ++i) {
            std::optional<std::string> text = socket.receive();
            if (!text) {
                // ADD_FAILURE marks the test failed but does not leave the function, so the loop
                // has to stop itself; `last` then stays empty unless the final reply had already
                // come.
                ADD_FAILURE() << "no reply to invitation " << i;
                break;
            }
            Document reply = parse(*text);
            EXPECT_STREQ(reply["status"].GetString(), "ok");
            if (reply["msg_id"].GetInt() == first + count - 1) {
                last = reply["match"]["match_id"].GetString();
            }
        }
        return last;
    }

    // A user who logs in once and leaves.
    std::string absentUser(const std::string& key, const std::string& nickname) {
        // The socket is destroyed on return, which ends the connection, while the returned user id
        // can still be invited. Pushes for that user then have to wait for a later login.
        auto socket = connect(key);
        return login(*socket, nickname);
    }

    // Polls every 5 ms, about two seconds in all, because the server notices a connection opening
    // or closing on its own time. The count must match exactly, not just be reached.
    bool waitForConnections(size_t count) {
        for (int i = 0; i < 400 && server->getConnectionCount() != count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return server->getConnectionCount() == count;
    }
};

// Thousands of waiting pushes once closed the victim's every login; now
// they come a window at a time as the client acknowledges them.
TEST_F(ServerLimitsTest, LoginWithManyWaitingPushesStaysOpenAndGetsThemAll) {
    TransportSettings transport = looseTransport();
    // 32 KiB is about a third of the pushes that will be waiting, so sending them all at once
    // would overrun the queue.
    transport.maxQueuedBytes = 32 * 1024;
    startServer(transport, looseQuotas());
    std::string victim = absentUser("victim-key", "Victim");
    auto attacker = connect("attacker-key");
    std::string attackerId = login(*attacker, "Attacker");
    constexpr int kInvitations = 200; // about 100 KiB of pushes
    invite(*attacker, attackerId, victim, kInvitations);

    auto socket = connect("victim-key");
    socket->send(client::loginAs(nextId, victim));
    // A set, so a push delivered twice counts once and cannot hide one that is missing.
    std::set<std::string> received;
    // Three seconds of silence end the loop, so a stalled delivery shows up as a short count below
    // instead of a hang.
    while (std::optional<std::string> text = socket->receive(std::chrono::milliseconds(3000))) {
        Document message = parse(*text);
        // Pushes carry negative ids; the login's own reply has a positive one and is skipped.
        if (message["msg_id"].GetInt64() < 0) {
            std::string pushId = message["push_id"].GetString();
            received.insert(pushId);
            // Without this acknowledgement the next window would not come. If the login used id N,
            // the acknowledgements use N + 1001, N + 1002 and so on, so none of them repeats the
            // login's id.
            socket->send(client::pushResponse(++nextId + 1000, victim, pushId));
        }
        if (received.size() == kInvitations) {
            break;
        }
    }
    EXPECT_FALSE(socket->isClosed()) << "closed with " << socket->getCloseCode();
    EXPECT_EQ(received.size(), static_cast<size_t>(kInvitations));
}

TEST_F(ServerLimitsTest, MatchListKeepsTheMostRecentMatchesWithinItsBounds) {
    struct Case {
        const char* name;
        size_t maxReplyBytes;
        size_t maxListedMatches;
        size_t listed; // 0: fewer than all, however many fit
    };
    // In each case only one bound can bite. 60 matches of about 30 KiB overrun 8 KiB long before
    // 1000 entries, while 1 MiB holds them all and leaves the count of 10 to cut the list. How
    // many fit into 8 KiB depends on the size of each match, so that case gives no exact number.
    const Case cases[] = {
        {"bytes", 8 * 1024, 1000, 0},
        {"count", 1024 * 1024, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuotaSettings quotas = looseQuotas();
        quotas.maxReplyBytes = c.maxReplyBytes;
        quotas.maxListedMatches = c.maxListedMatches;
        startServer(looseTransport(), quotas);
        std::string victim = absentUser("victim-key", "Victim");
        auto attacker = connect("attacker-key");
        std::string attackerId = login(*attacker, "Attacker");
        // The id of the last invitation is kept to check which end of the list survives the cut.
        std::string newest = invite(*attacker, attackerId, victim, 60); // about 30 KiB

        auto socket = connect("victim-key");
        ask(*socket, client::loginAs(nextId, victim));
        socket->send(client::getMatches(nextId, victim));
        std::optional<std::string> text;
        Document list;
        // Pushes for the 60 invitations may arrive before the list, so everything is skipped until
        // the reply with the request's id. nextId must therefore stay unchanged until the loop is
        // done.
        while ((text = socket->receive())) {
            list = parse(*text);
            if (list["msg_id"].GetInt64() == nextId) {
                break;
            }
        }
        ++nextId;
        // Empty when the replies ran out before the list came; `list` would then hold some other
        // message.
        ASSERT_TRUE(text);
        EXPECT_LE(text->size(), c.maxReplyBytes);
        const auto& matches = list["matches"];
        // With at least two entries, the check on the last one also says something about order:
        // the newest match stands at the end, so it is the oldest that are dropped.
        ASSERT_GT(matches.Size(), 1u);
        EXPECT_LT(matches.Size(), 60u);
        if (c.listed) {
            EXPECT_EQ(matches.Size(), c.listed);
        }
        EXPECT_EQ(matches[matches.Size() - 1]["match_id"].GetString(), newest);
    }
}

TEST_F(ServerLimitsTest, CreatesBeyondTheQuotasAreRefusedWithAReason) {
    QuotaSettings quotas;
    quotas.maxOpenMatches = 3;
    quotas.maxWaitingInvitations = 2;
    startServer(looseTransport(), quotas);
    auto annSocket = connect("ann-key");
    auto bobSocket = connect("bob-key");
    auto cySocket = connect("cy-key");
    std::string ann = login(*annSocket, "Ann");
    std::string bob = login(*bobSocket, "Bob");
    std::string cy = login(*cySocket, "Cy");
    // An empty `to` asks for automatic pairing, any other value invites that user.
    auto create = [&](TestSocket& socket, const std::string& from, const std::string& to) {
        return ask(socket, to.empty() ? client::createAuto(nextId, from, kTestBoard)
                                      : client::createWith(nextId, from, to, kTestBoard));
    };
    struct Step {
        TestSocket& socket;
        std::string from;
        std::string to;      // empty: automatic
        const char* refusal; // null: accepted
    };
    // The steps build on each other, so their order matters. Open matches as Ann/Bob/Cy: 1/1/0 and
    // 2/2/0 after Ann's two invitations, unchanged by the refused third, 2/3/1 after Cy invites
    // Bob, 3/3/1 after Ann's automatic match. From there Ann and Bob are both at the limit of 3,
    // whether they create a match or are invited to one.
    const Step steps[] = {
        {*annSocket, ann, bob, nullptr},
        {*annSocket, ann, bob, nullptr},
        // Bob has not played in Ann's last two invitations.
        {*annSocket, ann, bob, "not answered your last 2 invitations"},
        {*cySocket, cy, bob, nullptr},
        // Invitations count for the one invited: Bob has three.
        {*annSocket, ann, "", nullptr},
        {*cySocket, cy, ann, "That player already has 3 unfinished matches"},
        {*bobSocket, bob, cy, "You already have 3 unfinished matches"},
        {*bobSocket, bob, "", "You already have 3 unfinished matches"},
    };
    for (const Step& step : steps) {
        // The index tells apart steps that expect the same refusal, such as Bob's last two.
        SCOPED_TRACE(std::string(step.refusal ? step.refusal : "accepted") + " at " +
                     std::to_string(&step - steps));
        Document reply = create(step.socket, step.from, step.to);
        ASSERT_TRUE(reply.IsObject());
        if (step.refusal) {
            EXPECT_STREQ(reply["status"].GetString(), "error");
            EXPECT_NE(std::string(reply["msg"].GetString()).find(step.refusal), std::string::npos)
                << reply["msg"].GetString();
        } else {
            EXPECT_STREQ(reply["status"].GetString(), "ok") << reply["msg"].GetString();
        }
    }
    // Leaving one makes room again.
    Document list = ask(*bobSocket, client::getMatches(nextId, bob));
    // Bob drops from 3 open matches to 2, so the invitation to Cy below is his third again.
    ask(*bobSocket, client::leave(nextId, bob, list["matches"][0]));
    EXPECT_STREQ(create(*bobSocket, bob, cy)["status"].GetString(), "ok");
}

TEST_F(ServerLimitsTest, ConnectionsFromOneAddressAreCapped) {
    TransportSettings transport = looseTransport();
    transport.maxConnectionsPerAddress = 2;
    startServer(transport, looseQuotas());
    auto first = connect("k1");
    auto second = connect("k2");
    // The third connection is turned away during the handshake with HTTP status 429. It brings a
    // new key, which shows that the cap goes by address: all these clients come from loopback.
    EXPECT_EQ(TestSocket::probeHandshake(server->getPort(), "Bearer k3"), 429);
    EXPECT_FALSE(TestSocket::connect(server->getPort(), "k3"));
    first.reset();
    // Destroying the client's socket does not free the slot at once; the server has to see the
    // close first, or the connection below could still be refused.
    ASSERT_TRUE(waitForConnections(1));
    EXPECT_TRUE(TestSocket::connect(server->getPort(), "k3"));
}

// Requests other than a login, and answered pings, do not keep a slot.
TEST_F(ServerLimitsTest, ConnectionsThatNeverLogInAreClosedAtTheirDeadline) {
    struct Case {
        const char* name;
        size_t maxConnections;
        int64_t waitedSeconds;
        bool closed;
    };
    // The deadlines are not set here, so the cases pin the defaults: 600 seconds normally and 30
    // near the connection cap. A deadline counts as passed on its exact second. Three clients
    // connect in each case, which fills a cap of 3 and is far from a cap of 100.
    const Case cases[] = {
        {"long before the deadline", 100, 599, false},
        {"at the deadline", 100, 600, true},
        {"near the connection cap the deadline is short", 3, 30, true},
        {"near the cap but before the short deadline", 3, 29, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransportSettings transport = looseTransport();
        transport.maxConnections = c.maxConnections;
        startServer(transport, looseQuotas());
        auto loggedIn = connect("player-key");
        login(*loggedIn, "Player");
        auto idle = connect("idle-key");
        // An ordinary request from a connection that has not logged in; waiting for its reply
        // makes sure that the server has handled it before the clock moves.
        idle->send(client::getMatches(nextId, "nobody"));
        ASSERT_TRUE(idle->receive());
        auto third = connect("third-key");
        // The deadline depends on how full the server is, so all three connections must be counted
        // before the check runs.
        ASSERT_TRUE(waitForConnections(3));

        // The test's clock is moved by hand and the check called directly, so ten minutes pass
        // without waiting.
        now += c.waitedSeconds;
        server->closeLateLogins();
        // A close gets up to 3 seconds to arrive. Where none is expected, 200 ms of silence has to
        // do, as the wait always runs its full length.
        std::optional<std::string> after =
            idle->receive(std::chrono::milliseconds(c.closed ? 3000 : 200));
        EXPECT_FALSE(after);
        EXPECT_EQ(idle->isClosed(), c.closed);
        if (c.closed) {
            // 1008 is the WebSocket close code for a policy violation.
            EXPECT_EQ(idle->getCloseCode(), 1008);
        }
        // The player who logged in is never closed for it.
        EXPECT_STREQ(ask(*loggedIn, client::getMatches(nextId, "nobody"))["status"].GetString(),
                     "error");
        // The error reply above is enough: an answer of either kind shows that this connection
        // still works.
        EXPECT_FALSE(loggedIn->isClosed());
    }
}

// A parked match nobody joins must not wait for ever for the next player.
TEST_F(ServerLimitsTest, ParkedAutomaticMatchesExpire) {
    QuotaSettings quotas = looseQuotas();
    // One hour is 3600 seconds: a match aged exactly 3600 is still joined, one aged 3601 is not.
    quotas.waitingMatchLifetime = std::chrono::hours(1);
    startServer(looseTransport(), quotas);
    auto parkerSocket = connect("parker-key");
    std::string parker = login(*parkerSocket, "Parker");
    Document parked = ask(*parkerSocket, client::createAuto(nextId, parker, kTestBoard));
    ASSERT_STREQ(parked["status"].GetString(), "ok");
    parkerSocket.reset();

    // Within its lifetime it is still joined.
    now += 3600;
    auto cySocket = connect("cy-key");
    std::string cy = login(*cySocket, "Cy");
    Document joined = ask(*cySocket, client::createAuto(nextId, cy, kTestBoard));
    EXPECT_EQ(joined["match"]["match_id"], parked["match"]["match_id"]);

    // Parker's first match is now taken, so this request parks a second one, whose lifetime starts
    // at the current clock. The single player checked below shows that it was not paired.
    parkerSocket = connect("parker-key");
    ask(*parkerSocket, client::loginAs(nextId, parker));
    parked = ask(*parkerSocket, client::createAuto(nextId, parker, kTestBoard));
    ASSERT_STREQ(parked["status"].GetString(), "ok");
    EXPECT_EQ(parked["match"]["players"].Size(), 1u);
    // Past it, pairing passes it by, and it leaves its creator's list.
    now += 3601;
    // Dee finds only Parker's second match, now 3601 seconds old, and so gets a new one of her
    // own.
    auto deeSocket = connect("dee-key");
    std::string dee = login(*deeSocket, "Dee");
    Document fresh = ask(*deeSocket, client::createAuto(nextId, dee, kTestBoard));
    EXPECT_EQ(fresh["match"]["players"].Size(), 1u);
    EXPECT_NE(fresh["match"]["match_id"], parked["match"]["match_id"]);

    Document list = ask(*parkerSocket, client::getMatches(nextId, parker));
    // The joined match is older still, 7201 seconds, yet stays listed: the lifetime ends only
    // matches that are still waiting.
    ASSERT_EQ(list["matches"].Size(), 1u); // the one Cy joined
    EXPECT_EQ(list["matches"][0]["match_id"], joined["match"]["match_id"]);
    // Its creator may look for an opponent again, and finds Dee.
    Document again = ask(*parkerSocket, client::createAuto(nextId, parker, kTestBoard));
    EXPECT_EQ(again["match"]["match_id"], fresh["match"]["match_id"]);
}

TEST_F(ServerLimitsTest, NicknamesThatHideOrReorderTextAreRefused) {
    // The first name is split into two literals because a hex escape takes in every hex digit that
    // follows, and the "e" of "evil" is one.
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"\xe2\x80\xae"
         "evil",
         "not change the writing direction"},
        {"c1\xc2\x9b", "control characters"},
        {"\xe2\x80\x8b\xc2\xa0", "needs a visible character"},
    };
    auto socket = connect("ann-key");
    std::string ann = login(*socket, "Ann");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Each name is tried both for a new account and as a rename of Ann, so neither way around
        // the check stays open.
        for (bool rename : {false, true}) {
            std::string text = rename ? client::changeProfile(nextId, ann, c.name)
                                      : client::loginNew(nextId, c.name);
            Document reply = ask(*socket, text);
            ASSERT_TRUE(reply.IsObject());
            EXPECT_STREQ(reply["status"].GetString(), "error");
            EXPECT_NE(std::string(reply["msg"].GetString()).find(c.reason), std::string::npos)
                << reply["msg"].GetString();
        }
    }
    // After six refusals the same connection still works, and a name with a plain space inside is
    // accepted.
    Document list = ask(*socket, client::changeProfile(nextId, ann, "Ann Lee"));
    EXPECT_STREQ(list["user"]["user_data"]["nickname"].GetString(), "Ann Lee");
}

} // namespace
