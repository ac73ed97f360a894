// What corvane inspect says about each workbook: the summary line and the JSON object.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "reduce/inspection.h"

namespace corvane::cli {

// One workbook as the command was given it: its inspection, or why it could not be opened.
struct InspectedWorkbook {
  std::string given;  // the name on the command line
  std::optional<reduce::Inspection> inspection;
  std::string open_problem;  // when there is no inspection
};

// Whether the run would refuse the workbook (its checks end in a refusal).
bool WouldBeRefused(const InspectedWorkbook& workbook);

// One line, ending in a line feed: the file, its size, what the checks would say, the rows to
// clear, the names referring to #REF! and the code components.
std::string SummaryLine(const InspectedWorkbook& workbook);

// Writes the workbook's summary line on out (flushed) and, when it could not be opened, why on
// err.
void ReportInspected(const InspectedWorkbook& workbook, std::ostream& out, std::ostream& err);

// The exit statuses of an inspection: 0 every workbook inspected in full and the run would
// refuse none.
inline constexpr int kInspectIncomplete = 1;      // a read failed, so a report is incomplete
inline constexpr int kInspectNotOpened = 2;       // a workbook could not be opened
inline constexpr int kInspectWouldBeRefused = 3;  // the run would refuse a workbook

// The exit status of an inspection asked for `asked` workbooks, of which `workbooks` were
// reached (corvane.exe reaches no more once no Excel can be started): those not reached count
// as not opened. Where several apply, kInspectNotOpened goes before kInspectIncomplete and that
// before kInspectWouldBeRefused.
int InspectionStatus(const std::vector<InspectedWorkbook>& workbooks, std::size_t asked);

// A JSON array with one object per workbook, in the key order of the README, ending in a line
// feed.
std::string ToJson(const std::vector<InspectedWorkbook>& workbooks);

}  // namespace corvane::cli
