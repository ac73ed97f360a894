// A new package for a workbook made in the substitute Excel (the bloated sample): the model
// written as a SpreadsheetML workbook of its own, its formatting as one cell style, its VBA
// project as a new compound file.
#pragma once

#include <string>

#include "sim/workbook_model.h"

namespace corvane::sim::ooxml {

// macro_enabled: an .xlsm (with the project); else an .xlsx, which refuses code.
std::string NewPackageWorkbook(const WorkbookModel& model, bool macro_enabled);

// A new xl/vbaProject.bin holding these modules (document modules too), each stored as its
// source after compiled_bytes of cache; the project's version-independent header makes Excel
// ignore the caches and compile from the source.
std::string NewVbaProject(const std::vector<ModuleModel>& modules);

// A module's source as a project stores it: the Attribute lines VBA writes for its kind, then
// its code (without Attribute lines of its own), every line ended by "\r\n".
std::string StoredSource(const ModuleModel& module);

}  // namespace corvane::sim::ooxml
