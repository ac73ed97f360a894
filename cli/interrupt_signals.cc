#include "cli/interrupt_signals.h"

#include <atomic>

namespace corvane::cli {
namespace {

// The flag the handler raises: a signal handler can reach nothing but globals.
std::atomic<host::InterruptFlag*> raised_flag{nullptr};
static_assert(std::atomic<host::InterruptFlag*>::is_always_lock_free);

extern "C" void RaiseInterruptFlag(int signal) {
  if (host::InterruptFlag* flag = raised_flag.load()) flag->Raise(signal);
}

}  // namespace

InterruptSignals::InterruptSignals(host::InterruptFlag& flag) {
  raised_flag.store(&flag);
  struct sigaction action {};
  action.sa_handler = RaiseInterruptFlag;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &previous_[i]);
    // A signal ignored from the start stays ignored: nohup's SIGHUP, SIGINT of a background job.
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
}

InterruptSignals::~InterruptSignals() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  raised_flag.store(nullptr);
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace corvane::cli
