// frmAddIn with the headless view on the substitute Excel: loading, the buttons, the run.
#include "dialog/frm_add_in.h"

#include <gtest/gtest.h>

#include "dialog/headless/headless_view.h"
#include "platform/headless/recording_window_parent.h"
#include "platform/headless/scripted_message_box.h"
#include "platform/posix/posix_file_system.h"
#include "sim/sim.h"
#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::dialog {
namespace {

constexpr platform::WindowHandle kDialogWindow = 0x5e1f;

const std::string kWarning =
    "This will try to clean Active Workbook, even if it doesn't have any code modules. It may "
    "reduce your file size for better performance. Before running this option, backup your "
    "workbook and close all other workbooks having set Formula Link\\Reference to this "
    "workbook.\r\nDo it at your own risk to continue.";

// What the dialog's myConnect does for it: hands out Excel and hides (unloads) the dialog.
class FakeConnect : public DialogOwner {
 public:
  host::Object OfficeApp() override { return app; }
  void Hide() override {
    ++hides;
    if (auto held = dialog.lock()) held->Unload();
  }

  host::Object app;
  std::weak_ptr<FrmAddIn> dialog;
  int hides = 0;
};

class Dialog : public testing::Test {
 protected:
  Dialog() {
    owner->app = excel.Application();
    services.files = &files;
    services.messages = &messages;
    services.windows = &windows;
    auto made = std::make_unique<HeadlessView>(kDialogWindow);
    view = made.get();
    dialog = std::make_shared<FrmAddIn>(services, std::move(made));
    owner->dialog = dialog;
    dialog->SetMyConnect(owner);
  }

  test_support::TempFolder folder;
  sim::Excel excel;
  platform::PosixFileSystem files;
  platform::ScriptedMessageBox messages;
  platform::RecordingWindowParent windows;
  platform::Services services;
  std::shared_ptr<FakeConnect> owner = std::make_shared<FakeConnect>();
  HeadlessView* view = nullptr;
  std::shared_ptr<FrmAddIn> dialog;
};

TEST_F(Dialog, LoadsWithItsCaptionWarningAndDesignState) {
  dialog->Show();

  ASSERT_TRUE(dialog->IsLoaded());
  EXPECT_TRUE(view->Visible());
  const FrmAddIn::Controls& drawn = view->Drawn();
  EXPECT_EQ(drawn.caption, "Corvane Ver. 1.02");
  EXPECT_EQ(drawn.text1, kWarning);
  EXPECT_EQ(drawn.check1, kUnchecked);
  EXPECT_EQ(drawn.check2, kUnchecked);
  EXPECT_FALSE(drawn.label1_visible);
  EXPECT_EQ(drawn.label1, "");
  EXPECT_TRUE(drawn.cancel_enabled);
  EXPECT_EQ(dialog->xlapp().object(), excel.Application());
}

TEST_F(Dialog, AttachesToExcelsMainWindowByVersion) {
  struct Case {
    const char* version;
    bool has_xlmain;
    platform::WindowHandle parent;
  };
  // Excel 9 is found by its window class (the first such window); any other by Hwnd.
  const Case cases[] = {
      {"9.0", true, 0x900},   {"9", true, 0x900},      {"9.0", false, 0},
      {"12.0", true, 0x1200}, {"16.0", false, 0x1200}, {"9.5", true, 0x1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    sim::Excel excel_of_case;
    excel_of_case.SetVersion(c.version);
    excel_of_case.SetHwnd(0x1200);
    platform::RecordingWindowParent top_level;
    if (c.has_xlmain) {
      top_level.AddTopLevel("XLMAIN", 0x900);
      top_level.AddTopLevel("XLMAIN", 0x901);
    }
    owner->app = excel_of_case.Application();
    services.windows = &top_level;
    auto made = std::make_unique<HeadlessView>(kDialogWindow);
    const HeadlessView& made_view = *made;
    auto shown = std::make_shared<FrmAddIn>(services, std::move(made));
    shown->SetMyConnect(owner);
    shown->Show();

    ASSERT_EQ(top_level.calls().size(), 1u);
    EXPECT_EQ(top_level.calls()[0].child, kDialogWindow);
    EXPECT_EQ(top_level.calls()[0].parent, c.parent);
    EXPECT_EQ(made_view.placed_over(), c.parent);  // placed over it after attaching
    EXPECT_EQ(shown->controls().caption, "Corvane Ver. 1.02");
  }
}

TEST_F(Dialog, AFailingLoadStepEndsTheHandlerSilentlyKeepingWhatWasDone) {
  // A host without Hwnd: the dialog stays unattached with its design caption and no text.
  excel.instruments().FailMember("Hwnd", static_cast<int32_t>(0x80020006), "Unknown name.");
  dialog->Show();
  excel.instruments().ClearFaults();

  EXPECT_TRUE(dialog->IsLoaded());
  EXPECT_TRUE(view->Visible());
  EXPECT_TRUE(windows.calls().empty());
  EXPECT_EQ(view->Drawn().caption, "Corvane");
  EXPECT_EQ(view->Drawn().text1, "");
  EXPECT_TRUE(messages.transcript().empty());
  // The application object was taken before the failing step.
  EXPECT_EQ(dialog->xlapp().object(), excel.Application());
}

TEST_F(Dialog, ShowAfterUnloadStartsFromTheDesignStateAndLoadsAgain) {
  dialog->Show();
  view->SetCheck1(kChecked);
  view->SetCheck2(kGrayed);
  dialog->Show();  // shown again: no second load
  EXPECT_EQ(view->created(), 1);
  EXPECT_EQ(view->Drawn().check1, kChecked);

  dialog->Unload();
  EXPECT_FALSE(dialog->IsLoaded());
  EXPECT_FALSE(view->HasWindow());
  EXPECT_TRUE(dialog->xlapp().IsNothing());
  dialog->Unload();  // not loaded: stays so
  EXPECT_EQ(view->destroyed(), 1);

  dialog->Show();
  EXPECT_EQ(view->created(), 2);
  EXPECT_EQ(view->Drawn().check1, kUnchecked);
  EXPECT_EQ(view->Drawn().check2, kUnchecked);
  EXPECT_EQ(view->Drawn().text1, kWarning);
  EXPECT_EQ(windows.calls().size(), 2u);
}

TEST_F(Dialog, CancelReleasesExcelAndHidesThroughMyConnect) {
  dialog->Show();
  excel.instruments().SetCounting(true);
  view->ClickCancel();

  EXPECT_EQ(excel.instruments().TotalCalls(), 0);
  EXPECT_EQ(owner->hides, 1);
  EXPECT_FALSE(dialog->IsLoaded());
  EXPECT_FALSE(view->HasWindow());
  EXPECT_TRUE(dialog->xlapp().IsNothing());
}

TEST_F(Dialog, AboutShowsTheProductLineAndContactWithOrWithoutAWorkbook) {
  const std::string about =
      "Corvane Ver. 1.02 by the Corvane developers\r\nCorvane developers <corvane@example.org>";
  dialog->Show();
  excel.instruments().SetCounting(true);
  view->ClickAbout();
  excel.NewWorkbookFromJson(
      test_support::WorkbookFileText({test_support::WorksheetJson("Data", "Sheet1")}));
  view->ClickAbout();

  ASSERT_EQ(messages.transcript().size(), 2u);
  for (const auto& shown : messages.transcript()) {
    EXPECT_EQ(shown.text, about);
    EXPECT_EQ(shown.buttons, platform::Buttons::kOk);
  }
  EXPECT_TRUE(dialog->IsLoaded());
}

TEST_F(Dialog, ARefusedRunLeavesTheDialogReadyForAnotherTry) {
  dialog->Show();
  folder.Write("Locked.xls",
               test_support::WorkbookFileText({test_support::WorksheetJson("Data", "Sheet1")},
                                              R"(, "vbaProject": {"protection": 1})"));
  excel.OpenWorkbook(folder.HostFile("Locked.xls"));
  const std::size_t size = folder.Read("Locked.xls").size();

  EXPECT_FALSE(dialog->LastOutcome());
  view->ClickOK();
  view->ClickOK();
  ASSERT_TRUE(dialog->LastOutcome());
  EXPECT_EQ(dialog->LastOutcome()->outcome, reduce::Outcome::kRefused);

  ASSERT_EQ(messages.transcript().size(), 2u);
  for (const auto& shown : messages.transcript())
    EXPECT_EQ(shown.text, "To reduce filesize unloked your project first.");
  EXPECT_TRUE(dialog->IsLoaded());
  EXPECT_TRUE(view->Drawn().label1_visible);
  EXPECT_EQ(view->Drawn().label1,
            "Locked.xls......FileSize ... " + host::DoubleToText(size / 1024.0) + "  Kb");
  EXPECT_TRUE(view->Drawn().cancel_enabled);
  EXPECT_EQ(owner->hides, 0);
}

TEST_F(Dialog, ACompletedRunReadsTheOptionsAndClosesTheDialogFromItsOwnHandler) {
  dialog->Show();
  folder.Write("Book1.xls", test_support::WorkbookFileText({test_support::WorksheetJson(
                                "Data", "Sheet1", R"({"A1": 1})", R"(, "formats": ["A1:A900"])")}));
  excel.OpenWorkbook(folder.HostFile("Book1.xls"));
  view->SetCheck1(kChecked);
  view->ClickOK();

  ASSERT_EQ(messages.transcript().size(), 1u);
  EXPECT_EQ(messages.transcript()[0].text.rfind("Book1.xls\nFinished ", 0), 0u)
      << messages.transcript()[0].text;
  EXPECT_FALSE(dialog->IsLoaded());
  EXPECT_FALSE(view->HasWindow());
  EXPECT_TRUE(dialog->xlapp().IsNothing());
  EXPECT_EQ(owner->hides, 1);
  // Unloading keeps what the run said.
  ASSERT_TRUE(dialog->LastOutcome());
  EXPECT_EQ(dialog->LastOutcome()->outcome, reduce::Outcome::kCompleted);
  // Check1 was read: the formatting below the data is gone.
  const sim::WorkbookModel saved = sim::ReadWorkbookFile(folder.HostFile("Book1.xls"));
  EXPECT_EQ(saved.sheets[0].cells.LastFormattedRow(), 1);
}

// The run's picture check reads the workbook the run is about, the active one, and no other.
TEST_F(Dialog, ThePictureCheckLooksAtTheActiveWorkbook) {
  folder.Write("Plain.xls",
               test_support::WorkbookFileText({test_support::WorksheetJson("Data", "Sheet1")}));
  folder.Write(
      "Pictured.xls",
      test_support::WorkbookFileText({test_support::WorksheetJson(
          "Data", "Sheet1", "{}", R"(, "pageSetup": {"leftHeaderPicture": "C:\\a.png"})")}));
  excel.OpenWorkbook(folder.HostFile("Plain.xls"));
  excel.OpenWorkbook(folder.HostFile("Pictured.xls"));
  dialog->Show();

  view->ClickOK();  // Pictured.xls is active
  ASSERT_EQ(messages.transcript().size(), 1u);
  EXPECT_EQ(messages.transcript()[0].text,
            "Can't proceeds as Picture\\s found in Header\\Footer.\r\n"
            "Select other workbooks not having picture in the header\\footer");
  ASSERT_TRUE(dialog->LastOutcome());
  EXPECT_EQ(dialog->LastOutcome()->outcome, reduce::Outcome::kRefused);
  EXPECT_TRUE(dialog->IsLoaded());

  host::Application(excel.Application()).GetWorkbooks().Item("Plain.xls").Activate();
  view->ClickOK();  // the picture in the other open workbook does not stop this run
  ASSERT_EQ(messages.transcript().size(), 2u);
  EXPECT_EQ(messages.transcript()[1].text.rfind("Plain.xls\nFinished ", 0), 0u)
      << messages.transcript()[1].text;
  EXPECT_EQ(dialog->LastOutcome()->outcome, reduce::Outcome::kCompleted);
}

TEST_F(Dialog, RunsWithoutMyConnectOrExcelWithoutLettingAFailureOut) {
  auto lonely = std::make_shared<FrmAddIn>(services, std::make_unique<HeadlessView>());
  lonely->Show();
  EXPECT_EQ(lonely->controls().caption, "Corvane");
  lonely->OKButton_Click();
  ASSERT_EQ(messages.transcript().size(), 1u);
  EXPECT_EQ(messages.transcript()[0].text,
            "Error Number : 91\r\nObject variable or With block variable not set");
  EXPECT_FALSE(lonely->IsLoaded());
}

}  // namespace
}  // namespace corvane::dialog
