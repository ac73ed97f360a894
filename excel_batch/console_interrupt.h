// Ctrl+C, Ctrl+Break and the console closing during a batch: met as Excel's Ctrl+Break meets a
// running macro, in every run in progress at once.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "host/interrupt_guard.h"

namespace corvane::excel_batch {

// The exit status of an interrupted batch, as a shell reports a program ended by Ctrl+C.
inline constexpr int kInterruptedStatus = 130;

// Whether the batch was interrupted, and the flags of the runs in progress, which an
// interruption raises. The first interruption counts; later ones change nothing.
class BatchInterruption {
 public:
  // cause: the console control event (CTRL_C_EVENT is 0, so it is kept as event + 1).
  void Raise(DWORD event);
  bool Raised() const;
  DWORD Event() const;

  // While a run's flag is added, an interruption raises it; one that came before raises it
  // at once.
  void Add(host::InterruptFlag& flag);
  void Remove(host::InterruptFlag& flag);

 private:
  mutable std::mutex mutex_;
  int cause_ = 0;
  std::vector<host::InterruptFlag*> flags_;
};

// A run's flag added to the batch's interruption while it lives.
class RunInterruption {
 public:
  RunInterruption(BatchInterruption& batch, host::InterruptFlag& flag)
      : batch_(batch), flag_(flag) {
    batch_.Add(flag_);
  }
  ~RunInterruption() { batch_.Remove(flag_); }
  RunInterruption(const RunInterruption&) = delete;
  RunInterruption& operator=(const RunInterruption&) = delete;

 private:
  BatchInterruption& batch_;
  host::InterruptFlag& flag_;
};

// While it lives, Ctrl+C, Ctrl+Break and the console closing raise the batch's interruption
// instead of ending the program. Windows ends a program whose console closes once the
// handler returns (or after a few seconds), so for that event the handler waits until this
// goes: create it first and let it go last, after the Excel instances quit.
class ConsoleControlHandler {
 public:
  explicit ConsoleControlHandler(BatchInterruption& interruption);
  ~ConsoleControlHandler();
  ConsoleControlHandler(const ConsoleControlHandler&) = delete;
  ConsoleControlHandler& operator=(const ConsoleControlHandler&) = delete;

  // What Windows calls on its own thread for a console control event; TRUE when handled.
  static BOOL WINAPI OnControlEvent(DWORD event);

 private:
  HANDLE finished_;
};

// "Ctrl+C", "Ctrl+Break", "the console closing"; "console event N" for another.
std::string ConsoleEventName(DWORD event);

}  // namespace corvane::excel_batch
