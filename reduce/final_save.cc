#include "reduce/final_save.h"

#include <optional>

#include "host/ascii.h"
#include "host/automation_error.h"
#include "reduce/failure.h"
#include "reduce/kilobytes.h"
#include "reduce/run_files.h"

namespace corvane::reduce {

std::string SizeReport(int32_t sizeBeforeKb, int32_t sizeAfterKb) {
  if (sizeBeforeKb > sizeAfterKb)
    return "Finished reducing of File size from " + std::to_string(sizeBeforeKb) +
           " kb to the extent...." + std::to_string(sizeAfterKb) + " kb";
  return "Finished cleaning of workbook.";
}

namespace {

// Deletes a temporary file of the run's if it is there and, when the run knows what it wrote
// there, is still that file. When the folder cannot tell, or another program's file is in its
// place, the file stays and the first such failure is kept in `unknown`.
void RemoveIfThere(platform::FileSystem& files, const std::string& file_name,
                   std::optional<Failure>& unknown,
                   const std::optional<platform::FileIdentity>& written = std::nullopt) {
  try {
    if (!files.OrdinaryFileExists(file_name)) return;
    if (written) RequireAsWritten(files, file_name, *written);
  } catch (...) {
    if (!unknown) unknown = CaughtFailure();
    return;
  }
  files.Delete(file_name);
}

// Before the final save: the workbook's file must still be the first save's, and the temporary
// copy the temporary save's, or neither is written over nor deleted.
void RequireRunFilesAsWritten(platform::FileSystem& files, Run& run) {
  if (run.wbFullWritten) RequireAsWritten(files, run.wbFull, *run.wbFullWritten);
  if (run.tmpFull.empty() || !run.tmpWritten) return;
  try {
    RequireAsWritten(files, run.tmpFull, *run.tmpWritten);
  } catch (...) {
    run.tmpFull.clear();
    throw;
  }
}

}  // namespace

void SaveAndReport(RunContext& context, Run& run) {
  const host::Application& xlapp = context.xlapp;
  platform::FileSystem& files = context.services.Files();

  const host::Workbook rebuilt = xlapp.ActiveWorkbook();
  xlapp.SetStatusBar("Saving cleanded workbook....");
  RequireRunFilesAsWritten(files, run);
  rebuilt.SaveAs(run.wbFull);
  run.rebuiltName = run.wbName;

  // The reduction is safe in wbFull now: a temporary file that cannot be checked for is
  // reported after the size report. The copy goes last, since its name is the run's claim on
  // the folder; it is deleted under the name the host gave it, and one already gone is no
  // failure.
  std::optional<Failure> unknown;
  if (run.bakMadeByRun) RemoveIfThere(files, InFolder(run.wbPath, run.bakName), unknown);
  if (!run.tmpFull.empty() && !host::SameTextIgnoringCase(run.tmpFull, run.wbFull))
    RemoveIfThere(files, run.tmpFull, unknown, run.tmpWritten);
  run.tmpFull.clear();
  run.tmpSaved = false;

  xlapp.SetStatusBar("Cleaning of workbook finished.");
  xlapp.SetScreenUpdating(true);
  const int32_t sizeAfterKb = WholeKilobytes(files.Length(run.wbFull));
  context.services.Messages().Show(run.wbName + "\n" + SizeReport(run.sizeBeforeKb, sizeAfterKb),
                                   platform::Buttons::kOk);
  if (unknown) throw host::AutomationError(unknown->number, unknown->description);
}

}  // namespace corvane::reduce
