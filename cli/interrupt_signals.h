// SIGINT, SIGTERM and SIGHUP during a reduction run from the command line.
#pragma once

#include <signal.h>

#include <array>
#include <string>

#include "host/interrupt_guard.h"

namespace corvane::cli {

// While it lives, each of the three signals raises flag (the first one counts; a second one,
// while the run's exit block works, is ignored) instead of ending the program. System calls go
// on after the handler (SA_RESTART): the program's own output is never cut short. A signal
// ignored when the program started (nohup's SIGHUP) stays ignored. The handlers that were there
// before come back when it goes.
class InterruptSignals {
 public:
  explicit InterruptSignals(host::InterruptFlag& flag);
  ~InterruptSignals();
  InterruptSignals(const InterruptSignals&) = delete;
  InterruptSignals& operator=(const InterruptSignals&) = delete;

  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

 private:
  std::array<struct sigaction, kSignals.size()> previous_{};
};

// "SIGINT" for SIGINT, and so on for the three; "signal N" for another.
std::string SignalName(int signal);

// The exit status of a program ended by signal: 128 + its number (130 for SIGINT).
inline int InterruptedStatus(int signal) {
  return 128 + signal;
}

}  // namespace corvane::cli
