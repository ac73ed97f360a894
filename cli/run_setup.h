// Setting up a reduction run from the command line: everything that can stop it before
// anything changes.
#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "host/excel.h"
#include "sim/sim.h"

namespace corvane::cli {

// A run that cannot start: the workbook cannot be opened, the transcript cannot be written,
// or Excel refuses a setting asked for. Nothing has changed; exit status 2.
class StartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The workbook's file as the kernel finds it: absolute, with "..", "." and every symbolic link
// resolved (a workbook that is a link is reduced in place of its target). The run, the checks
// and every message use this one name. Refuses a name the host cannot take: a backslash (the
// host's folder separator) or a character Excel on Windows cannot hold in a file name.
std::string ResolveWorkbook(const std::string& workbook);

// The transcript's file resolved the same way, so the check before the run and the write after
// it are about the same file.
std::string ResolveTranscript(const std::string& transcript);

// Checks that the (resolved) transcript can be written, by the same rule as the write after the
// run (a regular file or a new one, never a FIFO or device) and without touching the file, so a
// run that cannot start leaves no file behind.
void CheckTranscriptFile(const ReduceOptions& options);

// Writes a report the command was asked for (the transcript, inspect's JSON) after the work, by
// the rule of CheckTranscriptFile's check before it. False, with "corvane: cannot write <what>
// <file>: <reason>" on err, when that fails.
bool WriteReportFile(const std::string& file_name, std::string_view content, std::string_view what,
                     std::ostream& err);

// What to tell the user before a run when the (resolved) workbook has other names, hard links:
// the run's saves write a new file under this name, so the other names keep the old content.
std::optional<std::string> HardLinkNote(const std::string& workbook);

// Opens options.workbook (resolved) as the options say (as a never saved copy, or hidden) and
// makes it active.
void OpenWorkbook(sim::Excel& excel, const ReduceOptions& options);

// Sets up the substitute Excel's installation as asked: its language, VBA project access,
// printer and the folders it reports by web addresses.
void ApplyInstallation(sim::Excel& excel, const ReduceOptions& options);

// The pairs of --web-folder or --sync-mount with each folder resolved as a workbook's is
// (absolute, every link resolved), so that the names match the workbook's own.
std::vector<platform::MountPoint> ResolveFolders(const std::vector<platform::MountPoint>& given);

// Makes Excel report the workbooks in each (resolved) folder by its web address.
void ApplyWebFolders(sim::Excel& excel, const std::vector<platform::MountPoint>& web_folders);

// Sets Excel's calculation and reference style as the user had them before the run.
void ApplyExcelSettings(const host::Application& app, const ReduceOptions& options);

}  // namespace corvane::cli
