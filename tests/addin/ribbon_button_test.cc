// The ribbon button's action on the substitute Excel: what a click on "&Corvane" does, while
// connected and a workbook is open; and the markup given to ribbons other than Excel's.
#include <gtest/gtest.h>

#include "addin/connect.h"
#include "addin/ribbon.h"
#include "tests/addin/connect_harness.h"

namespace corvane::addin {
namespace {

using test_support::ConnectHarness;

constexpr char kOneSheet[] = R"({"format": "corvane-workbook", "version": 1,
    "sheets": [{"name": "Data", "cells": {"A1": 1}}]})";

TEST(RibbonButtonTest, TheActionShowsTheDialogOnlyWhileConnectedWithAVisibleWorkbook) {
  struct Case {
    const char* name;
    bool workbook;
    bool window_hidden;  // its one window hidden, as Personal.xlsb's: no active workbook
    bool connected;
    bool dialog;
  };
  const Case cases[] = {
      {"a workbook open", true, false, true, true},
      {"no workbook open", false, false, true, false},
      {"only a hidden workbook", true, true, true, false},
      {"not connected", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectHarness harness;
    if (c.workbook) {
      const host::Object book = harness.excel.NewWorkbookFromJson(kOneSheet);
      if (c.window_hidden)
        harness.excel.SetWorkbookWindowVisible(host::Get(book, "Name").ToText(), false);
    }
    if (c.connected) harness.ConnectInMode(ext_cm_Startup);

    harness.connect->RibbonButton_OnAction();

    EXPECT_EQ(harness.DialogLoaded(), c.dialog);
    EXPECT_EQ(harness.connect->FormDisplayed(), c.dialog);
    EXPECT_TRUE(harness.messages.transcript().empty());
  }
}

TEST(RibbonButtonTest, ASecondActionShowsTheOneDialogAgainAsTheMenuButtonDoes) {
  ConnectHarness harness;
  harness.excel.NewWorkbookFromJson(kOneSheet);
  harness.ConnectInMode(ext_cm_Startup);
  harness.connect->RibbonButton_OnAction();
  const std::shared_ptr<dialog::FrmAddIn> dialog = harness.connect->mfrmDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->controls().check2 = dialog::kChecked;

  harness.connect->RibbonButton_OnAction();
  harness.excel.ClickControl("Tools", "Corvane");

  EXPECT_EQ(harness.connect->mfrmDialog(), dialog);
  EXPECT_EQ(harness.view->created(), 1);
  EXPECT_TRUE(harness.view->Visible());
  EXPECT_EQ(dialog->controls().check2, dialog::kChecked);
}

TEST(RibbonButtonTest, OnlyExcelsWorkbookRibbonGetsMarkupNamingBothCallbacks) {
  for (const char* id : {"Microsoft.Outlook.Explorer", "Microsoft.Excel.workbook", ""})
    EXPECT_EQ(RibbonXml(id), "") << id;
  const std::string xml = RibbonXml("Microsoft.Excel.Workbook");
  for (std::string_view callback : {kRibbonButtonOnAction, kRibbonButtonGetImage}) {
    const size_t first = xml.find("\"" + std::string(callback) + "\"");
    EXPECT_NE(first, std::string::npos) << callback;
    EXPECT_EQ(xml.find(std::string(callback), first + 1 + callback.size()), std::string::npos)
        << callback;
  }
}

}  // namespace
}  // namespace corvane::addin
