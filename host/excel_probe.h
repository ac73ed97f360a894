// The members of Excel that corvane.exe doctor uses to build its scratch workbooks and to put
// the run's assumptions to an Excel, and nothing else does.
#pragma once

#include <string>

#include "host/excel.h"

namespace corvane::host {

// ListObjects.Add's SourceType and XlListObjectHasHeaders.
inline constexpr int32_t xlSrcRange = 1;
inline constexpr int32_t xlYes = 1;

// Workbooks.Add() with no template: a new workbook, active.
Workbook AddWorkbook(const Application& app);
// Cells(row, column).Formula = text.
void SetFormula(const Worksheet& sheet, int32_t row, int32_t column, const std::string& text);
// Rows(row).Hidden = True.
void HideRow(const Worksheet& sheet, int32_t row);
// ListObjects.Add(xlSrcRange, Range(first, last), , xlYes): a table over those cells.
void AddTable(const Worksheet& sheet, const Range& first, const Range& last);
// Names.Add(Name, RefersTo) of a workbook.
void AddName(const Workbook& workbook, const std::string& name, const std::string& refers_to);

}  // namespace corvane::host
