// Client start-up to its first frame: the real client, started headless,
// draws its first frame off screen, saves it and quits. Against the same
// program printing its help (process start and exit, no SDL, no game).
//
//   bench_startup

#include "BenchRatios.h"
#include "RunQuietly.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path scratch() {
    static const fs::path folder =
        fs::temp_directory_path() / ("glyphmoor-bench-startup-" + std::to_string(::getpid()));
    return folder;
}

// Median wall-clock milliseconds of each benchmark's runs, for the ratio
// (the reporter's ratios are of CPU time, and the client's is not ours).
double startupMedian = 0;
double baselineMedian = 0;

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

int runClient(std::vector<std::string> args) {
    args.insert(args.begin(), GLYPHMOOR_CLIENT);
    return runQuietly(std::move(args));
}

void StartupToFirstFrame(benchmark::State& state) {
    const fs::path shot = scratch() / "first.png";
    // Nothing listens on the discard port: the first frame never waits for
    // a server.
    const std::vector<std::string> args = {"--headless",
                                           "--screenshot",
                                           shot.string(),
                                           "--after",
                                           "0",
                                           "--data-dir",
                                           (scratch() / "data").string(),
                                           "--server",
                                           "ws://127.0.0.1:9/"};
    std::vector<double> runs;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int status = runClient(args);
        runs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (status != 0 || !fs::exists(shot)) {
            state.SkipWithError("the client did not save its first frame");
            return;
        }
        fs::remove(shot);
    }
    startupMedian = medianOf(runs);
    state.counters["median_ms"] = startupMedian;
}

void ProcessStartAndExit(benchmark::State& state) {
    std::vector<double> runs;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int status = runClient({"--help"});
        runs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (status != 0) {
            state.SkipWithError("the client did not start");
            return;
        }
    }
    baselineMedian = medianOf(runs);
    state.counters["median_ms"] = baselineMedian;
}

BENCHMARK(StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(ProcessStartAndExit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::create_directories(scratch());
    int status = runWithRatios(argc, argv, {});
    if (startupMedian > 0 && baselineMedian > 0) {
        std::printf("ratio StartupToFirstFrame / ProcessStartAndExit = %.2fx (median wall time)\n",
                    startupMedian / baselineMedian);
    }
    fs::remove_all(scratch());
    return status;
}
