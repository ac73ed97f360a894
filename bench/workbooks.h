// The workbooks the run benchmarks reduce: one family per dimension that grows, each at any
// size, all in ".xls" files as the run expects its host to write them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/workbook_model.h"

namespace corvane::bench {

enum class Family { kSheets, kNames, kComponents, kFormattedRows, kCells };
inline constexpr std::array<Family, 5> kFamilies = {
    Family::kSheets, Family::kNames, Family::kComponents, Family::kFormattedRows, Family::kCells};

// The dimension's name as the benchmarks and docs print it ("sheets", "names", ...).
const char* FamilyName(Family family);
// The family of that name, if there is one.
std::optional<Family> FamilyNamed(std::string_view name);

// Worksheets in the formatted-rows family: an ".xls" sheet holds 65,536 rows, so a million
// formatted rows are spread over this many sheets, the same number at every size.
inline constexpr int32_t kFormattedRowSheets = 20;

// Columns of the cells family: a million values fit the 65,536 rows of an ".xls" sheet.
inline constexpr int32_t kCellColumns = 20;

// A workbook that grows in one dimension only:
// - kSheets: `size` worksheets, each with a small table and formatting below it;
// - kNames: two worksheets and `size` names, half of them broken (#REF!);
// - kComponents: one worksheet and `size` standard modules with a compiled cache;
// - kFormattedRows: kFormattedRowSheets worksheets holding `size` formatted rows in all, the
//   data in the top rows of each.
// - kCells: one worksheet of `size` values, kCellColumns to a row, a third of them texts,
//   formatted as a table (for the memory a cell takes).
// Every workbook gives both options of the run something to do.
sim::WorkbookModel MakeWorkbook(Family family, int32_t size);

// A small file that claims a huge range: `sheets` worksheets, each with the table of the other
// families and one format record for the whole ".xls" grid, "A1:IV65536" (kGridRowsXls
// formatted rows). About 300 bytes a sheet on disk, whatever the sim makes of it in memory.
inline constexpr int32_t kGridRowsXls = 65536;
std::string ClaimedRangeText(int32_t sheets);

// The worksheets the run examines for excess formatting in that workbook.
int64_t WorksheetsOf(Family family, int32_t size);

}  // namespace corvane::bench
