#pragma once

// Pushes stored by the other servers on the same PostgreSQL database, for
// this server's connections: it listens on the store's notification channel
// and hands each push to the peer registry, which reaches the user if they
// are connected here. A notification lost (this link was down) only delays
// its push: it stays stored until acknowledged, and whenever the relay
// listens again, and every kSweepInterval besides, it asks for the stored
// pushes of everyone connected here to be sent again.

#include "PeerRegistry.h"
#include "base/Expected.h"

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class PushRelay {
public:
    // Sends the stored pushes of every user connected here again.
    using Replay = std::function<void()>;

    static constexpr std::chrono::seconds kSweepInterval{60};

    // `origins` mark this server's own announcements (one per store), which
    // it has already delivered itself.
    static Expected<std::unique_ptr<PushRelay>> start(const std::string& uri,
                                                      std::vector<std::string> origins,
                                                      PeerRegistry& registry, Replay replay);
    ~PushRelay();

    void stop();

private:
    PushRelay(const std::string& uri, std::vector<std::string> origins, PeerRegistry& registry,
              Replay replay);
    Outcome listen();
    void run();
    void deliver(const char* payload);

    static constexpr int kRetryMilliseconds = 1000;

    std::string uri;
    std::vector<std::string> origins;
    PeerRegistry& registry;
    Replay replay;
    PGconn* connection = nullptr;
    int wakeFd = -1;
    std::atomic<bool> stopping{false};
    std::thread thread;
};
