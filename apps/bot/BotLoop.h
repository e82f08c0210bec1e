#pragma once

// The event loop the bot's connections and timers run on. Asio stays inside
// the implementation.

#include "base/Expected.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// Whether the bot's connections speak TLS, and whom they trust besides the
// system's authorities.
struct BotTls {
    bool enabled = false;
    std::string caFile; // PEM; empty for the system's alone
};

class BotLoop {
public:
    BotLoop();
    ~BotLoop();

    // Runs on `threads` threads in the background until stop().
    void start(int threads);
    void stop();
    // Connections opened from then on speak TLS and check the server's
    // certificate and name. Fails on a CA file that does not load.
    Outcome useTls(const BotTls& tls);

    // Runs `task` on a loop thread after `delay`.
    void after(std::chrono::milliseconds delay, std::function<void()> task);
    // Runs `task` on a loop thread and waits for it; never call it from one.
    void runAndWait(std::function<void()> task);

    struct Impl;
    Impl& getImpl() { return *impl; }

private:
    std::unique_ptr<Impl> impl;
};
