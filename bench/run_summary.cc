#include "bench/run_summary.h"

#include <cstdio>
#include <ostream>
#include <set>

namespace corvane::bench {
namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Seconds in the unit that keeps three significant digits readable.
std::string Duration(double seconds) {
  if (seconds >= 1) return Fixed(seconds, 2) + " s";
  if (seconds >= 1e-3) return Fixed(seconds * 1e3, 2) + " ms";
  if (seconds >= 1e-6) return Fixed(seconds * 1e6, 2) + " us";
  return Fixed(seconds * 1e9, 0) + " ns";
}

}  // namespace

void RunSummaryReporter::ReportRuns(const std::vector<Run>& reports) {
  ConsoleReporter::ReportRuns(reports);
  for (const Run& run : reports) {
    if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
    // "RunOnSim/sheets": the host, then the dimension.
    const std::string& name = run.run_name.function_name;
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos || !run.counters.count("n")) continue;
    const std::string host = name.substr(0, slash) == "RunOnSim" ? "sim" : "stub";
    const auto size = static_cast<int64_t>(run.counters.at("n").value);
    Figures& figures = figures_[{name.substr(slash + 1), size, host}];
    figures.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
    figures.calls = run.counters.count("calls") ? run.counters.at("calls").value : 0;
  }
}

void RunSummaryReporter::Finalize() {
  ConsoleReporter::Finalize();
  if (figures_.empty()) return;
  std::ostream& out = GetOutputStream();
  out << "\n| dimension | size | run on sim | per item | host calls | calls per item | "
         "time vs size before | calls vs size before | run on stub | add-in's share |\n"
         "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  std::set<std::pair<std::string, int64_t>> rows;
  for (const auto& [key, figures] : figures_) rows.insert({std::get<0>(key), std::get<1>(key)});

  std::string previous_dimension;
  Figures previous;
  int64_t previous_size = 0;
  for (const auto& [dimension, size] : rows) {
    auto sim = figures_.find({dimension, size, "sim"});
    auto stub = figures_.find({dimension, size, "stub"});
    const double items = static_cast<double>(size);
    out << "| " << dimension << " | " << size << " | ";
    if (sim != figures_.end()) {
      const Figures& f = sim->second;
      out << Duration(f.seconds) << " | " << Duration(f.seconds / items) << " | "
          << Fixed(f.calls, 0) << " | " << Fixed(f.calls / items, 2) << " | ";
      if (dimension == previous_dimension && previous.seconds > 0) {
        const std::string times = " (x" + std::to_string(size / previous_size) + ")";
        out << Fixed(f.seconds / previous.seconds, 1) << times << " | "
            << Fixed(f.calls / previous.calls, 1) << times << " | ";
      } else {
        out << " | | ";
      }
      previous = f;
    } else {
      out << " | | | | | | ";
      previous = {};
    }
    if (stub != figures_.end()) {
      out << Duration(stub->second.seconds) << " | ";
      if (sim != figures_.end() && sim->second.seconds > 0)
        out << Fixed(100 * stub->second.seconds / sim->second.seconds, 1) << " % |";
      else
        out << " |";
    } else {
      out << " | |";
    }
    out << "\n";
    previous_dimension = dimension;
    previous_size = size;
  }
  out.flush();
}

}  // namespace corvane::bench
