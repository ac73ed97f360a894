// The process of an Excel that corvane.exe started: found once, right after the start, so that
// an Excel that stops answering (a modal prompt nobody sees) can be ended.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "winapi/unique_handle.h"

namespace corvane::excel_batch {

struct CloseProcessHandle {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

class ExcelProcess {
 public:
  // The process that owns Excel's main window (Application.Hwnd), opened so that it can be
  // ended and waited for. The handle keeps the process's id from being reused while held.
  // nullptr when the window or the process cannot be found or opened.
  static std::shared_ptr<const ExcelProcess> OfMainWindow(intptr_t hwnd);

  DWORD id() const { return id_; }
  // Ends the process and waits (a few seconds at most) until it is gone and its files are
  // closed; true when it is gone. May be called from any thread, more than once.
  bool End() const;

 private:
  ExcelProcess(DWORD id, HANDLE handle) : id_(id), handle_(handle) {}

  DWORD id_;
  winapi::UniqueHandle<HANDLE, CloseProcessHandle> handle_;
};

}  // namespace corvane::excel_batch
