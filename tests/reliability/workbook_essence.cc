#include "tests/reliability/workbook_essence.h"

#include <algorithm>
#include <set>

#include "sim/cell_address.h"

namespace corvane::test_support {
namespace {

// A name lives unless its formula refers to #REF!, a sheet or cell that is gone: the user's
// constants, arrays, formulas and links to other workbooks count as much as references.
bool Lives(const sim::NameModel& name) {
  return name.refers_to.find("#REF!") == std::string::npos;
}

}  // namespace

std::vector<std::string> EssenceLines(const sim::WorkbookModel& model) {
  std::vector<std::string> lines;
  lines.push_back("workbook code: " + model.workbook_code);
  for (const sim::SheetModel& sheet : model.sheets) {
    const std::string where =
        "sheet " + sheet.name + " (" + std::string(sim::SheetKindText(sheet.kind)) + ")";
    lines.push_back(where + " " + std::string(sim::VisibilityText(sheet.visible)));
    if (!sheet.code.empty()) lines.push_back(where + " code: " + sheet.code);
    sheet.cells.ForEachCell([&](int32_t row, int32_t column, const sim::CellValue& value) {
      lines.push_back(where + " " + sim::CellAddress(row, column) + " = " +
                      (value.quoted ? "'" : "") + value.FormulaText());
    });
    for (const sim::NoteModel& note : sheet.notes)
      lines.push_back(where + " note " + sim::CellAddress(note.row, note.column) + ": " +
                      note.text);
    for (const sim::ShapeModel& shape : sheet.shapes)
      lines.push_back(where + " shape " + shape.name + " " +
                      sim::CellAddress(shape.top_row, shape.left_column) + ":" +
                      sim::CellAddress(shape.bottom_row, shape.right_column));
  }
  for (const sim::NameModel& name : model.names)
    if (Lives(name))
      lines.push_back("name " + (name.sheet.empty() ? "" : name.sheet + "!") + name.name + " " +
                      name.refers_to + (name.visible ? "" : " (hidden)"));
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

}  // namespace corvane::test_support
