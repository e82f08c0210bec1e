#pragma once

// Simulated players for benchmarks: each on its own connection and key,
// pairing through automatic matches and playing quick legal words until the
// time is up. Measures turns per second and the time from a submit to its
// reply. In echo mode the same sizes of messages go to a plain echo server
// instead, as the baseline. In idle mode the players log in and then hold
// their connections.

#include "BotLoop.h"
#include "WordFinder.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct LoadSettings {
    std::string host = "127.0.0.1";
    uint16_t port = 7341;
    // Further servers on the same database: players are dealt out over all
    // of them in turn, so pairs meet across servers.
    std::vector<std::pair<std::string, uint16_t>> moreServers;
    int players = 100;
    int threads = 2;
    std::chrono::milliseconds warmup{2000};
    std::chrono::milliseconds duration{10000};
    enum class Mode { kPlay, kEcho, kIdle } mode = Mode::kPlay;
    // A match still running after this many turns is left for a new one.
    size_t maxTurnsPerMatch = 60;
    // Turns of all players together spread evenly over each second; 0 plays
    // each turn as soon as it comes, which measures the most the server can
    // take rather than its latency at a given load.
    double turnsPerSecond = 0;
    BotTls tls;
};

struct LoadReport {
    int connected = 0;
    uint64_t turns = 0;
    double seconds = 0;
    double turnsPerSecond = 0;
    double p50Milliseconds = 0;
    double p99Milliseconds = 0;
    uint64_t refused = 0;
    uint64_t failures = 0;
    uint64_t matchesFinished = 0;
};

class LoadRunner {
public:
    LoadRunner(const LoadSettings& settings, const WordFinder* finder);

    // Blocks for warm-up and duration. In idle mode `onReady` runs once all
    // players are logged in, and the connections are held until the duration
    // has passed.
    LoadReport run(const std::function<void(int connected)>& onReady = {});

    // One line of key=value pairs, for scripts.
    static std::string format(const LoadReport& report);

private:
    LoadSettings settings;
    const WordFinder* finder;
};
