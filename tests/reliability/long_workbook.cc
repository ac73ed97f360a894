#include "tests/reliability/long_workbook.h"

#include <string>

namespace corvane::test_support {

sim::WorkbookModel LongWorkbook() {
  constexpr int kSheets = 40, kNames = 60, kModules = 12;
  sim::WorkbookModel model;
  for (int i = 1; i <= kSheets; ++i) {
    sim::SheetModel sheet;
    sheet.name = "Quarterly figures " + std::to_string(i);
    sheet.code_name = "Sheet" + std::to_string(i);
    for (int row = 1; row <= 12; ++row) {
      sheet.cells.Set(row, 1, sim::CellValue::Number(row * i));
      sheet.cells.Set(row, 2, sim::CellValue::Text("Item " + std::to_string(row)));
    }
    sheet.cells.AddFormat({1, 1, 400, 6});
    model.sheets.push_back(std::move(sheet));
  }
  for (int i = 1; i <= kNames; ++i)
    model.names.push_back(
        {"RangeOfFiguresNumber" + std::to_string(i),
         i % 2 == 0 ? "='Quarterly figures 1'!$A$" + std::to_string(i % 12 + 1) : "=#REF!$A$1"});
  for (int i = 1; i <= kModules; ++i)
    model.modules.push_back({"CalculationModule" + std::to_string(i), sim::kStandardModule,
                             "Sub Figures" + std::to_string(i) + "()\nEnd Sub", 20000});
  return model;
}

sim::WorkbookModel FormattedWorkbook(double value, int32_t formatted_rows) {
  sim::WorkbookModel model;
  sim::SheetModel sheet;
  sheet.name = "Data";
  sheet.code_name = "Sheet1";
  sheet.cells.Set(1, 1, sim::CellValue::Number(value));
  sheet.cells.AddFormat({1, 1, formatted_rows, 4});
  model.sheets.push_back(std::move(sheet));
  return model;
}

}  // namespace corvane::test_support
