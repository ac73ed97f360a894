// Saves what a window shows as a BMP file, so a person can look at the dialog of a test run.
#pragma once

#include <windows.h>

#include <string>

namespace corvane::test_support {

// Copies the window's area of the screen; false when the picture could not be taken.
bool SaveWindowPicture(HWND window, const std::wstring& bmp_path);

}  // namespace corvane::test_support
