// Corvane.dll end to end: created by its ProgID, connected to the substitute Excel presented
// over COM as Excel presents itself, driven through its button, its real dialog window and
// its real message boxes.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>

#include "addin/com/corvane_ids.h"
#include "addin/com/registration.h"
#include "created_connect.h"
#include "dialog/win32/frm_add_in_layout.h"
#include "dialog_windows.h"
#include "excel_main_window.h"
#include "host/com/com_ptr.h"
#include "host/com/dispatch_bridge.h"
#include "host/com/unique_variant.h"
#include "host/com/variant_conversion.h"
#include "host/dispatch.h"
#include "message_box_watcher.h"
#include "message_pump.h"
#include "platform/win32/registry_synced_folders.h"
#include "registry_dump.h"
#include "sim/sim.h"
#include "sim/workbook_file.h"
#include "test_paths.h"
#include "tests/support/recording_host_object.h"
#include "tests/support/temp_folder.h"
#include "winapi/utf16.h"
#include "window_capture.h"
#include "workbook_windows.h"

namespace corvane::addin::com {
namespace {

using dialog::win32::ControlId;
using host::Get;
using host::Variant;
using host::com::ComPtr;
using test_support::MessageBoxWatcher;

constexpr wchar_t kDialogClass[] = L"CorvaneFrmAddIn";
constexpr wchar_t kSettingsKey[] = L"Software\\VB and VBA Program Settings\\Corvane";
constexpr wchar_t kSettingsSection[] = L"Software\\VB and VBA Program Settings\\Corvane\\Settings";
constexpr char kCaption[] = "Corvane Ver. 1.02";

using test_support::Pump;

std::string TextOf(HWND window) {
  wchar_t text[2048] = {};
  GetWindowTextW(window, text, 2048);
  return winapi::Utf16ToUtf8(text);
}

struct EmptyCustom {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  ~EmptyCustom() { SafeArrayDestroy(array); }
};

class EndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(RegisterServer(test_support::DllPath()), S_OK); }
  static void TearDownTestSuite() {
    EXPECT_EQ(UnregisterServer(test_support::DllPath()), S_OK);
    EXPECT_FALSE(test_support::RegistryKeyExists(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Office\\Excel\\Addins\\Corvane.Connect"));
    EXPECT_FALSE(test_support::RegistryKeyExists(HKEY_CLASSES_ROOT,
                                                 L"CLSID\\{E52E3932-1A70-47EF-A32E-EE0C5FE81A42}"));
  }

  EndToEndTest() {
    test_support::DeleteRegistryTreeForTest(HKEY_CURRENT_USER, kSettingsKey);
    excel_ = std::make_unique<sim::Excel>();
    excel_->SetHwnd(static_cast<int32_t>(reinterpret_cast<intptr_t>(main_.get())));
    add_in_->Returns("ProgId", Variant("Corvane.Connect"));
  }
  ~EndToEndTest() override {
    connect_.reset();
    Pump();
    test_support::DeleteRegistryTreeForTest(HKEY_CURRENT_USER, kSettingsKey);
  }

  // A new Connect, created as Excel creates it, through its ProgID.
  ComPtr<IDTExtensibility2> Create() {
    return test_support::CreateConnectByProgId<IDTExtensibility2>();
  }

  // Connects to the substitute Excel, or to the application given (a stand-in over it).
  void Connect(ext_ConnectMode mode, host::Object application = nullptr) {
    connect_ = Create();
    ASSERT_TRUE(connect_);
    ComPtr<IDispatch> app = host::com::DispatchBridge::Present(
        application != nullptr ? application : excel_->Application());
    ComPtr<IDispatch> add_in = host::com::DispatchBridge::Present(add_in_);
    EmptyCustom custom;
    ASSERT_EQ(connect_->OnConnection(app.get(), mode, add_in.get(), &custom.array), S_OK);
    Pump();
  }
  void Disconnect() {
    EmptyCustom custom;
    ASSERT_EQ(connect_->OnDisconnection(ext_dm_HostShutdown, &custom.array), S_OK);
    Pump();
  }

  // Connects at start-up and clicks the button; the dialog that opened.
  HWND ConnectAndClickTheButton() {
    Connect(ext_cm_Startup);
    excel_->ClickControl("Tools", "Corvane");
    Pump();
    return Dialog();
  }

  // Writes the workbook to book as Excel (the substitute) saves it; the file's size.
  static uintmax_t WriteWorkbook(const std::string& book, const std::string& json) {
    sim::WriteWorkbookFile(sim::ParseWorkbookJson(json, sim::LimitsForFileName(book)), book);
    return std::filesystem::file_size(winapi::Utf8ToUtf16(book));
  }

  bool FormDisplayed() const { return test_support::FormDisplayedOf(connect_); }
  std::vector<HWND> Dialogs() const { return test_support::DialogWindows(main_.get()); }
  HWND Dialog() const {
    const std::vector<HWND> dialogs = Dialogs();
    EXPECT_EQ(dialogs.size(), 1u);
    return dialogs.empty() ? nullptr : dialogs.front();
  }

  host::Object Button() const { return excel_->FindControl("Tools", "Corvane"); }

  std::optional<std::wstring> Setting() const {
    const std::wstring value =
        test_support::RegistryString(HKEY_CURRENT_USER, kSettingsSection, L"DisplayOnConnect");
    if (value == L"<missing>") return std::nullopt;
    return value;
  }
  void SetSetting(const wchar_t* value) const {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsSection, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &key, nullptr);
    RegSetValueExW(key, L"DisplayOnConnect", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }

  static void Press(HWND dialog, ControlId id) {
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    Pump();
  }

  test_support::ExcelMainWindow main_;
  std::unique_ptr<sim::Excel> excel_;
  std::shared_ptr<test_support::RecordingHostObject> add_in_ =
      std::make_shared<test_support::RecordingHostObject>("COMAddIn");
  ComPtr<IDTExtensibility2> connect_;
};

TEST_F(EndToEndTest, EachConnectModeMakesTheButtonOrShowsTheDialogAsExcelExpects) {
  struct Case {
    const char* name;
    ext_ConnectMode mode;
    const wchar_t* setting;  // nullptr: absent
    bool button;
    bool dialog;
  };
  const Case cases[] = {
      {"after start-up, no setting", ext_cm_AfterStartup, nullptr, true, false},
      {"after start-up, \"0\"", ext_cm_AfterStartup, L"0", true, false},
      {"after start-up, \"yes\"", ext_cm_AfterStartup, L"yes", true, false},
      {"after start-up, \"1\"", ext_cm_AfterStartup, L"1", true, true},
      {"start-up ignores the setting", ext_cm_Startup, L"1", true, false},
      {"command line ignores the setting", ext_cm_CommandLine, L"1", true, false},
      {"external: the dialog and no button", ext_cm_External, L"0", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    excel_ = std::make_unique<sim::Excel>();
    excel_->SetHwnd(static_cast<int32_t>(reinterpret_cast<intptr_t>(main_.get())));
    test_support::DeleteRegistryTreeForTest(HKEY_CURRENT_USER, kSettingsKey);
    if (c.setting != nullptr) SetSetting(c.setting);

    Connect(c.mode);

    const host::Object button = Button();
    EXPECT_EQ(button != nullptr, c.button);
    EXPECT_EQ(Dialogs().size(), c.dialog ? 1u : 0u);
    EXPECT_EQ(FormDisplayed(), c.dialog);
    if (button != nullptr) {
      EXPECT_EQ(Get(button, "Caption"), Variant("&Corvane"));
      EXPECT_EQ(Get(button, "Tag"), Variant("Corvane"));
      EXPECT_EQ(Get(button, "Parameter"), Variant("Corvane"));
      EXPECT_EQ(Get(button, "Style").ToLong(), 2);
      EXPECT_EQ(Get(button, "OnAction"), Variant("!<Corvane.Connect>"));
    }

    Disconnect();
    EXPECT_EQ(Button(), nullptr);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(Setting(), std::optional<std::wstring>(c.dialog ? L"1" : L"0"));
    connect_.reset();
  }
}

TEST_F(EndToEndTest, TheButtonsClickOpensOneDialogOverExcelsMainWindow) {
  struct Case {
    const char* version;
    bool hwnd;  // the host answers Hwnd
  };
  for (const Case& c : {Case{"12.0", true}, Case{"9.0", false}}) {
    SCOPED_TRACE(c.version);
    excel_ = std::make_unique<sim::Excel>();
    excel_->SetVersion(c.version);
    excel_->SetHwnd(c.hwnd ? static_cast<int32_t>(reinterpret_cast<intptr_t>(main_.get())) : 0);
    Connect(ext_cm_Startup);
    EXPECT_TRUE(Dialogs().empty());

    EXPECT_FALSE(excel_->ClickControl("Tools", "Corvane"));  // CancelDefault comes back false
    Pump();
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(GetAncestor(dialog, GA_PARENT), main_.get());
    EXPECT_EQ(TextOf(dialog), kCaption);
    const std::string warning = TextOf(GetDlgItem(dialog, dialog::win32::kText1));
    EXPECT_EQ(warning.rfind("This will try to clean Active Workbook,", 0), 0u) << warning;
    EXPECT_NE(warning.find("workbook.\r\nDo it at your own risk to continue."), std::string::npos);
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, dialog::win32::kCheck1), BM_GETCHECK, 0, 0),
              BST_UNCHECKED);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, dialog::win32::kLabel1)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, dialog::win32::kCancelButton)));
    EXPECT_TRUE(FormDisplayed());

    // A second click shows the same dialog again.
    EXPECT_FALSE(excel_->ClickControl("Tools", "Corvane"));
    Pump();
    EXPECT_EQ(Dialogs(), std::vector<HWND>{dialog});

    Disconnect();
    connect_.reset();
  }
}

TEST_F(EndToEndTest, CancelClosesTheDialogAndAFreshShowStartsClear) {
  HWND dialog = ConnectAndClickTheButton();
  ASSERT_NE(dialog, nullptr);
  Press(dialog, dialog::win32::kCheck1);
  EXPECT_EQ(SendMessageW(GetDlgItem(dialog, dialog::win32::kCheck1), BM_GETCHECK, 0, 0),
            BST_CHECKED);

  Press(dialog, dialog::win32::kCancelButton);
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(FormDisplayed());

  excel_->ClickControl("Tools", "Corvane");
  Pump();
  dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendMessageW(GetDlgItem(dialog, dialog::win32::kCheck1), BM_GETCHECK, 0, 0),
            BST_UNCHECKED);
  EXPECT_EQ(TextOf(dialog), kCaption);

  Disconnect();
  EXPECT_EQ(Setting(), std::optional<std::wstring>(L"1"));
}

TEST_F(EndToEndTest, AboutShowsTheProductLineInAMessageBox) {
  HWND dialog = ConnectAndClickTheButton();
  ASSERT_NE(dialog, nullptr);
  MessageBoxWatcher watcher({IDOK});

  Press(dialog, dialog::win32::kCommand1);

  const auto seen = watcher.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].expected);
  EXPECT_FALSE(seen[0].yes_no);
  EXPECT_FALSE(seen[0].icon);
  EXPECT_EQ(seen[0].text.rfind(kCaption, 0), 0u) << seen[0].text;
  EXPECT_NE(seen[0].text.find("\r\n"), std::string::npos);
  EXPECT_EQ(Dialogs(), std::vector<HWND>{dialog});  // the dialog stays
  Disconnect();
}

TEST_F(EndToEndTest, ADialogOpenAtDisconnectionOpensAgainAtTheNextConnection) {
  Connect(ext_cm_Startup);
  excel_->ClickControl("Tools", "Corvane");
  Pump();
  ASSERT_EQ(Dialogs().size(), 1u);
  Disconnect();
  EXPECT_EQ(Setting(), std::optional<std::wstring>(L"1"));
  EXPECT_TRUE(Dialogs().empty());
  connect_.reset();

  excel_ = std::make_unique<sim::Excel>(excel_->PersistentCommandBars());
  excel_->SetHwnd(static_cast<int32_t>(reinterpret_cast<intptr_t>(main_.get())));
  Connect(ext_cm_AfterStartup);
  EXPECT_NE(Button(), nullptr);
  EXPECT_EQ(Dialogs().size(), 1u);
  EXPECT_TRUE(FormDisplayed());
  Disconnect();
}

TEST_F(EndToEndTest, AMissingToolsBarIsReportedAndTheAddInStaysConnected) {
  ASSERT_TRUE(excel_->RemoveCommandBar("Tools"));
  MessageBoxWatcher watcher({IDOK});
  Connect(ext_cm_Startup);
  ASSERT_TRUE(watcher.WaitFor(1));
  const auto seen = watcher.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].yes_no);
  EXPECT_FALSE(seen[0].text.empty());
  IDispatch* app = nullptr;
  ASSERT_EQ(connect_.As<_Connect>()->get_OfficeApp(&app), S_OK);
  ComPtr<IDispatch> held = ComPtr<IDispatch>::Attach(app);
  EXPECT_EQ(host::com::ObjectFromCom(held.get()).get(), excel_->Application().get());
  Disconnect();
  EXPECT_EQ(Setting(), std::optional<std::wstring>(L"0"));
}

TEST_F(EndToEndTest, CreateAddInCommandBarButtonThroughTheVtableGivesTheButton) {
  Connect(ext_cm_External);  // no button yet
  ASSERT_EQ(Button(), nullptr);
  ComPtr<IDispatch> app = host::com::DispatchBridge::Present(excel_->Application());
  ComPtr<IDispatch> add_in = host::com::DispatchBridge::Present(add_in_);
  ComPtr<_CommandBarButton> button;
  ASSERT_EQ(connect_.As<_Connect>()->CreateAddInCommandBarButton(app.get(), ext_cm_Startup,
                                                                 add_in.get(), button.put()),
            S_OK);
  ASSERT_TRUE(button);
  const host::Object made = host::com::ObjectFromCom(button.get());
  EXPECT_EQ(Get(made, "Tag"), Variant("Corvane"));
  EXPECT_NE(Button(), nullptr);
  Disconnect();
}

TEST_F(EndToEndTest, TheConnectionInterfaceAnswersLateBoundCallsToo) {
  ComPtr<IDTExtensibility2> connect = Create();
  ASSERT_TRUE(connect);
  // The object's IDispatch is _Connect's: IDTExtensibility2's own is reached through its vtable.
  IDispatch* extensibility = connect.get();
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR name[] = {const_cast<LPOLESTR>(L"OnConnection")};
  ASSERT_EQ(extensibility->GetIDsOfNames(IID_NULL, name, 1, 1033, &id), S_OK);
  EXPECT_EQ(id, 1);

  host::com::VariantVector
      argv;  // last argument first: custom, AddInInst, ConnectMode, Application
  EmptyCustom custom;
  host::com::UniqueVariant custom_argument;
  V_VT(custom_argument.Receive()) = VT_ARRAY | VT_VARIANT | VT_BYREF;
  V_ARRAYREF(&custom_argument.get()) = &custom.array;
  argv.Append(std::move(custom_argument));
  argv.Append(host::com::ToComVariant(Variant(host::Object(add_in_))));
  argv.Append(host::com::ToComVariant(Variant(int32_t{ext_cm_Startup})));
  argv.Append(host::com::ToComVariant(Variant(excel_->Application())));
  DISPPARAMS params = {argv.data(), nullptr, 4, 0};
  ASSERT_EQ(extensibility->Invoke(id, IID_NULL, 1033, DISPATCH_METHOD, &params, nullptr, nullptr,
                                  nullptr),
            S_OK);
  EXPECT_NE(Button(), nullptr);

  connect_ = connect;
  Disconnect();
  EXPECT_EQ(Button(), nullptr);
}

// Since Excel 2013 each workbook has a window of its own, Hwnd is the active one's, and closing
// the workbook destroys its window with the dialog attached to it.
TEST_F(EndToEndTest, AfterTheWorkbookUnderTheDialogClosesTheButtonOpensItOverTheActiveWindow) {
  struct Case {
    const char* name;
    int workbooks;           // Book1 ... BookN, the last one active
    const char* then_under;  // the window the dialog opens over next ("": Excel's empty frame)
  };
  const Case cases[] = {
      {"the other workbook becomes active", 2, "Book1"},
      {"the last workbook closes", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    excel_ = std::make_unique<sim::Excel>();
    test_support::WorkbookWindows windows(*excel_);
    for (int i = 0; i < c.workbooks; ++i)
      excel_->NewWorkbookFromJson(R"({"format": "corvane-workbook", "version": 1,
          "sheets": [{"name": "Data", "cells": {"A1": 1}}]})");
    const std::string closing = "Book" + std::to_string(c.workbooks);
    Connect(ext_cm_Startup, windows.Application());
    excel_->ClickControl("Tools", "Corvane");
    Pump();
    const HWND dialog = FindWindowExW(windows.WindowOf(closing), nullptr, kDialogClass, nullptr);
    ASSERT_NE(dialog, nullptr);
    Press(dialog, dialog::win32::kCheck1);

    windows.CloseWorkbook(closing);
    Pump();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(FormDisplayed());  // closed by other means than Cancel: the flag stays

    excel_->ClickControl("Tools", "Corvane");
    Pump();
    const HWND again =
        FindWindowExW(windows.WindowOf(c.then_under), nullptr, kDialogClass, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(IsWindowVisible(again));
    EXPECT_EQ(TextOf(again), kCaption);
    EXPECT_EQ(TextOf(GetDlgItem(again, dialog::win32::kText1)).rfind("This will try", 0), 0u);
    EXPECT_EQ(SendMessageW(GetDlgItem(again, dialog::win32::kCheck1), BM_GETCHECK, 0, 0),
              BST_UNCHECKED);

    Press(again, dialog::win32::kCancelButton);
    EXPECT_FALSE(IsWindow(again));
    EXPECT_FALSE(FormDisplayed());
    Disconnect();
    EXPECT_EQ(Setting(), std::optional<std::wstring>(L"0"));
    connect_.reset();
  }
}

// The colour on the screen in the middle of a control, as a person would see it.
COLORREF ScreenColourInside(HWND control) {
  RECT area = {};
  GetWindowRect(control, &area);
  HDC screen = GetDC(nullptr);
  const COLORREF colour =
      GetPixel(screen, (area.left + area.right) / 2, area.bottom - (area.bottom - area.top) / 4);
  ReleaseDC(nullptr, screen);
  return colour;
}

void RedrawAll(HWND main) {
  RedrawWindow(main, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
}

// Also leaves the two pictures of the dialog that tools/test-windows turns into PNG files.
TEST_F(EndToEndTest, ARefusedRunShowsTheSizeLineOverThePictureAndLeavesTheDialogOpen) {
  test_support::TempFolder folder;
  const std::string book = folder.HostFile("Protected.xls");
  const uintmax_t size = WriteWorkbook(book, R"({"format": "corvane-workbook", "version": 1,
        "protectStructure": true, "sheets": [{"name": "Data", "cells": {"A1": "Item"}}]})");
  excel_->OpenWorkbook(book);
  HWND dialog = ConnectAndClickTheButton();
  ASSERT_NE(dialog, nullptr);
  HWND label = GetDlgItem(dialog, dialog::win32::kLabel1);
  RedrawAll(main_.get());
  EXPECT_FALSE(IsWindowVisible(label));
  // Where the size line will be, the picture shows through.
  EXPECT_NE(ScreenColourInside(label), RGB(192, 192, 192));
  EXPECT_TRUE(
      test_support::SaveWindowPicture(dialog, test_support::TestFolder() + L"\\dialog-open.bmp"));

  MessageBoxWatcher watcher({IDOK});
  Press(dialog, dialog::win32::kOKButton);

  const auto seen = watcher.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "To reduce filesize unprotect workbook first.");
  EXPECT_EQ(Dialogs(), std::vector<HWND>{dialog});
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, dialog::win32::kCancelButton)));
  EXPECT_TRUE(IsWindowVisible(label));
  const std::string size_line = TextOf(label);
  EXPECT_EQ(size_line.rfind("Protected.xls......FileSize ... ", 0), 0u) << size_line;
  ASSERT_GT(size_line.size(), 36u);
  EXPECT_EQ(size_line.substr(size_line.size() - 4), "  Kb") << size_line;
  EXPECT_NEAR(std::stod(size_line.substr(32, size_line.size() - 36)), size / 1024.0, 1e-6)
      << size_line;
  RedrawAll(main_.get());
  // Shown, the size line stands on its own grey above the picture.
  EXPECT_EQ(ScreenColourInside(label), RGB(192, 192, 192));
  EXPECT_TRUE(test_support::SaveWindowPicture(
      dialog, test_support::TestFolder() + L"\\dialog-refused.bmp"));

  Press(dialog, dialog::win32::kCancelButton);
  EXPECT_TRUE(Dialogs().empty());
  Disconnect();
}

std::string BloatedWorkbook() {
  return R"({"format": "corvane-workbook", "version": 1, "openPassword": "secret",
    "vbaProject": {"modules": [{"name": "Module1", "type": 1,
                                "code": "Sub Hello()\nEnd Sub", "compiledBytes": 30000}]},
    "names": [{"name": "Total", "refersTo": "=Data!$B$3"}],
    "sheets": [{"name": "Data", "cells": {"A1": "Item", "B1": "Amount", "A2": "x", "B2": 1,
                                          "A3": "y", "B3": 2},
                "formats": ["A1:B3", "A4:H4000"]}]})";
}

// The workbook's folder and file name as the user may have them.
struct PlaceOfTheWorkbook {
  const char* test_name;
  const char* folder;  // below the test's own; "" for none
  const char* file_name;
};

void PrintTo(const PlaceOfTheWorkbook& place, std::ostream* out) {
  *out << place.test_name;
}

class EndToEndPlaceTest : public EndToEndTest,
                          public ::testing::WithParamInterface<PlaceOfTheWorkbook> {};

TEST_P(EndToEndPlaceTest, OkReducesTheActiveWorkbookAndReportsTheSizes) {
  const std::string name = GetParam().file_name;
  test_support::TempFolder folder("corvane-test", GetParam().folder);
  const std::string book = folder.HostFile(name);
  // One record per formatted row, as Excel saves it.
  const uintmax_t size_before = WriteWorkbook(book, BloatedWorkbook());
  excel_->OpenWorkbook(book);
  HWND dialog = ConnectAndClickTheButton();
  ASSERT_NE(dialog, nullptr);

  Press(dialog, dialog::win32::kCheck1);
  Press(dialog, dialog::win32::kCheck2);
  EXPECT_EQ(SendMessageW(GetDlgItem(dialog, dialog::win32::kCheck2), BM_GETCHECK, 0, 0),
            BST_CHECKED);
  MessageBoxWatcher watcher({IDYES, IDOK});
  Press(dialog, dialog::win32::kOKButton);

  // The password question, then the report.
  const auto seen = watcher.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].yes_no);
  EXPECT_NE(seen[0].text.find("password"), std::string::npos) << seen[0].text;
  EXPECT_FALSE(seen[1].yes_no);
  EXPECT_EQ(seen[1].text.rfind(name + "\nFinished reducing of File size from ", 0), 0u)
      << seen[1].text;
  for (const auto& box : seen) {
    EXPECT_TRUE(box.expected) << box.text;
    EXPECT_FALSE(box.icon) << box.text;
  }

  // The file is smaller, rebuilt without its bloat and without the passwords; nothing else is
  // left in its folder.
  EXPECT_LT(std::filesystem::file_size(winapi::Utf8ToUtf16(book)), size_before);
  const sim::WorkbookModel saved = sim::ReadWorkbookFile(book);
  EXPECT_EQ(saved.open_password, "");
  ASSERT_EQ(saved.sheets.size(), 1u);
  EXPECT_EQ(saved.sheets[0].name, "Data");
  EXPECT_LE(saved.sheets[0].cells.FormattedRowCount(), 3u);
  ASSERT_EQ(saved.modules.size(), 1u);
  EXPECT_EQ(saved.modules[0].name, "Module1");
  EXPECT_EQ(saved.modules[0].compiled_bytes, 0);
  std::vector<std::string> left;
  for (const auto& entry :
       std::filesystem::directory_iterator(winapi::Utf8ToUtf16(folder.host_path())))
    left.push_back(test_support::ToUtf8(entry.path().filename()));
  EXPECT_EQ(left, std::vector<std::string>{name});

  // Excel's settings are back at their fixed values; the dialog closed itself.
  const host::Object app = excel_->Application();
  EXPECT_EQ(Get(app, "Calculation").ToLong(), -4105);
  EXPECT_EQ(Get(app, "ScreenUpdating"), Variant(true));
  EXPECT_EQ(Get(app, "DisplayAlerts"), Variant(true));
  EXPECT_EQ(Get(app, "EnableEvents"), Variant(true));
  EXPECT_EQ(Get(app, "ReferenceStyle").ToLong(), 1);
  ASSERT_FALSE(excel_->StatusBarHistory().empty());
  EXPECT_EQ(excel_->StatusBarHistory().back(), Variant(false));
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_FALSE(FormDisplayed());

  Disconnect();
  EXPECT_EQ(Setting(), std::optional<std::wstring>(L"0"));
}

// Microsoft 365 reports a workbook in a OneDrive folder by its web address. The add-in finds the
// local file through the sync client's mount point in the registry and reduces it; without one
// it refuses before anything changes.
TEST_F(EndToEndTest, AWorkbookReportedByItsOneDriveAddressIsReducedThroughTheMountPoint) {
  const std::wstring mount_key =
      std::wstring(platform::win32::kOneDriveProvidersKey) + L"\\CorvaneTest+1";
  const std::string web = "https://d.docs.live.net/f9d8c1184686d493/Documents";
  for (const bool mounted : {true, false}) {
    SCOPED_TRACE(mounted ? "a mount point" : "no mount point");
    test_support::TempFolder folder;
    const std::string book = folder.HostFile("Bloated.xls");
    const uintmax_t size_before = WriteWorkbook(book, BloatedWorkbook());
    test_support::DeleteRegistryTreeForTest(HKEY_CURRENT_USER, mount_key.c_str());
    if (mounted) {
      HKEY key = nullptr;
      RegCreateKeyExW(HKEY_CURRENT_USER, mount_key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr);
      const std::wstring url = winapi::Utf8ToUtf16(web + "/");
      const std::wstring local = winapi::Utf8ToUtf16(folder.host_path());
      RegSetValueExW(key, L"UrlNamespace", 0, REG_SZ, reinterpret_cast<const BYTE*>(url.c_str()),
                     static_cast<DWORD>((url.size() + 1) * sizeof(wchar_t)));
      RegSetValueExW(key, L"MountPoint", 0, REG_SZ, reinterpret_cast<const BYTE*>(local.c_str()),
                     static_cast<DWORD>((local.size() + 1) * sizeof(wchar_t)));
      RegCloseKey(key);
    }
    excel_ = std::make_unique<sim::Excel>();
    excel_->SetHwnd(static_cast<int32_t>(reinterpret_cast<intptr_t>(main_.get())));
    excel_->AddWebFolder(folder.host_path(), web);
    excel_->OpenWorkbook(book);
    HWND dialog = ConnectAndClickTheButton();
    ASSERT_NE(dialog, nullptr);
    Press(dialog, dialog::win32::kCheck1);
    MessageBoxWatcher watcher({IDYES, IDOK});
    Press(dialog, dialog::win32::kOKButton);
    test_support::DeleteRegistryTreeForTest(HKEY_CURRENT_USER, mount_key.c_str());

    const auto seen = watcher.seen();
    if (mounted) {
      ASSERT_EQ(seen.size(), 2u);
      EXPECT_EQ(seen[1].text.rfind("Bloated.xls\nFinished reducing of File size from ", 0), 0u)
          << seen[1].text;
      EXPECT_LT(std::filesystem::file_size(winapi::Utf8ToUtf16(book)), size_before);
      EXPECT_TRUE(Dialogs().empty());
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].text.rfind("This workbook is opened from a web address", 0), 0u)
          << seen[0].text;
      EXPECT_EQ(std::filesystem::file_size(winapi::Utf8ToUtf16(book)), size_before);
      EXPECT_EQ(Dialogs().size(), 1u) << "a refusal leaves the dialog open";
    }
    std::vector<std::string> left;
    for (const auto& entry :
         std::filesystem::directory_iterator(winapi::Utf8ToUtf16(folder.host_path())))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Bloated.xls"});
    Disconnect();
    connect_.reset();
    Pump();
  }
}

INSTANTIATE_TEST_SUITE_P(Places, EndToEndPlaceTest,
                         ::testing::Values(PlaceOfTheWorkbook{"Plain", "", "Bloated.xls"},
                                           PlaceOfTheWorkbook{"BeyondAscii", "Bücher – Ελλάδα",
                                                              "Unicodé Ünïcode.xls"}),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace corvane::addin::com
