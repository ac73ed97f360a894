#include "reduce/driver.h"

#include <optional>

#include "reduce/code_modules.h"
#include "reduce/excess_formatting.h"
#include "reduce/final_save.h"
#include "reduce/kilobytes.h"
#include "reduce/picture_test.h"
#include "reduce/rebuild.h"
#include "reduce/state_guard.h"

namespace corvane::reduce {
namespace {

constexpr const char* kNoWorkbookMessage = "No Workbook is open";
constexpr const char* kNeverSavedMessage = "First save the workbook & then retry";
constexpr const char* kLockedProjectMessage = "To reduce filesize unloked your project first.";
constexpr const char* kProtectedStructureMessage = "To reduce filesize unprotect workbook first.";
constexpr const char* kPasswordQuestion =
    "This workbook has password for open\\write. If you continue then your password will be "
    "lost. Do you want Continue to reduce file size?";
constexpr const char* kPictureMessage =
    "Can't proceeds as Picture\\s found in Header\\Footer.\r\n"
    "Select other workbooks not having picture in the header\\footer";

enum class Verdict { kProceed, kRefused, kDeclined };

void Say(const RunContext& context, const std::string& text) {
  Messages(context).Show(text, platform::Buttons::kOk);
}

Verdict Refuse(const RunContext& context, const std::string& text) {
  Say(context, text);
  return Verdict::kRefused;
}

bool AnyWindowVisible(const host::Application& xlapp) {
  for (const host::Window& window : xlapp.GetWindows().All())
    if (window.Visible()) return true;
  return false;
}

std::string SizeLine(const RunContext& context, const Run& run) {
  const int64_t bytes = Files(context).Length(run.wbFull);
  return run.wbName + "......FileSize ... " +
         KilobyteText(bytes, context.services.decimal_separator) + "  Kb";
}

// Steps 1 to 10: everything up to the first change to Excel or the workbook.
Verdict Check(RunContext& context, Run& run) {
  const host::Application& xlapp = context.xlapp;
  if (!AnyWindowVisible(xlapp)) return Refuse(context, kNoWorkbookMessage);

  const host::Workbook active = xlapp.ActiveWorkbook();
  run.wbName = active.Name();
  run.wbFull = active.FullName();
  run.wbPath = active.Path();
  if (run.wbPath.empty()) return Refuse(context, kNeverSavedMessage);

  context.dialog.ShowSizeLine(SizeLine(context, run));

  run.wb = xlapp.ActiveWorkbook();
  if (run.wb.GetVBProject().Protection() == host::vbext_pp_locked)
    return Refuse(context, kLockedProjectMessage);
  if (run.wb.ProtectStructure()) return Refuse(context, kProtectedStructureMessage);
  if (run.wb.HasPassword() &&
      Messages(context).Show(kPasswordQuestion, platform::Buttons::kYesNo) !=
          platform::Answer::kYes)
    return Verdict::kDeclined;
  if (picfound(xlapp)) return Refuse(context, kPictureMessage);
  return Verdict::kProceed;
}

}  // namespace

RunOutcome Reducefilesize(RunContext& context) noexcept {
  Run run;
  std::optional<Failure> failure;
  Outcome ending = Outcome::kCompleted;
  try {
    switch (Check(context, run)) {
      case Verdict::kRefused:
        return {Outcome::kRefused, {}};
      case Verdict::kDeclined:
        ending = Outcome::kDeclined;
        break;
      case Verdict::kProceed:
        SwitchOff(context.xlapp);
        RebuildWorkbook(context, run);
        if (context.dialog.Check1() == 1) RemoveExcessFormatting(context, run);
        if (context.dialog.Check2() == 1) CleanCodeModules(context, run);
        SaveAndReport(context, run);
        break;
    }
  } catch (...) {
    failure = CaughtFailure();
  }
  std::optional<Failure> reported = ExitBlock(context, run, std::move(failure));
  if (reported) return {Outcome::kFailed, std::move(*reported)};
  return {ending, {}};
}

}  // namespace corvane::reduce
