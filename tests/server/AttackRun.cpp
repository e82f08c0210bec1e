// server_attack: repeats, against a real server on loopback, what a hostile
// account once did to it, and prints what the server did. Bounded in count
// and time; not part of the tests. Run build/.../tests/server/server_attack.
//
// churn    one account's connections opened, logged in and dropped from
//          several threads; then a bystander's login and SIGTERM are timed.
// lockout  thousands of invitations to one victim, then the victim's login
//          and match list.
// quotas   the same with the server's default limits, connections from one
//          address, connections that never log in, list floods.
// strangers 34 new accounts x 3 invitations to one victim, then the
//          victim's Play Now and invitation and a friend's invitation.
// accounts one address making new accounts for 8 s, behind a trusted
//          proxy, and a bystander's login from another address.
// silent   56 connections of one account that ask for lists and never
//          read: memory, how soon they close, a bystander's slowest login.
//
// Each of the last three prints its figures without the attack and with it.
//
// Storage faults, with turns flowing and every acknowledged turn looked for
// in the database afterwards (the first two need root; the PostgreSQL ones
// start a throw-away database server):
// smalldisk  SQLite on a 16 MiB tmpfs: 1,500 turns, then the disk filled.
// immutable  SQLite on an ext4 loop disk: the database file made immutable
//            for 6 s, then it and its log for 3 s.
// pgfreeze   PostgreSQL frozen (SIGSTOP) for 10 s, then stopped and started.
// pgpush     30 pairs across two servers; PostgreSQL stopped and started,
//            then each pair plays a turn: how many pushes arrive live.
// commitcut  the link to PostgreSQL cut just after COMMIT went through, 20
//            times: what the turns were answered, and what was stored.
//
// GLYPHMOOR_SERVER_BINARY in the environment names another server binary
// to attack, for figures of two builds side by side.

#include "ClientRequests.h"
#include "LoopMount.h"
#include "MillisUntil.h"
#include "ProxyHeaderBytes.h"
#include "ServerProcess.h"
#include "TempDir.h"
#include "TestPostgres.h"
#include "TestProxy.h"
#include "TestSocket.h"
#include "TestWords.h"

#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using rapidjson::Document;

// Bystanders' new accounts, all from this machine, are not what these runs
// measure: the new-account limit is lifted where it is not the attack.
const char* const kMany = "1000000000";

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reads the process's resident memory from Linux's /proc. The number follows the six characters of
// "VmRSS:", and atol skips the blanks before it. Gives -1 when the line is not found, for instance
// because the process has gone.
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// A server process with a folder of its own. The word lists are written before the process starts,
// so that it finds them there.
struct Server {
    explicit Server(const std::vector<std::string>& args) {
        std::filesystem::create_directories(dir.file("words"));
        writeTestWords(dir.file("words"));
        process = std::make_unique<ServerProcess>(dir, "server.log", args);
    }
    uint16_t port() const { return process->getPort(); }

    // Declared before process, so it is destroyed after it: the server has its folder for as long
    // as the process object lives.
    TempDir dir;
    std::unique_ptr<ServerProcess> process;
};

// Creates an account on this connection and returns its user id, or an empty string when the reply
// is missing or carries no user. The 2 is the message id that the reply is matched by.
std::string loginNew(TestSocket& socket, const std::string& name) {
    Document reply = socket.request(client::loginNew(2, name), 2);
    return reply.IsObject() && reply.HasMember("user") ? reply["user"]["user_id"].GetString() : "";
}

// A fresh player logs in; the time it takes, or -1 when it is not answered.
double bystanderMillis(uint16_t port) {
    // Started before connecting, so the result covers the handshake as well as the login. The tick
    // also goes into the key, which makes each call a new player.
    auto start = Clock::now();
    auto socket =
        TestSocket::connect(port, "bystander-" + std::to_string(start.time_since_epoch().count()));
    if (!socket || loginNew(*socket, "Bystander").empty()) {
        return -1;
    }
    return millisSince(start);
}

void churn() {
    std::printf("== churn: one account, 6 threads, same-user connections for 4 s\n");
    Server server(
        {"--rate", "100000", "--max-per-address", "100000", "--new-account-burst", kMany});
    std::string user;
    {
        auto socket = TestSocket::connect(server.port(), "churn-key");
        user = loginNew(*socket, "Churn");
    }
    std::atomic<int> logins{0}, failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            std::deque<std::unique_ptr<TestSocket>> open;
            auto until = Clock::now() + std::chrono::seconds(4);
            for (int i = 0; Clock::now() < until && failed < 20; ++i) {
                auto socket = TestSocket::connect(server.port(), "churn-key");
                if (!socket) {
                    ++failed;
                    continue;
                }
                socket->send(client::loginAs(10 + i, user));
                if ((i + t) % 3 == 0) {
                    socket->receive(std::chrono::milliseconds(2000));
                }
                ++logins;
                open.push_back(std::move(socket));
                if (open.size() > 150) {
                    open.clear(); // drop them all at once, as the attack did
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::printf("logins sent %d, failed handshakes %d\n", logins.load(), failed.load());
    std::printf("bystander login afterwards: %.1f ms\n", bystanderMillis(server.port()));
    auto start = Clock::now();
    bool stopped = server.process->stopWithin(SIGTERM, std::chrono::seconds(10));
    std::printf("SIGTERM: %s in %.0f ms\n", stopped ? "stopped" : "NOT stopped",
                millisSince(start));
}

// Invitations to `victim` from `senders` accounts, `each` apiece, sent
// without waiting; returns how many were accepted.
int flood(uint16_t port, const std::string& victim, int senders, int each,
          std::string* refusal = nullptr) {
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    std::mutex refusalMutex;
    for (int s = 0; s < senders; ++s) {
        threads.emplace_back([&, s] {
            // Each sender uses a key of its own, so the invitations come from separate accounts.
            auto socket = TestSocket::connect(port, "sender-" + std::to_string(s));
            std::string id = socket ? loginNew(*socket, "Sender") : "";
            // A sender that cannot log in gives up quietly; its share is simply missing from the
            // returned count.
            if (id.empty()) {
                return;
            }
            int window = 0;
            // Keeps up to 64 requests unanswered. With 2375 to send, 64 go out first, then each
            // reply read makes room for one more; with 10, all ten are sent before the first read.
            // The loop ends when as many messages have come in as were to be sent.
            for (int i = 0, received = 0; received < each;) {
                if (i < each && window < 64) {
                    socket->send(client::createWith(100 + i++, id, victim, kTestBoard));
                    ++window;
                    continue;
                }
                std::optional<std::string> text = socket->receive();
                // Without a message, because of a timeout or a lost connection, this sender stops
                // and leaves the rest uncounted.
                if (!text) {
                    return;
                }
                Document reply = client::parse(*text);
                --window;
                ++received;
                if (std::string(reply["status"].GetString()) == "ok") {
                    ++accepted;
                } else if (refusal) {
                    // The senders share this string, so writes are locked; the refusal written
                    // last is the one reported.
                    std::lock_guard lock(refusalMutex);
                    *refusal = reply["msg"].GetString();
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return accepted;
}

// The victim logs in, acknowledging every push; then lists its matches.
void victimLogsIn(uint16_t port, const std::string& key, const std::string& victim) {
    // The time runs from before the connect until the pushes stop.
    auto start = Clock::now();
    auto socket = TestSocket::connect(port, key);
    socket->send(client::loginAs(2, victim));
    std::set<std::string> pushes;
    size_t largest = 0;
    int msgId = 1000;
    // Reads until 3 seconds pass without a message or the connection ends. The printed time takes
    // those 3000 ms off again.
    while (std::optional<std::string> text = socket->receive(std::chrono::milliseconds(3000))) {
        largest = std::max(largest, text->size());
        Document message = client::parse(*text);
        // Pushes carry a negative message id and replies do not, so the login's own reply is not
        // acknowledged.
        if (message["msg_id"].GetInt64() < 0) {
            std::string pushId = message["push_id"].GetString();
            // A set, so a push delivered twice counts once; it is acknowledged each time all the
            // same.
            pushes.insert(pushId);
            socket->send(client::pushResponse(msgId++, victim, pushId));
        }
    }
    std::printf("victim login: %zu distinct pushes in %.0f ms, largest message %zu bytes, "
                "connection %s\n",
                pushes.size(), millisSince(start) - 3000, largest,
                socket->isClosed() ? ("closed " + std::to_string(socket->getCloseCode())).c_str()
                                   : "open");
    // A second connection lists the matches, so the list is requested even if the first was
    // closed. Pushes may arrive in between; the loop below passes over them until it meets message
    // id 3.
    auto again = TestSocket::connect(port, key);
    again->request(client::loginAs(2, victim), 2);
    again->send(client::getMatches(3, victim));
    while (std::optional<std::string> text = again->receive()) {
        Document reply = client::parse(*text);
        if (reply["msg_id"].GetInt64() == 3) {
            std::printf("victim's match list: %u matches, %zu bytes (client reads 4194304)\n",
                        reply["matches"].Size(), text->size());
            break;
        }
    }
}

// 40 connections of the victim list its matches in a loop, and 20 ask for
// the list and never read it.
void listFlood(Server& server, const std::string& victim) {
    long before = residentKiB(server.process->getPid());
    // Measured before any load is added, as the baseline for the ratio printed at the end.
    double quiet = bystanderMillis(server.port());
    std::atomic<bool> running{true};
    std::vector<std::thread> listers;
    for (int c = 0; c < 40; ++c) {
        listers.emplace_back([&] {
            auto socket = TestSocket::connect(server.port(), "victim-key");
            if (!socket) {
                return;
            }
            socket->request(client::loginAs(2, victim), 2);
            // Asks again as soon as a request returns, so each lister has one list request under
            // way at a time. Ids start at 3 because the login used 2.
            for (int i = 3; running; ++i) {
                socket->request(client::getMatches(i, victim), i);
            }
        });
    }
    // Each of these sends eight list requests, ids 3 to 10, and reads nothing: 160 unread answers
    // from 20 connections. The vector keeps them open until the function returns, so they are
    // still there when memory is measured.
    std::vector<std::unique_ptr<TestSocket>> silent;
    for (int c = 0; c < 20; ++c) {
        if (auto socket = TestSocket::connect(server.port(), "victim-key")) {
            socket->send(client::loginAs(2, victim));
            for (int i = 3; i < 11; ++i) {
                socket->send(client::getMatches(i, victim));
            }
            silent.push_back(std::move(socket));
        }
    }
    // Gives the load half a second to build up before the first timed login.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    double loaded = 0;
    for (int i = 0; i < 5; ++i) {
        loaded += bystanderMillis(server.port()) / 5;
    }
    // Taken while the listers are still running, so it shows memory under load and not after it.
    long during = residentKiB(server.process->getPid());
    // Each lister finishes the request it is in and then leaves its loop, which lets the joins
    // below complete.
    running = false;
    for (std::thread& thread : listers) {
        thread.join();
    }
    std::printf("bystander login: %.1f ms quiet, %.1f ms under 40 listers (x%.1f)\n", quiet, loaded,
                quiet > 0 ? loaded / quiet : 0);
    std::printf("server memory: %ld KiB before, %ld KiB with %zu silent list readers\n", before,
                during, silent.size());
}

// A connection that says, through the PROXY header a trusted proxy writes,
// that it comes from `address`.
std::unique_ptr<TestSocket> connectFrom(uint16_t port, const std::string& key,
                                        const std::string& address) {
    TestSocket::Handshake handshake;
    handshake.authorization = "Bearer " + key;
    handshake.preamble = proxyTextHeader(address);
    return TestSocket::connect(port, handshake);
}

// The status of the reply to one request.
std::string askStatus(TestSocket& socket, const std::string& text, int msgId,
                      std::string* msg = nullptr) {
    Document reply = socket.request(text, msgId);
    if (!reply.IsObject()) {
        return "no reply";
    }
    if (msg) {
        *msg = reply["msg"].GetString();
    }
    return reply["status"].GetString();
}

void strangers() {
    std::printf("== strangers: 34 new accounts x 3 invitations to one victim, default limits\n");
    for (bool attacked : {false, true}) {
        Server server({"--trusted-proxy", "127.0.0.1"});
        auto victimSocket = connectFrom(server.port(), "victim-key", "198.51.100.1");
        auto friendSocket = connectFrom(server.port(), "friend-key", "198.51.100.2");
        auto otherSocket = connectFrom(server.port(), "other-key", "198.51.100.3");
        std::string victim = loginNew(*victimSocket, "Victim");
        std::string buddy = loginNew(*friendSocket, "Friend");
        std::string other = loginNew(*otherSocket, "Other");
        // The two have played before: Friend invited, both moved.
        Document invited =
            friendSocket->request(client::createWith(3, buddy, victim, kTestBoard), 3);
        Document first = client::playTurn(
            invited["match"], buddy, "CATS",
            client::tilesFor(kTestBoard, "CATS", client::statesOf(invited["match"])));
        Document afterFirst = friendSocket->request(client::submit(4, buddy, first), 4);
        Document second = client::playTurn(
            afterFirst["match"], victim, "DOG",
            client::tilesFor(kTestBoard, "DOG", client::statesOf(afterFirst["match"])));
        victimSocket->request(client::submit(5, victim, second), 5);

        int accepted = 0;
        auto start = Clock::now();
        if (attacked) {
            std::vector<std::thread> threads;
            std::atomic<int> count{0};
            for (int s = 0; s < 34; ++s) {
                threads.emplace_back([&, s] {
                    // Free accounts from many addresses, as a botnet has.
                    auto socket = connectFrom(server.port(), "stranger-" + std::to_string(s),
                                              "203.0.113." + std::to_string(s + 1));
                    std::string id = socket ? loginNew(*socket, "Stranger") : "";
                    for (int i = 0; !id.empty() && i < 3; ++i) {
                        count +=
                            askStatus(*socket, client::createWith(10 + i, id, victim, kTestBoard),
                                      10 + i) == "ok";
                    }
                });
            }
            for (std::thread& thread : threads) {
                thread.join();
            }
            accepted = count;
        }
        double floodMillis = millisSince(start);
        std::string msg;
        std::string playNow =
            askStatus(*victimSocket, client::createAuto(20, victim, kTestBoard), 20, &msg);
        std::string ownInvite =
            askStatus(*victimSocket, client::createWith(21, victim, other, kTestBoard), 21, &msg);
        std::string friendInvite =
            askStatus(*friendSocket, client::createWith(22, buddy, victim, kTestBoard), 22, &msg);
        std::string strangerInvite =
            askStatus(*otherSocket, client::createWith(23, other, victim, kTestBoard), 23, &msg);
        std::printf("%s: %d of %d invitations accepted in %.0f ms; victim's Play Now %s, own "
                    "invitation %s; friend's invitation %s; another stranger's %s (\"%s\")\n",
                    attacked ? "with the attack" : "without", accepted, attacked ? 102 : 0,
                    floodMillis, playNow.c_str(), ownInvite.c_str(), friendInvite.c_str(),
                    strangerInvite.c_str(), msg.c_str());
    }
}

void accounts() {
    std::printf("== accounts: one address makes new accounts for 8 s behind a trusted proxy\n");
    for (bool attacked : {false, true}) {
        Server server({"--trusted-proxy", "127.0.0.1"});
        std::atomic<bool> running{attacked};
        std::atomic<int> made{0}, refused{0};
        std::string refusal;
        std::mutex refusalMutex;
        std::vector<std::thread> threads;
        for (int t = 0; attacked && t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; running; ++i) {
                    auto socket = connectFrom(
                        server.port(), "flood-" + std::to_string(t) + "-" + std::to_string(i),
                        "203.0.113.66");
                    if (!socket) {
                        continue;
                    }
                    std::string msg;
                    if (askStatus(*socket, client::loginNew(2, "Flood"), 2, &msg) == "ok") {
                        ++made;
                    } else {
                        ++refused;
                        std::lock_guard lock(refusalMutex);
                        refusal = msg;
                    }
                }
            });
        }
        auto start = Clock::now();
        double slowest = 0;
        double total = 0;
        int logins = 0;
        do {
            auto began = Clock::now();
            auto socket = connectFrom(server.port(), "bystander-" + std::to_string(logins),
                                      "198.51.100." + std::to_string(1 + logins % 200));
            double millis =
                socket && !loginNew(*socket, "Bystander").empty() ? millisSince(began) : -1;
            slowest = std::max(slowest, millis);
            total += millis;
            ++logins;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (millisSince(start) < 8000);
        running = false;
        for (std::thread& thread : threads) {
            thread.join();
        }
        std::printf("%s: flooding address made %d accounts, %d refused (\"%s\"); bystander "
                    "logins from other addresses %.2f ms mean, %.2f ms slowest of %d\n",
                    attacked ? "with the attack" : "without", made.load(), refused.load(),
                    refusal.c_str(), total / logins, slowest, logins);
    }
}

void silent() {
    std::printf("== silent: 56 connections of one account ask for lists and never read\n");
    for (bool attacked : {false, true}) {
        Server server({"--rate", "100000", "--max-per-address", "100000", "--max-open-matches",
                       "100000", "--max-invitations", "100000", "--max-unanswered", "100000",
                       "--new-account-burst", kMany});
        std::string owner;
        std::string victim;
        size_t listBytes = 0;
        {
            auto socket = TestSocket::connect(server.port(), "victim-key");
            victim = loginNew(*socket, "Victim");
        }
        {
            auto socket = TestSocket::connect(server.port(), "owner-key");
            owner = loginNew(*socket, "Owner");
            for (int i = 0; i < 500; ++i) {
                socket->request(client::createWith(10 + i, owner, victim, kTestBoard), 10 + i);
            }
            socket->send(client::getMatches(9, owner));
            std::optional<std::string> list = socket->receive();
            listBytes = list ? list->size() : 0;
        }
        long before = residentKiB(server.process->getPid());
        double quiet = bystanderMillis(server.port());
        std::vector<std::unique_ptr<TestSocket>> readers;
        for (int c = 0; attacked && c < 56; ++c) {
            TestSocket::Handshake handshake;
            handshake.authorization = "Bearer owner-key";
            handshake.receiveBufferBytes = 4096;
            if (auto socket = TestSocket::connect(server.port(), handshake)) {
                socket->request(client::loginAs(2, owner), 2);
                for (int i = 3; i < 103; ++i) {
                    socket->send(client::getMatches(i, owner));
                }
                readers.push_back(std::move(socket));
            }
        }
        auto start = Clock::now();
        long peak = before;
        double slowest = 0;
        int closedBy = -1;
        std::string log = server.dir.file("server.log");
        while (millisSince(start) < 20000) {
            peak = std::max(peak, residentKiB(server.process->getPid()));
            slowest = std::max(slowest, bystanderMillis(server.port()));
            std::ifstream lines(log);
            int closed = 0;
            for (std::string line; std::getline(lines, line);) {
                closed += line.find("peer does not read") != std::string::npos;
            }
            if (closed >= static_cast<int>(readers.size())) {
                closedBy = static_cast<int>(millisSince(start));
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::printf("%s: list %zu bytes; server memory %ld KiB before, %ld KiB at most (%.0f KiB "
                    "per silent connection); bystander login %.1f ms quiet, %.1f ms slowest; "
                    "all %zu silent connections closed %s\n",
                    attacked ? "with the attack" : "without", listBytes, before, peak,
                    readers.empty() ? 0.0 : static_cast<double>(peak - before) / readers.size(),
                    quiet, slowest, readers.size(),
                    closedBy < 0 ? "not within 20 s"
                                 : ("after " + std::to_string(closedBy) + " ms").c_str());
    }
}

void lockout() {
    std::printf("== lockout: 9,500 invitations to one victim, quotas lifted\n");
    Server server({"--rate", "100000", "--max-open-matches", "100000", "--max-invitations",
                   "100000", "--new-account-burst", kMany});
    std::string victim;
    {
        auto socket = TestSocket::connect(server.port(), "victim-key");
        victim = loginNew(*socket, "Victim");
    }
    auto start = Clock::now();
    int accepted = flood(server.port(), victim, 4, 2375);
    std::printf("invitations accepted: %d in %.0f ms\n", accepted, millisSince(start));
    victimLogsIn(server.port(), "victim-key", victim);
    listFlood(server, victim);
}

void quotas() {
    std::printf("== quotas: default limits, log-in deadline 2 s\n");
    // All its players come from one address: only the account limit is lifted.
    Server server({"--login-deadline", "2", "--new-account-burst", kMany});
    std::string victim;
    {
        auto socket = TestSocket::connect(server.port(), "victim-key");
        victim = loginNew(*socket, "Victim");
    }
    std::string refusal;
    int accepted = flood(server.port(), victim, 40, 10, &refusal);
    std::printf("40 senders x 10 invitations: %d accepted; last refusal: \"%s\"\n", accepted,
                refusal.c_str());
    victimLogsIn(server.port(), "victim-key", victim);

    // Connections from this one address.
    {
        std::vector<std::unique_ptr<TestSocket>> held;
        int refused = 0;
        for (int i = 0; i < 200; ++i) {
            if (auto socket = TestSocket::connect(server.port(), std::to_string(i) + "-key")) {
                held.push_back(std::move(socket));
            } else {
                ++refused;
            }
        }
        std::printf("200 connections from one address: %zu accepted, %d refused\n", held.size(),
                    refused);
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        size_t closed = 0;
        for (auto& socket : held) {
            socket->receive(std::chrono::milliseconds(10));
            closed += socket->isClosed();
        }
        std::printf("never logged in, after 3.5 s: %zu of %zu closed\n", closed, held.size());
    }

    listFlood(server, victim);
}

// Two players on one server or one each on two, playing matches on the test
// board turn after turn, sending an unanswered or refused turn again as the
// client does; the turns acknowledged are kept, to be looked for later.
struct Duel {
    bool open(uint16_t port0, uint16_t port1, const std::string& name) {
        for (int i = 0; i < 2; ++i) {
            sockets[i] = TestSocket::connect(i ? port1 : port0, name + "-key" + std::to_string(i));
            ids[i] = sockets[i] ? loginNew(*sockets[i], name) : "";
            if (ids[i].empty()) {
                return false;
            }
        }
        return true;
    }

    // One turn, a new match first when none runs; true once acknowledged.
    bool play(int attempts = 6) {
        if (!ensureMatch()) {
            return false;
        }
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (isOk(submitOnce())) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    bool ensureMatch() {
        if (match.IsNull()) {
            Document created = ask(0, client::createWith(msgId, ids[0], ids[1], kTestBoard));
            if (!isOk(created)) {
                return false;
            }
            match.CopyFrom(created["match"], match.GetAllocator());
        }
        return true;
    }

    // The next turn of the running match, sent once; its answer.
    Document submitOnce() {
        size_t turn = client::turnsIn(match);
        int mover = static_cast<int>(turn % 2);
        std::string word = kTestBoardWords[turn];
        Document sent = client::playTurn(
            match, ids[mover], word, client::tilesFor(kTestBoard, word, client::statesOf(match)));
        Document reply = ask(mover, client::submit(msgId, ids[mover], sent));
        if (isOk(reply)) {
            match.CopyFrom(reply["match"], match.GetAllocator());
            std::lock_guard lock(mutex);
            acknowledged[match["match_id"].GetString()] = client::turnsIn(match);
            ++acknowledgedCount;
            if (client::turnsIn(match) == std::size(kTestBoardWords)) {
                match.SetNull();
            }
        }
        return reply;
    }

    Document ask(int who, const std::string& text) {
        Document reply = sockets[who]->request(text, msgId++);
        sockets[0]->takePushes();
        sockets[1]->takePushes();
        if (!reply.IsObject()) {
            ++unanswered;
        } else if (!isOk(reply)) {
            std::lock_guard lock(mutex);
            ++refused;
            refusal = reply["msg"].GetString();
        }
        return reply;
    }

    static bool isOk(const Document& reply) {
        return reply.IsObject() && reply.HasMember("status") &&
               std::string(reply["status"].GetString()) == "ok";
    }

    std::unique_ptr<TestSocket> sockets[2];
    std::string ids[2];
    Document match;
    int msgId = 10;
    std::mutex mutex;
    std::map<std::string, size_t> acknowledged; // match -> turns acknowledged
    std::atomic<int> acknowledgedCount{0};
    std::atomic<int> unanswered{0};
    int refused = 0;
    std::string refusal;
};

// Acknowledged turns missing from the database; `storedTurns` says how many
// a match has there.
int lostTurns(const std::vector<Duel*>& duels,
              const std::function<size_t(const std::string&)>& storedTurns) {
    int lost = 0;
    for (Duel* duel : duels) {
        for (const auto& [match, turns] : duel->acknowledged) {
            size_t stored = storedTurns(match);
            lost += stored < turns ? static_cast<int>(turns - stored) : 0;
        }
    }
    return lost;
}

size_t countSqliteTurns(const std::string& path, const std::string& match) {
    sqlite3* db = nullptr;
    size_t count = 0;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM turns WHERE match_id = ?1", -1, &query,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(query, 1, match.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(query) == SQLITE_ROW) {
            count = static_cast<size_t>(sqlite3_column_int64(query, 0));
        }
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return count;
}

// The turns stored per match in a SQLite file, read from a copy: the disk it
// is on may be too full to open it there.
std::function<size_t(const std::string&)> sqliteTurns(const std::string& path) {
    auto copy = std::make_shared<TempDir>();
    std::error_code ignored;
    for (const char* suffix : {"", "-wal"}) {
        std::filesystem::copy_file(path + suffix, copy->file(std::string("db") + suffix), ignored);
    }
    return [copy](const std::string& match) { return countSqliteTurns(copy->file("db"), match); };
}

std::function<size_t(const std::string&)> postgresTurns(const std::string& location) {
    return [location](const std::string& match) {
        // Match ids are the server's own hex digits.
        Expected<std::string> count = TestPostgres::get().query(
            location, "SELECT count(*) FROM turns WHERE match_id = '" + match + "'");
        return count ? static_cast<size_t>(std::atol(count->c_str())) : 0;
    };
}

double mebibytes(uintmax_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

uintmax_t logBytes(const std::string& path) {
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(path + "-wal", error);
    return error ? 0 : size;
}

std::function<bool()> healthIs(uint16_t port, int status) {
    return [port, status] { return TestSocket::probeGet(port, "/health") == status; };
}

bool isRunning(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Plays turns on its own thread until it goes.
class TurnFlow {
public:
    explicit TurnFlow(Duel& duel)
        : thread([this, &duel] {
              while (running) {
                  duel.play();
              }
          }) {}
    ~TurnFlow() {
        running = false;
        thread.join();
    }

private:
    std::atomic<bool> running{true};
    std::thread thread;
};

// Until a turn played from now is acknowledged, in ms; -1 past `limit`.
double millisUntilStored(Duel& duel, std::chrono::milliseconds limit) {
    int before = duel.acknowledgedCount;
    return millisUntil([&] { return duel.acknowledgedCount > before; }, limit);
}

// Logs the pair in; says so when it cannot.
bool startDuel(Duel& duel, uint16_t port0, uint16_t port1, const std::string& name) {
    if (duel.open(port0, port1, name)) {
        return true;
    }
    std::printf("the players could not log in\n");
    return false;
}

// A SQLite server on a disk of its own, with a pair of players on it.
struct DiskRun {
    DiskRun(LoopMount::Kind kind, size_t mebibytes)
        : disk(kind, mebibytes), db(disk.file("server.sqlite3")) {}

    // False, with the reason told, when the disk or the players cannot be had.
    bool start(const std::string& name) {
        if (!disk.getProblem().empty()) {
            std::printf("skipped: %s\n", disk.getProblem().c_str());
            return false;
        }
        server = std::make_unique<Server>(std::vector<std::string>{"--db", db, "--rate", "100000"});
        return startDuel(duel, server->port(), server->port(), name);
    }

    LoopMount disk;
    std::string db;
    std::unique_ptr<Server> server;
    Duel duel;
};

void smallDisk() {
    std::printf("== smalldisk: SQLite on a 16 MiB tmpfs, 1,500 turns, then the disk filled 3 s\n");
    DiskRun run(LoopMount::Kind::kTmpfs, 16);
    if (!run.start("small")) {
        return;
    }
    const std::string& db = run.db;
    Server& server = *run.server;
    Duel& duel = run.duel;
    LoopMount& disk = run.disk;
    uintmax_t largest = 0;
    int stored = 0;
    for (int turn = 0; turn < 1500; ++turn) {
        stored += duel.play(1);
        largest = std::max(largest, logBytes(db));
    }
    std::printf("1,500 turns: %d acknowledged, log at most %.1f MiB\n", stored, mebibytes(largest));
    double down = -1;
    double up = -1;
    double again = -1;
    {
        TurnFlow flow(duel);
        {
            std::ofstream filler(disk.file("filler"), std::ios::binary);
            std::string block(1 << 16, 'x');
            while (filler.write(block.data(), block.size())) {
            }
        }
        down = millisUntil(healthIs(server.port(), 503), std::chrono::milliseconds(3000));
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        std::filesystem::remove(disk.file("filler"));
        up = millisUntil(healthIs(server.port(), 200), std::chrono::milliseconds(10000));
        again = millisUntilStored(duel, std::chrono::milliseconds(10000));
    }
    server.process->stop(SIGTERM);
    std::printf("disk full: /health 503 after %.0f ms; space back: 200 after %.0f ms, a turn "
                "stored after %.0f ms; lost acknowledged turns: %d\n",
                down, up, again, lostTurns({&duel}, sqliteTurns(db)));
}

void immutableFile() {
    std::printf("== immutable: SQLite on a 64 MiB ext4 loop disk, turns flowing; the database "
                "file immutable 6 s, then it and its log 3 s\n");
    DiskRun run(LoopMount::Kind::kExt4, 64);
    if (!run.start("still")) {
        return;
    }
    const std::string& db = run.db;
    Server& server = *run.server;
    Duel& duel = run.duel;
    {
        TurnFlow flow(duel);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        uintmax_t before = logBytes(db);
        int storedBefore = duel.acknowledgedCount;
        LoopMount::setImmutable(db, true);
        auto start = Clock::now();
        double down = -1;
        uintmax_t largest = 0;
        while (millisSince(start) < 6000) {
            if (down < 0 && TestSocket::probeGet(server.port(), "/health") == 503) {
                down = millisSince(start);
            }
            largest = std::max(largest, logBytes(db));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        int storedDuring = duel.acknowledgedCount - storedBefore;
        LoopMount::setImmutable(db, false);
        double up = millisUntil(healthIs(server.port(), 200), std::chrono::milliseconds(12000));
        double again = millisUntilStored(duel, std::chrono::milliseconds(12000));
        std::printf("file immutable: log %.1f MiB before, at most %.1f MiB; /health 503 after %.0f "
                    "ms; %d turns acknowledged meanwhile; writable again: 200 after %.0f ms, a "
                    "turn stored after %.0f ms, log %.1f MiB\n",
                    mebibytes(before), mebibytes(largest), down, storedDuring, up, again,
                    mebibytes(logBytes(db)));
        LoopMount::setImmutable(db, true);
        LoopMount::setImmutable(db + "-wal", true);
        LoopMount::setImmutable(db + "-shm", true);
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        bool alive = isRunning(server.process->getPid());
        LoopMount::setImmutable(db, false);
        LoopMount::setImmutable(db + "-wal", false);
        LoopMount::setImmutable(db + "-shm", false);
        double after = alive ? millisUntilStored(duel, std::chrono::milliseconds(12000)) : -1;
        std::printf("all files immutable 3 s: server %s; a turn stored %.0f ms after\n",
                    alive ? "alive" : "DEAD", after);
    }
    server.process->stop(SIGTERM);
    std::printf("refused %d, unanswered %d (\"%s\"); lost acknowledged turns: %d of %d\n",
                duel.refused, duel.unanswered.load(), duel.refusal.c_str(),
                lostTurns({&duel}, sqliteTurns(db)), duel.acknowledgedCount.load());
}

// A new schema on the throw-away PostgreSQL, or empty with the reason told.
std::string postgresLocation() {
    Expected<std::string> made = TestPostgres::get().makeLocation();
    if (!made) {
        std::printf("skipped: %s\n", made.getError().c_str());
        return "";
    }
    return *made;
}

void postgresFreeze() {
    std::printf("== pgfreeze: one server on PostgreSQL, turns flowing; every PostgreSQL process "
                "stopped (SIGSTOP) 10 s, then PostgreSQL stopped 3 s and started\n");
    std::string location = postgresLocation();
    if (location.empty()) {
        return;
    }
    TestPostgres& postgres = TestPostgres::get();
    Server server({"--db", location, "--rate", "100000"});
    Duel duel;
    if (!startDuel(duel, server.port(), server.port(), "frozen")) {
        return;
    }
    {
        TurnFlow flow(duel);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        postgres.freeze();
        double down = millisUntil(healthIs(server.port(), 503), std::chrono::milliseconds(10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(10000 - down)));
        postgres.thaw();
        double up = millisUntil(healthIs(server.port(), 200), std::chrono::milliseconds(10000));
        std::printf("frozen: /health 503 after %.0f ms; thawed: 200 after %.0f ms\n", down, up);
        postgres.stopServer();
        down = millisUntil(healthIs(server.port(), 503), std::chrono::milliseconds(10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        postgres.restartServer();
        up = millisUntil(healthIs(server.port(), 200), std::chrono::milliseconds(10000));
        double again = millisUntilStored(duel, std::chrono::milliseconds(10000));
        std::printf("stopped: 503 after %.0f ms; started: 200 after %.0f ms, a turn stored after "
                    "%.0f ms\n",
                    down, up, again);
    }
    std::printf("refused %d, unanswered %d; lost acknowledged turns: %d of %d\n", duel.refused,
                duel.unanswered.load(), lostTurns({&duel}, postgresTurns(location)),
                duel.acknowledgedCount.load());
}

void postgresPushes() {
    std::printf("== pgpush: two servers on one PostgreSQL, 30 pairs across them; PostgreSQL "
                "stopped and started, then each pair plays one turn\n");
    std::string location = postgresLocation();
    if (location.empty()) {
        return;
    }
    TestPostgres& postgres = TestPostgres::get();
    Server first({"--db", location, "--rate", "100000"});
    Server second({"--db", location, "--rate", "100000"});
    std::vector<std::unique_ptr<Duel>> duels;
    std::vector<Duel*> all;
    for (int i = 0; i < 30; ++i) {
        duels.push_back(std::make_unique<Duel>());
        if (!duels.back()->open(first.port(), second.port(), "pair" + std::to_string(i)) ||
            !duels.back()->play()) {
            std::printf("pair %d could not start\n", i);
            return;
        }
        all.push_back(duels.back().get());
    }
    // The opening turns' pushes are gone; the next turn is the second player's.
    for (auto& duel : duels) {
        duel->play();
    }
    postgres.stopServer();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    postgres.restartServer();
    int live = 0;
    for (auto& duel : duels) {
        duel->sockets[1]->takePushes();
        duel->play(); // the first player's turn, pushed to the second server
    }
    for (auto& duel : duels) {
        std::vector<Document> pushes = duel->sockets[1]->takePushes();
        bool arrived = !pushes.empty();
        if (!arrived) {
            arrived = duel->sockets[1]->receive(std::chrono::milliseconds(5000)).has_value();
        }
        live += arrived;
    }
    std::printf("pushes that arrived live within 5 s: %d of 30; lost acknowledged turns: %d\n",
                live, lostTurns(all, postgresTurns(location)));
}

void commitCut() {
    std::printf("== commitcut: one server reaching PostgreSQL through a relay that cuts the link "
                "just after COMMIT went through, 20 times\n");
    std::string location = postgresLocation();
    if (location.empty()) {
        return;
    }
    TestProxy proxy(TestPostgres::get().getPort());
    Server server({"--db", TestPostgres::throughPort(location, proxy.getPort()), "--db-connections",
                   "1", "--rate", "100000"});
    Duel duel;
    if (!startDuel(duel, server.port(), server.port(), "cut")) {
        return;
    }
    auto storedTurns = postgresTurns(location);
    int accepted = 0;
    int refused = 0;
    int unanswered = 0;
    int falseFailures = 0;
    std::string refusal;
    for (int i = 0; i < 20 && duel.ensureMatch(); ++i) {
        std::string matchId = duel.match["match_id"].GetString();
        size_t before = client::turnsIn(duel.match);
        proxy.cutAfter("COMMIT");
        Document first = duel.submitOnce();
        bool stored = storedTurns(matchId) > before;
        if (Duel::isOk(first)) {
            ++accepted;
            continue;
        }
        if (first.IsObject()) {
            ++refused;
            refusal = first["msg"].GetString();
        } else {
            ++unanswered;
        }
        falseFailures += stored && first.IsObject();
        duel.play(); // sent again, as the client does
    }
    std::printf("first answers: %d accepted, %d refused (%d of them stored: \"%s\"), %d "
                "unanswered; lost acknowledged turns: %d\n",
                accepted, refused, falseFailures, refusal.c_str(), unanswered,
                lostTurns({&duel}, storedTurns));
}

} // namespace

int main(int argc, char** argv) {
    std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "churn") {
        churn();
    }
    if (only.empty() || only == "lockout") {
        lockout();
    }
    if (only.empty() || only == "quotas") {
        quotas();
    }
    if (only.empty() || only == "strangers") {
        strangers();
    }
    if (only.empty() || only == "accounts") {
        accounts();
    }
    if (only.empty() || only == "silent") {
        silent();
    }
    const std::pair<const char*, void (*)()> faults[] = {
        {"smalldisk", smallDisk},   {"immutable", immutableFile}, {"pgfreeze", postgresFreeze},
        {"pgpush", postgresPushes}, {"commitcut", commitCut},
    };
    for (const auto& [name, run] : faults) {
        if (only.empty() || only == name) {
            run();
        }
    }
    return 0;
}
