#include "cli/inspect_report.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>

#include "host/excel_constants.h"

namespace corvane::cli {
namespace {

using ordered_json = nlohmann::ordered_json;
using reduce::CheckVerdict;
using reduce::Failure;
using reduce::Inspection;
using reduce::WorksheetMeasure;
using Action = WorksheetMeasure::Action;

const char* VisibilityName(int32_t visibility) {
  switch (visibility) {
    case host::xlSheetVisible:
      return "visible";
    case host::xlSheetHidden:
      return "hidden";
    case host::xlSheetVeryHidden:
      return "veryHidden";
    default:
      return "unknown";
  }
}

const char* LeftAloneName(Action action) {
  switch (action) {
    case Action::kClear:
      return nullptr;
    case Action::kNothingBelowData:
      return "nothingBelowData";
    case Action::kNoData:
      return "noData";
    case Action::kFiveRowsOrFewer:
      return "fiveRowsOrFewer";
    case Action::kMeasurementFailed:
      break;
  }
  return "measurementFailed";
}

const char* ProjectName(CheckVerdict::Project project) {
  switch (project) {
    case CheckVerdict::Project::kReadable:
      return "readable";
    case CheckVerdict::Project::kLocked:
      return "locked";
    case CheckVerdict::Project::kUnreadable:
      return "unreadable";
    case CheckVerdict::Project::kNotReached:
      break;
  }
  return "notReached";
}

const char* ChecksOutcome(const reduce::ChecksReport& checks) {
  if (checks.failure) return "failed";
  return checks.ending == CheckVerdict::Ending::kRefused ? "refused" : "proceeds";
}

std::string FailureText(const Failure& failure) {
  return "Error Number : " + std::to_string(failure.number) + " " + failure.description;
}

// A message on one line: its line breaks as spaces.
std::string OneLine(std::string text) {
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  return line;
}

template <typename T>
ordered_json OrNull(const std::optional<T>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

ordered_json FailureJson(const std::optional<Failure>& failure) {
  if (!failure) return nullptr;
  return {{"number", failure->number}, {"description", failure->description}};
}

ordered_json MeasureJson(const WorksheetMeasure& measure) {
  const bool measured = measure.Examined();
  ordered_json json;
  json["usedRangeRows"] = OrNull(measure.usedRangeRows);
  json["dataEndRow"] = measured ? ordered_json(measure.dataEndRow) : nullptr;
  json["lastCellRow"] = measured ? ordered_json(measure.lastCellRow) : nullptr;
  json["clearFromRow"] =
      measure.action == Action::kClear ? ordered_json(measure.dataEndRow) : nullptr;
  json["rowsToClear"] = measure.RowsCleared();
  const char* left_alone = LeftAloneName(measure.action);
  json["leftAlone"] = left_alone ? ordered_json(left_alone) : nullptr;
  json["failure"] = FailureJson(measure.failure);
  return json;
}

ordered_json ChecksJson(const reduce::ChecksReport& checks) {
  ordered_json json;
  json["outcome"] = ChecksOutcome(checks);
  json["sizeLine"] = OrNull(checks.sizeLine);
  json["passwordQuestion"] = OrNull(checks.passwordQuestion);
  json["pageSetupQuestion"] = OrNull(checks.pageSetupQuestion);
  json["unreadablePageSetups"] = checks.unreadablePageSetups;
  json["refusal"] = checks.ending == CheckVerdict::Ending::kRefused && !checks.failure
                        ? ordered_json(checks.refusal)
                        : nullptr;
  json["vbaProject"] = ProjectName(checks.project);
  json["failure"] = FailureJson(checks.failure);
  return json;
}

ordered_json InspectionJson(const Inspection& inspection) {
  ordered_json json;
  json["file"] = inspection.file;
  json["opened"] = true;
  json["complete"] = inspection.Complete();
  json["bytes"] = OrNull(inspection.bytes);
  json["checks"] = ChecksJson(inspection.checks);

  ordered_json sheets = ordered_json::array();
  for (const reduce::SheetReport& sheet : inspection.sheets.value)
    sheets.push_back({{"name", sheet.name},
                      {"kind", sheet.kind},
                      {"visibility", VisibilityName(sheet.visibility)},
                      {"formatting", sheet.measure ? MeasureJson(*sheet.measure) : nullptr}});
  json["sheets"] = std::move(sheets);
  json["sheetsFailure"] = FailureJson(inspection.sheets.failure);

  const reduce::NamesReport& names = inspection.names.value;
  json["names"] = {{"count", names.count},
                   {"kept", names.Kept()},
                   {"dropped", names.Dropped()},
                   {"refErrors", names.refErrors},
                   {"firstRefErrors", names.firstRefErrors},
                   {"failure", FailureJson(inspection.names.failure)}};

  if (inspection.components.read) {
    const reduce::ComponentsReport& components = inspection.components.value;
    json["components"] = {{"standard", components.standard},
                          {"class", components.classes},
                          {"form", components.forms},
                          {"document", components.documents},
                          {"other", components.others},
                          {"needsScratchFolder", components.NeedsScratchFolder()},
                          {"scratchFolderFor", components.scratchFolderComponents},
                          {"failure", FailureJson(inspection.components.failure)}};
  } else {
    json["components"] = nullptr;  // the checks did not find the VBA project readable
  }
  json["closeFailure"] = FailureJson(inspection.closeFailure);
  return json;
}

std::string ChecksPhrase(const reduce::ChecksReport& checks) {
  if (checks.failure) return "the checks fail: " + FailureText(*checks.failure);
  std::string phrase = "the run would ";
  if (checks.passwordQuestion) phrase += "ask before dropping the passwords, then ";
  // Whether a header or footer picture is there cannot be told: the run asks.
  if (checks.pageSetupQuestion)
    phrase +=
        "ask whether to go on, as it cannot tell whether a header or footer holds a "
        "picture (the page setup of " +
        std::to_string(checks.unreadablePageSetups.size()) +
        (checks.unreadablePageSetups.size() == 1 ? " sheet" : " sheets") +
        " cannot be read), then ";
  if (checks.ending == CheckVerdict::Ending::kRefused)
    return phrase + "refuse: \"" + OneLine(checks.refusal) + "\"";
  return phrase + "go ahead";
}

std::string SheetsPhrase(const Inspection& inspection) {
  int32_t rows = 0;
  int worksheets = 0;
  int cleared = 0;
  int unmeasured = 0;
  for (const reduce::SheetReport& sheet : inspection.sheets.value) {
    if (!sheet.measure) continue;
    ++worksheets;
    rows += sheet.measure->RowsCleared();
    if (sheet.measure->action == Action::kClear) ++cleared;
    if (sheet.measure->action == Action::kMeasurementFailed) ++unmeasured;
  }
  std::string phrase = "sheets " + std::to_string(inspection.sheets.value.size()) +
                       ", worksheets " + std::to_string(worksheets) + ", rows to clear " +
                       std::to_string(rows) + " on " + std::to_string(cleared);
  if (unmeasured > 0) phrase += ", not measured " + std::to_string(unmeasured);
  return phrase;
}

std::string NamesPhrase(const reduce::NamesReport& names) {
  std::string phrase = "names " + std::to_string(names.count) + ": kept " +
                       std::to_string(names.Kept()) + ", dropped " +
                       std::to_string(names.Dropped()) + " with #REF!";
  if (names.firstRefErrors.empty()) return phrase;
  phrase += " (";
  for (std::size_t i = 0; i < names.firstRefErrors.size(); ++i)
    phrase += (i == 0 ? "" : ", ") + names.firstRefErrors[i];
  if (names.refErrors > static_cast<int32_t>(names.firstRefErrors.size())) phrase += ", ...";
  return phrase + ")";
}

std::string CodePhrase(const Inspection& inspection) {
  if (!inspection.components.read) {
    switch (inspection.checks.project) {
      case CheckVerdict::Project::kLocked:
        return "code: not read, the VBA project is locked";
      case CheckVerdict::Project::kUnreadable:
        return "code: not read, the VBA project cannot be read";
      default:
        return "code: not read, the checks stop before the VBA project";
    }
  }
  const reduce::ComponentsReport& c = inspection.components.value;
  std::string phrase = "code: standard " + std::to_string(c.standard) + ", class " +
                       std::to_string(c.classes) + ", form " + std::to_string(c.forms) +
                       ", document " + std::to_string(c.documents);
  if (c.others > 0) phrase += ", other " + std::to_string(c.others);
  if (c.NeedsScratchFolder()) {
    phrase += ", a scratch folder for";
    for (std::size_t i = 0; i < c.scratchFolderComponents.size(); ++i)
      phrase += (i == 0 ? " " : ", ") + c.scratchFolderComponents[i];
  }
  return phrase;
}

// The first failure of the parts after the checks, which say their own.
std::optional<std::string> PartFailure(const Inspection& inspection) {
  const std::pair<const char*, const std::optional<Failure>*> parts[] = {
      {"sheets", &inspection.sheets.failure},
      {"names", &inspection.names.failure},
      {"code", &inspection.components.failure},
      {"closing", &inspection.closeFailure},
  };
  for (const auto& [part, failure] : parts)
    if (*failure) return std::string(part) + " failed: " + FailureText(**failure);
  for (const reduce::SheetReport& sheet : inspection.sheets.value)
    if (sheet.measure && sheet.measure->failure)
      return "measuring " + sheet.name + " failed: " + FailureText(*sheet.measure->failure);
  return std::nullopt;
}

}  // namespace

bool WouldBeRefused(const InspectedWorkbook& workbook) {
  const std::optional<Inspection>& inspection = workbook.inspection;
  return inspection && !inspection->checks.failure &&
         inspection->checks.ending == CheckVerdict::Ending::kRefused;
}

void ReportInspected(const InspectedWorkbook& workbook, std::ostream& out, std::ostream& err) {
  out << SummaryLine(workbook) << std::flush;
  if (!workbook.inspection)
    err << "corvane: cannot open " << workbook.given << ": " << workbook.open_problem << '\n';
}

int InspectionStatus(const std::vector<InspectedWorkbook>& workbooks, std::size_t asked) {
  const auto any = [&](const auto& holds) {
    return std::any_of(workbooks.begin(), workbooks.end(), holds);
  };
  if (workbooks.size() < asked ||
      any([](const InspectedWorkbook& workbook) { return !workbook.inspection; }))
    return kInspectNotOpened;
  if (any([](const InspectedWorkbook& workbook) {
        return workbook.inspection && !workbook.inspection->Complete();
      }))
    return kInspectIncomplete;
  return any(WouldBeRefused) ? kInspectWouldBeRefused : 0;
}

std::string SummaryLine(const InspectedWorkbook& workbook) {
  if (!workbook.inspection)
    return workbook.given + ": cannot be opened: " + workbook.open_problem + "\n";
  const Inspection& inspection = *workbook.inspection;
  std::string line = workbook.given + ": ";
  line += inspection.bytes ? std::to_string(*inspection.bytes) + " bytes" : "size unknown";
  line += "; " + ChecksPhrase(inspection.checks);
  line += "; " + SheetsPhrase(inspection);
  line += "; " + NamesPhrase(inspection.names.value);
  line += "; " + CodePhrase(inspection);
  if (const std::optional<std::string> failure = PartFailure(inspection))
    line += "; incomplete: " + *failure;
  return line + "\n";
}

std::string ToJson(const std::vector<InspectedWorkbook>& workbooks) {
  ordered_json all = ordered_json::array();
  for (const InspectedWorkbook& workbook : workbooks) {
    ordered_json json;
    json["workbook"] = workbook.given;
    if (workbook.inspection) {
      json.update(InspectionJson(*workbook.inspection));
    } else {
      json["opened"] = false;
      json["openProblem"] = workbook.open_problem;
    }
    all.push_back(std::move(json));
  }
  return all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace corvane::cli
