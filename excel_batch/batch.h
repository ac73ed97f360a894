// corvane.exe reduce: every workbook the paths name, through Excel instances of its own.
#pragma once

#include <iosfwd>
#include <vector>

#include "excel_batch/batch_options.h"
#include "excel_batch/workbook_run.h"

namespace corvane::excel_batch {

// Works on the workbooks with options.jobs threads (at most one workbook of a folder at a
// time: the runs of one folder would share their files' names), each a single-threaded apartment
// with its own Excel (started when its first workbook comes, started again after one died),
// printing one line on out as each workbook finishes and a summary at the end, progress on err,
// then writes the report and the transcripts in the order of the workbooks. After an interruption
// the runs in progress end (failed as interrupted), no further workbook is taken (the report
// and the summary leave them out as not started) and every Excel is told to quit. Returns the
// exit status: 0 all completed, 3 some refused or declined and none failed, 1 any failed, 2
// when the report or transcript could not be written.
int RunBatch(const BatchOptions& options, const std::vector<std::string>& files,
             BatchInterruption& interruption, std::ostream& out, std::ostream& err);

// The line printed for a finished workbook, and its JSON object for --report.
std::string ResultLine(const WorkbookResult& result);
std::string ReportJson(const WorkbookResult& result);

}  // namespace corvane::excel_batch
