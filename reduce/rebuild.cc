#include "reduce/rebuild.h"

#include "host/ascii.h"
#include "host/vb_errors.h"
#include "reduce/failure.h"
#include "reduce/kilobytes.h"
#include "reduce/run_files.h"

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
  for (const host::Sheet& sheet : source.GetSheets().All()) sheet.SetVisible(true);
  xlapp.SetStatusBar("Moving all the sheets from source workbook.....");
  source.GetSheets().MoveBefore(run.wbRebuilt.GetSheets().Item(1));
  xlapp.SetStatusBar("Moved all the sheets from source workbook.");
  xlapp.GetSheets().Item(placeholderName).Delete();
}

}  // namespace corvane::reduce
