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

#include "ClientRequests.h"
#include "ProxyHeaderBytes.h"
#include "ServerProcess.h"
#include "TempDir.h"
#include "TestSocket.h"
#include "TestWords.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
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

struct Server {
    explicit Server(const std::vector<std::string>& args) {
        std::filesystem::create_directories(dir.file("words"));
        writeTestWords(dir.file("words"));
        process = std::make_unique<ServerProcess>(dir, "server.log", args);
    }
    uint16_t port() const { return process->getPort(); }

    TempDir dir;
    std::unique_ptr<ServerProcess> process;
};

std::string loginNew(TestSocket& socket, const std::string& name) {
    Document reply = socket.request(client::loginNew(2, name), 2);
    return reply.IsObject() && reply.HasMember("user") ? reply["user"]["user_id"].GetString() : "";
}

// A fresh player logs in; the time it takes, or -1 when it is not answered.
double bystanderMillis(uint16_t port) {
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
            auto socket = TestSocket::connect(port, "sender-" + std::to_string(s));
            std::string id = socket ? loginNew(*socket, "Sender") : "";
            if (id.empty()) {
                return;
            }
            int window = 0;
            for (int i = 0, received = 0; received < each;) {
                if (i < each && window < 64) {
                    socket->send(client::createWith(100 + i++, id, victim, kTestBoard));
                    ++window;
                    continue;
                }
                std::optional<std::string> text = socket->receive();
                if (!text) {
                    return;
                }
                Document reply = client::parse(*text);
                --window;
                ++received;
                if (std::string(reply["status"].GetString()) == "ok") {
                    ++accepted;
                } else if (refusal) {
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
    auto start = Clock::now();
    auto socket = TestSocket::connect(port, key);
    socket->send(client::loginAs(2, victim));
    std::set<std::string> pushes;
    size_t largest = 0;
    int msgId = 1000;
    while (std::optional<std::string> text = socket->receive(std::chrono::milliseconds(3000))) {
        largest = std::max(largest, text->size());
        Document message = client::parse(*text);
        if (message["msg_id"].GetInt64() < 0) {
            std::string pushId = message["push_id"].GetString();
            pushes.insert(pushId);
            socket->send(client::pushResponse(msgId++, victim, pushId));
        }
    }
    std::printf("victim login: %zu distinct pushes in %.0f ms, largest message %zu bytes, "
                "connection %s\n",
                pushes.size(), millisSince(start) - 3000, largest,
                socket->isClosed() ? ("closed " + std::to_string(socket->getCloseCode())).c_str()
                                   : "open");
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
            for (int i = 3; running; ++i) {
                socket->request(client::getMatches(i, victim), i);
            }
        });
    }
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
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    double loaded = 0;
    for (int i = 0; i < 5; ++i) {
        loaded += bystanderMillis(server.port()) / 5;
    }
    long during = residentKiB(server.process->getPid());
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
    return 0;
}
