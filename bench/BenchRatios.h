/*
 * Collects the CPU time of each benchmark while Google Benchmark reports it, then prints the
 * chosen ratios at the end. runWithRatios() is the body of a benchmark program's main(): it hands
 * the pairs to a RatioReporter and runs what is registered.
 */
#pragma once

// A console reporter that also prints, after the table, each benchmark's time
// as a ratio to a named baseline: "name / baseline = 2.31x".

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Pairs of (benchmark, baseline) names.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A later run under the same name replaces the earlier time.
            times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, baseline] : pairs) {
            // Pairs left out by a filter or misspelt are skipped silently. count() comes first
            // because times[] would insert a missing name.
            if (times.count(name) && times.count(baseline) && times[baseline] > 0) {
                std::printf("ratio %s / %s = %.2fx\n", name.c_str(), baseline.c_str(),
                            times[name] / times[baseline]);
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs;
    std::map<std::string, double> times;
};

inline int runWithRatios(int argc, char** argv,
                         std::vector<std::pair<std::string, std::string>> pairs) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
