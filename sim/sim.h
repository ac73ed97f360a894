// The substitute Excel: one running Excel instance in memory, with real workbook files on
// disk, for tests and the corvane command line. Hand Application() to the add-in; use the rest
// to set up a situation and to check what the add-in did.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/variant.h"
#include "sim/command_bars.h"
#include "sim/excel_texts.h"
#include "sim/instruments.h"
#include "sim/workbook_file.h"
#include "sim/workbook_model.h"

namespace corvane::sim {

class ApplicationObject;

class Excel {
 public:
  // A fresh Excel run; bars are the command bars it starts with (the default has "Tools").
  explicit Excel(CommandBarsSnapshot bars = {});
  ~Excel();
  Excel(const Excel&) = delete;
  Excel& operator=(const Excel&) = delete;

  // The Application object handed to the add-in.
  host::Object Application() const;

  // As Workbooks.Open: the workbook becomes active with a visible window. Throws
  // host::AutomationError 1004 as Excel fails.
  host::Object OpenWorkbook(const std::string& host_file_name);
  // A new workbook holding model, never saved (Path "", named "BookN"), active.
  host::Object NewWorkbook(WorkbookModel model);
  host::Object NewWorkbookFromJson(const std::string& json);
  // The open workbook of that name (Nothing when there is none).
  host::Object Workbook(const std::string& workbook_name) const;
  std::vector<std::string> OpenWorkbookNames() const;
  // The content of an open workbook as it would be saved now.
  WorkbookModel WorkbookContent(const std::string& workbook_name) const;

  void SetWorkbookWindowVisible(const std::string& workbook_name, bool visible);
  void SetProtectStructure(const std::string& workbook_name, bool on);

  // Every value put into StatusBar, in order (texts, and False when it was handed back).
  std::vector<host::Variant> StatusBarHistory() const;
  void ClearStatusBarHistory();
  void SetVersion(const std::string& version);
  // The language Excel words its error texts in (English unless set).
  void SetLanguage(ExcelLanguage language);
  // The Trust Center's "Trust access to the VBA project object model" (on unless set off;
  // Excel's own default is off): off makes every Workbook.VBProject and Application.VBE read
  // fail with 1004.
  void SetVbaProjectAccessTrusted(bool trusted);
  // Whether Sheets.Move and Copy of more than one sheet fail with 1004 when one of them holds a
  // table (a ListObject), as Excel 2013 to 2016 and some later builds do (on unless set off:
  // the stricter behaviour).
  void SetRefusesGroupMoveWithTables(bool refuses);
  // Whether Windows has a printer (installed unless set off): without one, reading a sheet's
  // PageSetup fails with 1004, as Excel's does when it has no printer driver to ask.
  void SetPrinterInstalled(bool installed);
  // Workbooks kept in local_folder (a host folder name) or below it report Path and FullName
  // as web addresses starting with web_prefix, as Microsoft 365 reports the workbooks of a
  // OneDrive or SharePoint folder that its sync client keeps there. Open and SaveAs of a web
  // address fail with 1004: this Excel reaches no web server.
  void AddWebFolder(const std::string& local_folder, const std::string& web_prefix);
  void SetHwnd(int32_t hwnd);
  // Built-in dialogs shown through Dialogs(n).Show, by number; what Show returns.
  std::vector<int32_t> ShownDialogs() const;
  void SetDialogResult(host::Variant result);
  bool VbeMainWindowVisible() const;
  // The questions Excel would have asked because DisplayAlerts was on (deleting a sheet with
  // content, replacing a file); the sim answers each as the user agreeing.
  std::vector<std::string> AlertsShown() const;
  // How many times Range.Show was called.
  int32_t RangeShowCount() const;

  Instruments& instruments();

  // Command bars: what they hold now, and what the next Excel run will start with (the
  // permanent controls only). Pass PersistentCommandBars() to a new Excel to model a restart.
  CommandBarsSnapshot CommandBars() const;
  CommandBarsSnapshot PersistentCommandBars() const;
  // Removes a command bar (tests of a missing "Tools" bar); false when there is none.
  bool RemoveCommandBar(const std::string& bar_name);
  // The control of that tag on that bar as an object (Nothing when there is none).
  host::Object FindControl(const std::string& bar_name, const std::string& tag) const;
  // Clicks the control: raises Click to its subscribers; returns CancelDefault. Throws
  // host::AutomationError when there is no such control.
  bool ClickControl(const std::string& bar_name, const std::string& tag);

 private:
  std::shared_ptr<Instruments> instruments_;
  std::shared_ptr<ApplicationObject> application_;
};

}  // namespace corvane::sim
