// corvane reduce with several workbooks or folders: each workbook reduced and checked by a run
// of its own, as corvane.exe reduce does it through Excel.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/reduce_command.h"

namespace corvane::cli {

// Whether the options ask for a batch: more than one PATH, or a folder.
bool IsBatch(const ReduceOptions& options);

// The workbooks the PATHs name: each file named, and each folder's files that Excel opens as
// workbooks (.xls, .xlsx, .xlsm, .xlsb, .xlt, .xltx, .xltm; not its lock files "~$..."), with
// the subfolders' when recurse, by name; each file once. Throws UsageError for a PATH that is
// neither a file nor a folder.
std::vector<std::string> BatchWorkbooks(const std::vector<std::string>& paths, bool recurse);

// Reduces every workbook, options.jobs at a time but never two of one folder at once, each in
// a corvane run of its own (checked as a single run is), printing one summary line per workbook
// as it finishes and a closing summary, progress on err (in place on a terminal), and writes
// --report (JSON lines, corvane.exe's keys first, in the order of the workbooks). A workbook
// the substitute Excel will not open is reported refused and left as it is. Exit status as
// corvane.exe's: 0 all completed, 3 some refused or declined and none failed, 1 any failed, 2
// the report not written, 128 + the signal when interrupted (no further workbook is started).
int RunBatchCommand(const ReduceOptions& options, Terminal terminal);

}  // namespace corvane::cli
