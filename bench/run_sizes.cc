#include "bench/run_sizes.h"

#include <deque>

namespace corvane::bench {
namespace {

void RunSizes(benchmark::internal::Benchmark* b, Family family) {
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

}  // namespace

void RegisterRunBenchmarks(const std::string& host, RunBenchmark run) {
  for (const Family family : kFamilies)
    RunSizes(benchmark::RegisterBenchmark((host + "/" + FamilyName(family)).c_str(), run, family),
             family);
}

void SkipWithError(benchmark::State& state, std::string message) {
  static std::deque<std::string> kept;  // a deque never moves what it holds
  state.SkipWithError(kept.emplace_back(std::move(message)).c_str());
}

void ReportRunCounters(benchmark::State& state, Family family, int64_t calls, double run_seconds) {
  const int32_t size = static_cast<int32_t>(state.range(0));
  const double items = static_cast<double>(size);
  const double runs = static_cast<double>(state.iterations());
  state.SetComplexityN(size);
  state.counters["n"] = items;
  state.counters["calls"] = static_cast<double>(calls);
  state.counters["calls_per_item"] = static_cast<double>(calls) / items;
  state.counters["calls_per_worksheet"] =
      static_cast<double>(calls) / static_cast<double>(WorksheetsOf(family, size));
  state.counters["time_per_item"] = runs > 0 ? run_seconds / (runs * items) : 0;
}

}  // namespace corvane::bench
