#include "tests/reliability/fault_sweep.h"

#include <algorithm>
#include <stdexcept>

#include "host/ascii.h"
#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "sim/workbook_file.h"
#include "tests/reliability/workbook_essence.h"
#include "tests/support/call_recorder.h"

namespace corvane::test_support {
namespace {

namespace fs = std::filesystem;

constexpr const char* kErrorReportStart = "Error Number : ";
constexpr const char* kTemporaryCopyName = "xlDummy";

// The messages with which a check refuses a workbook, before anything is changed.
constexpr const char* kRefusals[] = {
    "No Workbook is open",
    "First save the workbook & then retry",
    "The VBA project of this workbook cannot be read, so it cannot be reduced. Allow it in "
    "File > Options > Trust Center > Trust Center Settings > Macro Settings > \"Trust access "
    "to the VBA project object model\", then retry.",
    "To reduce filesize unloked your project first.",
    "This workbook's file name is one the reduction uses for its own files (xlDummy with any "
    "extension, Backup of xlDummy.xlk). Rename the workbook first, then retry.",
    "This workbook's file name has no extension, so Excel would save it under another name. "
    "Save it with its proper extension (such as .xls) first, then retry.",
    "To reduce filesize unprotect workbook first.",
    "Can't proceeds as Picture\\s found in Header\\Footer.\r\n"
    "Select other workbooks not having picture in the header\\footer",
};

std::string DataFile(const std::string& name) {
  return test_support::ReadWholeFile(fs::path(CORVANE_TEST_DATA) / name);
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

std::string BaseName(const std::string& file_name) {
  const std::size_t dot = file_name.rfind('.');
  return dot == std::string::npos ? file_name : file_name.substr(0, dot);
}

// Excel's own backup of the user's workbook, written by a save when the workbook asks for one.
std::string BackupName(const std::string& file_name) {
  return "Backup of " + BaseName(file_name) + ".xlk";
}

int ErrorReports(const SessionAfterOK& outcome) {
  return static_cast<int>(std::count_if(outcome.messages.begin(), outcome.messages.end(),
                                        [](const platform::ScriptedMessageBox::Shown& shown) {
                                          return StartsWith(shown.text, kErrorReportStart);
                                        }));
}

// The question the checks ask when a sheet's page setup cannot be read (a failed read of it is
// one); its No ends the run as a refusal does.
constexpr const char* kPageSetupQuestionStart = "The page setup of ";

bool Refused(const SessionAfterOK& outcome) {
  if (ErrorReports(outcome) > 0) return false;
  if (!outcome.messages.empty() &&
      StartsWith(outcome.messages.back().text, kPageSetupQuestionStart) &&
      outcome.messages.back().answer == platform::Answer::kNo)
    return true;
  for (const platform::ScriptedMessageBox::Shown& shown : outcome.messages)
    for (const char* refusal : kRefusals)
      if (shown.text == refusal) return true;
  return false;
}

bool ReportedSuccess(const SessionAfterOK& outcome, const std::string& file_name) {
  if (ErrorReports(outcome) > 0) return false;
  for (const platform::ScriptedMessageBox::Shown& shown : outcome.messages)
    if (StartsWith(shown.text, file_name + "\nFinished")) return true;
  return false;
}

std::optional<sim::WorkbookModel> ReadModel(const std::string& host_file, std::string& problem) {
  try {
    return sim::ReadWorkbookFile(host_file);
  } catch (const host::AutomationError& error) {
    problem = error.Description();
    return std::nullopt;
  }
}

void CheckFolder(const SweepWorkbook& workbook, const sim::WorkbookModel& original,
                 const SweepRun& run, const std::vector<std::string>& left_behind,
                 std::vector<std::string>& breaches) {
  const std::string own_file = (fs::path(run.book_in_tree) / workbook.file_name).string();
  const std::string backup = (fs::path(run.book_in_tree) / BackupName(workbook.file_name)).string();
  test_support::FolderSnapshot before = run.before;
  test_support::FolderSnapshot after = run.after;
  before.erase(own_file);
  after.erase(own_file);
  for (const std::string& name : left_behind)
    if (!before.contains((fs::path(run.book_in_tree) / name).string()))
      after.erase((fs::path(run.book_in_tree) / name).string());
  if (original.create_backup && !before.contains(backup)) {
    if (auto kept = after.find(backup); kept != after.end()) {
      try {
        const sim::WorkbookModel model = sim::ParseWorkbookJson(kept->second);
        for (const std::string& line : Lost(original, model))
          breaches.push_back("lost from Excel's backup of the workbook: " + line);
      } catch (const sim::WorkbookFormatError& error) {
        breaches.push_back(std::string("Excel's backup of the workbook does not open: ") +
                           error.what());
      }
      after.erase(kept);
    }
  }
  for (const std::string& line : test_support::Differences(before, after))
    breaches.push_back("in the folder tree, " + line);
}

// What a run may leave in wbFull: the workbook as it was, its first save, or the finished
// reduction, and success is reported only for the last.
void CheckWorkbookShape(const SweepWorkbook& workbook, const SweepReference& reference,
                        const SweepRun& run, std::vector<std::string>& breaches) {
  if (!run.file) return;
  const sim::WorkbookModel& file = *run.file;
  const bool as_it_was = file == reference.original;
  const bool first_save = file == reference.first_save;
  const bool reduction = WithoutFormatting(file) == WithoutFormatting(reference.reduced);
  if (!as_it_was && !first_save && !reduction)
    breaches.push_back("wbFull holds neither the workbook as it was nor the finished reduction");
  if (Refused(run.outcome) && !as_it_was) breaches.push_back("a refusal changed wbFull");
  if (ReportedSuccess(run.outcome, workbook.file_name) && !reduction)
    breaches.push_back("the run reported success but wbFull is not the finished reduction");
}

void CheckWorkbooksOpen(const SweepWorkbook& workbook, const SweepRun& run,
                        std::vector<std::string>& breaches) {
  const std::vector<std::string>& open = run.outcome.open_workbooks;
  for (const SweepWorkbook::OtherFile& other : workbook.others)
    if (other.open && std::find(open.begin(), open.end(), other.file_name) == open.end())
      breaches.push_back("the user's other workbook " + other.file_name + " was closed");
  for (const std::string& name : open) {
    const bool users = std::any_of(workbook.others.begin(), workbook.others.end(),
                                   [&](const SweepWorkbook::OtherFile& other) {
                                     return other.open && other.file_name == name;
                                   });
    if (!users && host::SameTextIgnoringCase(BaseName(name), kTemporaryCopyName))
      breaches.push_back("the temporary copy " + name + " is still open");
  }
}

// A host on which no sheet has a header or footer picture.
class NoPictures : public host::Lens {
 public:
  host::Variant Answer(host::LensedObject&, std::string_view member, host::InvokeKind,
                       host::Variant answer) override {
    return host::SameTextIgnoringCase(member, "FileName") ? host::Variant("") : answer;
  }
};

}  // namespace

const std::vector<SweepWorkbook>& SweepWorkbooks() {
  static const std::vector<SweepWorkbook> workbooks = {
      {"Ledger",
       "ledger.xls",
       "Ledger 2024.xls",
       {{"Other.xls", "bystander.xls", true},
        {"Module1.txt", "plain.xls", false},
        {"notes.txt", "plain.xls", false}},
       {}},
      {"Legacy",
       "legacy.xls",
       "Légacy.xls",
       {{"Other.xls", "bystander.xls", true}},
       {platform::Answer::kYes}},
      {"Plain", "plain.xls", "Plain.xls", {{"Other.xls", "bystander.xls", true}}, {}},
      {"Picture", "picture.xls", "Picture.xls", {{"Other.xls", "bystander.xls", true}}, {}},
      // Files of the user's named like the run's own and like what Excel would make of a name
      // without an extension: whatever fails, they stay as they were.
      {"Beside",
       "plain.xls",
       "Report 2024.xls",
       {{"Other.xls", "bystander.xls", true},
        {"Backup of xlDummy.xlk", "notes.txt", false},
        {"Report.xls", "bystander.xls", false}},
       {}},
  };
  return workbooks;
}

std::ostream& operator<<(std::ostream& out, FaultKind kind) {
  return out << (kind == FaultKind::kExcelError ? "Error1004" : "Disconnected");
}

cli::FailureInjection SweptFault(FaultKind kind, int64_t call) {
  if (kind == FaultKind::kDisconnected)
    return {call, host::ErrNumberFromHresult(0x80010108),  // RPC_E_DISCONNECTED
            "The object invoked has disconnected from its clients. (call " + std::to_string(call) +
                ")"};
  return {call, host::kErrApplicationDefined,
          "Application-defined or object-defined error (call " + std::to_string(call) + ")"};
}

test_support::TempFolder BookFolder(const std::string& name) {
  return test_support::TempFolder("corvane-reliability", "outer folder/" + name);
}

SweepRun RunOnce(const SweepWorkbook& workbook, SweepOptions options, const RunSetup& setup) {
  const test_support::TempFolder folder = BookFolder(setup.book_folder);
  for (const SweepWorkbook::OtherFile& other : workbook.others)
    folder.Write(other.file_name, DataFile(other.data_file));
  folder.Write(workbook.file_name, DataFile(workbook.data_file));

  SweepRun run;
  run.book_in_tree = fs::relative(folder.path(), folder.root()).string();
  run.book = folder.path();
  run.before = test_support::Snapshot(folder.root());
  {
    // After the workbook's own answers, No to the question a failed page setup read brings.
    std::vector<platform::Answer> answers = workbook.answers;
    answers.push_back(platform::Answer::kNo);
    AddinSession session({setup.lens, setup.files, std::move(answers)});
    for (const SweepWorkbook::OtherFile& other : workbook.others)
      if (other.open) session.excel().OpenWorkbook(folder.Native(other.file_name).string());
    session.excel().OpenWorkbook(folder.Native(workbook.file_name).string());
    // Settings the user had, unlike the ones the exit block writes.
    session.App().SetCalculation(host::xlCalculationManual);
    session.App().SetReferenceStyle(host::xlR1C1);
    session.OpenDialog();
    run.settings_before = session.ReadSettings();
    if (setup.around_ok.before) setup.around_ok.before(folder.path());
    run.outcome = session.PressOK(options.check1, options.check2, setup.fault);
    if (setup.around_ok.after) setup.around_ok.after(folder.path());
  }
  run.after = test_support::Snapshot(folder.root());
  run.file = ReadModel(folder.Native(workbook.file_name).string(), run.file_problem);
  return run;
}

SweepReference ReferenceRun(const SweepWorkbook& workbook, SweepOptions options) {
  auto recorder = std::make_shared<test_support::CallRecorder>();
  SweepReference reference;
  RunSetup counting;
  counting.lens = recorder;
  counting.around_ok = {[&](const fs::path&) { recorder->Clear(); },
                        [&](const fs::path&) { reference.members = recorder->members(); }};
  SweepRun run = RunOnce(workbook, options, counting);
  if (static_cast<int64_t>(reference.members.size()) != run.outcome.host_calls)
    throw std::runtime_error("the lens saw " + std::to_string(reference.members.size()) +
                             " calls, the substitute Excel counted " +
                             std::to_string(run.outcome.host_calls));
  const auto switch_off =
      std::find(reference.members.begin(), reference.members.end(), std::string("ScreenUpdating"));
  reference.switch_off_call = (switch_off - reference.members.begin()) + 1;
  reference.refused = Refused(run.outcome);
  if (reference.refused) {
    RunSetup blind;
    blind.lens = std::make_shared<NoPictures>();
    run = RunOnce(workbook, options, blind);
  }
  if (!ReportedSuccess(run.outcome, workbook.file_name))
    throw std::runtime_error("the reference run did not complete");
  if (!run.file)
    throw std::runtime_error("the reduced workbook does not open: " + run.file_problem);
  reference.reduced = *run.file;

  reference.original = sim::ParseWorkbookJson(DataFile(workbook.data_file),
                                              sim::LimitsForFileName(workbook.file_name));
  sim::Excel excel;
  const host::Workbook held(excel.NewWorkbook(reference.original));
  reference.first_save = WithoutPasswords(excel.WorkbookContent(held.Name()));
  return reference;
}

std::vector<std::string> SafetyBreaches(const SweepWorkbook& workbook,
                                        const sim::WorkbookModel& original, const SweepRun& run,
                                        const std::vector<std::string>& left_behind) {
  std::vector<std::string> breaches;
  const SessionAfterOK& outcome = run.outcome;
  if (outcome.escaped) breaches.push_back("an exception left the OK handler: " + *outcome.escaped);
  const int reports = ErrorReports(outcome);
  if (reports > 1)
    breaches.push_back(std::to_string(reports) + " \"Error Number : \" messages were shown");
  if (Refused(outcome)) {
    if (!outcome.dialog_loaded) breaches.push_back("the dialog closed after a refusal");
    if (outcome.settings != run.settings_before)
      breaches.push_back("a refusal changed Excel's settings to " + Describe(outcome.settings));
  } else {
    if (outcome.dialog_loaded)
      breaches.push_back("the dialog is still loaded after the exit block");
    const bool untouched_after_a_failure = reports == 1 && outcome.settings == run.settings_before;
    if (outcome.settings != ExitBlockSettings() && !untouched_after_a_failure)
      breaches.push_back("Excel's settings after the exit block are " + Describe(outcome.settings));
  }
  if (!run.file)
    breaches.push_back("wbFull does not open: " + run.file_problem);
  else
    for (const std::string& line : Lost(original, *run.file))
      breaches.push_back("lost from wbFull: " + line);
  CheckFolder(workbook, original, run, left_behind, breaches);
  CheckWorkbooksOpen(workbook, run, breaches);
  return breaches;
}

std::vector<std::string> Breaches(const SweepWorkbook& workbook, const SweepReference& reference,
                                  const SweepRun& run,
                                  const std::optional<cli::FailureInjection>& fault) {
  std::vector<std::string> breaches = SafetyBreaches(workbook, reference.original, run);
  const SessionAfterOK& outcome = run.outcome;
  if (fault && outcome.host_calls < fault->call)
    breaches.push_back("the run made only " + std::to_string(outcome.host_calls) +
                       " host calls, so the fault never fired");
  if (fault && ErrorReports(outcome) == 1) {
    const std::string expected =
        kErrorReportStart + std::to_string(fault->number) + "\r\n" + fault->description;
    for (const platform::ScriptedMessageBox::Shown& shown : outcome.messages)
      if (StartsWith(shown.text, kErrorReportStart) && shown.text != expected)
        breaches.push_back("the failure reported is not the one injected: " + shown.text);
  }
  if (fault && ErrorReports(outcome) == 1) {
    const bool before_switching_off = fault->call < reference.switch_off_call;
    const ExcelSettings& expected =
        before_switching_off ? run.settings_before : ExitBlockSettings();
    if (outcome.settings != expected)
      breaches.push_back(std::string("a failure ") + (before_switching_off ? "before" : "after") +
                         " the switching off left Excel's settings at " +
                         Describe(outcome.settings));
  }
  CheckWorkbookShape(workbook, reference, run, breaches);
  return breaches;
}

}  // namespace corvane::test_support
