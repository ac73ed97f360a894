#include "excel_batch/console_interrupt.h"

#include <algorithm>
#include <atomic>

namespace corvane::excel_batch {
namespace {

// What the handler raises and the event it waits on: Windows calls it with nothing else.
std::atomic<BatchInterruption*> handled_interruption{nullptr};
std::atomic<HANDLE> handler_finished{nullptr};

}  // namespace

void BatchInterruption::Raise(DWORD event) {
  std::lock_guard lock(mutex_);
  if (cause_ != 0) return;
  cause_ = static_cast<int>(event) + 1;
  for (host::InterruptFlag* flag : flags_) flag->Raise(cause_);
}

bool BatchInterruption::Raised() const {
  std::lock_guard lock(mutex_);
  return cause_ != 0;
}

DWORD BatchInterruption::Event() const {
  std::lock_guard lock(mutex_);
  return static_cast<DWORD>(cause_ - 1);
}

void BatchInterruption::Add(host::InterruptFlag& flag) {
  std::lock_guard lock(mutex_);
  flags_.push_back(&flag);
  if (cause_ != 0) flag.Raise(cause_);
}

void BatchInterruption::Remove(host::InterruptFlag& flag) {
  std::lock_guard lock(mutex_);
  flags_.erase(std::remove(flags_.begin(), flags_.end(), &flag), flags_.end());
}

ConsoleControlHandler::ConsoleControlHandler(BatchInterruption& interruption)
    : finished_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  handler_finished.store(finished_);
  handled_interruption.store(&interruption);
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

// The event is left open: a close event's handler may not yet have begun to wait on it.
ConsoleControlHandler::~ConsoleControlHandler() {
  // A waiting close event's handler returns now, and Windows ends the program.
  if (finished_ != nullptr) SetEvent(finished_);
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
  handled_interruption.store(nullptr);
}

BOOL WINAPI ConsoleControlHandler::OnControlEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  if (BatchInterruption* interruption = handled_interruption.load()) interruption->Raise(event);
  // A second Ctrl+C while the runs clean up is handled too, as nothing.
  if (event == CTRL_CLOSE_EVENT)
    if (HANDLE finished = handler_finished.load()) WaitForSingleObject(finished, INFINITE);
  return TRUE;
}

std::string ConsoleEventName(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return "Ctrl+C";
    case CTRL_BREAK_EVENT:
      return "Ctrl+Break";
    case CTRL_CLOSE_EVENT:
      return "the console closing";
    default:
      return "console event " + std::to_string(event);
  }
}

}  // namespace corvane::excel_batch
