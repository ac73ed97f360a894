// Registry trees as sorted text lines, so tests can compare what registration wrote.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace corvane::test_support {

// view: 0 for this program's registry view, KEY_WOW64_32KEY or KEY_WOW64_64KEY for that one.
// One line per key ("path") and per value ("path|name=data"), data as text: strings as
// they are, numbers in decimal. Paths are relative to root. Empty when path does not exist.
std::vector<std::string> DumpRegistryTree(HKEY root, const std::wstring& path, REGSAM view = 0);

bool RegistryKeyExists(HKEY root, const std::wstring& path, REGSAM view = 0);
// A string value, or "<missing>".
std::wstring RegistryString(HKEY root, const std::wstring& path, const std::wstring& name,
                            REGSAM view = 0);
// Deletes a whole tree; no failure when it is not there.
void DeleteRegistryTreeForTest(HKEY root, const std::wstring& path);

}  // namespace corvane::test_support
