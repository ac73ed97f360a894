// The module (DLL, or the program a test links this code into) that holds this code.
#pragma once

#include <windows.h>

#include <string>

namespace corvane::addin::com {

HMODULE OwnModule();
// Its full file name.
std::wstring OwnModulePath();

}  // namespace corvane::addin::com
