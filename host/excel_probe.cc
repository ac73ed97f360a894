#include "host/excel_probe.h"

namespace corvane::host {

Workbook AddWorkbook(const Application& app) {
  return Workbook(Call(app.GetWorkbooks().object(), "Add").ToObject());
}

void SetFormula(const Worksheet& sheet, int32_t row, int32_t column, const std::string& text) {
  Put(sheet.Cells().Item(row, column).object(), "Formula", text);
}

void HideRow(const Worksheet& sheet, int32_t row) {
  Put(sheet.Rows().Item(row).object(), "Hidden", true);
}

void AddTable(const Worksheet& sheet, const Range& first, const Range& last) {
  const Object tables = Get(sheet.object(), "ListObjects").ToObject();
  CallForEffect(tables, "Add",
                {xlSrcRange, sheet.GetRange(first, last).object(), Variant::Missing(), xlYes});
}

void AddName(const Workbook& workbook, const std::string& name, const std::string& refers_to) {
  CallForEffect(workbook.GetNames().object(), "Add", {name, refers_to});
}

}  // namespace corvane::host
