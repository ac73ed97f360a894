// What a workbook read from a package allows: its rows may be cleared or deleted only where
// nothing else on the sheet reaches into them, and its sheets move only into a workbook of the
// same styles. A change the package could not carry is refused before it is made.
#pragma once

#include "sim/cell_store.h"
#include "sim/workbook_model.h"

namespace corvane::sim {

class SheetObject;
class WorkbookObject;

// Throws host::AutomationError 1004 naming what reaches into area's rows; records the
// clearing otherwise. A sheet without a package part is let through.
void BeforePackageClear(const SheetObject& sheet, const Rect& area);
// The same for deleting rows first..last, which a package sheet allows only below everything
// it lists.
void BeforePackageRowDelete(const SheetObject& sheet, int32_t first, int32_t last);
// Cell values of a package sheet are not changed by the substitute Excel.
void RefusePackageCellEdit(const SheetObject& sheet);
// Sheets keep their style and shared-string indexes when they move: they move only between
// packages with the same styles and strings, and never between a package and a JSON workbook.
void RefusePackageMove(const WorkbookModel& from, const WorkbookModel& to);
// A user form's designer does not come back exactly from the substitute Excel's export files,
// so a workbook read from a package does not take a form by Import.
void RefusePackageFormImport(const WorkbookObject* workbook, const std::string& form_name);

}  // namespace corvane::sim
