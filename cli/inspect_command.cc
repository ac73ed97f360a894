#include "cli/inspect_command.h"

#include <ostream>

#include "cli/inspect_report.h"
#include "cli/run_setup.h"
#include "cli/transcript.h"
#include "host/automation_error.h"
#include "platform/locale.h"
#include "platform/posix/posix_file_system.h"
#include "sim/sim.h"

namespace corvane::cli {
namespace {

// The JSON file is resolved and checked as a run's transcript is: writable, not a folder, not a
// workbook. Returns its resolved name, which the write after the inspection uses.
std::optional<std::string> CheckJsonFile(const InspectOptions& options) {
  if (!options.json) return std::nullopt;
  ReduceOptions probe;
  try {
    probe.transcript = ResolveTranscript(*options.json);
    for (const std::string& workbook : options.workbooks) {
      probe.workbook = workbook;
      CheckTranscriptFile(probe);
    }
  } catch (const StartError& problem) {
    std::string text = problem.what();
    constexpr std::string_view kTranscript = "the transcript";
    if (const std::size_t at = text.find(kTranscript); at != std::string::npos)
      text.replace(at, kTranscript.size(), "the JSON file");
    throw StartError(text);
  }
  return probe.transcript;
}

InspectedWorkbook Inspect(const host::Application& app, const platform::Services& services,
                          const std::string& given) {
  InspectedWorkbook workbook;
  workbook.given = given;
  try {
    workbook.inspection = reduce::InspectWorkbookFile(app, services, ResolveWorkbook(given));
  } catch (const StartError& problem) {
    const std::string start = "cannot open " + given + ": ";
    workbook.open_problem = problem.what();
    if (workbook.open_problem.starts_with(start)) workbook.open_problem.erase(0, start.size());
  } catch (const host::AutomationError& failure) {
    workbook.open_problem = failure.Description();
  }
  return workbook;
}

}  // namespace

int RunInspectCommand(const InspectOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> json_file = CheckJsonFile(options);

  sim::Excel excel;
  if (options.excel_language) excel.SetLanguage(*options.excel_language);
  if (options.vba_access_trusted) excel.SetVbaProjectAccessTrusted(*options.vba_access_trusted);
  if (options.printer_installed) excel.SetPrinterInstalled(*options.printer_installed);
  // A web folder or mount point that cannot be used is a StartError: bad usage, nothing read.
  ApplyWebFolders(excel, options.web_folders);
  platform::ListedSyncedFolders synced(ResolveFolders(options.sync_mounts));
  const host::Application app(excel.Application());

  // Only the file system is needed: an inspection shows no message and keeps no setting.
  platform::PosixFileSystem files;
  platform::Services services{&files, nullptr, nullptr, nullptr,
                              options.decimal_separator.value_or(platform::UserDecimalSeparator())};
  services.synced = &synced;

  std::vector<InspectedWorkbook> workbooks;
  for (const std::string& given : options.workbooks)
    ReportInspected(workbooks.emplace_back(Inspect(app, services, given)), out, err);
  const int status = InspectionStatus(workbooks, options.workbooks.size());
  if (json_file && !WriteReportFile(*json_file, ToJson(workbooks), "the JSON file", err)) {
    err << "corvane: the inspection's exit status is " << status
        << ", but its JSON file was not written\n";
    return kTranscriptNotWritten;
  }
  return status;
}

}  // namespace corvane::cli
