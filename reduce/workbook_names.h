// The workbook's names across the rebuild: Excel brings back with the moved sheets only some of
// the names the run deletes, so the run records them all first and afterwards puts back those
// that did not come, except the ones that refer to #REF!, which the rebuild drops.
#pragma once

#include <string>
#include <vector>

#include "host/excel.h"

namespace corvane::reduce {

// One name as the run found it before deleting it.
struct RecordedName {
  // As Excel's Name.Name gives it, which carries the scope: "Rate" for a workbook-level name,
  // "Data!Rate" (or "'My Data'!Rate") for a name of the sheet Data.
  std::string name;
  std::string refersTo;  // in A1 style, whatever the reference style
  bool visible = true;
};

// Whether a name's formula refers to #REF!, outside any text in quotes: a sheet or cell that
// is gone. The rebuild drops such names, and an inspection counts them the same way.
bool RefersToAnError(const std::string& refers_to);

// Every name of the workbook, in the order Excel lists them.
std::vector<RecordedName> RecordNames(const host::Workbook& workbook);

// After the move into rebuilt: each recorded name with #REF! that arrived with the sheets is
// deleted; each other one that did not arrive, or arrived with another formula, is added as it
// was recorded (scope, formula and visibility).
void RestoreNames(const host::Workbook& rebuilt, const std::vector<RecordedName>& recorded);

}  // namespace corvane::reduce
