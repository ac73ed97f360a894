// The console report of the run benchmarks followed by one table that sets them side by side:
// each size against the one before (the ten-fold ratio) and the stub host against the sim.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <tuple>

namespace corvane::bench {

class RunSummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Tabular and without colours: the report is meant to be kept in a file.
  RunSummaryReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& reports) override;
  void Finalize() override;

 private:
  struct Figures {
    double seconds = 0;  // per run
    double calls = 0;
  };
  // By dimension, size and host ("sim" or "stub").
  std::map<std::tuple<std::string, int64_t, std::string>, Figures> figures_;
};

}  // namespace corvane::bench
