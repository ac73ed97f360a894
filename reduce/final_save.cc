#include "reduce/final_save.h"

#include "reduce/kilobytes.h"

namespace corvane::reduce {

std::string SizeReport(int32_t sizeBeforeKb, int32_t sizeAfterKb) {
  if (sizeBeforeKb > sizeAfterKb)
    return "Finished reducing of File size from " + std::to_string(sizeBeforeKb) +
           " kb to the extent...." + std::to_string(sizeAfterKb) + " kb";
  return "Finished cleaning of workbook.";
}

void SaveAndReport(RunContext& context, Run& run) {
  const host::Application& xlapp = context.xlapp;
  platform::FileSystem& files = Files(context);

  const host::Workbook rebuilt = xlapp.ActiveWorkbook();
  xlapp.SetStatusBar("Saving cleanded workbook....");
  rebuilt.SaveAs(run.wbFull);
  run.rebuiltName = run.wbName;

  // The copy is deleted under the name the host gave it; one already gone is no failure.
  if (!run.tmpFull.empty() && !SameTextIgnoringCase(run.tmpFull, run.wbFull) &&
      files.OrdinaryFileExists(run.tmpFull))
    files.Delete(run.tmpFull);
  run.tmpFull.clear();
  run.tmpSaved = false;
  const std::string backup = InFolder(run.wbPath, run.bakName);
  if (run.bakMadeByRun && files.OrdinaryFileExists(backup)) files.Delete(backup);

  xlapp.SetStatusBar("Cleaning of workbook finished.");
  xlapp.SetScreenUpdating(true);
  const int32_t sizeAfterKb = WholeKilobytes(files.Length(run.wbFull));
  Messages(context).Show(run.wbName + "\n" + SizeReport(run.sizeBeforeKb, sizeAfterKb),
                         platform::Buttons::kOk);
}

}  // namespace corvane::reduce
