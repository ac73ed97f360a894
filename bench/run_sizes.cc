#include "bench/run_sizes.h"

namespace corvane::bench {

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
