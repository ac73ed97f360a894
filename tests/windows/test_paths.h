// Where the Windows tests find the DLL under test and keep their files.
#pragma once

#include <string>

namespace corvane::test_support {

// The folder of the test program, where tools/test-windows puts Corvane.dll too.
std::wstring TestFolder();
std::wstring DllPath();
// Runs a program and waits for it; its exit code, or -1 when it could not be started.
int RunProgram(const std::wstring& command_line);

}  // namespace corvane::test_support
