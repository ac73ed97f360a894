// An interruption from outside the program (Ctrl+C, Ctrl+Break, a termination signal) met as
// Excel's Ctrl+Break meets a running macro: the next host call fails with 18 "User interrupt
// occurred" and the run's own error handling ends the run. Only that one call fails, so the
// run's exit block still restores Excel and removes the run's files.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/dispatch.h"

namespace corvane::host {

// Whether an interruption was asked for, and whether a host call has failed for it. Raise may
// be called from a signal handler or from a console control handler on another thread: it
// touches only lock-free atomics. The first raise counts; later ones are recorded as nothing.
// A new flag is disarmed: a raise is kept, but no call fails until Arm.
class InterruptFlag {
 public:
  // cause: what asked for it, not 0 (a signal number, a console control event).
  void Raise(int cause) noexcept;
  // Calls may fail from now on; a raise that came while disarmed fails the next call.
  void Arm() noexcept;
  // No call fails from now on, whatever is raised (the program's own work after a run).
  void Disarm() noexcept;

  // The first raise's cause; 0 when nothing was raised.
  int Cause() const noexcept { return cause_.load(); }
  // Whether a guarded call has failed for the raise.
  bool CallFailed() const noexcept { return call_failed_.load(); }
  // True for exactly one call: the first guarded call after a raise while armed.
  bool TakeCallToFail() noexcept;

 private:
  enum State : int { kDisarmed, kArmed, kRaised, kSpent };
  static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

  std::atomic<int> state_{kDisarmed};
  std::atomic<int> cause_{0};
  std::atomic<bool> call_failed_{false};
};

// root, and every object reached through it, behind a lens that first asks flag: the first call
// after a raise fails with 18 "User interrupt occurred" before the host sees it, and the calls
// after it go through. flag must outlive the objects.
Object GuardAgainstInterrupts(Object root, InterruptFlag& flag);

}  // namespace corvane::host
