// Corvane.dll loads on Windows 7 SP1: it asks for no newer subsystem version and imports only
// the functions of allowed_imports.txt, the list of what the DLL needs that Windows 7's system
// DLLs export. The loader refuses a DLL with one import it cannot resolve, and Wine, which has
// them all, would never show it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "test_paths.h"

namespace corvane {
namespace {

using test_support::DllPath;

// System DLL (upper case) to function names; an import by ordinal is "#" and its number.
using ImportTable = std::map<std::string, std::set<std::string>>;

#ifdef _WIN64
constexpr char kThisBuild[] = "x86_64";
#else
constexpr char kThisBuild[] = "i686";
#endif

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The import directory of a module mapped by the loader, read from its lookup tables, which
// keep the names after the loader has bound the addresses.
ImportTable ImportsOf(HMODULE module) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ImportTable table;
  if (directory.VirtualAddress == 0) return table;
  for (const auto* entry =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       entry->Name != 0; ++entry) {
    std::set<std::string>& functions =
        table[UpperCase(reinterpret_cast<const char*>(base + entry->Name))];
    const DWORD lookup =
        entry->OriginalFirstThunk != 0 ? entry->OriginalFirstThunk : entry->FirstThunk;
    for (const auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + lookup);
         thunk->u1.AddressOfData != 0; ++thunk) {
      if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) {
        functions.insert(std::string("#").append(std::to_string(IMAGE_ORDINAL(thunk->u1.Ordinal))));
      } else {
        const auto* by_name =
            reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData);
        functions.insert(reinterpret_cast<const char*>(by_name->Name));
      }
    }
  }
  return table;
}

const IMAGE_OPTIONAL_HEADER& OptionalHeaderOf(HMODULE module) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(
             base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew)
      ->OptionalHeader;
}

// allowed_imports.txt as this program carries it: "[DLL]" starts a DLL's names, one a line,
// each for both builds or followed by the one build that imports it; "#" starts a comment.
ImportTable AllowedImports(const std::string& build) {
  const HMODULE program = GetModuleHandleW(nullptr);
  const HRSRC resource = FindResourceW(program, L"ALLOWED_IMPORTS", MAKEINTRESOURCEW(10));
  if (resource == nullptr) return {};
  const std::string text(static_cast<const char*>(LockResource(LoadResource(program, resource))),
                         SizeofResource(program, resource));
  ImportTable table;
  std::set<std::string>* functions = nullptr;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string name, only_in;
    if (!(words >> name)) continue;
    if (name.front() == '[' && name.back() == ']') {
      functions = &table[UpperCase(name.substr(1, name.size() - 2))];
    } else if (functions != nullptr && (!(words >> only_in) || only_in == build)) {
      functions->insert(name);
    }
  }
  return table;
}

// What one table holds that the other does not, as "DLL!function" lines.
std::string Missing(const ImportTable& from, const ImportTable& in) {
  std::string missing;
  for (const auto& [dll, functions] : from) {
    const auto found = in.find(dll);
    for (const std::string& function : functions)
      if (found == in.end() || found->second.count(function) == 0)
        missing += "  " + dll + "!" + function + "\n";
  }
  return missing;
}

TEST(ImportTableTest, TheDllImportsOnlyWhatWindowsSevenExportsAndTheListNamesNothingElse) {
  const HMODULE dll = LoadLibraryW(DllPath().c_str());
  ASSERT_NE(dll, nullptr);
  const ImportTable imports = ImportsOf(dll);
  const IMAGE_OPTIONAL_HEADER& header = OptionalHeaderOf(dll);
  const bool delay_imports =
      header.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].VirtualAddress != 0;
  // The loader refuses a module that asks for a newer subsystem than Windows 7's, 6.1.
  const int subsystem = header.MajorSubsystemVersion * 100 + header.MinorSubsystemVersion;
  FreeLibrary(dll);
  const ImportTable allowed = AllowedImports(kThisBuild);
  ASSERT_FALSE(allowed.empty()) << "allowed_imports.txt is not in the test program";
  ASSERT_TRUE(imports.count("USER32.DLL") == 1 && imports.at("USER32.DLL").count("SetParent") == 1)
      << "the import table was not read";

  EXPECT_EQ(Missing(imports, allowed), "")
      << "the " << kThisBuild
      << " Corvane.dll imports these, which allowed_imports.txt does not list: Windows 7 SP1 "
         "may refuse to load it (look the function up at run time, or enter it in the list "
         "once you know Windows 7 exports it)";
  EXPECT_EQ(Missing(allowed, imports), "")
      << "allowed_imports.txt lists these for the " << kThisBuild
      << " build, which its Corvane.dll no longer imports: remove them";
  // Delayed imports would pass the loader and fail on first call, past this check.
  EXPECT_FALSE(delay_imports);
  EXPECT_LE(subsystem, 601);
}

}  // namespace
}  // namespace corvane
