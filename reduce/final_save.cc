#include "reduce/final_save.h"

#include <optional>

#include "host/ascii.h"
#include "host/automation_error.h"
#include "reduce/failure.h"
#include "reduce/kilobytes.h"

namespace corvane::reduce {

std::string SizeReport(int32_t sizeBeforeKb, int32_t sizeAfterKb) {
  if (sizeBeforeKb > sizeAfterKb)
    return "Finished reducing of File size from " + std::to_string(sizeBeforeKb) +
           " kb to the extent...." + std::to_string(sizeAfterKb) + " kb";
  return "Finished cleaning of workbook.";
}

namespace {

// Deletes a temporary file of the run's if it is there. When the folder cannot tell whether it
// is, the file stays and the first such failure is kept in `unknown`.
void RemoveIfThere(platform::FileSystem& files, const std::string& file_name,
                   std::optional<Failure>& unknown) {
  bool there = false;
  try {
    there = files.OrdinaryFileExists(file_name);
  } catch (...) {
    if (!unknown) unknown = CaughtFailure();
    return;
  }
  if (there) files.Delete(file_name);
}

}  // namespace

void SaveAndReport(RunContext& context, Run& run) {
  const host::Application& xlapp = context.xlapp;
  platform::FileSystem& files = context.services.Files();

  const host::Workbook rebuilt = xlapp.ActiveWorkbook();
  xlapp.SetStatusBar("Saving cleanded workbook....");
  rebuilt.SaveAs(run.wbFull);
  run.rebuiltName = run.wbName;

  // The reduction is safe in wbFull now: a temporary file that cannot be checked for is
  // reported after the size report. The copy is deleted under the name the host gave it; one
  // already gone is no failure.
  std::optional<Failure> unknown;
  if (!run.tmpFull.empty() && !host::SameTextIgnoringCase(run.tmpFull, run.wbFull))
    RemoveIfThere(files, run.tmpFull, unknown);
  run.tmpFull.clear();
  run.tmpSaved = false;
  if (run.bakMadeByRun) RemoveIfThere(files, InFolder(run.wbPath, run.bakName), unknown);

  xlapp.SetStatusBar("Cleaning of workbook finished.");
  xlapp.SetScreenUpdating(true);
  const int32_t sizeAfterKb = WholeKilobytes(files.Length(run.wbFull));
  context.services.Messages().Show(run.wbName + "\n" + SizeReport(run.sizeBeforeKb, sizeAfterKb),
                                   platform::Buttons::kOk);
  if (unknown) throw host::AutomationError(unknown->number, unknown->description);
}

}  // namespace corvane::reduce
