// Connect's lifecycle on the substitute Excel: connection modes, the remembered setting,
// Show and Hide, the menu button and its Click, and disconnection.
#include "addin/connect.h"

#include <gtest/gtest.h>

#include "host/automation_error.h"
#include "tests/addin/connect_harness.h"
#include "tests/support/temp_folder.h"

namespace corvane::addin {
namespace {

using test_support::ConnectHarness;

struct ModeCase {
  const char* name;
  int32_t mode;
  std::optional<std::string> setting;  // DisplayOnConnect before the connection
  bool button;
  bool dialog;
};

void PrintTo(const ModeCase& value, std::ostream* out) {
  *out << value.name;
}

class ConnectModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ConnectModeTest, MakesTheButtonAndShowsTheDialogAsTheModeAndSettingSay) {
  const ModeCase& c = GetParam();
  ConnectHarness harness;
  if (c.setting) harness.SetDisplayOnConnect(*c.setting);

  harness.ConnectInMode(c.mode);

  EXPECT_EQ(harness.connect->OfficeApp(), harness.excel.Application());
  EXPECT_EQ(harness.OurControls().size(), c.button ? 1u : 0u);
  EXPECT_EQ(harness.connect->mcbMenuButton().IsNothing(), !c.button);
  EXPECT_EQ(harness.DialogLoaded(), c.dialog);
  EXPECT_EQ(harness.connect->FormDisplayed(), c.dialog);
  EXPECT_TRUE(harness.messages.transcript().empty());
  EXPECT_EQ(harness.DisplayOnConnect(), c.setting);  // read at most, never written
}

const ModeCase kModeCases[] = {
    {"AfterStartupSettingAbsent", ext_cm_AfterStartup, std::nullopt, true, false},
    {"AfterStartupSetting0", ext_cm_AfterStartup, "0", true, false},
    {"AfterStartupSettingEmpty", ext_cm_AfterStartup, "", true, false},
    {"AfterStartupSetting1", ext_cm_AfterStartup, "1", true, true},
    {"AfterStartupSetting1WithSpace", ext_cm_AfterStartup, "1 ", true, false},
    {"AfterStartupSettingTrue", ext_cm_AfterStartup, "-1", true, false},
    {"StartupSetting1", ext_cm_Startup, "1", true, false},
    {"StartupSettingAbsent", ext_cm_Startup, std::nullopt, true, false},
    {"CommandLineSetting1", ext_cm_CommandLine, "1", true, false},
    {"ExternalSettingAbsent", ext_cm_External, std::nullopt, false, true},
    {"ExternalSetting0", ext_cm_External, "0", false, true},
};

INSTANTIATE_TEST_SUITE_P(Modes, ConnectModeTest, ::testing::ValuesIn(kModeCases),
                         ::testing::PrintToStringParamName());

TEST(ConnectTest, SettingIsReadOnlyAfterStartupAndItsFailureIsReported) {
  const int32_t modes[] = {ext_cm_AfterStartup, ext_cm_Startup, ext_cm_External,
                           ext_cm_CommandLine};
  for (int32_t mode : modes) {
    SCOPED_TRACE(mode);
    ConnectHarness harness;
    harness.settings.FailWith(host::AutomationError(70, "Permission denied"));

    harness.ConnectInMode(mode);

    EXPECT_EQ(harness.connect->OfficeApp(), harness.excel.Application());
    if (mode == ext_cm_AfterStartup) {
      ASSERT_EQ(harness.messages.transcript().size(), 1u);
      EXPECT_EQ(harness.messages.transcript()[0].text, "Permission denied");
      EXPECT_EQ(harness.messages.transcript()[0].buttons, platform::Buttons::kOk);
      EXPECT_EQ(harness.OurControls().size(), 1u);  // made before the read
      EXPECT_FALSE(harness.DialogLoaded());
    } else {
      EXPECT_TRUE(harness.messages.transcript().empty());
    }
  }
}

TEST(ConnectTest, DialogOfTheRememberedSettingComesAfterTheButton) {
  ConnectHarness harness;
  harness.SetDisplayOnConnect("1");
  bool button_there_first = false;
  harness.on_view_made = [&] {
    button_there_first = harness.excel.FindControl("Tools", "Corvane") != nullptr;
  };
  harness.ConnectInMode(ext_cm_AfterStartup);
  EXPECT_TRUE(harness.DialogLoaded());
  EXPECT_TRUE(button_there_first);
}

TEST(ConnectTest, DisconnectionRemembersTheDialogAndReleasesEverything) {
  struct Case {
    const char* name;
    bool shown;
    int32_t remove_mode;
    const char* written;
  } cases[] = {
      {"shown, host shutdown", true, ext_dm_HostShutdown, "1"},
      {"shown, user closed", true, ext_dm_UserClosed, "1"},
      {"not shown, host shutdown", false, ext_dm_HostShutdown, "0"},
      {"not shown, user closed", false, ext_dm_UserClosed, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectHarness harness;
    harness.ConnectInMode(ext_cm_Startup);
    if (c.shown) harness.connect->Show();
    const host::Object button = harness.connect->mcbMenuButton().object();
    const std::weak_ptr<dialog::FrmAddIn> dialog = harness.connect->mfrmDialog();

    harness.connect->AddinInstance_OnDisconnection(c.remove_mode);

    EXPECT_EQ(harness.DisplayOnConnect(), c.written);
    EXPECT_FALSE(harness.connect->FormDisplayed());
    EXPECT_EQ(harness.connect->mfrmDialog(), nullptr);
    EXPECT_EQ(harness.connect->OfficeApp(), nullptr);
    EXPECT_TRUE(harness.OurControls().empty());
    EXPECT_TRUE(harness.excel.PersistentCommandBars() == sim::CommandBarsSnapshot{});
    EXPECT_EQ(harness.connect->mcbMenuButton().object(), button);  // deleted, not cleared
    EXPECT_TRUE(dialog.expired());  // unloaded and released with its view
    EXPECT_TRUE(harness.messages.transcript().empty());
  }
}

TEST(ConnectTest, DisconnectionAfterExternalConnectionWritesTheSettingWithoutAButton) {
  ConnectHarness harness;
  harness.ConnectInMode(ext_cm_External);
  harness.connect->AddinInstance_OnDisconnection(ext_dm_HostShutdown);
  EXPECT_EQ(harness.DisplayOnConnect(), "1");
  EXPECT_TRUE(harness.messages.transcript().empty());
  EXPECT_FALSE(harness.connect->FormDisplayed());
  EXPECT_EQ(harness.connect->mfrmDialog(), nullptr);
}

TEST(ConnectTest, DisconnectionGoesOnWhenTheStoreRefuses) {
  ConnectHarness harness;
  harness.ConnectInMode(ext_cm_Startup);
  harness.connect->Show();
  harness.settings.FailWith(host::AutomationError(70, "Permission denied"));

  harness.connect->AddinInstance_OnDisconnection(ext_dm_UserClosed);

  EXPECT_FALSE(harness.connect->FormDisplayed());
  EXPECT_EQ(harness.connect->mfrmDialog(), nullptr);
  EXPECT_EQ(harness.connect->OfficeApp(), nullptr);
  EXPECT_TRUE(harness.OurControls().empty());
  EXPECT_TRUE(harness.messages.transcript().empty());
}

TEST(ConnectTest, SecondShowKeepsTheOneDialog) {
  ConnectHarness harness;
  harness.ConnectInMode(ext_cm_Startup);
  harness.connect->Show();
  const std::shared_ptr<dialog::FrmAddIn> first = harness.connect->mfrmDialog();
  harness.connect->Show();

  EXPECT_EQ(harness.connect->mfrmDialog(), first);
  EXPECT_EQ(harness.views_made, 1);
  EXPECT_EQ(harness.view->created(), 1);
  EXPECT_TRUE(harness.view->Visible());
  EXPECT_TRUE(harness.connect->FormDisplayed());
  EXPECT_EQ(first->MyConnect(), harness.connect);
}

TEST(ConnectTest, ShowAfterHideLoadsTheSameInstanceAgainWithTheCurrentApplication) {
  ConnectHarness harness;
  harness.ConnectInMode(ext_cm_Startup);
  harness.connect->Show();
  const std::shared_ptr<dialog::FrmAddIn> first = harness.connect->mfrmDialog();
  harness.view->SetCheck1(dialog::kChecked);

  harness.connect->Hide();
  EXPECT_FALSE(harness.connect->FormDisplayed());
  EXPECT_EQ(harness.connect->mfrmDialog(), first);
  EXPECT_FALSE(first->IsLoaded());
  EXPECT_FALSE(harness.view->HasWindow());

  sim::Excel other;
  harness.connect->SetOfficeApp(other.Application());
  harness.connect->Show();
  EXPECT_EQ(harness.connect->mfrmDialog(), first);
  EXPECT_TRUE(first->IsLoaded());
  EXPECT_TRUE(harness.connect->FormDisplayed());
  EXPECT_EQ(harness.view->created(), 2);  // the load handler ran again
  EXPECT_EQ(first->xlapp().object(), other.Application());
  EXPECT_EQ(first->controls().check1, dialog::kUnchecked);
  EXPECT_EQ(first->controls().caption, "Corvane Ver. 1.02");
}

TEST(ConnectTest, ShowWithoutAViewToShowOpensNothingAndFailsSilently) {
  platform::ScriptedMessageBox messages;
  std::shared_ptr<Connect> connect =
      Connect::Create(platform::Services{nullptr, &messages, nullptr, nullptr, '.'},
                      [] { return std::unique_ptr<dialog::DialogView>(); });
  connect->Show();
  EXPECT_EQ(connect->mfrmDialog(), nullptr);
  EXPECT_TRUE(connect->FormDisplayed());
  connect->Hide();
  EXPECT_FALSE(connect->FormDisplayed());
  EXPECT_TRUE(messages.transcript().empty());
}

TEST(ConnectTest, CancelHidesFromInsideTheDialogsHandler) {
  ConnectHarness harness;
  harness.ConnectInMode(ext_cm_Startup);
  harness.connect->Show();
  const std::shared_ptr<dialog::FrmAddIn> dialog = harness.connect->mfrmDialog();

  harness.view->ClickCancel();

  EXPECT_FALSE(harness.connect->FormDisplayed());
  EXPECT_FALSE(dialog->IsLoaded());
  EXPECT_EQ(harness.connect->mfrmDialog(), dialog);
  harness.connect->AddinInstance_OnDisconnection(ext_dm_HostShutdown);
  EXPECT_EQ(harness.DisplayOnConnect(), "0");
}

TEST(ConnectTest, HideAfterTheDialogUnloadedItselfOnlyClearsFormDisplayed) {
  ConnectHarness harness;
  harness.ConnectInMode(ext_cm_Startup);
  harness.connect->Show();
  harness.connect->mfrmDialog()->Unload();  // the window closed by other means
  EXPECT_TRUE(harness.connect->FormDisplayed());

  harness.connect->Hide();
  EXPECT_FALSE(harness.connect->FormDisplayed());
  EXPECT_FALSE(harness.DialogLoaded());
  EXPECT_EQ(harness.view->destroyed(), 1);
}

TEST(ConnectTest, DialogClosedWithoutHideIsRememberedAsDisplayed) {
  ConnectHarness harness;
  harness.ConnectInMode(ext_cm_Startup);
  harness.connect->Show();
  harness.connect->mfrmDialog()->Unload();
  harness.connect->AddinInstance_OnDisconnection(ext_dm_HostShutdown);
  EXPECT_EQ(harness.DisplayOnConnect(), "1");
}

TEST(ConnectTest, FormDisplayedSetByAClientDecidesTheRememberedSetting) {
  const bool values[] = {true, false};
  for (bool value : values) {
    SCOPED_TRACE(value);
    ConnectHarness harness;
    harness.ConnectInMode(ext_cm_Startup);
    harness.connect->SetFormDisplayed(value);
    EXPECT_EQ(harness.connect->FormDisplayed(), value);
    harness.connect->AddinInstance_OnDisconnection(ext_dm_HostShutdown);
    EXPECT_EQ(harness.DisplayOnConnect(), value ? "1" : "0");
  }
}

TEST(ConnectTest, RunEndingInTheExitBlockHidesFromInsideTheOkHandler) {
  const test_support::TempFolder scratch;
  const std::string folder = scratch.host_path();
  sim::WorkbookModel model;
  model.open_password = "secret";
  sim::SheetModel sheet;
  sheet.name = "Data";
  sheet.code_name = "Sheet1";
  model.sheets.push_back(sheet);
  sim::WriteWorkbookFile(model, folder + "/Locked.xls");

  ConnectHarness harness;
  harness.excel.OpenWorkbook(folder + "/Locked.xls");
  harness.messages.Script(platform::Answer::kNo);  // keep the passwords: the exit block ends it
  harness.ConnectInMode(ext_cm_Startup);
  harness.excel.ClickControl("Tools", "Corvane");
  const std::shared_ptr<dialog::FrmAddIn> dialog = harness.connect->mfrmDialog();

  harness.view->ClickOK();

  ASSERT_EQ(harness.messages.transcript().size(), 1u);
  EXPECT_EQ(harness.messages.transcript()[0].buttons, platform::Buttons::kYesNo);
  EXPECT_FALSE(harness.connect->FormDisplayed());
  EXPECT_FALSE(dialog->IsLoaded());
  EXPECT_EQ(harness.connect->mfrmDialog(), dialog);
  harness.excel.ClickControl("Tools", "Corvane");
  EXPECT_TRUE(dialog->IsLoaded());
}

TEST(ConnectTest, FirstConnectionMakesOnePermanentButton) {
  ConnectHarness harness;
  harness.ConnectInMode(ext_cm_Startup);
  const std::vector<sim::ControlRecord> controls = harness.OurControls();
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0].type, 1);
  EXPECT_EQ(controls[0].caption, "&Corvane");
  EXPECT_EQ(controls[0].tag, "Corvane");
  EXPECT_EQ(controls[0].parameter, "Corvane");
  EXPECT_EQ(controls[0].style, 2);
  EXPECT_EQ(controls[0].on_action, "!<Corvane.Connect>");
  EXPECT_FALSE(controls[0].temporary);
}

TEST(ConnectTest, ButtonLeftByAnEarlierRunIsFoundByItsTagAndKeptAsItIs) {
  struct Case {
    const char* name;
    sim::ControlRecord left;
  } cases[] = {
      {"as made", {1, 1, "&Corvane", "Corvane", "Corvane", "!<Corvane.Connect>", 2, false}},
      {"changed since", {1, 1, "Shrink", "Corvane", "", "Macro1", 0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::CommandBarsSnapshot bars;
    for (sim::CommandBarRecord& bar : bars.bars)
      if (bar.name == "Tools") bar.controls.push_back(c.left);
    ConnectHarness harness(bars);

    harness.ConnectInMode(ext_cm_Startup);

    ASSERT_EQ(harness.OurControls().size(), 1u);
    EXPECT_TRUE(harness.OurControls()[0] == c.left);
    EXPECT_EQ(harness.connect->mcbMenuButton().object(),
              harness.excel.FindControl("Tools", "Corvane"));
    EXPECT_TRUE(harness.addin_log->empty());  // nothing set, so no ProgId needed
  }
}

TEST(ConnectTest, ButtonOutlivingItsConnectIsReusedAtTheNextStart) {
  sim::CommandBarsSnapshot left;
  {
    ConnectHarness first;
    first.ConnectInMode(ext_cm_Startup);
    left = first.excel.PersistentCommandBars();  // Excel ends without a disconnection
  }
  ConnectHarness second(left);
  second.ConnectInMode(ext_cm_Startup);
  EXPECT_EQ(second.OurControls().size(), 1u);
  second.excel.ClickControl("Tools", "Corvane");
  EXPECT_TRUE(second.DialogLoaded());
}

TEST(ConnectTest, NoToolsBarIsReportedAndTheAddInStaysConnected) {
  ConnectHarness harness;
  ASSERT_TRUE(harness.excel.RemoveCommandBar("Tools"));
  harness.SetDisplayOnConnect("1");

  harness.ConnectInMode(ext_cm_AfterStartup);

  ASSERT_EQ(harness.messages.transcript().size(), 1u);
  EXPECT_FALSE(harness.messages.transcript()[0].text.empty());
  EXPECT_EQ(harness.messages.transcript()[0].buttons, platform::Buttons::kOk);
  EXPECT_TRUE(harness.connect->mcbMenuButton().IsNothing());
  EXPECT_EQ(harness.connect->OfficeApp(), harness.excel.Application());
  EXPECT_TRUE(harness.DialogLoaded());  // the setting is still honoured

  harness.connect->AddinInstance_OnDisconnection(ext_dm_HostShutdown);
  EXPECT_EQ(harness.messages.transcript().size(), 1u);
  EXPECT_EQ(harness.DisplayOnConnect(), "1");
}

TEST(ConnectTest, ClickShowsTheDialogAndLeavesCancelDefault) {
  ConnectHarness harness;
  harness.ConnectInMode(ext_cm_Startup);

  EXPECT_FALSE(harness.excel.ClickControl("Tools", "Corvane"));
  EXPECT_TRUE(harness.DialogLoaded());
  EXPECT_TRUE(harness.connect->FormDisplayed());
  EXPECT_TRUE(harness.view->Visible());

  // A click while the dialog is open shows the same one again.
  const std::shared_ptr<dialog::FrmAddIn> dialog = harness.connect->mfrmDialog();
  harness.excel.ClickControl("Tools", "Corvane");
  EXPECT_EQ(harness.connect->mfrmDialog(), dialog);
  EXPECT_EQ(harness.view->created(), 1);
}

TEST(ConnectTest, ClickAfterConnectIsGoneDoesNothing) {
  ConnectHarness harness;
  harness.ConnectInMode(ext_cm_Startup);
  std::weak_ptr<Connect> gone = harness.connect;
  harness.connect.reset();  // released without a disconnection: the button stays
  ASSERT_TRUE(gone.expired());
  EXPECT_FALSE(harness.excel.ClickControl("Tools", "Corvane"));
}

}  // namespace
}  // namespace corvane::addin
