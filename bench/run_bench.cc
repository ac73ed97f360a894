// The reduction run on the substitute Excel, both options ticked, at three sizes per
// dimension: its time, the host calls it makes and their growth over a ten-fold larger
// workbook. Only the run is timed; laying the file down and opening it is not.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/run_harness.h"
#include "bench/run_sizes.h"
#include "bench/sim_workbook.h"
#include "platform/posix/posix_file_system.h"

namespace corvane::bench {
namespace {

void RunOnSim(benchmark::State& state, Family family) {
  const SimWorkbook workbook(family, static_cast<int32_t>(state.range(0)));
  platform::PosixFileSystem files;

  // One counted run first: counting costs time of its own, so the timed runs count nothing.
  int64_t calls = 0;
  {
    auto excel = workbook.OpenFresh();
    excel->instruments().SetCounting(true);
    const RunResult result = ReduceActiveWorkbook(host::Application(excel->Application()), files);
    if (!result.finished) {
      SkipWithError(state, "the run did not finish: " + result.last_message);
      return;
    }
    calls = excel->instruments().TotalCalls();
  }

  double seconds = 0;
  for (auto _ : state) {
    auto excel = workbook.OpenFresh();
    const host::Application xlapp(excel->Application());
    const auto start = std::chrono::steady_clock::now();
    const RunResult result = ReduceActiveWorkbook(xlapp, files);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    seconds += elapsed.count();
    benchmark::DoNotOptimize(result);
  }
  ReportRunCounters(state, family, calls, seconds);
  state.counters["file_bytes"] = static_cast<double>(workbook.FileBytes());
}

[[maybe_unused]] const bool registered = (RegisterRunBenchmarks("RunOnSim", RunOnSim), true);

}  // namespace
}  // namespace corvane::bench
