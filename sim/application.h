// Excel's Application object: settings, the open workbooks and their windows, and the ways in.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "host/excel_constants.h"
#include "sim/args.h"
#include "sim/collection.h"
#include "sim/command_bars.h"
#include "sim/excel_texts.h"
#include "sim/member_table.h"
#include "sim/sim_object.h"
#include "sim/workbook_model.h"

namespace corvane::sim {

class WorkbookObject;
class VBEObject;
class DialogsObject;

class ApplicationObject : public SimObjectOf<ApplicationObject> {
 public:
  ApplicationObject(std::shared_ptr<Instruments> instruments, CommandBarsSnapshot bars);
  static const MemberTable<ApplicationObject>& Members();

  // The workbook in front whose window is visible; nullptr when there is none.
  std::shared_ptr<WorkbookObject> ActiveWorkbook() const;
  std::shared_ptr<WorkbookObject> RequireActiveWorkbook(const char* member) const;
  void Activate(const std::shared_ptr<WorkbookObject>& workbook);
  // Open workbooks in the order they were opened (the Workbooks collection).
  const std::vector<std::shared_ptr<WorkbookObject>>& Workbooks() const { return workbooks_; }
  // Open workbooks front to back (the Windows collection).
  std::vector<std::shared_ptr<WorkbookObject>> ZOrder() const;
  std::shared_ptr<WorkbookObject> FindWorkbook(std::string_view name) const;

  // Opened read-only, the workbook cannot be saved over its file.
  std::shared_ptr<WorkbookObject> OpenFile(const std::string& host_file_name,
                                           bool read_only = false);
  std::shared_ptr<WorkbookObject> AddWorkbook(WorkbookModel model);
  // Called by a workbook as it closes.
  void Forget(const WorkbookObject* workbook);

  bool DisplayAlerts() const { return display_alerts_; }
  const std::vector<host::Variant>& StatusBarHistory() const { return status_history_; }
  void ClearStatusBarHistory() { status_history_.clear(); }
  void SetVersion(std::string version) { version_ = std::move(version); }
  void SetHwnd(int32_t hwnd) { hwnd_ = hwnd; }
  const std::vector<int32_t>& ShownDialogs() const { return shown_dialogs_; }
  void RecordDialog(int32_t index) { shown_dialogs_.push_back(index); }
  void SetDialogResult(host::Variant result) { dialog_result_ = std::move(result); }
  const host::Variant& DialogResult() const { return dialog_result_; }
  const std::shared_ptr<VBEObject>& Vbe() const { return vbe_; }
  const std::shared_ptr<CommandBarsObject>& Bars() const { return command_bars_; }
  int32_t RangeShowCount() const { return range_shows_; }
  // Settings of the installation, the same whichever workbook is open: the language Excel
  // words its texts in, and the Trust Center's "Trust access to the VBA project object model".
  ExcelLanguage language() const { return language_; }
  void SetLanguage(ExcelLanguage language) { language_ = language; }
  void SetVbaProjectAccessTrusted(bool trusted) { vba_project_access_trusted_ = trusted; }
  // Excel 2013 to 2016 (and some later builds) refuse to move or copy a group of sheets when
  // one of them holds a table; later builds move them.
  bool refuses_group_move_with_tables() const { return refuses_group_move_with_tables_; }
  void SetRefusesGroupMoveWithTables(bool on) { refuses_group_move_with_tables_ = on; }
  // Whether Windows has a printer for Excel to ask: without one, Excel cannot read a sheet's
  // page setup.
  bool printer_installed() const { return printer_installed_; }
  void SetPrinterInstalled(bool installed) { printer_installed_ = installed; }
  // Microsoft 365 reports a workbook kept in a OneDrive or SharePoint folder by its web
  // address: a workbook whose folder is local_folder, or below it, reports Path and FullName
  // as web_prefix followed by the rest of its path, with "/" between the parts.
  void AddWebFolder(std::string local_folder, std::string web_prefix) {
    web_folders_.push_back({std::move(local_folder), std::move(web_prefix)});
  }
  // The host's folder (or file) name as Excel reports it: its web address where it lies in a
  // web folder, else itself.
  std::string ReportedName(const std::string& host_name) const;
  // Throws Excel's 1004 for a VBProject or VBE read while that access is not trusted.
  void RequireVbaProjectAccess() const;
  [[noreturn]] void ThrowExcelText(ExcelText text) const;
  // Excel asks before it deletes a sheet with content or replaces a file, unless alerts are
  // off; the sim records the question and goes on as if the user had agreed.
  void Alert(std::string question) {
    if (display_alerts_) alerts_.push_back(std::move(question));
  }
  const std::vector<std::string>& Alerts() const { return alerts_; }
  void CountRangeShow() { ++range_shows_; }

 protected:
  std::string ClassName() const override { return "Application"; }

 private:
  friend class Excel;
  host::Variant StatusBarValue() const;
  void PutStatusBar(const host::Variant& value);
  void PutCalculation(int32_t value);
  host::Variant Max(const Args& args) const;

  std::vector<std::shared_ptr<WorkbookObject>> workbooks_;
  std::list<std::weak_ptr<WorkbookObject>> z_order_;  // front = most recently activated
  int32_t calculation_ = host::xlCalculationAutomatic;
  bool screen_updating_ = true;
  bool display_alerts_ = true;
  bool enable_events_ = true;
  int32_t reference_style_ = host::xlA1;
  std::string status_text_;
  bool status_released_ = true;
  std::vector<host::Variant> status_history_;
  std::string version_ = "12.0";
  int32_t hwnd_ = 0x00020CA6;
  int32_t new_book_counter_ = 0;
  std::vector<int32_t> shown_dialogs_;
  host::Variant dialog_result_ = true;
  int32_t range_shows_ = 0;
  std::vector<std::string> alerts_;
  ExcelLanguage language_ = ExcelLanguage::kEnglish;
  bool vba_project_access_trusted_ = true;
  bool refuses_group_move_with_tables_ = true;
  bool printer_installed_ = true;
  struct WebFolder {
    std::string local_folder;
    std::string web_prefix;
  };
  std::vector<WebFolder> web_folders_;
  std::shared_ptr<VBEObject> vbe_;
  std::shared_ptr<DialogsObject> dialogs_;
  std::shared_ptr<CommandBarsObject> command_bars_;
};

// Application.Workbooks: the open workbooks in the order they were opened.
class WorkbooksObject : public SimCollectionOf<WorkbooksObject> {
 public:
  WorkbooksObject(std::shared_ptr<Instruments> instruments, std::shared_ptr<ApplicationObject> app);
  static const MemberTable<WorkbooksObject>& Members();
  const std::vector<std::shared_ptr<WorkbookObject>>& List() const { return app_->Workbooks(); }

 protected:
  std::string ClassName() const override { return "Workbooks"; }

 private:
  std::shared_ptr<ApplicationObject> app_;
};

}  // namespace corvane::sim
