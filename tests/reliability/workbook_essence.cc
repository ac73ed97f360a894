#include "tests/reliability/workbook_essence.h"

#include <algorithm>
#include <set>

#include "sim/cell_address.h"

namespace corvane::reliability {
namespace {

// A name lives when its formula refers to a sheet the workbook holds.
bool RefersToSheetOf(const sim::NameModel& name, const sim::WorkbookModel& model) {
  for (const sim::SheetModel& sheet : model.sheets)
    if (name.refers_to.find(sheet.name + "!") != std::string::npos ||
        name.refers_to.find("'" + sheet.name + "'!") != std::string::npos)
      return true;
  return false;
}

}  // namespace

std::vector<std::string> EssenceLines(const sim::WorkbookModel& model) {
  std::vector<std::string> lines;
  lines.push_back("workbook code: " + model.workbook_code);
  for (const sim::SheetModel& sheet : model.sheets) {
    const std::string where =
        "sheet " + sheet.name + " (" + std::string(sim::SheetKindText(sheet.kind)) + ")";
    lines.push_back(where);
    if (!sheet.code.empty()) lines.push_back(where + " code: " + sheet.code);
    sheet.cells.ForEachCell([&](int32_t row, int32_t column, const sim::CellValue& value) {
      lines.push_back(where + " " + sim::CellAddress(row, column) + " = " +
                      (value.quoted ? "'" : "") + value.FormulaText());
    });
  }
  for (const sim::NameModel& name : model.names)
    if (RefersToSheetOf(name, model)) lines.push_back("name " + name.name + " " + name.refers_to);
  for (const sim::ModuleModel& module : model.modules)
    lines.push_back("module " + module.name + " type " + std::to_string(module.type) +
                    " code: " + module.code);
  return lines;
}

std::vector<std::string> Lost(const sim::WorkbookModel& original, const sim::WorkbookModel& now) {
  const std::vector<std::string> kept = EssenceLines(now);
  const std::set<std::string> present(kept.begin(), kept.end());
  std::vector<std::string> lost;
  for (const std::string& line : EssenceLines(original))
    if (!present.contains(line)) lost.push_back(line);
  return lost;
}

sim::WorkbookModel WithoutFormatting(sim::WorkbookModel model) {
  for (sim::SheetModel& sheet : model.sheets) {
    sim::CellStore values;
    sheet.cells.ForEachCell([&](int32_t row, int32_t column, const sim::CellValue& value) {
      values.Set(row, column, value);
    });
    sheet.cells = std::move(values);
  }
  return model;
}

sim::WorkbookModel WithoutPasswords(sim::WorkbookModel model) {
  model.open_password.clear();
  model.write_password.clear();
  return model;
}

}  // namespace corvane::reliability
