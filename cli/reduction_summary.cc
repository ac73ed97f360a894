#include "cli/reduction_summary.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/progress_line.h"
#include "reduce/kilobytes.h"

namespace corvane::cli {
namespace {

using nlohmann::ordered_json;

std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string Leaf(const std::string& file) {
  return file.substr(file.find_last_of('/') + 1);
}

std::optional<int32_t> Kilobytes(const std::optional<int64_t>& bytes) {
  if (!bytes) return std::nullopt;
  try {
    return reduce::WholeKilobytes(*bytes);
  } catch (...) {
    return std::nullopt;
  }
}

template <typename T>
ordered_json OrNull(const std::optional<T>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

ordered_json Figures(const WorkbookSummary& summary) {
  ordered_json removed = nullptr;
  if (summary.removed)
    removed = {{"rowsCleared", summary.removed->rows_cleared},
               {"worksheetsCleared", summary.removed->worksheets_cleared},
               {"refNamesDropped", summary.removed->ref_names_dropped},
               {"namesKept", summary.removed->names_kept},
               {"compiledBytesDropped", summary.removed->compiled_bytes_dropped}};
  return {{"bytesBefore", OrNull(summary.bytes_before)},
          {"bytesAfter", OrNull(summary.bytes_after)},
          {"removed", removed},
          {"check", VerdictName(summary.verdict)},
          {"differences", summary.differences},
          {"keptOriginal", OrNull(summary.kept_original)}};
}

}  // namespace

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kPassed:
      return "passed";
    case Verdict::kRestored:
      return "failed, original restored";
    case Verdict::kUnchanged:
      return "not needed, the file is unchanged";
    case Verdict::kNotRead:
      return "not made, the original could not be read";
    case Verdict::kOff:
      break;
  }
  return "off";
}

std::string HumanSize(int64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  const char* units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  return OneDecimal(value) + " " + units[unit];
}

std::string SummaryLine(const WorkbookSummary& summary) {
  std::string line = Leaf(summary.workbook) + ": ";
  if (summary.bytes_before && summary.bytes_after) {
    line += HumanSize(*summary.bytes_before) + " -> " + HumanSize(*summary.bytes_after);
    if (*summary.bytes_before > 0) {
      const double change = 100.0 *
                            static_cast<double>(*summary.bytes_before - *summary.bytes_after) /
                            static_cast<double>(*summary.bytes_before);
      line += change >= 0 ? " (" + OneDecimal(change) + "% smaller)"
                          : " (" + OneDecimal(-change) + "% larger)";
    }
  } else {
    line += "size unknown";
  }
  line += "; " + std::string(OutcomeName(summary.outcome));
  if (summary.removed) {
    const Removed& removed = *summary.removed;
    line += "; formatted rows cleared " + WithThousands(removed.rows_cleared) + " on " +
            WithThousands(removed.worksheets_cleared) +
            (removed.worksheets_cleared == 1 ? " worksheet" : " worksheets") +
            "; #REF! names dropped " + WithThousands(removed.ref_names_dropped) + "; names kept " +
            WithThousands(removed.names_kept) + "; compiled VBA dropped " +
            HumanSize(removed.compiled_bytes_dropped);
  }
  line += "; check " + std::string(VerdictName(summary.verdict));
  return line;
}

std::string ReportLine(const WorkbookSummary& summary) {
  ordered_json object = {{"workbook", summary.workbook},
                         {"outcome", OutcomeName(summary.outcome)},
                         {"sizeBeforeKb", OrNull(Kilobytes(summary.bytes_before))},
                         {"sizeAfterKb", OrNull(Kilobytes(summary.bytes_after))},
                         {"message", summary.message},
                         {"errorNumber", summary.error_number},
                         {"errorDescription", summary.error_description},
                         {"excelLost", false},
                         {"hostCalls", summary.host_calls}};
  object.update(Figures(summary));
  return object.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

std::string SummaryJson(const WorkbookSummary& summary) {
  return Figures(summary).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace corvane::cli
