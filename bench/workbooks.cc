#include "bench/workbooks.h"

namespace corvane::bench {
namespace {

constexpr int32_t kTableRows = 10;
constexpr int32_t kTableColumns = 5;
// Rows formatted below a table in the sheets family: the run clears and deletes them.
constexpr int32_t kFormattedBelowTable = 40;

sim::SheetModel Worksheet(int32_t index, int32_t formatted_rows) {
  sim::SheetModel sheet;
  sheet.name = "Data" + std::to_string(index);
  sheet.code_name = "Sheet" + std::to_string(index);
  for (int32_t row = 1; row <= kTableRows; ++row)
    for (int32_t column = 1; column <= kTableColumns; ++column)
      sheet.cells.Set(row, column,
                      row == 1 ? sim::CellValue::Text("Head" + std::to_string(column))
                               : sim::CellValue::Number(row * column));
  sheet.cells.Set(kTableRows + 1, 1, sim::CellValue::Formula("=SUM(A2:A10)"));
  sheet.cells.AddFormat({1, 1, formatted_rows, kTableColumns + 3});
  return sheet;
}

sim::SheetModel Table(int32_t values) {
  sim::SheetModel sheet;
  sheet.name = "Table";
  sheet.code_name = "Sheet1";
  for (int32_t i = 0; i < values; ++i) {
    const int32_t row = i / kCellColumns + 1;
    const int32_t column = i % kCellColumns + 1;
    sheet.cells.Set(row, column,
                    i % 3 == 0 ? sim::CellValue::Text("Item " + std::to_string(i))
                               : sim::CellValue::Number(i * 0.5));
  }
  const int32_t rows = (values + kCellColumns - 1) / kCellColumns;
  sheet.cells.AddFormat({1, 1, rows + kFormattedBelowTable, kCellColumns});
  return sheet;
}

std::string ModuleCode(int32_t index) {
  const std::string n = std::to_string(index);
  return "Attribute VB_Name = \"Module" + n + "\"\nPublic Function Twice" + n +
         "(x As Double) As Double\n    Twice" + n + " = 2 * x\nEnd Function";
}

}  // namespace

const char* FamilyName(Family family) {
  // In the order of the enumeration.
  constexpr std::array<const char*, kFamilies.size()> kNames = {"sheets", "names", "components",
                                                                "formatted_rows", "cells"};
  return kNames[static_cast<std::size_t>(family)];
}

std::optional<Family> FamilyNamed(std::string_view name) {
  for (const Family family : kFamilies)
    if (name == FamilyName(family)) return family;
  return std::nullopt;
}

sim::WorkbookModel MakeWorkbook(Family family, int32_t size) {
  sim::WorkbookModel model;
  switch (family) {
    case Family::kSheets:
      for (int32_t i = 1; i <= size; ++i)
        model.sheets.push_back(Worksheet(i, kTableRows + kFormattedBelowTable));
      break;
    case Family::kNames:
      model.sheets.push_back(Worksheet(1, kTableRows + kFormattedBelowTable));
      model.sheets.push_back(Worksheet(2, kTableRows + kFormattedBelowTable));
      for (int32_t i = 1; i <= size; ++i) {
        const std::string row = std::to_string(i % kTableRows + 1);
        model.names.push_back(
            {"Range_" + std::to_string(i), i % 2 == 0 ? "=Data1!$A$" + row : "=#REF!$A$" + row});
      }
      break;
    case Family::kComponents:
      model.sheets.push_back(Worksheet(1, kTableRows + kFormattedBelowTable));
      for (int32_t i = 1; i <= size; ++i)
        model.modules.push_back(
            {"Module" + std::to_string(i), sim::kStandardModule, ModuleCode(i), 1024});
      break;
    case Family::kFormattedRows:
      for (int32_t i = 1; i <= kFormattedRowSheets; ++i)
        model.sheets.push_back(Worksheet(i, size / kFormattedRowSheets));
      break;
    case Family::kCells:
      model.sheets.push_back(Table(size));
      break;
  }
  return model;
}

std::string ClaimedRangeText(int32_t sheets) {
  std::string text = R"({"format": "corvane-workbook", "version": 1, "sheets": [)";
  for (int32_t i = 1; i <= sheets; ++i) {
    if (i > 1) text += ",\n";
    text += R"({"name": "Data)" + std::to_string(i) + R"(", "cells": {)";
    for (int32_t row = 1; row <= kTableRows; ++row)
      for (int32_t column = 1; column <= kTableColumns; ++column)
        text += (row == 1 && column == 1 ? "\"" : ", \"") + std::string(1, char('A' + column - 1)) +
                std::to_string(row) + "\": " + std::to_string(row * column);
    text += R"(}, "formats": ["A1:IV65536"]})";
  }
  return text + "]}";
}

int64_t WorksheetsOf(Family family, int32_t size) {
  switch (family) {
    case Family::kSheets:
      return size;
    case Family::kNames:
      return 2;
    case Family::kComponents:
      return 1;
    case Family::kFormattedRows:
      return kFormattedRowSheets;
    case Family::kCells:
      return 1;
  }
  return 0;
}

}  // namespace corvane::bench
