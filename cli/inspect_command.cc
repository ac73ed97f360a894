#include "cli/inspect_command.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>

#include "cli/inspect_report.h"
#include "cli/run_setup.h"
#include "host/automation_error.h"
#include "platform/locale.h"
#include "platform/posix/posix_file_system.h"
#include "sim/sim.h"

namespace corvane::cli {
namespace {

constexpr int kBadUsage = 2;

// The JSON file is checked as a run's transcript is: writable, not a folder, not a workbook.
void CheckJsonFile(const InspectOptions& options) {
  if (!options.json) return;
  ReduceOptions probe;
  probe.transcript = options.json;
  try {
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
}

bool WriteJson(const std::string& file_name, const std::vector<InspectedWorkbook>& workbooks,
               std::ostream& err) {
  std::ofstream file(file_name, std::ios::trunc);
  file << ToJson(workbooks);
  file.close();
  if (file) return true;
  err << "corvane: cannot write " << file_name << ": " << std::strerror(errno) << '\n';
  return false;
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
  CheckJsonFile(options);

  sim::Excel excel;
  if (options.excel_language) excel.SetLanguage(*options.excel_language);
  if (options.vba_access_trusted) excel.SetVbaProjectAccessTrusted(*options.vba_access_trusted);
  if (options.printer_installed) excel.SetPrinterInstalled(*options.printer_installed);
  platform::ListedSyncedFolders synced;
  try {
    ApplyWebFolders(excel, options.web_folders);
    synced = platform::ListedSyncedFolders(ResolveFolders(options.sync_mounts));
  } catch (const StartError& problem) {
    err << "corvane: " << problem.what() << '\n';
    return kBadUsage;
  }
  const host::Application app(excel.Application());

  // Only the file system is needed: an inspection shows no message and keeps no setting.
  platform::PosixFileSystem files;
  platform::Services services{&files, nullptr, nullptr, nullptr,
                              options.decimal_separator.value_or(platform::UserDecimalSeparator())};
  services.synced = &synced;

  std::vector<InspectedWorkbook> workbooks;
  for (const std::string& given : options.workbooks)
    ReportInspected(workbooks.emplace_back(Inspect(app, services, given)), out, err);
  if (options.json && !WriteJson(*options.json, workbooks, err)) return kBadUsage;
  return InspectionStatus(workbooks);
}

}  // namespace corvane::cli
