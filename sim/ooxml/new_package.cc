#include "sim/ooxml/new_package.h"

#include <cstdio>
#include <map>
#include <set>

#include "sim/cell_address.h"
#include "sim/ooxml/package.h"
#include "sim/ooxml/xml_scan.h"
#include "sim/ooxml/zip_archive.h"

namespace corvane::sim::ooxml {
namespace {

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
const std::string kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kSml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

std::string NumberText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// A cell as the part writes it; style 1 is the formatting every formatted cell has.
std::string CellXml(int32_t row, int32_t column, const CellValue* value, bool formatted) {
  std::string out = "<c r=\"" + CellAddress(row, column) + "\"" + (formatted ? " s=\"1\"" : "");
  if (!value) return out + "/>";
  switch (value->kind) {
    case CellValue::Kind::kNumber:
      return out + "><v>" + NumberText(value->number) + "</v></c>";
    case CellValue::Kind::kLogical:
      return out + " t=\"b\"><v>" + (value->number != 0 ? "1" : "0") + "</v></c>";
    case CellValue::Kind::kError:
      return out + " t=\"e\"><v>" + EscapeXml(value->text) + "</v></c>";
    case CellValue::Kind::kFormula:
      return out + "><f>" + EscapeXml(value->text.substr(1)) + "</f></c>";
    case CellValue::Kind::kText:
      return out + " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + EscapeXml(value->text) +
             "</t></is></c>";
  }
  return out + "/>";
}

std::string WorksheetXml(const SheetModel& sheet) {
  std::string out =
      std::string(kHead) +
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
      kRelationships + "\">";
  if (!sheet.code_name.empty()) out += "<sheetPr codeName=\"" + EscapeXml(sheet.code_name) + "\"/>";
  auto used = sheet.cells.UsedRect();
  out += "<dimension ref=\"" +
         (used ? CellAddress(used->top, used->left) + ":" + CellAddress(used->bottom, used->right)
               : std::string("A1")) +
         "\"/><sheetData>";
  // Rows in order: each with its values and its formatted cells, left to right.
  std::map<int32_t, std::map<int32_t, const CellValue*>> rows;
  sheet.cells.ForEachCell(
      [&](int32_t row, int32_t column, const CellValue& value) { rows[row][column] = &value; });
  std::set<int32_t> row_numbers;
  for (const auto& [row, cells] : rows) row_numbers.insert(row);
  sheet.cells.ForEachFormattedRow(
      [&](int32_t row, const std::vector<Span>&) { row_numbers.insert(row); });
  for (int32_t row : row_numbers) {
    out += "<row r=\"" + std::to_string(row) + "\">";
    std::map<int32_t, const CellValue*> cells =
        rows.count(row) ? rows[row] : std::map<int32_t, const CellValue*>{};
    std::set<int32_t> columns;
    for (const auto& [column, value] : cells) columns.insert(column);
    for (const auto& [first, block] : sheet.cells.FormattedBlocks())
      if (row >= first && row <= block.last_row)
        for (const Span& span : block.spans)
          for (int32_t column = span.left; column <= span.right; ++column) columns.insert(column);
    for (int32_t column : columns)
      out += CellXml(row, column, cells.count(column) ? cells[column] : nullptr,
                     sheet.cells.IsFormatted(row, column));
    out += "</row>";
  }
  return out + "</sheetData></worksheet>";
}

std::shared_ptr<const std::string> Data(std::string text) {
  return std::make_shared<const std::string>(std::move(text));
}

}  // namespace

std::string NewPackageWorkbook(const WorkbookModel& model, bool macro_enabled) {
  std::vector<ZipEntry> parts;
  std::string types =
      std::string(kHead) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
      (macro_enabled ? std::string("application/vnd.ms-excel.sheet.macroEnabled.main+xml")
                     : kSml + "sheet.main+xml") +
      "\"/><Override PartName=\"/xl/styles.xml\" ContentType=\"" + kSml + "styles+xml\"/>";
  std::string rels =
      std::string(kHead) +
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      kRelationships + "/styles\" Target=\"styles.xml\"/>";
  if (macro_enabled)
    rels +=
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" "
        "Target=\"vbaProject.bin\"/>";
  std::string sheets = "<sheets>";
  std::vector<ModuleModel> modules = {
      ModuleModel{model.workbook_code_name, kDocumentModule, model.workbook_code, 0}};
  for (std::size_t i = 0; i < model.sheets.size(); ++i) {
    const SheetModel& sheet = model.sheets[i];
    const std::string n = std::to_string(i + 1);
    parts.push_back({"xl/worksheets/sheet" + n + ".xml", Data(WorksheetXml(sheet))});
    types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + kSml +
             "worksheet+xml\"/>";
    rels += "<Relationship Id=\"rId" + std::to_string(i + 10) + "\" Type=\"" + kRelationships +
            "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    sheets += "<sheet name=\"" + EscapeXml(sheet.name) + "\" sheetId=\"" + n + "\"" +
              (sheet.visible == Visibility::kVisible
                   ? ""
                   : " state=\"" + std::string(VisibilityText(sheet.visible)) + "\"") +
              " r:id=\"rId" + std::to_string(i + 10) + "\"/>";
    modules.push_back(ModuleModel{sheet.code_name, kDocumentModule, sheet.code, 0});
  }
  sheets += "</sheets>";
  std::string names;
  for (const NameModel& name : model.names)
    names += "<definedName name=\"" + EscapeXml(name.name) + "\">" +
             EscapeXml(name.refers_to.substr(name.refers_to.rfind('=', 0) == 0 ? 1 : 0)) +
             "</definedName>";
  std::string workbook =
      std::string(kHead) +
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
      kRelationships +
      "\">"
      "<workbookPr codeName=\"" +
      EscapeXml(model.workbook_code_name) + "\"" +
      (model.create_backup ? " backupFile=\"1\"" : "") + "/>" +
      (model.protect_structure ? "<workbookProtection lockStructure=\"1\"/>" : "") +
      "<bookViews><workbookView/></bookViews>" + sheets +
      (names.empty() ? "" : "<definedNames>" + names + "</definedNames>") + "</workbook>";
  parts.insert(parts.begin(), {"xl/workbook.xml", Data(workbook)});
  parts.push_back({"xl/_rels/workbook.xml.rels", Data(rels + "</Relationships>")});
  parts.push_back(
      {"xl/styles.xml",
       Data(std::string(kHead) +
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
            "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
            "patternType=\"gray125\"/></fill>"
            "<fill><patternFill patternType=\"solid\"><fgColor "
            "rgb=\"FFFFF2CC\"/></patternFill></fill></fills>"
            "<borders "
            "count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
            "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
            "borderId=\"0\"/></cellStyleXfs>"
            "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
            "xfId=\"0\"/>"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"2\" borderId=\"0\" xfId=\"0\" "
            "applyFill=\"1\"/></cellXfs>"
            "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
            "builtinId=\"0\"/></cellStyles>"
            "</styleSheet>")});
  if (macro_enabled) {
    for (const ModuleModel& module : model.modules) modules.push_back(module);
    parts.push_back({"xl/vbaProject.bin", Data(NewVbaProject(modules))});
  }
  parts.insert(
      parts.begin(),
      {"_rels/.rels",
       Data(std::string(kHead) +
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"" +
            kRelationships + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")});
  parts.insert(parts.begin(), {"[Content_Types].xml", Data(types + "</Types>")});
  return WriteZip(parts);
}

}  // namespace corvane::sim::ooxml
