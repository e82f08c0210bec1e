#pragma once

// The event loop the bot's connections and timers run on. Asio stays inside
// the implementation.

#include <chrono>
#include <functional>
#include <memory>

class BotLoop {
public:
    BotLoop();
    ~BotLoop();

    // Runs on `threads` threads in the background until stop().
    void start(int threads);
    void stop();

    // Runs `task` on a loop thread after `delay`.
    void after(std::chrono::milliseconds delay, std::function<void()> task);
    // Runs `task` on a loop thread and waits for it; never call it from one.
    void runAndWait(std::function<void()> task);

    struct Impl;
    Impl& getImpl() { return *impl; }

private:
    std::unique_ptr<Impl> impl;
};
