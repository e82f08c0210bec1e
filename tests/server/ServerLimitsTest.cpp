// What one account can do to others and to the server: every limit holds
// against real clients on loopback, and each refusal says why.

#include "ProxyHeaderBytes.h"
#include "ServerSocketTest.h"

#include <map>
#include <set>
#include <thread>

namespace {

using client::parse;
using rapidjson::Document;

// Each test loosens every limit through the two factories below, tightens the one it is about and
// starts a server with the result. Helpers share nextId for message ids, and tests move the
// server's clock by adding seconds to now instead of sleeping.
class ServerLimitsTest : public ServerSocketTest {
protected:
    // Limits out of the way, so a test tightens only the one it is about.
    static TransportSettings looseTransport() {
        TransportSettings transport;
        transport.messagesPerSecond = 100000;
        transport.messageBurst = 200000;
        return transport;
    }
    // Fields not set here, such as the lifetimes and the list bounds, keep their defaults, so a
    // test that depends on one of them sets it itself.
    static QuotaSettings looseQuotas() {
        QuotaSettings quotas;
        quotas.maxOpenMatches = 100000;
        quotas.maxWaitingInvitations = 100000;
        quotas.maxUnansweredInvitations = 100000;
        quotas.newAccountBurst = 1e9;
        return quotas;
    }

    // `count` invitations from `from` to `to`, sent without waiting; returns
    // the id of the last match made.
    std::string invite(TestSocket& socket, const std::string& from, const std::string& to,
                       int count) {
        // nextId moves on while sending, so the first id is kept to recognise the last reply: with
        // first 5 and count 3 the ids are 5, 6 and 7, and 7 is 5 + 3 - 1.
        int first = nextId;
        for (int i = 0; i < count; ++i) {
            socket.send(client::createWith(nextId++, from, to, kTestBoard));
        }
        std::string last;
        for (int i = 0; i < count; ++i) {
            // Exactly one message is read per invitation, so the sender must have no pushes on the
            // way: one arriving here would be taken for a reply.
            std::optional<std::string> text = socket.receive();
            if (!text) {
                ADD_FAILURE() << "no reply to invitation " << i;
                break;
            }
            Document reply = parse(*text);
            EXPECT_STREQ(reply["status"].GetString(), "ok");
            // The last match is found by its message id and not by order of arrival. If that reply
            // never comes, the result stays empty.
            if (reply["msg_id"].GetInt() == first + count - 1) {
                last = reply["match"]["match_id"].GetString();
            }
        }
        return last;
    }

    // A user who logs in once and leaves.
    std::string absentUser(const std::string& key, const std::string& nickname) {
        // The socket closes when this function returns, which leaves an account that others can
        // invite while nobody is connected to it.
        auto socket = connect(key);
        return login(*socket, nickname);
    }

    // The server notices opened and closed sockets in its own time, so the count is polled, for at
    // least two seconds (400 waits of 5 ms) before giving up. It must match exactly; a higher
    // count does not pass.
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
    // About a third of the pushes fit in this queue, so sending them all at login would overrun
    // it.
    transport.maxQueuedBytes = 32 * 1024;
    startServer(transport, looseQuotas());
    std::string victim = absentUser("victim-key", "Victim");
    auto attacker = connect("attacker-key");
    std::string attackerId = login(*attacker, "Attacker");
    constexpr int kInvitations = 200; // about 100 KiB of pushes
    invite(*attacker, attackerId, victim, kInvitations);

    // The login is sent without waiting for its reply, since the loop below sorts replies from
    // pushes itself.
    auto socket = connect("victim-key");
    socket->send(client::loginAs(nextId, victim));
    std::set<std::string> received;
    // Ends when the server is silent for three seconds or the connection closes; the checks after
    // the loop tell the two apart.
    while (std::optional<std::string> text = socket->receive(std::chrono::milliseconds(3000))) {
        Document message = parse(*text);
        // A negative message id marks a push. The login reply and other replies carry the client's
        // own ids and are passed over.
        if (message["msg_id"].GetInt64() < 0) {
            std::string pushId = message["push_id"].GetString();
            // A set of push ids, so a push delivered twice counts once and cannot hide a lost one.
            received.insert(pushId);
            socket->send(client::pushResponse(++nextId + 1000, victim, pushId));
        }
        if (received.size() == kInvitations) {
            break;
        }
    }
    EXPECT_FALSE(socket->isClosed()) << "closed with " << socket->getCloseCode();
    EXPECT_EQ(received.size(), static_cast<size_t>(kInvitations));
}

// Sixty matches overflow one bound at a time: either 8 KiB of reply, with the count bound far
// away, or ten matches, with the byte bound far away. In both cases the list must shrink from its
// old end and keep the newest match last.
TEST_F(ServerLimitsTest, MatchListKeepsTheMostRecentMatchesWithinItsBounds) {
    struct Case {
        const char* name;
        size_t maxReplyBytes;
        size_t maxListedMatches;
        size_t listed; // 0: fewer than all, however many fit
    };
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
        std::string newest = invite(*attacker, attackerId, victim, 60); // about 30 KiB

        auto socket = connect("victim-key");
        // The sixty waiting invitations may be pushed once this login succeeds, so the list reply
        // need not be the next message to arrive.
        ask(*socket, client::loginAs(nextId, victim));
        socket->send(client::getMatches(nextId, victim));
        std::optional<std::string> text;
        Document list;
        while ((text = socket->receive())) {
            list = parse(*text);
            // Compared with the id just sent, which is why nextId is stepped after the loop and
            // not in the call that sends the request.
            if (list["msg_id"].GetInt64() == nextId) {
                break;
            }
        }
        ++nextId;
        // Empty when the loop ran out of messages before the list came; the checks below would
        // then look at some other message.
        ASSERT_TRUE(text);
        // The bound covers the whole message as sent, not just the array of matches.
        EXPECT_LE(text->size(), c.maxReplyBytes);
        const auto& matches = list["matches"];
        // Between these two bounds the list was cut but not emptied, which is as much as the byte
        // case can say without depending on the size of one match.
        ASSERT_GT(matches.Size(), 1u);
        EXPECT_LT(matches.Size(), 60u);
        if (c.listed) {
            EXPECT_EQ(matches.Size(), c.listed);
        }
        EXPECT_EQ(matches[matches.Size() - 1]["match_id"].GetString(), newest);
    }
}

// What one player may start, and be sent, as sequences of requests from
// several players; every refusal names its reason.
TEST_F(ServerLimitsTest, QuotaSequencesAcceptAndRefuseWithAReason) {
    // The script language of the sequences below. A step names players by nickname, and a player
    // is connected and logged in when first mentioned.
    enum class Act {
        kInvite,   // who invites other
        kAuto,     // who asks for an automatic match
        kAnswer,   // other plays first in their last invitation to who, who answers
        kDaysPass, // count days and a second pass
        kList,     // who lists count matches
    };
    // The defaults let a row stop after the fields its act uses. A refusal is matched as a part of
    // the server's message, so it may be shorter than the full text.
    struct Step {
        Act act;
        const char* who;
        const char* other = "";
        const char* refusal = nullptr; // null: accepted
        int count = 0;
    };
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    };
    const char* kTooMany = "That player has too many invitations waiting";
    const char* kOwnFull = "You already have 3 unfinished matches";
    // With 3 open matches, 2 waiting and 2 unanswered invitations allowed, the third sequence runs
    // so: cy's three invitations use up cy's matches, and cy and dee fill bob's two places. After
    // 48 hours bob lists just eve's new invitation, while cy lists four: the three expired ones
    // and the new automatic match.
    const Sequence sequences[] = {
        {"invitations received block neither Play Now nor the player's own invitations",
         {{Act::kInvite, "cy", "bob"},
          {Act::kInvite, "dee", "bob"},
          {Act::kInvite, "eve", "bob", kTooMany},
          {Act::kAuto, "bob"},
          {Act::kInvite, "bob", "ann"},
          {Act::kInvite, "bob", "cy"},
          {Act::kInvite, "bob", "dee", kOwnFull}}},
        {"a player met before gets through a flood of strangers",
         {{Act::kInvite, "ann", "bob"},
          {Act::kAnswer, "bob", "ann"},
          {Act::kInvite, "cy", "bob"},
          {Act::kInvite, "dee", "bob"},
          {Act::kInvite, "eve", "bob", kTooMany},
          {Act::kInvite, "ann", "bob"},
          {Act::kInvite, "fay", "bob", kTooMany}}},
        {"unanswered invitations expire and then count for nobody",
         {{Act::kInvite, "cy", "bob"},
          {Act::kInvite, "cy", "dee"},
          {Act::kInvite, "cy", "eve"},
          {Act::kInvite, "dee", "bob"},
          {Act::kInvite, "eve", "bob", kTooMany},
          {Act::kAuto, "cy", "", kOwnFull},
          {Act::kList, "bob", "", nullptr, 2},
          {Act::kDaysPass, "", "", nullptr, 2},
          {Act::kInvite, "eve", "bob"},
          {Act::kAuto, "cy"},
          {Act::kList, "bob", "", nullptr, 1},
          {Act::kList, "cy", "", nullptr, 4}}},
        {"one player's unanswered invitations to another are capped",
         {{Act::kInvite, "ann", "bob"},
          {Act::kInvite, "ann", "bob"},
          {Act::kInvite, "ann", "bob", "not answered your last 2 invitations"},
          {Act::kAnswer, "bob", "ann"},
          {Act::kInvite, "ann", "bob"}}},
        {"a player's own matches are capped",
         {{Act::kAuto, "ann"},
          {Act::kInvite, "ann", "bob"},
          {Act::kInvite, "ann", "cy"},
          {Act::kInvite, "ann", "dee", kOwnFull},
          {Act::kAuto, "ann", "", kOwnFull},
          {Act::kInvite, "cy", "ann", "That player already has 3 unfinished matches"}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        QuotaSettings quotas = looseQuotas();
        quotas.maxOpenMatches = 3;
        quotas.maxWaitingInvitations = 2;
        quotas.maxUnansweredInvitations = 2;
        quotas.invitationLifetime = std::chrono::hours(48);
        // A new server for each sequence, so no matches or invitations carry over from the one
        // before.
        startServer(looseTransport(), quotas);
        struct Player {
            std::unique_ptr<TestSocket> socket;
            std::string id;
        };
        // The loop holds a reference to one player while looking up another, which may insert an
        // entry. References into a std::map survive insertion.
        std::map<std::string, Player> players;
        auto player = [&](const std::string& name) -> Player& {
            Player& p = players[name];
            // An empty socket means the entry was just created by the lookup above, so this is the
            // player's first mention.
            if (!p.socket) {
                p.socket = connect(name + "-key");
                p.id = login(*p.socket, name);
            }
            return p;
        };
        // Keyed by inviter and invited, in that order. A later invitation between the same two
        // replaces the earlier, so an answer goes to the latest one.
        std::map<std::pair<std::string, std::string>, Document> invitations;
        // Submits one word for a player and returns the match as the server now sees it, which the
        // next turn has to be built on.
        auto play = [&](Player& p, const rapidjson::Value& match, const std::string& word) {
            Document turn = client::playTurn(
                match, p.id, word, client::tilesFor(kTestBoard, word, client::statesOf(match)));
            Document reply = ask(*p.socket, client::submit(nextId, p.id, turn));
            EXPECT_STREQ(reply["status"].GetString(), "ok") << reply["msg"].GetString();
            // The values in reply live in memory that reply owns, so the match is copied into a
            // document of its own before reply goes away.
            Document played;
            played.CopyFrom(reply["match"], played.GetAllocator());
            return played;
        };
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE("step " + std::to_string(&step - sequence.steps.data()));
            // Handled before any player is looked up: this act has an empty name, and looking that
            // up would connect and log in a player called "".
            if (step.act == Act::kDaysPass) {
                // Two days give 2 * 86400 + 1 = 172801 seconds, one more than the invitation
                // lifetime of 48 hours.
                now += step.count * 86400 + 1;
                continue;
            }
            Player& who = player(step.who);
            if (step.act == Act::kList) {
                Document list = ask(*who.socket, client::getMatches(nextId, who.id));
                ASSERT_TRUE(list["matches"].IsArray());
                EXPECT_EQ(list["matches"].Size(), static_cast<size_t>(step.count));
                continue;
            }
            if (step.act == Act::kAnswer) {
                Player& inviter = player(step.other);
                // The lookup creates a null document when no such invitation was kept; the
                // assertion turns a wrongly ordered script into a clear failure.
                const Document& invitation = invitations[{step.other, step.who}];
                ASSERT_TRUE(invitation.IsObject());
                // The inviter moves first, and the answer is built on the match that move returns,
                // not on the stored invitation, whose board is out of date by then.
                Document first = play(inviter, invitation, "CATS");
                play(who, first, "DOG");
                continue;
            }
            std::string request =
                step.act == Act::kAuto
                    ? client::createAuto(nextId, who.id, kTestBoard)
                    : client::createWith(nextId, who.id, player(step.other).id, kTestBoard);
            Document reply = ask(*who.socket, request);
            ASSERT_TRUE(reply.IsObject());
            // A refused step stores no invitation, so a later answer still refers to the last one
            // accepted.
            if (step.refusal) {
                EXPECT_STREQ(reply["status"].GetString(), "error");
                EXPECT_NE(std::string(reply["msg"].GetString()).find(step.refusal),
                          std::string::npos)
                    << reply["msg"].GetString();
            } else {
                ASSERT_STREQ(reply["status"].GetString(), "ok") << reply["msg"].GetString();
                if (step.act == Act::kInvite) {
                    // Copied for the same reason as in play: the reply and its memory end with
                    // this step.
                    Document& kept = invitations[{step.who, step.other}];
                    kept.CopyFrom(reply["match"], kept.GetAllocator());
                }
            }
        }
    }
}

// Lists asked for back to back are answered one at a time, all of them and
// in order, to a peer that reads.
TEST_F(ServerLimitsTest, PipelinedListsAreAllAnsweredInOrder) {
    startServer(looseTransport(), looseQuotas());
    std::string victim = absentUser("victim-key", "Victim");
    auto owner = connect("owner-key");
    std::string ownerId = login(*owner, "Owner");
    constexpr int kMatches = 300; // a list well above the queue's mark
    invite(*owner, ownerId, victim, kMatches);
    // Taken after the invitations have used up their ids, so list number i must carry first + i.
    int first = nextId;
    constexpr int kLists = 12;
    // All twelve requests go out before a single reply is read, which makes the server hold back
    // lists it has no room to queue.
    for (int i = 0; i < kLists; ++i) {
        owner->send(client::getMatches(nextId++, ownerId));
    }
    for (int i = 0; i < kLists; ++i) {
        std::optional<std::string> text = owner->receive();
        ASSERT_TRUE(text) << "no reply to list " << i;
        Document reply = parse(*text);
        // Checks order and completeness together: a dropped, repeated or overtaken list shifts the
        // id at this position.
        EXPECT_EQ(reply["msg_id"].GetInt(), first + i);
        // Each list must be whole. This relies on the default list bounds, which the loose quotas
        // leave alone, having room for 300 matches.
        EXPECT_EQ(reply["matches"].Size(), static_cast<size_t>(kMatches));
    }
}

// A peer that keeps asking and never reads is closed once its queue has
// stayed above the mark for the set time, long before the queue's cap.
TEST_F(ServerLimitsTest, PeerThatStopsReadingIsClosedWithinSeconds) {
    TransportSettings transport = looseTransport();
    // Short enough to run out during the test, and well below the five seconds allowed further
    // down.
    transport.stallTimeout = std::chrono::milliseconds(1000);
    startServer(transport, looseQuotas());
    std::string victim = absentUser("victim-key", "Victim");
    auto owner = connect("owner-key");
    std::string ownerId = login(*owner, "Owner");
    invite(*owner, ownerId, victim, 300);
    TestSocket::Handshake slow;
    slow.authorization = "Bearer owner-key";
    // A small receive buffer fills quickly, so unread replies pile up in the server's queue
    // instead of in the reader's socket.
    slow.receiveBufferBytes = 4096;
    auto reader = TestSocket::connect(server->getPort(), slow);
    ASSERT_TRUE(reader);
    // The last message the reader takes in; from here on it sends and does not read.
    ASSERT_STREQ(ask(*reader, client::loginAs(nextId, ownerId))["status"].GetString(), "ok");
    // The owner and the reader. The loop below waits for the count to fall, so it must start from
    // a known two.
    ASSERT_TRUE(waitForConnections(2));

    auto started = std::chrono::steady_clock::now();
    // At about half a KiB for each match, forty lists of 300 come to roughly 6 MB, far more than
    // the small buffer takes.
    for (int i = 0; i < 40; ++i) {
        reader->send(client::getMatches(nextId++, ownerId));
    }
    // Gives up after ten seconds so that a server that keeps the connection fails the checks below
    // instead of hanging the test.
    while (server->getConnectionCount() > 1 &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(server->getConnectionCount(), 1u);
    // The clock started before the requests were sent, so the second of stalling has about four
    // seconds to spare on a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // The same player's connection that reads is served throughout.
    EXPECT_STREQ(ask(*owner, client::getMatches(nextId, ownerId))["status"].GetString(), "ok");
}

// The cap is enforced during the handshake, with the HTTP status 429, and a closed connection
// gives its slot back. All the sockets come from loopback under different keys, so the address is
// what they have in common.
TEST_F(ServerLimitsTest, ConnectionsFromOneAddressAreCapped) {
    TransportSettings transport = looseTransport();
    transport.maxConnectionsPerAddress = 2;
    startServer(transport, looseQuotas());
    auto first = connect("k1");
    // Not used again, but it has to stay open: it holds the second slot while the third connection
    // is tried.
    auto second = connect("k2");
    EXPECT_EQ(TestSocket::probeHandshake(server->getPort(), "Bearer k3"), 429);
    EXPECT_FALSE(TestSocket::connect(server->getPort(), "k3"));
    first.reset();
    // Closing is noticed by the server a little later. Connecting before the count drops could
    // still meet the full cap.
    ASSERT_TRUE(waitForConnections(1));
    EXPECT_TRUE(TestSocket::connect(server->getPort(), "k3"));
}

// Behind a trusted proxy the per-address cap counts the player's own
// address, as the proxy names it in either PROXY header or in
// X-Forwarded-For; from anyone else such a claim is not believed.
TEST_F(ServerLimitsTest, ProxiesNameThePlayersAddressOnlyWhenTrusted) {
    // Reads the port at each call, so the same helper works for the second server started further
    // down.
    auto via = [&](const std::string& preamble, const std::string& forwardedFor) {
        TestSocket::Handshake handshake;
        handshake.authorization = "Bearer player-key";
        handshake.preamble = preamble;
        handshake.forwardedFor = forwardedFor;
        return TestSocket::connect(server->getPort(), handshake);
    };
    struct Case {
        const char* name;
        std::string preamble;
        std::string forwardedFor;
    };
    const Case named[] = {
        {"PROXY header, text", proxyTextHeader("203.0.113.7"), ""},
        {"PROXY header, binary", proxyBinaryHeader(203, 0, 113, 8), ""},
        {"X-Forwarded-For", "", "198.51.100.1, 203.0.113.9"},
        // The proxy's header wins over a forwarded list the client wrote.
        {"PROXY header and a forged list", proxyTextHeader("203.0.113.10"), "203.0.113.7"},
    };
    TransportSettings transport = looseTransport();
    transport.maxConnectionsPerAddress = 2;
    transport.trustedProxies = {"127.0.0.1"};
    startServer(transport, looseQuotas());
    // Keeps the accepted sockets open; a socket dropped here would free its slot and let the third
    // one in.
    std::vector<std::unique_ptr<TestSocket>> open;
    for (const Case& c : named) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 2; ++i) {
            open.push_back(via(c.preamble, c.forwardedFor));
            EXPECT_TRUE(open.back());
        }
        EXPECT_FALSE(via(c.preamble, c.forwardedFor)) << "a third from the same player";
    }
    // The proxy's own address has used none of its slots.
    open.push_back(via("", ""));
    EXPECT_TRUE(open.back());
    // One of the proxy's own two slots is still free, so the header is the reason for this refusal
    // and not the cap.
    EXPECT_FALSE(via("PROXY TCP4 nonsense\r\n", "")) << "a malformed header";

    open.clear();
    transport.trustedProxies = {"127.0.0.2"};
    startServer(transport, looseQuotas());
    for (const Case& c : named) {
        SCOPED_TRACE(std::string("untrusted: ") + c.name);
        auto socket = via(c.preamble, c.forwardedFor);
        if (c.preamble.empty()) {
            open.push_back(std::move(socket)); // counted as the sender's own address
        } else {
            EXPECT_FALSE(socket) << "a PROXY header is nothing an untrusted peer may send";
        }
    }
    // Just the row without a PROXY header got through, and it took one of the two slots of the
    // loopback address.
    ASSERT_EQ(open.size(), 1u);
    open.push_back(via("", "203.0.113.50"));
    EXPECT_TRUE(open.back());
    // The three lists name three different players. The refusal shows that they were counted
    // together, under the address they really came from.
    EXPECT_FALSE(via("", "203.0.113.51")) << "the loopback address's third";
}

// New accounts are limited per address, the player's own behind a proxy.
TEST_F(ServerLimitsTest, NewAccountsPerAddressAreLimited) {
    // Loopback is trusted here so that a PROXY header can give each step an address of its own
    // choosing.
    TransportSettings transport = looseTransport();
    transport.trustedProxies = {"127.0.0.1"};
    QuotaSettings quotas = looseQuotas();
    quotas.newAccountBurst = 2;
    // Two an hour means one account comes back every 1800 seconds, up to the burst of two.
    quotas.newAccountsPerHour = 2;
    startServer(transport, quotas);
    struct Step {
        const char* address;
        int64_t waitSeconds; // before the step
        const char* refusal; // null: a new account is made
    };
    const char* kRefused = "Too many new players were made from your address; try again in 30";
    // The first address spends its two and is told to wait 30 minutes, while the second has its
    // own allowance. After 1700 seconds 100 are missing, reported as 2 minutes; after 100 more,
    // one account is allowed and the next is refused again.
    const Step steps[] = {
        {"203.0.113.7", 0, nullptr},
        {"203.0.113.7", 0, nullptr},
        {"203.0.113.7", 0, kRefused},
        {"203.0.113.8", 0, nullptr},
        {"203.0.113.7", 1700, "try again in 2 minutes"},
        {"203.0.113.7", 100, nullptr},
        {"203.0.113.7", 0, kRefused},
    };
    // The id of the account made last. Refused steps log in with it, so the first step has to be
    // one that is accepted.
    std::string made;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(&step - steps));
        now += step.waitSeconds;
        TestSocket::Handshake handshake;
        handshake.authorization = "Bearer key";
        handshake.preamble = proxyTextHeader(step.address);
        auto socket = TestSocket::connect(server->getPort(), handshake);
        ASSERT_TRUE(socket);
        Document reply = ask(*socket, client::loginNew(nextId, "Player"));
        ASSERT_TRUE(reply.IsObject());
        if (step.refusal) {
            EXPECT_STREQ(reply["status"].GetString(), "error");
            EXPECT_NE(std::string(reply["msg"].GetString()).find(step.refusal), std::string::npos)
                << reply["msg"].GetString();
            // An account already made still logs in from there.
            Document again = ask(*socket, client::loginAs(nextId, made));
            EXPECT_STREQ(again["status"].GetString(), "ok");
        } else {
            ASSERT_STREQ(reply["status"].GetString(), "ok") << reply["msg"].GetString();
            made = reply["user"]["user_id"].GetString();
        }
    }
}

// Requests other than a login, and answered pings, do not keep a slot.
TEST_F(ServerLimitsTest, ConnectionsThatNeverLogInAreClosedAtTheirDeadline) {
    struct Case {
        const char* name;
        size_t maxConnections;
        int64_t waitedSeconds;
        bool closed;
    };
    // The normal deadline is 600 seconds and the short one 30. Three connections against a cap of
    // 3 bring on the short one, against a cap of 100 they do not. Each pair of rows stands one
    // second either side of the limit.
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
        // A request that is not a login. Its reply is awaited so that the server has handled it
        // before the clock moves.
        idle->send(client::getMatches(nextId, "nobody"));
        ASSERT_TRUE(idle->receive());
        // Brings the count to three, which is the whole cap in the last two rows.
        auto third = connect("third-key");
        ASSERT_TRUE(waitForConnections(3));

        now += c.waitedSeconds;
        // Called directly once the clock has moved, so the test does not wait for the server to
        // look at its deadlines by itself.
        server->closeLateLogins();
        // Nothing is expected in either case: a close gets three seconds to arrive, while a
        // connection that should stay open is watched for 200 ms.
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
        EXPECT_FALSE(loggedIn->isClosed());
    }
}

// A parked match nobody joins must not wait for ever for the next player.
TEST_F(ServerLimitsTest, ParkedAutomaticMatchesExpire) {
    QuotaSettings quotas = looseQuotas();
    quotas.waitingMatchLifetime = std::chrono::hours(1);
    startServer(looseTransport(), quotas);
    auto parkerSocket = connect("parker-key");
    std::string parker = login(*parkerSocket, "Parker");
    Document parked = ask(*parkerSocket, client::createAuto(nextId, parker, kTestBoard));
    ASSERT_STREQ(parked["status"].GetString(), "ok");
    // The match stays parked although its creator has left; Cy joins it below with Parker offline.
    parkerSocket.reset();

    // Within its lifetime it is still joined.
    now += 3600;
    auto cySocket = connect("cy-key");
    std::string cy = login(*cySocket, "Cy");
    // The clock stands exactly 3600 seconds after parking, so the last second of the lifetime
    // still counts.
    Document joined = ask(*cySocket, client::createAuto(nextId, cy, kTestBoard));
    EXPECT_EQ(joined["match"]["match_id"], parked["match"]["match_id"]);

    parkerSocket = connect("parker-key");
    ask(*parkerSocket, client::loginAs(nextId, parker));
    // Parks a second match and reuses the variable, so from here on parked means the one that will
    // expire.
    parked = ask(*parkerSocket, client::createAuto(nextId, parker, kTestBoard));
    ASSERT_STREQ(parked["status"].GetString(), "ok");
    EXPECT_EQ(parked["match"]["players"].Size(), 1u);
    // Past it, pairing passes it by, and it leaves its creator's list.
    now += 3601;
    auto deeSocket = connect("dee-key");
    std::string dee = login(*deeSocket, "Dee");
    // At 3601 seconds the parked match is passed over, so Dee gets a new one with one player in
    // it, which is then waiting in its turn.
    Document fresh = ask(*deeSocket, client::createAuto(nextId, dee, kTestBoard));
    EXPECT_EQ(fresh["match"]["players"].Size(), 1u);
    EXPECT_NE(fresh["match"]["match_id"], parked["match"]["match_id"]);

    Document list = ask(*parkerSocket, client::getMatches(nextId, parker));
    ASSERT_EQ(list["matches"].Size(), 1u); // the one Cy joined
    EXPECT_EQ(list["matches"][0]["match_id"], joined["match"]["match_id"]);
    // Its creator may look for an opponent again, and finds Dee.
    Document again = ask(*parkerSocket, client::createAuto(nextId, parker, kTestBoard));
    // Parker's expired match does not stand in the way, and pairing picks Dee's match instead of
    // parking a third.
    EXPECT_EQ(again["match"]["match_id"], fresh["match"]["match_id"]);
}

TEST_F(ServerLimitsTest, NicknamesThatHideOrReorderTextAreRefused) {
    // The first name is written as two literals because a hex escape takes in every hex digit
    // after it: the "e" of "evil" would otherwise become part of the last byte.
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"\xe2\x80\xae"
         "evil",
         "not change the writing direction"},
        {"c1\xc2\x9b", "control characters"},
        {"\xe2\x80\x8b\xc2\xa0", "needs a visible character"},
        {"\xe2\xa0\x80\xcc\x81", "needs a visible character"}, // Braille blank, lone accent
    };
    auto socket = connect("ann-key");
    std::string ann = login(*socket, "Ann");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Both ways of setting a nickname, making an account and changing a profile, must refuse
        // with the same reason.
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
    // An ordinary name with a space is accepted on the same connection, so the refusals above left
    // the session usable.
    Document list = ask(*socket, client::changeProfile(nextId, ann, "Ann Lee"));
    EXPECT_STREQ(list["user"]["user_data"]["nickname"].GetString(), "Ann Lee");
}

} // namespace
