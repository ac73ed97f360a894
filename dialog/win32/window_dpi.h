// Win32 (dialog/win32): the dots per inch a window is drawn at, on every Windows from 7 SP1 on.
#pragma once

#include <windows.h>

namespace corvane::dialog::win32 {

// The DPI functions of newer Windows, found at run time: a DLL that imported them directly
// would not load on Windows 7, 8.1 or a Windows 10 before version 1607.
struct DpiFunctions {
  UINT(WINAPI* get_dpi_for_window)(HWND) = nullptr;  // user32, Windows 10 1607 on
};

// Those this Windows has, looked up once.
const DpiFunctions& SystemDpiFunctions();

// The window's own DPI where Windows has GetDpiForWindow, else the system DPI (the screen's
// LOGPIXELSX), which is what Windows 7 and 8.1 draw every window at; 96 when neither answers.
UINT WindowDpi(HWND window, const DpiFunctions& functions = SystemDpiFunctions());

}  // namespace corvane::dialog::win32
