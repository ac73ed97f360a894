// The sizes every run benchmark takes and the counters it reports, so the sim and the stub host
// measure the same runs.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "bench/workbooks.h"

namespace corvane::bench {

using RunBenchmark = void (*)(benchmark::State& state, Family family);

// Registers run once per family as "HOST/FAMILY" ("RunOnSim/sheets"), each at three sizes ten
// times the one before, timed by the run itself.
void RegisterRunBenchmarks(const std::string& host, RunBenchmark run);

// The counters both hosts report: host calls in all and per item, per worksheet examined, and
// the run's time per item (size counts sheets, names, components, formatted rows or cells).
void ReportRunCounters(benchmark::State& state, Family family, int64_t calls, double run_seconds);

// Skips the benchmark with message. The library keeps the text's pointer, not the text, until it
// reports, so the text is kept here for the rest of the program.
void SkipWithError(benchmark::State& state, std::string message);

}  // namespace corvane::bench
