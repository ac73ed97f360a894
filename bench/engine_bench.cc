// The same runs on a host whose calls cost next to nothing: what remains is the add-in's own
// share of a run (its facades, conversions, texts and bookkeeping).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/replay_host.h"
#include "bench/run_harness.h"
#include "bench/run_sizes.h"
#include "bench/sim_workbook.h"
#include "platform/posix/posix_file_system.h"

namespace corvane::bench {
namespace {

void RunOnStub(benchmark::State& state, Family family) {
  const SimWorkbook workbook(family, static_cast<int32_t>(state.range(0)));
  platform::PosixFileSystem files;
  RunResult recorded;
  // The substitute Excel lives for the recorded run only.
  ReplayHost replay(workbook.OpenFresh()->Application(), files,
                    [&](const host::Application& xlapp, platform::FileSystem& run_files) {
                      recorded = ReduceActiveWorkbook(xlapp, run_files);
                    });
  if (!recorded.finished) {
    SkipWithError(state, "the recorded run did not finish: " + recorded.last_message);
    return;
  }

  double seconds = 0;
  for (auto _ : state) {
    replay.Rewind();
    const host::Application xlapp(replay.Application());
    const auto start = std::chrono::steady_clock::now();
    const RunResult result = ReduceActiveWorkbook(xlapp, replay.Files());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    seconds += elapsed.count();
    if (!result.finished || !replay.ReplayedWhole()) {
      // Out through the loop's end: the library finishes its timing there.
      SkipWithError(state, "the replayed run strayed: " + result.last_message);
      break;
    }
  }
  if (!state.error_occurred()) ReportRunCounters(state, family, replay.Calls(), seconds);
}

[[maybe_unused]] const bool registered = (RegisterRunBenchmarks("RunOnStub", RunOnStub), true);

}  // namespace
}  // namespace corvane::bench
