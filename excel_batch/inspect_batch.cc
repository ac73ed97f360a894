#include "excel_batch/inspect_batch.h"

#include <objbase.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "cli/inspect_report.h"
#include "excel_batch/excel_instance.h"
#include "excel_batch/quiet_open.h"
#include "excel_batch/text_file.h"
#include "excel_batch/time_limit.h"
#include "platform/locale.h"
#include "platform/win32/registry_synced_folders.h"
#include "platform/win32/win32_file_system.h"
#include "reduce/inspection.h"
#include "winapi/utf16.h"

namespace corvane::excel_batch {
namespace {

cli::InspectedWorkbook Inspect(ExcelInstance& excel, const platform::Services& services,
                               const std::string& file) {
  cli::InspectedWorkbook workbook;
  workbook.given = file;
  try {
    excel.Prepare();
    if (AlreadyOpen(excel.app(), file)) {
      workbook.open_problem = "a workbook of that name is already open in Excel";
      return workbook;
    }
    const host::Workbook opened = excel.app().OpenQuietly(file, PasswordNobodyHas(), true);
    workbook.inspection = reduce::InspectOpenWorkbook(excel.app(), services, opened, file);
  } catch (const host::AutomationError& error) {
    workbook.open_problem = IsWrongPassword(error) ? kHasPassword : error.Description();
  } catch (...) {
    workbook.open_problem = reduce::CaughtFailure().description;
  }
  return workbook;
}

std::unique_ptr<ExcelInstance> StartExcel(const BatchOptions& options, std::ostream& err) {
  try {
    return ExcelInstance::Start(options.excel_prog_id, BusyPolicy(options.busy_limit));
  } catch (...) {
    err << "corvane: cannot start Excel: " << reduce::CaughtFailure().description << '\n';
    return nullptr;
  }
}

int Inspect(const BatchOptions& options, const std::vector<std::string>& files,
            std::vector<cli::InspectedWorkbook>& workbooks, std::ostream& out, std::ostream& err) {
  std::unique_ptr<ExcelInstance> excel = StartExcel(options, err);
  if (excel == nullptr) return cli::kInspectNotOpened;
  // Only the file system is needed: an inspection shows no message and keeps no setting.
  platform::win32::Win32FileSystem file_system;
  platform::win32::RegistrySyncedFolders synced;  // for workbooks Excel reports by web address
  platform::Services services{&file_system, nullptr, nullptr, nullptr,
                              platform::UserDecimalSeparator()};
  services.synced = &synced;
  TimeLimit time_limit(options.time_limit);
  for (const std::string& file : files) {
    // An Excel ended past the time limit is replaced for the next workbook.
    if (excel == nullptr && (excel = StartExcel(options, err)) == nullptr) break;
    cli::InspectedWorkbook inspected;
    bool timed_out = false;
    {
      const TimeLimit::Watch watch(time_limit, excel->process());
      inspected = Inspect(*excel, services, file);
      timed_out = watch.Expired();
    }
    if (timed_out) {
      excel->process()->End();
      excel->MarkGone();
      excel.reset();
      // What was read before it stopped is not the whole story.
      inspected.inspection.reset();
      inspected.open_problem = "Excel did not finish the workbook within the time limit of " +
                               std::to_string(time_limit.limit().count() / 1000) +
                               " seconds and was ended";
    }
    cli::ReportInspected(workbooks.emplace_back(std::move(inspected)), out, err);
  }
  QuitWithin(time_limit, excel);
  return cli::InspectionStatus(workbooks, files.size());
}

}  // namespace

int RunBatchInspect(const BatchOptions& options, const std::vector<std::string>& files,
                    std::ostream& out, std::ostream& err) {
  const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  BusyMessageFilter filter(BusyPolicy(options.busy_limit));
  IMessageFilter* previous = nullptr;
  if (initialised) CoRegisterMessageFilter(&filter, &previous);
  std::vector<cli::InspectedWorkbook> workbooks;
  int status = Inspect(options, files, workbooks, out, err);  // quits its Excel
  if (initialised) {
    CoRegisterMessageFilter(previous, nullptr);
    CoUninitialize();
  }
  if (options.json) {
    if (!WriteTextFile(*options.json, cli::ToJson(workbooks))) {
      err << "corvane: cannot write " << *options.json << '\n';
      status = cli::kInspectNotOpened;
    }
  }
  return status;
}

}  // namespace corvane::excel_batch
