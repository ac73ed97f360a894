// What a run did to one workbook, in one line and as JSON: the sizes, what was removed, and
// the check's verdict.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/reduction_check.h"
#include "cli/transcript.h"

namespace corvane::cli {

enum class Verdict {
  kPassed,     // the reduced file holds what the original held
  kRestored,   // it did not: the original is back
  kUnchanged,  // the file is byte for byte the original: nothing to check
  kOff,        // --no-check
  kNotRead,    // the original could not be read for the check (the run went ahead unchecked)
};
const char* VerdictName(Verdict verdict);

struct WorkbookSummary {
  std::string workbook;  // the full file name
  Outcome outcome = Outcome::kFailed;
  std::optional<int64_t> bytes_before;
  std::optional<int64_t> bytes_after;
  std::optional<Removed> removed;  // when both files were read
  Verdict verdict = Verdict::kOff;
  std::vector<std::string> differences;
  std::string message;  // the run's last message, on one line
  int32_t error_number = 0;
  std::string error_description;
  int64_t host_calls = 0;
  std::optional<std::string> kept_original;  // "NAME (before Corvane).EXT" when left
};

// "Bloated.xlsm: 155.8 KB -> 9.1 KB (94.2% smaller); formatted rows cleared 8,877 on 2
// worksheets; #REF! names dropped 40; names kept 2; compiled VBA dropped 12.3 KB; check passed"
std::string SummaryLine(const WorkbookSummary& summary);
// The --report object (one line), with corvane.exe's keys first.
std::string ReportLine(const WorkbookSummary& summary);
// The summary's figures as a JSON object text, for the transcript.
std::string SummaryJson(const WorkbookSummary& summary);

// 1536 as "1.5 KB"; bytes below 1 KB as "512 bytes".
std::string HumanSize(int64_t bytes);

}  // namespace corvane::cli
