#include <gtest/gtest.h>

#include "host/automation_error.h"
#include "host/excel.h"
#include "host/vb_errors.h"
#include "sim/sim.h"
#include "sim_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_json.h"

namespace corvane::sim {
namespace {

using test_support::App;
using test_support::WorkbookFileText;

std::pair<int32_t, std::string> FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const host::AutomationError& error) {
    return {error.Number(), error.Description()};
  }
  return {0, ""};
}

TEST(Instruments, FailsTheNthCallFromNowOnce) {
  Excel excel;
  excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "A"})"}));
  host::Application app = App(excel);
  excel.instruments().FailNthCall(3, 1004, "Injected.");
  host::Workbook workbook = app.ActiveWorkbook();  // call 1
  EXPECT_EQ(workbook.Name(), "Book1");             // call 2
  EXPECT_EQ(FailureOf([&] { workbook.Path(); }), std::make_pair(1004, std::string("Injected.")));
  EXPECT_EQ(workbook.Path(), "") << "once only";
}

TEST(Instruments, FailsEveryCallOfAMemberUntilCleared) {
  Excel excel;
  excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "A"})"}));
  host::Application app = App(excel);
  excel.instruments().FailMember("SaveAs", 1004, "Disk full.");
  host::Workbook workbook = app.ActiveWorkbook();
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(FailureOf([&] { workbook.SaveAs("/nonexistent/x.xls"); }).second, "Disk full.");
  excel.instruments().ClearFaults();
  EXPECT_NE(FailureOf([&] { workbook.SaveAs("/nonexistent/x.xls"); }).second, "Disk full.");
}

TEST(Instruments, CountsEveryKindOfCallAndResets) {
  Excel excel;
  excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "A"})", R"({"name": "B"})"}));
  host::Application app = App(excel);
  excel.instruments().SetCounting(true);
  host::Sheets sheets = app.ActiveWorkbook().GetSheets();  // ActiveWorkbook, Sheets
  sheets.All();                                            // _NewEnum
  sheets.Item(1).TypeName();                               // Item, TypeName
  EXPECT_EQ(excel.instruments().TotalCalls(), 5);
  EXPECT_EQ(excel.instruments().CallsOf("_NewEnum"), 1);
  EXPECT_EQ(excel.instruments().CallsOf("TypeName"), 1);
  EXPECT_EQ(excel.instruments().CallsOf("sheets"), 1);
  excel.instruments().ResetCounts();
  EXPECT_EQ(excel.instruments().TotalCalls(), 0);
  EXPECT_EQ(excel.instruments().CallsOf("Sheets"), 0);
}

TEST(Dispatch, ChecksArgumentsAsExcelsDispatchDoes) {
  Excel excel;
  excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "A"})"}));
  host::Object app = excel.Application();
  host::Object workbook = Get(app, "ActiveWorkbook").ToObject();
  struct Case {
    const char* label;
    std::function<void()> call;
    int32_t number;
  };
  const Case cases[] = {
      {"too many arguments", [&] { Get(app, "Version", {1}); },
       host::ErrNumberFromHresult(host::kDispEBadParamCount)},
      {"required argument left out", [&] { Call(workbook, "SaveAs", {host::Variant::Missing()}); },
       host::ErrNumberFromHresult(host::kDispEParamNotFound)},
      {"text for a number", [&] { Put(app, "Calculation", "manual"); }, host::kErrTypeMismatch},
      {"object for a Boolean", [&] { Put(app, "ScreenUpdating", workbook); },
       host::kErrTypeMismatch},
      {"put on a read-only property", [&] { Put(app, "Version", "13.0"); },
       host::ErrNumberFromHresult(host::kDispEMemberNotFound)},
      {"unknown member", [&] { Call(workbook, "Frobnicate"); },
       host::ErrNumberFromHresult(host::kDispEUnknownName)},
      {"bad setting value", [&] { Put(app, "ReferenceStyle", 7); }, 1004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FailureOf(c.call).first, c.number);
  }
}

TEST(Dispatch, AcceptsEveryNumericTypeAndTrueAsExcelCoerces) {
  Excel excel;
  excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "A"})"}));
  host::Object app = excel.Application();
  const host::Variant values[] = {host::Variant(int16_t{-4135}), host::Variant(int32_t{-4135}),
                                  host::Variant(-4135.0), host::Variant("-4135")};
  for (const host::Variant& value : values) {
    Put(app, "Calculation", host::xlCalculationAutomatic);
    Put(app, "Calculation", value);
    EXPECT_EQ(Get(app, "Calculation"), host::Variant(int32_t{-4135}));
  }
  Put(app, "DisplayAlerts", int16_t{0});
  EXPECT_EQ(Get(app, "DisplayAlerts"), host::Variant(false));
  Put(app, "DisplayAlerts", true);
  EXPECT_EQ(Get(app, "DisplayAlerts"), host::Variant(true));
  EXPECT_EQ(Call(app, "Max", {int16_t{3}, 7.0}), host::Variant(7.0));
}

TEST(Application, CalculationNeedsAnOpenWorkbookAsInExcel) {
  Excel excel;
  host::Application app = App(excel);
  EXPECT_EQ(FailureOf([&] { app.SetCalculation(host::xlCalculationManual); }).first, 1004);
  EXPECT_EQ(FailureOf([&] { app.GetWorksheets(); }).first, 1004);
  excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "A"})"}));
  app.SetCalculation(host::xlCalculationManual);
  EXPECT_EQ(app.Calculation(), host::xlCalculationManual);
}

TEST(Application, DialogsShowIsRecorded) {
  Excel excel;
  host::Application app = App(excel);
  EXPECT_EQ(Call(app.GetDialogs().Item(host::xlDialogProtectDocument).object(), "Show"),
            host::Variant(true));
  EXPECT_EQ(excel.ShownDialogs(), (std::vector<int32_t>{28}));
  EXPECT_EQ(app.Max(3, 9), 9);
  EXPECT_EQ(app.Version(), "12.0");
  excel.SetVersion("9.0");
  excel.SetHwnd(4242);
  EXPECT_EQ(app.Version(), "9.0");
  EXPECT_EQ(app.Hwnd(), 4242);
}

}  // namespace
}  // namespace corvane::sim

namespace corvane::sim {
namespace {

TEST(Instruments, ACollectionsDefaultItemIsOneCall) {
  Excel excel;
  excel.instruments().SetCounting(true);
  App(excel).GetCommandBar("Tools");
  EXPECT_EQ(excel.instruments().TotalCalls(), 1);
  EXPECT_EQ(excel.instruments().CallsOf("Item"), 0);
}

TEST(Application, QuestionsAreRecordedWhileAlertsAreOn) {
  test_support::TempFolder folder;
  folder.Write("Book1.xls",
               WorkbookFileText({R"({"name": "A", "cells": {"A1": 1}})", R"({"name": "B"})"}));
  Excel excel;
  host::Workbook workbook(excel.OpenWorkbook(folder.HostFile("Book1.xls")));
  workbook.GetSheets().Item("B").Delete();  // empty: no question
  workbook.SaveAs(folder.HostFile("Book1.xls"));
  EXPECT_EQ(excel.AlertsShown().size(), 1u);
  EXPECT_NE(excel.AlertsShown()[0].find("already exists"), std::string::npos);

  App(excel).SetDisplayAlerts(false);
  workbook.GetWorksheets().Add();
  workbook.GetSheets().Item("A").Delete();
  workbook.SaveAs(folder.HostFile("Book1.xls"));
  EXPECT_EQ(excel.AlertsShown().size(), 1u);
}

}  // namespace
}  // namespace corvane::sim
