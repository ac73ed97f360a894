#include "reduce/driver.h"

#include <algorithm>
#include <optional>

#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "reduce/code_modules.h"
#include "reduce/excess_formatting.h"
#include "reduce/exit_block.h"
#include "reduce/final_save.h"
#include "reduce/header_pictures.h"
#include "reduce/kilobytes.h"
#include "reduce/rebuild.h"
#include "reduce/run_files.h"

namespace corvane::reduce {
namespace {

constexpr const char* kNoWorkbookMessage = "No Workbook is open";
constexpr const char* kNeverSavedMessage = "First save the workbook & then retry";
constexpr const char* kWebAddressMessage =
    "This workbook is opened from a web address (OneDrive or SharePoint), not from a folder on "
    "this computer, so it cannot be reduced. Save a copy of it in a folder on this computer, "
    "then retry.";
constexpr const char* kLockedProjectMessage = "To reduce filesize unloked your project first.";
constexpr const char* kRunFileNameMessage =
    "This workbook's file name is one the reduction uses for its own files (xlDummy with any "
    "extension, Backup of xlDummy.xlk). Rename the workbook first, then retry.";
constexpr const char* kNoExtensionMessage =
    "This workbook's file name has no extension, so Excel would save it under another name. "
    "Save it with its proper extension (such as .xls) first, then retry.";
constexpr const char* kReadOnlyMessage =
    "This workbook is read-only (it was opened read-only, or its file cannot be written), so "
    "it cannot be saved in place. Save it under another name, or make the file writable, then "
    "retry.";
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

using Ending = CheckVerdict::Ending;

void Say(const RunContext& context, const std::string& text) {
  context.services.Messages().Show(text, platform::Buttons::kOk);
}

// The run says what the checks say: the size line in the dialog, the question in a message box.
class RunVoice : public CheckListener {
 public:
  explicit RunVoice(const RunContext& context) : context_(context) {}
  void SizeLine(const std::string& caption) override { context_.dialog.ShowSizeLine(caption); }
  bool PasswordsMayGo(const std::string& question) override { return Yes(question); }
  bool GoOnWithoutKnowingPictures(const std::string& question) override { return Yes(question); }

 private:
  bool Yes(const std::string& question) {
    return context_.services.Messages().Show(question, platform::Buttons::kYesNo) ==
           platform::Answer::kYes;
  }

  const RunContext& context_;
};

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

std::string SizeLine(const platform::Services& services, const Run& run) {
  const int64_t bytes = services.Files().Length(run.wbFull);
  return run.wbName + "......FileSize ... " + KilobyteText(bytes, services.decimal_separator) +
         "  Kb";
}

}  // namespace

std::string PageSetupQuestion(const std::vector<std::string>& unreadable) {
  constexpr std::size_t kNamed = 5;
  std::string subject;
  if (unreadable.size() == 1 && unreadable.front().empty()) {
    subject = "The page setup of this workbook's sheets cannot";
  } else if (unreadable.size() == 1) {
    subject = "The page setup of sheet \"" + unreadable.front() + "\" cannot";
  } else {
    subject = "The page setup of sheets ";
    const std::size_t named = std::min(unreadable.size(), kNamed);
    for (std::size_t i = 0; i < named; ++i) {
      if (i > 0) subject += i + 1 == named && named == unreadable.size() ? " and " : ", ";
      subject += "\"" + unreadable[i] + "\"";
    }
    if (named < unreadable.size())
      subject += " and " + std::to_string(unreadable.size() - named) + " more";
    subject += " cannot";
  }
  return subject +
         " be read (Excel may have no printer to ask), so it is not known whether a header or "
         "footer there holds a picture, which the reduction would lose. Do you want to "
         "continue without knowing?";
}

// The checks: everything up to the first change to Excel or the workbook.
CheckVerdict CheckWorkbook(const host::Application& xlapp, const platform::Services& services,
                           Run& run, CheckListener& listener, Opening opening) {
  CheckVerdict verdict;
  const auto refuse = [&verdict](const std::string& text) {
    verdict.ending = Ending::kRefused;
    verdict.refusal = text;
    return verdict;
  };
  if (!AnyWindowVisible(xlapp)) return refuse(kNoWorkbookMessage);

  const host::Workbook active = xlapp.ActiveWorkbook();
  run.wbName = active.Name();
  run.wbFull = active.FullName();
  run.wbPath = active.Path();
  if (run.wbPath.empty()) return refuse(kNeverSavedMessage);
  // A workbook in a OneDrive or SharePoint folder: every file of the run is the local one.
  if (platform::IsWebAddress(run.wbPath)) {
    const std::optional<std::string> local =
        platform::LocalFolderOf(run.wbPath, run.wbName, services.MountPoints(), services.Files());
    if (!local) return refuse(kWebAddressMessage);
    run.webPath = std::move(run.wbPath);
    run.wbPath = *local;
    run.wbFull = InFolder(run.wbPath, run.wbName);
  }

  listener.SizeLine(SizeLine(services, run));
  // The run saves over, and deletes, files of these names in the workbook's folder; and Excel
  // would save a workbook without an extension under another name, over whatever bears it.
  if (IsRunFileName(run, run.wbName)) return refuse(kRunFileNameMessage);
  if (!HasOwnExtension(run.wbName)) return refuse(kNoExtensionMessage);
  // The temporary save would write over whatever bears the copy's name.
  if (std::optional<std::string> taken = TemporaryNameTaken(services.Files(), run))
    return refuse(*taken);

  run.wb = xlapp.ActiveWorkbook();
  // Both saves of the run write over wbFull: Excel would refuse the first one.
  if ((opening == Opening::kByTheUser && run.wb.ReadOnly()) ||
      services.Files().IsReadOnly(run.wbFull))
    return refuse(kReadOnlyMessage);
  const std::optional<int32_t> protection = ProjectProtection(run.wb);
  if (!protection) {
    verdict.project = CheckVerdict::Project::kUnreadable;
    return refuse(kUntrustedProjectMessage);
  }
  verdict.project = CheckVerdict::Project::kReadable;
  if (*protection == host::vbext_pp_locked) {
    verdict.project = CheckVerdict::Project::kLocked;
    return refuse(kLockedProjectMessage);
  }
  if (run.wb.ProtectStructure()) return refuse(kProtectedStructureMessage);
  // The first save drops the password to write as well as the one to open.
  if ((run.wb.HasPassword() || run.wb.WriteReserved()) &&
      !listener.PasswordsMayGo(kPasswordQuestion)) {
    verdict.ending = Ending::kDeclined;
    return verdict;
  }
  const PictureTest pictures = picfound(xlapp);
  if (pictures.found) return refuse(kPictureMessage);
  verdict.unreadablePageSetups = pictures.unreadable;
  if (!pictures.unreadable.empty() &&
      !listener.GoOnWithoutKnowingPictures(PageSetupQuestion(pictures.unreadable)))
    verdict.ending = Ending::kDeclinedAsIs;
  return verdict;
}

RunOutcome Reducefilesize(RunContext& context) noexcept {
  Run run;
  std::optional<Failure> failure;
  Outcome ending = Outcome::kCompleted;
  try {
    RunVoice voice(context);
    const CheckVerdict verdict = CheckWorkbook(context.xlapp, context.services, run, voice);
    switch (verdict.ending) {
      case Ending::kRefused:
        Say(context, verdict.refusal);
        return {Outcome::kRefused, {}};
      case Ending::kDeclined:
        ending = Outcome::kDeclined;
        break;
      case Ending::kDeclinedAsIs:
        return {Outcome::kDeclined, {}};
      case Ending::kProceed:
        // One run at a time in a folder: another one may have claimed the name since the check.
        if (!ClaimTemporaryName(context.services.Files(), run)) {
          Say(context, TemporaryNameTakenMessage(run));
          return {Outcome::kRefused, {}};
        }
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
