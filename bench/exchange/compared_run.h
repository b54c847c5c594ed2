#pragma once
// How the exchange benchmarks run the contestants they compare: in milliseconds, repeated, keeping
// each one's shortest run, which the ratio reporter hands to the tables printed at the end.
#include "bench/support/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

constexpr int COMPARED_REPETITIONS = 5;

inline void runCompared(benchmark::internal::Benchmark* registered) {
    registered->Unit(benchmark::kMillisecond)
        ->Repetitions(COMPARED_REPETITIONS)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& times) {
            return *std::min_element(times.begin(), times.end());
        });
}

// The shortest time per iteration of the named benchmark in milliseconds; 0 when it did not run.
inline double comparedMilliseconds(const RatioReporter& reporter, const char* name) {
    const auto found = reporter.seconds.find(name);
    return found == reporter.seconds.end() ? 0.0 : found->second * 1000.0;
}
