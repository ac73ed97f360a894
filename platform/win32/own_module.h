// Win32 (platform/win32): the module (DLL, or the program a test links this code into) that
// holds this code.
#pragma once

#include <windows.h>

#include <string>

namespace corvane::platform::win32 {

HMODULE OwnModule();
// Its full file name.
std::wstring OwnModulePath();

}  // namespace corvane::platform::win32
