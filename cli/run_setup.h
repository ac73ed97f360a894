// Setting up a reduction run from the command line: everything that can stop it before
// anything changes.
#pragma once

#include <stdexcept>

#include "cli/options.h"
#include "host/excel.h"
#include "sim/sim.h"

namespace corvane::cli {

// A run that cannot start: the workbook cannot be opened, the transcript cannot be written,
// Excel refuses a setting asked for, or a question would come that nobody can answer. Nothing
// has changed; exit status 2.
class StartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The workbook's file as the host names it: an absolute POSIX path, since the run builds the
// names of its other files from the workbook's folder. Throws StartError for a name the host
// cannot take.
std::string HostFileName(const std::string& workbook);

// Checks that the transcript can be written, without touching the file, so a run that cannot
// start leaves no file behind.
void CheckTranscriptFile(const ReduceOptions& options);

// Opens options.workbook as the options say (as a never saved copy, or hidden) and makes it
// active.
void OpenWorkbook(sim::Excel& excel, const ReduceOptions& options);

// Sets up the substitute Excel's installation as asked: its language and VBA project access.
void ApplyInstallation(sim::Excel& excel, const ReduceOptions& options);

// Sets Excel's calculation and reference style as the user had them before the run.
void ApplyExcelSettings(const host::Application& app, const ReduceOptions& options);

// Whether a run will reach its password question: the run's own checks, without showing
// anything, come to it on the active workbook.
bool WillAskAboutPasswords(const host::Application& app);

}  // namespace corvane::cli
