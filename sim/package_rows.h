// The rows of a sheet read from a package may be cleared or deleted only where nothing else
// on the sheet reaches into them: a change the package could not carry is refused before it
// is made, naming what reaches in.
#pragma once

#include "sim/cell_store.h"

namespace corvane::sim {

class SheetObject;

// Throws host::AutomationError 1004 naming what reaches into area's rows; records the
// clearing otherwise. A sheet without a package part is let through.
void BeforePackageClear(const SheetObject& sheet, const Rect& area);
// The same for deleting rows first..last, which a package sheet allows only below everything
// it lists.
void BeforePackageRowDelete(const SheetObject& sheet, int32_t first, int32_t last);
// Cell values of a package sheet are not changed by the substitute Excel.
void RefusePackageCellEdit(const SheetObject& sheet);

}  // namespace corvane::sim
