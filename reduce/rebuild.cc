#include "reduce/rebuild.h"

#include "host/ascii.h"
#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "reduce/failure.h"
#include "reduce/kilobytes.h"
#include "reduce/run_files.h"
#include "reduce/workbook_names.h"

namespace corvane::reduce {
namespace {

// Whether anything bears that name; a folder that cannot be looked into counts as holding it.
bool AnythingNamed(const RunContext& context, const std::string& name) {
  bool there = true;
  Skipping([&] { there = context.services.Files().EntryExists(name); });
  return there;
}

void ResetUsedRanges(const RunContext& context, const Run& run) {
  for (const host::Worksheet& sheet : run.wb.GetWorksheets().All()) {
    context.xlapp.SetStatusBar("Worksheet usedrange reseting..." + sheet.Name());
    sheet.UsedRange().Show();
  }
}

// The code module of a worksheet or chart sheet takes the sheet's temporary name; module
// sheets, Excel 4 macro sheets and dialog sheets have none to rename.
void RenameCodeModule(const RunContext& context, const host::Sheet& sheet,
                      const std::string& new_name) {
  const std::string kind = sheet.TypeName();
  const bool has_module =
      kind == "Chart" || (kind == "Worksheet" && sheet.Type() != host::xlExcel4MacroSheet);
  if (!has_module) return;
  context.xlapp.ActiveWorkbook()
      .GetVBProject()
      .GetVBComponents()
      .Item(sheet.CodeName())
      .SetName(new_name);
}

void DeleteAllSheetsBut(const RunContext& context, const Run& run, const host::Sheet& placeholder) {
  int32_t counter = 1;
  // Taken before the first deletion, so each sheet is visited once.
  for (const host::Sheet& sheet : run.wb.GetSheets().All()) {
    sheet.SetVisible(true);
    if (sheet.Name() == placeholder.Name()) continue;
    const std::string new_name = "wbnbyss" + std::to_string(counter);
    sheet.SetName(new_name);
    RenameCodeModule(context, sheet, new_name);
    ++counter;
    sheet.Delete();
  }
}

void DeleteAllNames(const RunContext& context, const Run& run) {
  for (const host::Name& name : run.wb.GetNames().All()) {
    context.xlapp.SetStatusBar("Deleting all the names in the workbook..." + name.GetName());
    name.Delete();
  }
}

// Every sheet of the source goes, in order, before the placeholder, the rebuilt workbook's only
// sheet. Excel 2013 to 2016 (and some later builds) refuse to move a group of sheets when one
// holds a table, with 1004, though each sheet alone moves: when the group move fails, the sheets
// still in the source are moved one at a time, and only a failure of that is passed on.
void MoveAllSheets(const host::Workbook& source, const Run& run, const host::Sheet& placeholder) {
  try {
    source.GetSheets().MoveBefore(run.wbRebuilt.GetSheets().Item(1));
    return;
  } catch (const host::AutomationError&) {
  }
  for (const host::Sheet& sheet : source.GetSheets().All()) sheet.MoveBefore(placeholder);
}

// Each sheet of the source made visible, for it to move; returns how each was shown before.
std::vector<int32_t> ShowEverySheet(const host::Workbook& source) {
  std::vector<int32_t> visibility;
  for (const host::Sheet& sheet : source.GetSheets().All()) {
    visibility.push_back(sheet.Visibility());
    sheet.SetVisible(true);
  }
  return visibility;
}

// The moved sheets, now the rebuilt workbook's only ones and in the source's order, hidden
// again as the user had them (hidden or very hidden).
void HideSheetsAgain(const Run& run, const std::vector<int32_t>& visibility) {
  const host::Sheets sheets = run.wbRebuilt.GetSheets();
  for (std::size_t i = 0; i < visibility.size(); ++i)
    if (visibility[i] != host::xlSheetVisible)
      sheets.Item(static_cast<int32_t>(i + 1)).SetVisibility(visibility[i]);
}

}  // namespace

void RebuildWorkbook(RunContext& context, Run& run) {
  const host::Application& xlapp = context.xlapp;

  run.sizeBeforeKb = WholeKilobytes(context.services.Files().Length(run.wbFull));
  ResetUsedRanges(context, run);
  xlapp.SetCalculation(host::xlCalculationAutomatic);
  xlapp.SetStatusBar("Please wait...Saving Workbook.");
  run.wb.SaveAs(run.wbFull, "", "");
  // Excel saves under another name than asked when it finds the name without an extension;
  // then wbFull does not hold the user's data, and neither file may be discarded.
  if (!host::SameTextIgnoringCase(run.LocalName(run.wb.FullName()), run.wbFull))
    throw host::vb::BadFileName();
  // The user's data is in wbFull now, without passwords.
  run.armed = true;
  run.rebuiltName = run.wbName;
  run.wbFullWritten = context.services.Files().Identity(run.wbFull);

  xlapp.GetVBE().MainWindow().SetVisible(false);
  context.dialog.DisableCancel();

  // Before any sheet or name goes, while every name's formula still reads as the user wrote it.
  const std::vector<RecordedName> names = RecordNames(run.wb);
  const host::Worksheet placeholder = xlapp.GetWorksheets().Add();
  const std::string placeholderName = placeholder.Name();
  xlapp.SetStatusBar("Deleting all the Sheets in the Workbook.");
  DeleteAllSheetsBut(context, run, placeholder);

  xlapp.SetReferenceStyle(host::xlR1C1);
  DeleteAllNames(context, run);
  xlapp.SetReferenceStyle(host::xlA1);

  const std::string tmp_base =
      InFolder(RequireRunFolder(run, xlapp.GetWorkbooks().Item(run.wbName).Path()), run.tmpName);
  run.bakMadeByRun = !AnythingNamed(context, InFolder(run.wbPath, run.bakName));
  run.wb.SaveAs(tmp_base);
  run.tmpSaved = true;
  LearnTemporaryCopy(run);
  run.tmpWritten = context.services.Files().Identity(run.tmpFull);
  // The copy was written over the run's claim of its name: the claim is the copy now.
  if (host::SameTextIgnoringCase(run.tmpFull, run.tmpClaim)) run.tmpClaim.clear();
  run.wbRebuilt = xlapp.ActiveWorkbook();

  xlapp.SetStatusBar("Re-Opening source Workbook.");
  // What is opened must be what the first save wrote, not a file put in its place.
  RequireAsWritten(context.services.Files(), run.wbFull, *run.wbFullWritten);
  xlapp.GetWorkbooks().Open(run.wbFull);
  run.sourceOpened = true;
  const host::Workbook source = xlapp.GetWorkbooks().Item(run.wbName);
  if (source.ProtectStructure()) xlapp.GetDialogs().Item(host::xlDialogProtectDocument).Show();
  const std::vector<int32_t> visibility = ShowEverySheet(source);
  xlapp.SetStatusBar("Moving all the sheets from source workbook.....");
  MoveAllSheets(source, run, placeholder);
  xlapp.SetStatusBar("Moved all the sheets from source workbook.");
  xlapp.GetSheets().Item(placeholderName).Delete();
  HideSheetsAgain(run, visibility);
  RestoreNames(run.wbRebuilt, names);
}

}  // namespace corvane::reduce
