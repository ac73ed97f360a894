// Registration: exactly the entries Excel and COM need, written once, removed exactly, and
// written per user when the machine's classes are refused.
#include "addin/com/registration.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "registry_dump.h"

namespace corvane::addin::com {
namespace {

using test_support::DeleteRegistryTreeForTest;
using test_support::DumpRegistryTree;
using test_support::RegistryKeyExists;

constexpr wchar_t kDll[] = L"C:\\corvane\\Corvane.dll";
constexpr wchar_t kScratch[] = L"Software\\CorvaneTest";
constexpr wchar_t kClassId[] = L"{E52E3932-1A70-47EF-A32E-EE0C5FE81A42}";
constexpr wchar_t kInterfaceId[] = L"{D71A53BC-E180-4BF6-BB41-8278BFA89E22}";
constexpr wchar_t kLibraryId[] = L"{D7C68248-6A7C-4E74-8EB0-574FEADC4286}";
constexpr wchar_t kAddInKey[] = L"Software\\Microsoft\\Office\\Excel\\Addins\\Corvane.Connect";

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return Sorted(all);
}

// A scratch key standing for a classes root (HKLM\Software\Classes or HKCU\Software\Classes)
// and for the current user's key, removed afterwards.
struct ScratchRoot {
  HKEY key = nullptr;
  ScratchRoot() {
    DeleteRegistryTreeForTest(HKEY_CURRENT_USER, kScratch);
    RegCreateKeyExW(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
  }
  ~ScratchRoot() {
    RegCloseKey(key);
    DeleteRegistryTreeForTest(HKEY_CURRENT_USER, kScratch);
  }
  std::vector<std::string> Dump() const { return DumpRegistryTree(key, L""); }
};

std::vector<std::string> ClassEntries() {
  const std::string id = "{E52E3932-1A70-47EF-A32E-EE0C5FE81A42}";
  const std::string key = "\\CLSID\\" + id;
  return {key,
          key + "|=Corvane.Connect",
          key + "\\InprocServer32",
          key + "\\InprocServer32|=C:\\corvane\\Corvane.dll",
          key + "\\InprocServer32|ThreadingModel=Apartment",
          key + "\\ProgID",
          key + "\\ProgID|=Corvane.Connect",
          key + "\\TypeLib",
          key + "\\TypeLib|={D7C68248-6A7C-4E74-8EB0-574FEADC4286}",
          "\\Corvane.Connect",
          "\\Corvane.Connect|=Corvane.Connect",
          "\\Corvane.Connect\\CLSID",
          "\\Corvane.Connect\\CLSID|=" + id};
}

std::vector<std::string> InterfaceEntries() {
  const std::string key = "\\Interface\\{D71A53BC-E180-4BF6-BB41-8278BFA89E22}";
  const std::string marshaler = "{00020424-0000-0000-C000-000000000046}";
  return {key,
          key + "|=_Connect",
          key + "\\ProxyStubClsid",
          key + "\\ProxyStubClsid|=" + marshaler,
          key + "\\ProxyStubClsid32",
          key + "\\ProxyStubClsid32|=" + marshaler,
          key + "\\TypeLib",
          key + "\\TypeLib|={D7C68248-6A7C-4E74-8EB0-574FEADC4286}",
          key + "\\TypeLib|Version=1.0"};
}

// The type library is registered for the platform of the DLL that holds it.
#ifdef _WIN64
constexpr char kLibraryPlatform[] = "win64";
#else
constexpr char kLibraryPlatform[] = "win32";
#endif

std::vector<std::string> LibraryEntries() {
  const std::string key = "\\TypeLib\\{D7C68248-6A7C-4E74-8EB0-574FEADC4286}";
  const std::string platform = key + "\\1.0\\0\\" + kLibraryPlatform;
  return {key,
          key + "\\1.0",
          key + "\\1.0|=Reduce xl file Size",
          key + "\\1.0\\0",
          platform,
          platform + "|=C:\\corvane\\Corvane.dll",
          key + "\\1.0\\FLAGS",
          key + "\\1.0\\FLAGS|=0",
          key + "\\1.0\\HELPDIR",
          key + "\\1.0\\HELPDIR|=C:\\corvane"};
}

std::vector<std::string> AddInEntries() {
  const std::string key = "\\Software\\Microsoft\\Office\\Excel\\Addins\\Corvane.Connect";
  return {"\\Software",
          "\\Software\\Microsoft",
          "\\Software\\Microsoft\\Office",
          "\\Software\\Microsoft\\Office\\Excel",
          "\\Software\\Microsoft\\Office\\Excel\\Addins",
          key,
          key + "|CommandLineSafe=0",
          key + "|Description=Excel Corvane",
          key + "|FriendlyName=Excel Corvane",
          key + "|LoadBehavior=3"};
}

std::vector<std::string> ParentKeys() {
  return {"", "\\CLSID", "\\Interface", "\\TypeLib"};
}

TEST(RegistrationTest, ClassesGetExactlyTheClassProgIdInterfaceAndTypeLibrary) {
  ScratchRoot classes;
  Registrar(kDll).RegisterClasses(classes.key);
  EXPECT_EQ(classes.Dump(),
            Join({ParentKeys(), ClassEntries(), InterfaceEntries(), LibraryEntries()}));
}

TEST(RegistrationTest, TheAddInEntryTellsExcelToConnectAtStartUp) {
  ScratchRoot user;
  Registrar(kDll).RegisterAddIn(user.key);
  EXPECT_EQ(user.Dump(), Join({{""}, AddInEntries()}));
}

TEST(RegistrationTest, RegisteringTwiceLeavesOneSetAndOverwritesStaleValues) {
  ScratchRoot root;
  Registrar(L"D:\\old\\Corvane.dll").RegisterClasses(root.key);
  Registrar(kDll).RegisterClasses(root.key);
  Registrar(kDll).RegisterClasses(root.key);
  Registrar(kDll).RegisterAddIn(root.key);
  Registrar(kDll).RegisterAddIn(root.key);
  EXPECT_EQ(root.Dump(), Join({ParentKeys(), ClassEntries(), InterfaceEntries(), LibraryEntries(),
                               AddInEntries()}));
}

TEST(RegistrationTest, UnregisteringRemovesExactlyWhatRegisteringWrote) {
  ScratchRoot root;
  // Neighbours that belong to others: another class, another version of the library,
  // another add-in, a value beside ours.
  for (const wchar_t* path : {L"CLSID\\{11111111-2222-3333-4444-555555555555}",
                              L"Interface\\{11111111-2222-3333-4444-555555555555}",
                              L"TypeLib\\{D7C68248-6A7C-4E74-8EB0-574FEADC4286}\\2.0",
                              L"Software\\Microsoft\\Office\\Excel\\Addins\\Other.Connect"}) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(root.key, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(key);
  }
  const std::vector<std::string> before = root.Dump();

  const Registrar registrar(kDll);
  registrar.RegisterClasses(root.key);
  registrar.RegisterAddIn(root.key);
  registrar.UnregisterClasses(root.key);
  registrar.UnregisterAddIn(root.key);

  EXPECT_EQ(root.Dump(), before);
}

TEST(RegistrationTest, TheLibraryKeyGoesWhenNoOtherVersionIsLeft) {
  ScratchRoot root;
  const Registrar registrar(kDll);
  registrar.RegisterClasses(root.key);
  registrar.UnregisterClasses(root.key);
  EXPECT_FALSE(RegistryKeyExists(root.key, std::wstring(L"TypeLib\\") + kLibraryId));
  EXPECT_FALSE(RegistryKeyExists(root.key, std::wstring(L"CLSID\\") + kClassId));
  EXPECT_FALSE(RegistryKeyExists(root.key, std::wstring(L"Interface\\") + kInterfaceId));
  EXPECT_FALSE(RegistryKeyExists(root.key, L"Corvane.Connect"));
  // Unregistering what is not there is no failure.
  EXPECT_NO_THROW(registrar.UnregisterClasses(root.key));
  EXPECT_NO_THROW(registrar.UnregisterAddIn(root.key));
}

}  // namespace
}  // namespace corvane::addin::com
