// The sizes every run benchmark takes, so the sim and the stub host measure the same runs.
#pragma once

#include <benchmark/benchmark.h>

#include "bench/workbooks.h"

namespace corvane::bench {

// Three sizes per family, each ten times the one before.
inline void RunSizes(benchmark::internal::Benchmark* b, Family family) {
  switch (family) {
    case Family::kSheets:
      b->Arg(10)->Arg(100)->Arg(1000);
      break;
    case Family::kNames:
      b->Arg(1000)->Arg(10000)->Arg(100000);
      break;
    case Family::kComponents:
      // 500 rather than 1,000: a workbook's project rarely holds more.
      b->Arg(10)->Arg(100)->Arg(500);
      break;
    case Family::kFormattedRows:
    case Family::kCells:
      b->Arg(10000)->Arg(100000)->Arg(1000000);
      break;
  }
  b->UseManualTime()->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

// The counters both hosts report: host calls in all and per item, per worksheet examined, and
// the run's time per item (size counts sheets, names, components, formatted rows or cells).
void ReportRunCounters(benchmark::State& state, Family family, int64_t calls, double run_seconds);

}  // namespace corvane::bench
