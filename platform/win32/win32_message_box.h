// Win32 (platform/win32): the add-in's message boxes through MessageBoxW.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/message_box.h"

namespace corvane::platform::win32 {

// Modal boxes titled "Corvane" with no icon: OK, or Yes and No with Yes the default. The
// owner is the window the user is working in (the active window by default); a box with no
// owner is task-modal. When MessageBoxW shows nothing (it returns 0, as without a display)
// Show throws AutomationError: a box that was not seen is never an answer.
class Win32MessageBox : public MessageBoxService {
 public:
  using OwnerWindow = std::function<HWND()>;
  explicit Win32MessageBox(OwnerWindow owner = [] { return GetActiveWindow(); })
      : owner_(std::move(owner)) {}

  Answer Show(const std::string& text, Buttons buttons) override;

 private:
  OwnerWindow owner_;
};

}  // namespace corvane::platform::win32
