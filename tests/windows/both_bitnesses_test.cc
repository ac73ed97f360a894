// Both bitnesses on one machine: the 32-bit and the 64-bit Corvane.dll registered side by side,
// as by a user with both Offices or one who registered the wrong DLL first. Unregistering one
// leaves the other complete; the last one out leaves nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "addin/com/registration.h"
#include "registry_dump.h"
#include "test_paths.h"
#include "winapi/utf16.h"

namespace corvane::addin::com {
namespace {

using test_support::DeleteRegistryTreeForTest;
using test_support::DumpRegistryTree;
using test_support::RegistryKeyExists;
using test_support::RegistryString;

constexpr wchar_t kClass[] = L"Software\\Classes\\CLSID\\{E52E3932-1A70-47EF-A32E-EE0C5FE81A42}";
constexpr wchar_t kInterface[] =
    L"Software\\Classes\\Interface\\{D71A53BC-E180-4BF6-BB41-8278BFA89E22}";
constexpr wchar_t kProgIdKey[] = L"Software\\Classes\\Corvane.Connect";
constexpr wchar_t kLibrary[] =
    L"Software\\Classes\\TypeLib\\{D7C68248-6A7C-4E74-8EB0-574FEADC4286}";
constexpr wchar_t kAddIn[] = L"Software\\Microsoft\\Office\\Excel\\Addins\\Corvane.Connect";

#ifdef _WIN64
constexpr wchar_t kOwnPlatform[] = L"win64";
constexpr wchar_t kOtherPlatform[] = L"win32";
#else
constexpr wchar_t kOwnPlatform[] = L"win32";
constexpr wchar_t kOtherPlatform[] = L"win64";
#endif

TEST(BothBitnessesTest, OneBitnessOwnsItsClassAndItsTypeLibraryPathAndSharesTheRest) {
  constexpr wchar_t kScratch[] = L"Software\\CorvaneBitnessTest";
  DeleteRegistryTreeForTest(HKEY_CURRENT_USER, kScratch);
  HKEY root = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &root, nullptr),
            ERROR_SUCCESS);
  const std::wstring library = L"TypeLib\\{D7C68248-6A7C-4E74-8EB0-574FEADC4286}\\1.0";
  const Registrar registrar(L"C:\\corvane\\Corvane.dll");
  registrar.RegisterClasses(root);
  // The other bitness's path of the type library, beside this one's.
  HKEY other = nullptr;
  RegCreateKeyExW(root, (library + L"\\0\\" + kOtherPlatform).c_str(), 0, nullptr, 0,
                  KEY_ALL_ACCESS, nullptr, &other, nullptr);
  RegSetValueExW(other, L"", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"D:\\o\\Corvane.dll"),
                 sizeof(L"D:\\o\\Corvane.dll"));
  RegCloseKey(other);
  const std::vector<std::string> registered = DumpRegistryTree(root, L"");

  registrar.UnregisterOwnClasses(root);

  std::vector<std::string> left = registered;
  const std::string own_path = "\\0\\" + winapi::Utf16ToUtf8(kOwnPlatform);
  std::erase_if(left, [&](const std::string& line) {
    return line.starts_with("\\CLSID\\{E52E3932") || line.find(own_path) != std::string::npos;
  });
  EXPECT_EQ(DumpRegistryTree(root, L""), left);
  EXPECT_EQ(RegistryString(root, library + L"\\0\\" + kOtherPlatform, L""), L"D:\\o\\Corvane.dll");
  EXPECT_FALSE(RegistryKeyExists(root, library + L"\\0\\" + kOwnPlatform));

  registrar.UnregisterSharedClasses(root);
  EXPECT_EQ(DumpRegistryTree(root, L""),
            (std::vector<std::string>{"", "\\CLSID", "\\Interface", "\\TypeLib"}));
  RegCloseKey(root);
  DeleteRegistryTreeForTest(HKEY_CURRENT_USER, kScratch);
}

#ifdef _WIN64
// The 64-bit program drives both: the 32-bit DLL and probe that tools/test-windows puts in the
// i686 folder beside this one, registered with the 32-bit regsvr32.
struct Bitness {
  const char* name;
  std::wstring folder;
  std::wstring regsvr32;
  REGSAM view;

  std::wstring Dll() const { return folder + L"\\Corvane.dll"; }
  int Regsvr32(const wchar_t* options) const {
    return test_support::RunProgram(regsvr32 + L" " + options + L" \"" + Dll() + L"\"");
  }
  // 0: created by ProgID from this bitness and served by its own DLL (create_probe.cc).
  int Create() const {
    return test_support::RunProgram(L"\"" + folder + L"\\corvane_create_probe.exe\" \"" + Dll() +
                                    L"\"");
  }
  bool Registered() const {
    return RegistryString(HKEY_LOCAL_MACHINE, std::wstring(kClass) + L"\\InprocServer32", L"",
                          view) == Dll();
  }
};

std::wstring SystemFolder(UINT(WINAPI* get)(LPWSTR, UINT)) {
  wchar_t folder[MAX_PATH] = {};
  get(folder, MAX_PATH);
  return folder;
}

Bitness SixtyFour() {
  return {"64-bit", test_support::TestFolder(),
          SystemFolder(&GetSystemDirectoryW) + L"\\regsvr32.exe /s", KEY_WOW64_64KEY};
}
Bitness ThirtyTwo() {
  const std::wstring here = test_support::TestFolder();
  return {"32-bit", here.substr(0, here.find_last_of(L'\\')) + L"\\i686",
          SystemFolder(&GetSystemWow64DirectoryW) + L"\\regsvr32.exe /s", KEY_WOW64_32KEY};
}

// The keys of both bitnesses, in both registry views.
bool AnythingLeft() {
  for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY})
    for (const wchar_t* key : {kClass, kInterface, kProgIdKey, kLibrary})
      if (RegistryKeyExists(HKEY_LOCAL_MACHINE, key, view)) return true;
  return RegistryKeyExists(HKEY_CURRENT_USER, kAddIn);
}

TEST(BothBitnessesTest, UnregisteringOneLeavesTheOtherCompleteAndTheLastLeavesNothing) {
  const Bitness both[] = {SixtyFour(), ThirtyTwo()};
  ASSERT_NE(GetFileAttributesW(both[1].Dll().c_str()), INVALID_FILE_ATTRIBUTES)
      << "tools/test-windows puts the 32-bit DLL beside the 64-bit tests";
  ASSERT_FALSE(AnythingLeft());
  for (int first : {0, 1}) {
    const Bitness& gone = both[first];
    const Bitness& kept = both[1 - first];
    SCOPED_TRACE(std::string(gone.name) + " unregistered first");
    for (const Bitness& bitness : both) ASSERT_EQ(bitness.Regsvr32(L""), 0) << bitness.name;
    for (const Bitness& bitness : both) {
      SCOPED_TRACE(bitness.name);
      EXPECT_TRUE(bitness.Registered());
      EXPECT_EQ(bitness.Create(), 0);
    }
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, std::wstring(kLibrary) + L"\\1.0\\0\\win64", L""),
              both[0].Dll());
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, std::wstring(kLibrary) + L"\\1.0\\0\\win32", L""),
              both[1].Dll());

    ASSERT_EQ(gone.Regsvr32(L"/u"), 0);
    EXPECT_FALSE(gone.Registered());
    EXPECT_EQ(gone.Create(), 1);
    // The other one is whole: its class, interface, ProgID, type library and add-in entry.
    EXPECT_TRUE(kept.Registered());
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, std::wstring(kClass) + L"\\InprocServer32",
                             L"ThreadingModel", kept.view),
              L"Apartment");
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kInterface, kept.view));
    // The ProgID and the type library's version key are one key for both views (Wine reads
    // them only in this program's own view).
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, std::wstring(kProgIdKey) + L"\\CLSID", L""),
              L"{E52E3932-1A70-47EF-A32E-EE0C5FE81A42}");
    const std::wstring platform = gone.view == KEY_WOW64_64KEY ? L"win32" : L"win64";
    EXPECT_EQ(
        RegistryString(HKEY_LOCAL_MACHINE, std::wstring(kLibrary) + L"\\1.0\\0\\" + platform, L""),
        kept.Dll());
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE,
                             std::wstring(kLibrary) + L"\\1.0\\0\\" +
                                 (platform == L"win32" ? L"win64" : L"win32"),
                             L""),
              L"<missing>");
    EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kAddIn, L"FriendlyName"), L"Excel Corvane");
    EXPECT_EQ(kept.Create(), 0);

    ASSERT_EQ(kept.Regsvr32(L"/u"), 0);
    EXPECT_EQ(kept.Create(), 1);
    EXPECT_FALSE(AnythingLeft());
  }
}
#endif

}  // namespace
}  // namespace corvane::addin::com
