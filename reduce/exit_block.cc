#include "reduce/exit_block.h"

#include "host/ascii.h"
#include "reduce/run_files.h"

namespace corvane::reduce {
namespace {

void WriteFixedSettings(const host::Application& xlapp) {
  xlapp.SetCalculation(host::xlCalculationAutomatic);
  xlapp.SetDisplayAlerts(true);
  xlapp.SetEnableEvents(true);
  xlapp.SetReferenceStyle(host::xlA1);
  xlapp.SetScreenUpdating(true);
  xlapp.ReleaseStatusBar();
}

// The same writes, each on its own, for a pass that already has a failure to report.
void WriteFixedSettingsSkipping(const host::Application& xlapp) noexcept {
  Skipping([&] { xlapp.SetCalculation(host::xlCalculationAutomatic); });
  Skipping([&] { xlapp.SetDisplayAlerts(true); });
  Skipping([&] { xlapp.SetEnableEvents(true); });
  Skipping([&] { xlapp.SetReferenceStyle(host::xlA1); });
  Skipping([&] { xlapp.SetScreenUpdating(true); });
  Skipping([&] { xlapp.ReleaseStatusBar(); });
}

void ActivateActiveWorkbook(const host::Application& xlapp) {
  const host::Workbook active = xlapp.ActiveWorkbook();
  if (active) active.Activate();
}

void ReportFailure(const RunContext& context, const Failure& failure) {
  context.services.Messages().Show(
      "Error Number : " + std::to_string(failure.number) + "\r\n" + failure.description,
      platform::Buttons::kOk);
}

void DeleteIfListed(const RunContext& context, const std::string& file_name) {
  platform::FileSystem& files = context.services.Files();
  if (files.OrdinaryFileExists(file_name)) files.Delete(file_name);
}

// After a failure once wbFull holds the first save: nothing of the run's workbooks is worth
// keeping. Only workbooks and files this run made or re-opened are touched.
void DiscardRunWork(const RunContext& context, Run& run) noexcept {
  const host::Application& xlapp = context.xlapp;
  // The temporary save wrote the copy but the run failed before it learnt its name: ask the
  // workbook, which still bears it, before it is closed. Without a name no file is touched.
  if (run.tmpSaved && run.tmpFull.empty()) Skipping([&] { LearnTemporaryCopy(run); });
  Skipping([&] {
    const host::Workbook active = xlapp.ActiveWorkbook();
    if (active) active.CloseWithoutSaving();
  });
  for (const std::string& name : run.OpenedWorkbookNames())
    Skipping([&] { xlapp.GetWorkbooks().Item(name).CloseWithoutSaving(); });
  if (run.bakMadeByRun)
    Skipping([&] { DeleteIfListed(context, InFolder(run.wbPath, run.bakName)); });
  Skipping([&] {
    const std::string copy = std::move(run.tmpFull);
    run.tmpFull.clear();
    if (copy.empty() || host::SameTextIgnoringCase(copy, run.wbFull)) return;
    // A file another program put in the copy's place is not the run's to delete.
    if (run.tmpWritten && context.services.Files().OrdinaryFileExists(copy))
      RequireAsWritten(context.services.Files(), copy, *run.tmpWritten);
    DeleteIfListed(context, copy);
  });
}

}  // namespace

void SwitchOff(const host::Application& xlapp) {
  xlapp.SetScreenUpdating(false);
  xlapp.SetEnableEvents(false);
  xlapp.SetCalculation(host::xlCalculationManual);
  xlapp.SetDisplayAlerts(false);
}

std::optional<Failure> ExitBlock(RunContext& context, Run& run,
                                 std::optional<Failure> pending) noexcept {
  const host::Application& xlapp = context.xlapp;
  if (!pending) {
    try {
      run.settingsTouched = true;
      WriteFixedSettings(xlapp);
      ActivateActiveWorkbook(xlapp);
    } catch (...) {
      pending = CaughtFailure();
    }
  }
  if (pending) {
    if (run.settingsTouched) WriteFixedSettingsSkipping(xlapp);
    Skipping([&] { ActivateActiveWorkbook(xlapp); });
    Skipping([&] { ReportFailure(context, *pending); });
    if (run.armed) DiscardRunWork(context, run);
  }
  // The run's claim on the folder goes last: until now no other run may start here.
  Skipping([&] { ReleaseTemporaryName(context.services.Files(), run); });
  context.dialog.Unload();
  context.dialog.ReleaseApplication();
  context.dialog.HideOwner();
  return pending;
}

}  // namespace corvane::reduce
