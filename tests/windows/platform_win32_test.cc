// The Win32 platform services against the real Win32 API.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "host/automation_error.h"
#include "message_box_watcher.h"
#include "platform/locale.h"
#include "platform/win32/registry_settings_store.h"
#include "platform/win32/registry_synced_folders.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_window_parent.h"
#include "registry_dump.h"
#include "tests/platform/file_system_contract.h"
#include "tests/support/error_number.h"
#include "tests/support/temp_folder.h"
#include "winapi/utf16.h"

namespace corvane::platform::win32 {
namespace {

using host::AutomationError;
using test_support::ErrorNumberOf;
using test_support::FileSystemContract;
using test_support::MessageBoxWatcher;
using test_support::TempFolder;

// ---- MessageBox

TEST(Win32MessageBoxTest, ShowsTheTextWithTheButtonsAndReturnsTheAnswer) {
  struct Case {
    Buttons buttons;
    int press;
    Answer answer;
  };
  const Case cases[] = {{Buttons::kOk, IDOK, Answer::kOk},
                        {Buttons::kYesNo, IDYES, Answer::kYes},
                        {Buttons::kYesNo, IDNO, Answer::kNo}};
  const std::string text = "Größe: 12 kb\nZeile zwei";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    MessageBoxWatcher watcher({c.press});
    Win32MessageBox box;
    EXPECT_EQ(box.Show(text, c.buttons), c.answer);
    const auto seen = watcher.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, text);
    EXPECT_EQ(seen[0].yes_no, c.buttons == Buttons::kYesNo);
    EXPECT_FALSE(seen[0].icon);
    EXPECT_EQ(seen[0].default_button, c.buttons == Buttons::kYesNo ? IDYES : IDOK);
  }
}

TEST(Win32MessageBoxTest, TheWatcherTellsABoxWithAnIconFromOneWithout) {
  // The check above that Corvane's boxes have no icon is only as good as this.
  MessageBoxWatcher watcher({IDOK});
  MessageBoxW(nullptr, L"with icon", L"Corvane", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_TRUE(watcher.seen()[0].icon);
}

TEST(Win32MessageBoxTest, ABoxThatCannotBeShownIsAFailureNotAnAnswer) {
  // An owner window that no longer exists: MessageBoxW shows nothing and returns 0.
  HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  MessageBoxWatcher watcher;
  Win32MessageBox box([gone] { return gone; });
  EXPECT_THROW(box.Show("Continue?", Buttons::kYesNo), AutomationError);
  EXPECT_TRUE(watcher.seen().empty());
}

// ---- FileSystem

// A temporary folder of its own; a file with the hidden attribute is the hidden one.
class Win32Bed : public test_support::FileSystemBed {
 public:
  FileSystem& Files() override { return files_; }
  std::string Folder() const override { return folder_.host_path(); }
  void Write(const std::string& name, const std::string& content) override {
    folder_.Write(name, content);
  }
  void MakeFolder(const std::string& name) override {
    CreateDirectoryW(Wide(name).c_str(), nullptr);
  }
  std::string WriteHidden(const std::string& content) override {
    Write("hidden.xls", content);
    SetFileAttributesW(Wide("hidden.xls").c_str(), FILE_ATTRIBUTE_HIDDEN);
    return "hidden.xls";
  }
  Kind KindOf(const std::string& name) override {
    const DWORD attributes = GetFileAttributesW(Wide(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::kNothing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::kFolder : Kind::kFile;
  }
  void MakeReadOnly(const std::string& name) override {
    SetFileAttributesW(Wide(name).c_str(), FILE_ATTRIBUTE_READONLY);
  }
  void ReplaceWith(const std::string& name, const std::string& content) override {
    Write("replacement.tmp", content);
    MoveFileExW(Wide("replacement.tmp").c_str(), Wide(name).c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  // The system's own name of name below the folder.
  std::wstring Wide(const std::string& name) const {
    return winapi::Utf8ToUtf16(folder_.HostFile(name));
  }

 private:
  TempFolder folder_;
  Win32FileSystem files_;
};

INSTANTIATE_TEST_SUITE_P(Win32, FileSystemContract,
                         ::testing::Values(test_support::ImplementationWith<Win32Bed>("Win32")),
                         test_support::ImplementationName);

TEST(Win32FileSystemTest, NamesAreCaseBlindAndASystemFileIsNotOrdinary) {
  Win32Bed bed;
  bed.Write("book.xls", "b");
  bed.Write("system.xls", "s");
  SetFileAttributesW(bed.Wide("system.xls").c_str(), FILE_ATTRIBUTE_SYSTEM);
  EXPECT_TRUE(bed.Files().OrdinaryFileExists(bed.Folder() + "\\book.xls"));
  EXPECT_TRUE(bed.Files().OrdinaryFileExists(bed.Folder() + "\\BOOK.XLS"));
  EXPECT_FALSE(bed.Files().OrdinaryFileExists(bed.Folder() + "\\system.xls"));
}

TEST(Win32FileSystemTest, AReadOnlyFileIsNotDeleted) {
  Win32Bed bed;
  bed.Write("locked.xls", "r");
  SetFileAttributesW(bed.Wide("locked.xls").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(ErrorNumberOf([&] { bed.Files().Delete(bed.Folder() + "\\locked.xls"); }), 70);
  EXPECT_TRUE(bed.Files().EntryExists(bed.Folder() + "\\locked.xls"));
}

// ---- SettingsStore

constexpr wchar_t kScratchUser[] = L"Software\\CorvaneSettingsTest";

struct Settings {
  HKEY root = nullptr;
  Settings() {
    test_support::DeleteRegistryTreeForTest(HKEY_CURRENT_USER, kScratchUser);
    RegCreateKeyExW(HKEY_CURRENT_USER, kScratchUser, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root,
                    nullptr);
  }
  ~Settings() {
    RegCloseKey(root);
    test_support::DeleteRegistryTreeForTest(HKEY_CURRENT_USER, kScratchUser);
  }
};

TEST(RegistrySettingsStoreTest, ValuesLiveWhereVisualBasicKeepsThem) {
  Settings s;
  RegistrySettingsStore store(s.root);
  EXPECT_EQ(store.Get("Corvane", "Settings", "DisplayOnConnect", "0"), "0");
  store.Save("Corvane", "Settings", "DisplayOnConnect", "1");
  EXPECT_EQ(store.Get("Corvane", "Settings", "DisplayOnConnect", "0"), "1");
  EXPECT_EQ(
      test_support::RegistryString(
          s.root, L"Software\\VB and VBA Program Settings\\Corvane\\Settings", L"DisplayOnConnect"),
      L"1");
  store.Save("Corvane", "Settings", "DisplayOnConnect", "0");
  EXPECT_EQ(store.Get("Corvane", "Settings", "DisplayOnConnect", "x"), "0");
  store.Save("Corvane", "Settings", "Note", "Größe");
  EXPECT_EQ(store.Get("Corvane", "Settings", "Note", ""), "Größe");
  EXPECT_EQ(store.Get("Corvane", "Other", "DisplayOnConnect", "default"), "default");
}

TEST(RegistrySettingsStoreTest, ASettingAnEarlierBuildWroteIsReadBack) {
  Settings s;
  HKEY section = nullptr;
  ASSERT_EQ(RegCreateKeyExW(s.root, L"Software\\VB and VBA Program Settings\\Corvane\\Settings", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &section, nullptr),
            ERROR_SUCCESS);
  const wchar_t value[] = L"1";
  RegSetValueExW(section, L"DisplayOnConnect", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                 sizeof(value));
  RegCloseKey(section);
  EXPECT_EQ(RegistrySettingsStore(s.root).Get("Corvane", "Settings", "DisplayOnConnect", "0"), "1");
}

TEST(RegistrySettingsStoreTest, AStoreThatCannotBeWrittenFails) {
  Settings s;
  // Below a volatile key no lasting key can be made.
  HKEY application = nullptr;
  ASSERT_EQ(RegCreateKeyExW(s.root, L"Software\\VB and VBA Program Settings\\Corvane", 0, nullptr,
                            REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &application, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(application);
  RegistrySettingsStore store(s.root);
  EXPECT_THROW(store.Save("Corvane", "Settings", "DisplayOnConnect", "1"), AutomationError);
  EXPECT_EQ(store.Get("Corvane", "Settings", "DisplayOnConnect", "0"), "0");
}

// ---- SyncedFolders

void SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// The sync client's records, faked below a scratch key that stands for the user's hive: each
// folder's address and mount point are read, a subfolder's own remote path too, and a record
// without a mount point maps nothing. The mapping then finds the workbook's local folder.
TEST(RegistrySyncedFoldersTest, ReadsEachFoldersAddressAndMountPoint) {
  Settings s;
  TempFolder folder;
  CreateDirectoryW(winapi::Utf8ToUtf16(folder.HostFile("OneDrive")).c_str(), nullptr);
  CreateDirectoryW(winapi::Utf8ToUtf16(folder.HostFile("Team B")).c_str(), nullptr);
  folder.Write("OneDrive\\Book.xlsx", "x");
  const struct {
    const wchar_t* id;
    const wchar_t* url;
    std::string mount;
    const wchar_t* remote;
  } records[] = {
      {L"f9d8c1184686d493", L"https://d.docs.live.net/f9d8c1184686d493/",
       folder.HostFile("OneDrive"), nullptr},
      {L"63d95dea+1", L"https://contoso.sharepoint.com/sites/Team/Shared Documents/",
       folder.HostFile("Team B"), L"https://contoso.sharepoint.com/sites/Team/Shared Documents/B"},
      {L"no mount point", L"https://nowhere.example/", "", nullptr},
  };
  for (const auto& record : records) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(s.root, (std::wstring(kOneDriveProvidersKey) + L"\\" + record.id).c_str(),
                        0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    SetString(key, L"UrlNamespace", record.url);
    if (!record.mount.empty()) SetString(key, L"MountPoint", winapi::Utf8ToUtf16(record.mount));
    if (record.remote != nullptr) SetString(key, L"FullRemotePath", record.remote);
    RegCloseKey(key);
  }

  const std::vector<MountPoint> mounts = RegistrySyncedFolders(s.root).MountPoints();
  const std::vector<MountPoint> expected = {
      {"https://d.docs.live.net/f9d8c1184686d493/", folder.HostFile("OneDrive")},
      {"https://contoso.sharepoint.com/sites/Team/Shared Documents/B", folder.HostFile("Team B")},
      {"https://contoso.sharepoint.com/sites/Team/Shared Documents/", folder.HostFile("Team B")},
  };
  EXPECT_EQ(mounts.size(), expected.size());
  for (const MountPoint& mount : expected)
    EXPECT_NE(std::find(mounts.begin(), mounts.end(), mount), mounts.end()) << mount.web_prefix;

  Win32FileSystem files;
  EXPECT_EQ(LocalFolderOf("https://d.docs.live.net/F9D8C1184686D493", "BOOK.XLSX", mounts, files),
            std::optional<std::string>(folder.HostFile("OneDrive")));
  EXPECT_EQ(RegistrySyncedFolders(s.root).MountPoints().size(), 3u);
  test_support::DeleteRegistryTreeForTest(s.root, L"Software\\SyncEngines");
  EXPECT_TRUE(RegistrySyncedFolders(s.root).MountPoints().empty()) << "no sync client";
}

// ---- WindowParent

struct TestWindows {
  static constexpr wchar_t kClass[] = L"CorvaneParentTestMain";
  TestWindows() {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClass;
    RegisterClassW(&window_class);
  }
  ~TestWindows() {
    for (HWND window : made) DestroyWindow(window);
    UnregisterClassW(kClass, GetModuleHandleW(nullptr));
  }
  HWND Make(const wchar_t* window_class) {
    HWND window = CreateWindowExW(0, window_class, L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    made.push_back(window);
    return window;
  }
  std::vector<HWND> made;
};

TEST(Win32WindowParentTest, FindsATopLevelWindowByClassAndAttachesAWindowToIt) {
  TestWindows windows;
  Win32WindowParent parent;
  EXPECT_EQ(parent.FindTopLevelByClass("CorvaneParentTestMain"), 0);
  HWND main = windows.Make(TestWindows::kClass);
  HWND dialog = windows.Make(L"STATIC");
  EXPECT_EQ(parent.FindTopLevelByClass("CorvaneParentTestMain"),
            reinterpret_cast<WindowHandle>(main));

  parent.SetParent(reinterpret_cast<WindowHandle>(dialog), reinterpret_cast<WindowHandle>(main));
  // SetParent keeps the window's popup style, so GetParent would name its owner.
  EXPECT_EQ(GetAncestor(dialog, GA_PARENT), main);
}

// ---- Locale

TEST(UserDecimalSeparatorTest, IsTheSeparatorOfTheUsersLocale) {
  // tools/test-windows runs this test once more under a German locale and says so here.
  char expected = '.';
  if (const char* locale = std::getenv("CORVANE_EXPECT_DECIMAL")) expected = locale[0];
  EXPECT_EQ(UserDecimalSeparator(), expected);
}

}  // namespace
}  // namespace corvane::platform::win32
