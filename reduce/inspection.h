// An inspection: what a reduction run would say and do to a workbook file, found through the
// run's own checks and measures, with the file opened read-only and nothing changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reduce/driver.h"
#include "reduce/excess_formatting.h"
#include "reduce/failure.h"
#include "reduce/workbook_names.h"

namespace corvane::reduce {

// What the run's checks would say, in their order.
struct ChecksReport {
  std::optional<std::string> sizeLine;
  // The password question, when the checks would ask it. They go on as after a Yes, so that
  // what would follow that answer is known too.
  std::optional<std::string> passwordQuestion;
  // The question when a sheet's page setup cannot be read (answered Yes, likewise), and those
  // sheets: whether they hold a header or footer picture cannot be told.
  std::optional<std::string> pageSetupQuestion;
  std::vector<std::string> unreadablePageSetups;
  CheckVerdict::Ending ending = CheckVerdict::Ending::kProceed;
  std::string refusal;  // for kRefused
  CheckVerdict::Project project = CheckVerdict::Project::kNotReached;
  // A failure of the host during the checks, which the run would meet as well.
  std::optional<Failure> failure;
};

struct SheetReport {
  std::string name;
  // worksheet, chart, module, macrosheet, dialogsheet, or the host's own type name.
  std::string kind;
  int32_t visibility = 0;  // xlSheetVisible, xlSheetHidden or xlSheetVeryHidden
  // Worksheets, the sheets the formatting removal visits: its measure of them.
  std::optional<WorksheetMeasure> measure;
};

struct NamesReport {
  int32_t count = 0;
  // Names whose formula refers to an error (#REF!): a sheet or cell that is gone. The run drops
  // exactly these and keeps every other name.
  int32_t refErrors = 0;
  std::vector<std::string> firstRefErrors;  // the first kNamesListed of them
  int32_t Kept() const { return count - refErrors; }
  int32_t Dropped() const { return refErrors; }
};

// The code components by type, and those the cleaning would take (every type but the document
// modules) through a scratch folder, since a file of their export's name (NAME.txt or NAME.frx)
// is already in the workbook's folder.
struct ComponentsReport {
  int32_t standard = 0;
  int32_t classes = 0;
  int32_t forms = 0;
  int32_t documents = 0;
  int32_t others = 0;
  std::vector<std::string> scratchFolderComponents;
  bool NeedsScratchFolder() const { return !scratchFolderComponents.empty(); }
};

// One part of an inspection: what was read, and the failure that ended the reading early.
template <typename T>
struct Inspected {
  T value{};
  bool read = false;  // reached at all
  std::optional<Failure> failure;
};

struct Inspection {
  std::string file;  // the workbook's file as the host names it
  std::optional<int64_t> bytes;
  ChecksReport checks;
  Inspected<std::vector<SheetReport>> sheets;
  Inspected<NamesReport> names;
  // Read only when the checks could read the VBA project and found it not locked.
  Inspected<ComponentsReport> components;
  // Closing the read-only workbook without saving failed: it is still open in Excel.
  std::optional<Failure> closeFailure;

  // True when every read succeeded: no failure in the checks, a part or a worksheet's measure.
  bool Complete() const;
};

inline constexpr std::size_t kNamesListed = 5;

// Opens host_file read-only without updating links, inspects it while it is the active
// workbook and closes it without saving. Writes nothing, sets none of Excel's settings and no
// status bar text. Throws host::AutomationError when the file cannot be opened; any later
// failure is written into the inspection.
Inspection InspectWorkbookFile(const host::Application& xlapp, const platform::Services& services,
                               const std::string& host_file);

// The same for a workbook the caller has just opened read-only from host_file (it is the active
// workbook): inspects it and closes it without saving. Never throws.
Inspection InspectOpenWorkbook(const host::Application& xlapp, const platform::Services& services,
                               const host::Workbook& workbook,
                               const std::string& host_file) noexcept;

}  // namespace corvane::reduce
