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

#include "ClientRequests.h"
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
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using rapidjson::Document;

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
    // The limits are lifted so that the connections reach the server's login handling instead of
    // being refused by a quota.
    Server server({"--rate", "100000", "--max-per-address", "100000"});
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
            // Ends after 4 seconds, or sooner once the threads together have counted 20 failed
            // handshakes.
            for (int i = 0; Clock::now() < until && failed < 20; ++i) {
                auto socket = TestSocket::connect(server.port(), "churn-key");
                if (!socket) {
                    ++failed;
                    continue;
                }
                socket->send(client::loginAs(10 + i, user));
                // About a third of the connections wait up to 2 seconds for an answer; the others
                // leave it unread. Adding t staggers the threads: thread 0 waits at i = 0, 3, 6
                // and thread 1 at i = 2, 5, 8.
                if ((i + t) % 3 == 0) {
                    socket->receive(std::chrono::milliseconds(2000));
                }
                // Counts logins sent, whether or not an answer came.
                ++logins;
                open.push_back(std::move(socket));
                // Clears on the 151st connection, so the six threads together hold at most 906 at
                // a time.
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
    // By now the threads have ended and their remaining connections are closed, so this measures
    // what the server still has to work off.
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

void lockout() {
    std::printf("== lockout: 9,500 invitations to one victim, quotas lifted\n");
    // Quotas far above the 9,500 invitations, so that they do not cut the flood short.
    Server server(
        {"--rate", "100000", "--max-open-matches", "100000", "--max-invitations", "100000"});
    std::string victim;
    {
        auto socket = TestSocket::connect(server.port(), "victim-key");
        victim = loginNew(*socket, "Victim");
    }
    auto start = Clock::now();
    // 4 senders with 2375 each make the 9,500.
    int accepted = flood(server.port(), victim, 4, 2375);
    std::printf("invitations accepted: %d in %.0f ms\n", accepted, millisSince(start));
    victimLogsIn(server.port(), "victim-key", victim);
    listFlood(server, victim);
}

void quotas() {
    std::printf("== quotas: default limits, log-in deadline 2 s\n");
    Server server({"--login-deadline", "2"});
    std::string victim;
    {
        auto socket = TestSocket::connect(server.port(), "victim-key");
        victim = loginNew(*socket, "Victim");
    }
    std::string refusal;
    // 400 invitations in all. Each sender asks for just 10, so a refusal here points to the limits
    // on what one victim or one sender may have open.
    int accepted = flood(server.port(), victim, 40, 10, &refusal);
    std::printf("40 senders x 10 invitations: %d accepted; last refusal: \"%s\"\n", accepted,
                refusal.c_str());
    victimLogsIn(server.port(), "victim-key", victim);

    // Connections from this one address.
    {
        // Holds the accepted connections open, so they count against the address together. The
        // block closes them before the list flood opens its own from the same address.
        std::vector<std::unique_ptr<TestSocket>> held;
        int refused = 0;
        for (int i = 0; i < 200; ++i) {
            // A different key each time, so the address is the thing these connections share.
            if (auto socket = TestSocket::connect(server.port(), std::to_string(i) + "-key")) {
                held.push_back(std::move(socket));
            } else {
                ++refused;
            }
        }
        std::printf("200 connections from one address: %zu accepted, %d refused\n", held.size(),
                    refused);
        // Longer than the 2 second login deadline given above, with 1.5 seconds to spare.
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        size_t closed = 0;
        for (auto& socket : held) {
            // A short read before asking isClosed gives the socket a chance to take in a close the
            // server has sent.
            socket->receive(std::chrono::milliseconds(10));
            closed += socket->isClosed();
        }
        std::printf("never logged in, after 3.5 s: %zu of %zu closed\n", closed, held.size());
    }

    listFlood(server, victim);
}

} // namespace

// Runs the one part named by the argument, or the three in turn without one; an unknown name runs
// nothing. The results are printed for a person to read, and the exit code is 0 whatever they
// show.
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
    return 0;
}
