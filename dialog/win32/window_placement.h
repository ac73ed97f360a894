// Win32 (dialog/win32): the dialog's place over Excel's main window.
#pragma once

#include <windows.h>

namespace corvane::dialog::win32 {

// After the load handler asked for the dialog to be attached to Excel's window: a dialog that
// Windows did not attach (SetParent between windows of different DPI awareness fails since
// Windows 10 1803) is made owned by Excel's window instead, so it stays above Excel, goes
// when Excel is minimised and is destroyed with it. Then the dialog is moved, at its size,
// centred over Excel's window and wholly inside the part of Excel's client area that the
// screen shows; along a side where it is larger than that part, to its left or top edge.
void PlaceOverExcel(HWND dialog, HWND excel_window);

}  // namespace corvane::dialog::win32
