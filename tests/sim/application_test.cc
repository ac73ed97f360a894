#include <gtest/gtest.h>

#include "host/automation_error.h"
#include "host/excel.h"
#include "sim/sim.h"
#include "sim_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_json.h"

namespace corvane::sim {
namespace {

using test_support::App;
using test_support::TempFolder;
using test_support::WorkbookFileText;

const std::vector<std::string> kTwoSheets = {
    R"({"name": "Data", "codeName": "Sheet1", "cells": {"A1": 1}})",
    R"({"name": "Report", "codeName": "Sheet2"})"};

TEST(Application, OpensAFileAsTheActiveWorkbookWithItsFolder) {
  TempFolder folder;
  folder.Write("Book1.xls", WorkbookFileText(kTwoSheets));
  Excel excel;
  EXPECT_TRUE(App(excel).ActiveWorkbook().IsNothing());

  excel.OpenWorkbook(folder.HostFile("Book1.xls"));

  host::Workbook active = App(excel).ActiveWorkbook();
  ASSERT_FALSE(active.IsNothing());
  EXPECT_EQ(active.Name(), "Book1.xls");
  EXPECT_EQ(active.Path(), folder.host_path());
  EXPECT_EQ(active.FullName(), folder.HostFile("Book1.xls"));
  EXPECT_EQ(active.GetSheets().Count(), 2);
  EXPECT_EQ(active.GetSheets().Item(2).Name(), "Report");
  EXPECT_EQ(active.GetSheets().Item("data").CodeName(), "Sheet1");
}

TEST(Application, SettingsKeepWhatIsPutAndTheStatusBarKeepsAHistory) {
  Excel excel;
  excel.NewWorkbookFromJson(WorkbookFileText(kTwoSheets));
  host::Application app = App(excel);
  app.SetCalculation(host::xlCalculationManual);
  app.SetScreenUpdating(false);
  app.SetDisplayAlerts(false);
  app.SetEnableEvents(false);
  app.SetReferenceStyle(host::xlR1C1);
  app.SetStatusBar("Working...");
  EXPECT_EQ(app.StatusBar(), host::Variant("Working..."));
  app.ReleaseStatusBar();

  EXPECT_EQ(app.Calculation(), host::xlCalculationManual);
  EXPECT_FALSE(app.ScreenUpdating());
  EXPECT_FALSE(app.DisplayAlerts());
  EXPECT_FALSE(app.EnableEvents());
  EXPECT_EQ(app.ReferenceStyle(), host::xlR1C1);
  EXPECT_EQ(app.StatusBar(), host::Variant(false));
  EXPECT_EQ(excel.StatusBarHistory(),
            (std::vector<host::Variant>{host::Variant("Working..."), host::Variant(false)}));
}

TEST(Application, UnknownMemberFailsAsExcelsDispatchDoes) {
  Excel excel;
  try {
    host::Get(excel.Application(), "NoSuchMember");
    FAIL() << "no failure";
  } catch (const host::AutomationError& error) {
    EXPECT_EQ(error.Hresult(), host::kDispEUnknownName);
    EXPECT_EQ(error.Description(), "Unknown name.");
  }
}

TEST(Application, CountsCallsPerMemberWhenAsked) {
  Excel excel;
  excel.NewWorkbookFromJson(WorkbookFileText(kTwoSheets));
  host::Application app = App(excel);
  app.Version();
  EXPECT_EQ(excel.instruments().TotalCalls(), 0);

  excel.instruments().SetCounting(true);
  app.Version();
  app.Version();
  app.ActiveWorkbook().Name();
  EXPECT_EQ(excel.instruments().TotalCalls(), 4);
  EXPECT_EQ(excel.instruments().CallsOf("version"), 2);
  EXPECT_EQ(excel.instruments().CallsOf("Name"), 1);
}

}  // namespace
}  // namespace corvane::sim
