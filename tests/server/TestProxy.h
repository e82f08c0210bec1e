#pragma once

// A TCP relay on a free loopback port in front of another port, for tests
// that break the link to a database in chosen places: all of it at once,
// or just after a given text has gone through toward the database, before
// its answer comes back.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestProxy {
public:
    explicit TestProxy(uint16_t target);
    ~TestProxy();

    // 0 when it could not listen.
    uint16_t getPort() const { return port; }

    // Closes every relayed link; while down, new ones are closed at once.
    void setDown(bool down);
    // The next link that sends `text` toward the database is closed once
    // the database has had `settle` milliseconds to act on it: its answer
    // never arrives. With `forward` false it is closed before the text goes
    // through.
    void cutAfter(const std::string& text, bool forward = true, int settle = 300);
    // True once an armed cut has happened.
    bool hasCut() const { return cut; }

private:
    void acceptLoop();
    void relay(int client, int server);

    uint16_t target;
    uint16_t port = 0;
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::atomic<bool> down{false};
    std::atomic<int> generation{0}; // bumped to close every link
    std::atomic<bool> cut{false};
    std::mutex mutex;
    std::string cutText;
    bool cutForward = true;
    int cutSettle = 0;
    std::thread acceptor;
    std::vector<std::thread> links;
};
