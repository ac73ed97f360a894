// A thinned fault sweep through Corvane.dll: the substitute Excel presented over COM, the real
// dialog window and message boxes, and every seventh host call of a run made to fail in turn.
// The full sweep of every call runs natively (tests/reliability); this one shows the same
// promises hold when the run goes through the DLL's COM layer.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "addin/com/corvane_ids.h"
#include "addin/com/registration.h"
#include "created_connect.h"
#include "dialog/win32/frm_add_in_layout.h"
#include "excel_main_window.h"
#include "host/com/com_ptr.h"
#include "host/com/dispatch_bridge.h"
#include "host/excel.h"
#include "message_box_watcher.h"
#include "message_pump.h"
#include "sim/sim.h"
#include "sim/workbook_file.h"
#include "test_paths.h"
#include "tests/reliability/workbook_essence.h"
#include "tests/support/call_recorder.h"
#include "tests/support/recording_host_object.h"
#include "tests/support/temp_folder.h"
#include "winapi/utf16.h"

namespace corvane::addin::com {
namespace {

using host::com::ComPtr;
using test_support::MessageBoxWatcher;

constexpr int64_t kEveryNthCall = 7;

// Hidden and chart sheets, live and dead names, a standard module and a user form, formatting
// far below the data, and Excel's backup on.
constexpr char kWorkbook[] = R"({"format": "corvane-workbook", "version": 1, "createBackup": true,
  "vbaProject": {"modules": [
    {"name": "Module1", "type": 1, "code": "Sub Main()\nEnd Sub", "compiledBytes": 2000},
    {"name": "UserForm1", "type": 3, "code": "Private Sub UserForm_Click()\nEnd Sub",
     "compiledBytes": 1000}]},
  "names": [{"name": "Total", "refersTo": "=Data!$B$4"}, {"name": "Gone", "refersTo": "=#REF!$A$1"}],
  "sheets": [
    {"name": "Data", "codeName": "Sheet1", "code": "' data",
     "cells": {"A1": "Item", "B1": "Amount", "A2": "x", "B2": 1, "A3": "y", "B3": 2,
               "A4": "Total", "B4": "=B2+B3"},
     "formats": ["A1:D200"]},
    {"name": "Lookup", "visible": "hidden", "codeName": "Sheet2", "cells": {"A1": 0.5}},
    {"name": "Chart1", "kind": "chart", "codeName": "Chart1"}]})";
constexpr char kOtherWorkbook[] = R"({"format": "corvane-workbook", "version": 1,
  "sheets": [{"name": "Notes", "cells": {"A1": "not part of the run"}}]})";

using test_support::Pump;

// What one press of OK left behind.
struct Outcome {
  std::vector<MessageBoxWatcher::Seen> boxes;
  bool dialog_left = false;
  int64_t host_calls = 0;
  std::vector<std::string> open;
  int32_t calculation = 0;
  int32_t reference_style = 0;
  bool screen_updating = false, display_alerts = false, enable_events = false;
  host::Variant status_bar;
  std::optional<sim::WorkbookModel> file;
  std::map<std::string, std::string> folder_before, folder_after;
};

class FaultSweepThroughTheDll : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(RegisterServer(test_support::DllPath()), S_OK); }
  static void TearDownTestSuite() { EXPECT_EQ(UnregisterServer(test_support::DllPath()), S_OK); }

  FaultSweepThroughTheDll() { add_in_->Returns("ProgId", host::Variant("Corvane.Connect")); }
  // A fresh Excel and folder, Connect created by its ProgID and connected at start-up, the
  // dialog opened from the button, both options ticked, OK pressed with the fault armed. The
  // recorder, when given, sees every host call from OK on.
  Outcome PressOK(std::optional<int64_t> failing_call,
                  const std::shared_ptr<test_support::CallRecorder>& recorder = nullptr) {
    test_support::TempFolder folder;
    folder.Write("Ledger.xls", kWorkbook);
    folder.Write("Other.xls", kOtherWorkbook);
    Outcome outcome;
    outcome.folder_before = test_support::Snapshot(folder.path());
    {
      sim::Excel excel;
      excel.SetHwnd(static_cast<int32_t>(reinterpret_cast<intptr_t>(main_.get())));
      excel.OpenWorkbook(folder.HostFile("Other.xls"));
      excel.OpenWorkbook(folder.HostFile("Ledger.xls"));
      const host::Application app(excel.Application());
      app.SetCalculation(host::xlCalculationManual);
      app.SetReferenceStyle(host::xlR1C1);

      ComPtr<IDTExtensibility2> connect = test_support::CreateConnectByProgId<IDTExtensibility2>();
      if (!connect) return outcome;
      ComPtr<IDispatch> app_over_com = host::com::DispatchBridge::Present(
          recorder ? host::LensedObject::Wrap(excel.Application(), recorder) : excel.Application());
      ComPtr<IDispatch> add_in = host::com::DispatchBridge::Present(add_in_);
      SAFEARRAY* custom = SafeArrayCreateVector(VT_VARIANT, 0, 0);
      EXPECT_EQ(connect->OnConnection(app_over_com.get(), ext_cm_Startup, add_in.get(), &custom),
                S_OK);
      excel.ClickControl("Tools", "Corvane");
      Pump();
      HWND dialog = FindWindowExW(main_.get(), nullptr, L"CorvaneFrmAddIn", nullptr);
      EXPECT_NE(dialog, nullptr);
      if (dialog != nullptr) {
        for (int id : {dialog::win32::kCheck1, dialog::win32::kCheck2}) {
          SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
          Pump();
        }
        // The report, or an error, or (when the exit block of a completed run fails) both.
        MessageBoxWatcher watcher({IDOK, IDOK});
        sim::Instruments& instruments = excel.instruments();
        instruments.ResetCounts();
        instruments.SetCounting(true);
        if (failing_call) instruments.FailNthCall(*failing_call, 1004, "Injected failure");
        if (recorder) recorder->Clear();
        SendMessageW(GetDlgItem(dialog, dialog::win32::kOKButton), BM_CLICK, 0, 0);
        Pump();
        watcher.WaitFor(1, 2000);
        outcome.host_calls = instruments.TotalCalls();
        instruments.SetCounting(false);
        instruments.ClearFaults();
        outcome.boxes = watcher.seen();
      }
      outcome.dialog_left =
          FindWindowExW(main_.get(), nullptr, L"CorvaneFrmAddIn", nullptr) != nullptr;
      outcome.open = excel.OpenWorkbookNames();
      outcome.calculation = app.Calculation();
      outcome.reference_style = app.ReferenceStyle();
      outcome.screen_updating = app.ScreenUpdating();
      outcome.display_alerts = app.DisplayAlerts();
      outcome.enable_events = app.EnableEvents();
      outcome.status_bar = app.StatusBar();
      EXPECT_EQ(connect->OnDisconnection(ext_dm_HostShutdown, &custom), S_OK);
      SafeArrayDestroy(custom);
      connect.reset();
      Pump();
    }
    outcome.folder_after = test_support::Snapshot(folder.path());
    try {
      outcome.file = sim::ReadWorkbookFile(folder.HostFile("Ledger.xls"));
    } catch (const host::AutomationError&) {
    }
    return outcome;
  }

  test_support::ExcelMainWindow main_;
  std::shared_ptr<test_support::RecordingHostObject> add_in_ =
      std::make_shared<test_support::RecordingHostObject>("COMAddIn");
};

// A failure reported before the run switched anything off leaves Excel's settings as the user
// had them (manual calculation, R1C1 references); every other ending writes the exit block's.
std::vector<std::string> Breaches(const Outcome& run, const sim::WorkbookModel& original,
                                  const sim::WorkbookModel& first_save,
                                  const sim::WorkbookModel& reduced, bool before_switching_off) {
  std::vector<std::string> breaches;
  int reports = 0;
  for (const MessageBoxWatcher::Seen& box : run.boxes) {
    if (box.text.rfind("Error Number : ", 0) == 0) ++reports;
    if (!box.expected) breaches.push_back("an unexpected message: " + box.text);
  }
  if (reports > 1) breaches.push_back(std::to_string(reports) + " error messages");
  // Two failures end the run as a refusal does, the dialog open and Excel's settings the
  // user's: a 1004 from VBProject, which is how Excel refuses a project it does not trust
  // access to, and a failed read of the picture test, which brings the question whether to go
  // on without knowing about the pictures, whose No the OK scripted for it presses.
  const auto starts = [&](const char* text) {
    return !run.boxes.empty() && run.boxes.back().text.rfind(text, 0) == 0;
  };
  const bool declined_as_is =
      reports == 0 && (starts("The VBA project of this workbook cannot be read") ||
                       (starts("The page setup of ") && run.boxes.back().yes_no &&
                        run.boxes.back().answer != IDYES));
  if (run.dialog_left && !declined_as_is)
    breaches.push_back("the dialog is still open after the exit block");
  const bool users = (before_switching_off && reports > 0) || declined_as_is;
  const int32_t calculation = users ? host::xlCalculationManual : host::xlCalculationAutomatic;
  const int32_t reference_style = users ? host::xlR1C1 : host::xlA1;
  if (run.calculation != calculation || run.reference_style != reference_style ||
      !run.screen_updating || !run.display_alerts || !run.enable_events ||
      run.status_bar != host::Variant(false))
    breaches.push_back(users ? "Excel's settings are not the user's"
                             : "Excel's settings are not the exit block's");
  if (std::find(run.open.begin(), run.open.end(), "Other.xls") == run.open.end())
    breaches.push_back("the user's other workbook was closed");
  for (const std::string& name : run.open)
    if (name.rfind("xlDummy", 0) == 0) breaches.push_back("the temporary copy is still open");
  if (!run.file) {
    breaches.push_back("wbFull does not open");
  } else {
    for (const std::string& line : test_support::Lost(original, *run.file))
      breaches.push_back("lost from wbFull: " + line);
    const bool reduction =
        test_support::WithoutFormatting(*run.file) == test_support::WithoutFormatting(reduced);
    if (!(*run.file == original) && !(*run.file == first_save) && !reduction)
      breaches.push_back("wbFull holds neither the workbook as it was nor the finished reduction");
  }
  std::map<std::string, std::string> before = run.folder_before, after = run.folder_after;
  for (const char* name : {"Ledger.xls", "Backup of Ledger.xlk"}) {
    before.erase(name);
    after.erase(name);
  }
  if (before != after) {
    for (const auto& [name, content] : after)
      if (!before.contains(name)) breaches.push_back("new in the folder: " + name);
    for (const auto& [name, content] : before)
      if (!after.contains(name) || after.at(name) != content)
        breaches.push_back("changed or gone: " + name);
  }
  return breaches;
}

TEST_F(FaultSweepThroughTheDll, EverySeventhHostCallFailsAndNothingIsLost) {
  const Outcome reference = PressOK(std::nullopt);
  ASSERT_EQ(reference.boxes.size(), 1u);
  ASSERT_EQ(reference.boxes.front().text.rfind("Ledger.xls\nFinished", 0), 0u)
      << reference.boxes.front().text;
  ASSERT_TRUE(reference.file.has_value());
  ASSERT_GT(reference.host_calls, kEveryNthCall);
  RecordProperty("host_calls", static_cast<int>(reference.host_calls));

  const sim::WorkbookModel original = sim::ParseWorkbookJson(kWorkbook);
  sim::Excel holder;
  const host::Workbook held(holder.NewWorkbook(original));
  const sim::WorkbookModel first_save =
      test_support::WithoutPasswords(holder.WorkbookContent(held.Name()));

  // The run's first ScreenUpdating call begins the switching off.
  auto recorder = std::make_shared<test_support::CallRecorder>();
  PressOK(std::nullopt, recorder);
  const std::vector<std::string>& members = recorder->members();
  const int64_t switch_off_call =
      std::find(members.begin(), members.end(), "ScreenUpdating") - members.begin() + 1;
  ASSERT_LT(switch_off_call, reference.host_calls);

  for (int64_t call = 1; call <= reference.host_calls; call += kEveryNthCall) {
    const Outcome run = PressOK(call);
    EXPECT_GE(run.host_calls, call) << "call " << call << ": the fault never fired";
    for (const std::string& breach :
         Breaches(run, original, first_save, *reference.file, call < switch_off_call))
      ADD_FAILURE() << "call " << call << " of " << reference.host_calls << ": " << breach;
  }
}

}  // namespace
}  // namespace corvane::addin::com
