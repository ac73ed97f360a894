// A stand-in for Excel's main window: a visible top-level window of class "XLMAIN", which the
// dialog attaches itself to.
#pragma once

#include <windows.h>

namespace corvane::test_support {

class ExcelMainWindow {
 public:
  // Its place on the screen, frame included; by default 900 x 700 at the screen's corner.
  explicit ExcelMainWindow(RECT place = {0, 0, 900, 700});
  ExcelMainWindow(const ExcelMainWindow&) = delete;
  ExcelMainWindow& operator=(const ExcelMainWindow&) = delete;
  ~ExcelMainWindow();

  HWND get() const { return window_; }
  // The client area in screen coordinates.
  RECT ClientOnScreen() const;

 private:
  HWND window_ = nullptr;
};

}  // namespace corvane::test_support
