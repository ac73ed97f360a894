#include "excel_batch/excel_process.h"

namespace corvane::excel_batch {
namespace {

// A process ended is gone once Windows has closed its handles; it takes milliseconds.
constexpr DWORD kEndWaitMs = 10'000;
constexpr UINT kEndedExitCode = 1;

}  // namespace

std::shared_ptr<const ExcelProcess> ExcelProcess::OfMainWindow(intptr_t hwnd) {
  DWORD id = 0;
  if (hwnd == 0 || GetWindowThreadProcessId(reinterpret_cast<HWND>(hwnd), &id) == 0 || id == 0)
    return nullptr;
  HANDLE handle = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  if (handle == nullptr) return nullptr;
  return std::shared_ptr<const ExcelProcess>(new ExcelProcess(id, handle));
}

bool ExcelProcess::End() const {
  if (WaitForSingleObject(handle_.get(), 0) == WAIT_OBJECT_0) return true;
  TerminateProcess(handle_.get(), kEndedExitCode);
  return WaitForSingleObject(handle_.get(), kEndWaitMs) == WAIT_OBJECT_0;
}

}  // namespace corvane::excel_batch
