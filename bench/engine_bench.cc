// The same runs on a host whose calls cost next to nothing: what remains is the add-in's own
// share of a run (its facades, conversions, texts and bookkeeping).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/run_harness.h"
#include "bench/run_sizes.h"
#include "bench/stub_host.h"

namespace corvane::bench {
namespace {

StubShape ShapeOf(Family family, int32_t size) {
  StubShape shape;
  switch (family) {
    case Family::kSheets:
      shape.worksheets = size;
      break;
    case Family::kNames:
      shape.worksheets = 2;
      shape.names = size;
      break;
    case Family::kComponents:
      shape.modules = size;
      break;
    case Family::kFormattedRows:
      shape.worksheets = kFormattedRowSheets;
      shape.used_rows = size / kFormattedRowSheets;
      break;
    case Family::kCells:
      shape.used_rows = size / kCellColumns + 40;
      break;
  }
  return shape;
}

void RunOnStub(benchmark::State& state, Family family) {
  const StubShape shape = ShapeOf(family, static_cast<int32_t>(state.range(0)));
  int64_t calls = 0;
  double seconds = 0;
  for (auto _ : state) {
    StubHost stub(shape);
    const host::Application xlapp(stub.Application());
    const auto start = std::chrono::steady_clock::now();
    const RunResult result = ReduceActiveWorkbook(xlapp, stub.Files());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    seconds += elapsed.count();
    if (!result.finished) {
      state.SkipWithError(("the run did not finish: " + result.last_message).c_str());
      return;
    }
    calls = stub.Calls();
  }
  ReportRunCounters(state, family, calls, seconds);
}

BENCHMARK_CAPTURE(RunOnStub, sheets, Family::kSheets)->Apply([](benchmark::internal::Benchmark* b) {
  RunSizes(b, Family::kSheets);
});
BENCHMARK_CAPTURE(RunOnStub, names, Family::kNames)->Apply([](benchmark::internal::Benchmark* b) {
  RunSizes(b, Family::kNames);
});
BENCHMARK_CAPTURE(RunOnStub, components, Family::kComponents)
    ->Apply([](benchmark::internal::Benchmark* b) { RunSizes(b, Family::kComponents); });
BENCHMARK_CAPTURE(RunOnStub, cells, Family::kCells)->Apply([](benchmark::internal::Benchmark* b) {
  RunSizes(b, Family::kCells);
});
BENCHMARK_CAPTURE(RunOnStub, formatted_rows, Family::kFormattedRows)
    ->Apply([](benchmark::internal::Benchmark* b) { RunSizes(b, Family::kFormattedRows); });

}  // namespace
}  // namespace corvane::bench
