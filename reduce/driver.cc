#include "reduce/driver.h"

#include <optional>

#include "host/automation_error.h"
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
constexpr const char* kRunFileNameMessage =
    "This workbook's file name is one the reduction uses for its own files (xlDummy with any "
    "extension, Backup of xlDummy.xlk). Rename the workbook first, then retry.";
constexpr const char* kNoExtensionMessage =
    "This workbook's file name has no extension, so Excel would save it under another name. "
    "Save it with its proper extension (such as .xls) first, then retry.";
constexpr const char* kUntrustedProjectMessage =
    "The VBA project of this workbook cannot be read, so it cannot be reduced. Allow it in "
    "File > Options > Trust Center > Trust Center Settings > Macro Settings > \"Trust access "
    "to the VBA project object model\", then retry.";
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

// The Protection of the workbook's VBA project; nothing when Excel refuses the project itself
// with 1004, as it refuses every read while the Trust Center does not trust access to the VBA
// project object model (its default). The refusal is known by the call, since its text is in
// Excel's own language.
std::optional<int32_t> ProjectProtection(const host::Workbook& wb) {
  host::VBProject project;
  try {
    project = wb.GetVBProject();
  } catch (const host::AutomationError& error) {
    if (error.Number() == host::kErrApplicationDefined) return std::nullopt;
    throw;
  }
  return project.Protection();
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
  // The run saves over, and deletes, files of these names in the workbook's folder; and Excel
  // would save a workbook without an extension under another name, over whatever bears it.
  if (IsRunFileName(run, run.wbName)) return Refuse(context, kRunFileNameMessage);
  if (!HasOwnExtension(run.wbName)) return Refuse(context, kNoExtensionMessage);

  run.wb = xlapp.ActiveWorkbook();
  const std::optional<int32_t> protection = ProjectProtection(run.wb);
  if (!protection) return Refuse(context, kUntrustedProjectMessage);
  if (*protection == host::vbext_pp_locked) return Refuse(context, kLockedProjectMessage);
  if (run.wb.ProtectStructure()) return Refuse(context, kProtectedStructureMessage);
  // The first save drops the password to write as well as the one to open.
  if ((run.wb.HasPassword() || run.wb.WriteReserved()) &&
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
        run.settingsTouched = true;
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
