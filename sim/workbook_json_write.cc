// Writing the workbook file format: one line per cell and per formatted row, so the text grows
// with the content as Excel's files do.
#include <charconv>
#include <string>

#include "sim/cell_address.h"
#include "sim/workbook_file.h"

namespace corvane::sim {
namespace {

void AppendEscaped(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendNumber(std::string& out, double number) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  out.append(buffer, end);
}

void AppendCell(std::string& out, const CellValue& cell) {
  switch (cell.kind) {
    case CellValue::Kind::kNumber:
      AppendNumber(out, cell.number);
      break;
    case CellValue::Kind::kLogical:
      out += cell.number != 0 ? "true" : "false";
      break;
    case CellValue::Kind::kError:
      out += "{\"error\": ";
      AppendEscaped(out, cell.text);
      out += '}';
      break;
    case CellValue::Kind::kFormula:
      AppendEscaped(out, cell.text);
      break;
    case CellValue::Kind::kText: {
      const bool needs_quote =
          cell.quoted || (!cell.text.empty() && (cell.text[0] == '=' || cell.text[0] == '\''));
      AppendEscaped(out, needs_quote ? "'" + cell.text : cell.text);
      break;
    }
  }
}

void AppendField(std::string& out, const char* name, std::string_view text) {
  out += '"';
  out += name;
  out += "\": ";
  AppendEscaped(out, text);
}

// ",\n   \"field\": [{...}, ...]" with one object per item, left out when there are none (so files
// without notes, shapes or tables read as before).
template <typename T, typename AppendItem>
void AppendList(std::string& out, const char* field, const std::vector<T>& items,
                AppendItem append_item) {
  if (items.empty()) return;
  out += ",\n   \"";
  out += field;
  out += "\": [";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += i == 0 ? "\n    {" : ",\n    {";
    append_item(out, items[i]);
    out += '}';
  }
  out += "\n   ]";
}

void AppendSheet(std::string& out, const SheetModel& sheet) {
  out += "  {";
  AppendField(out, "name", sheet.name);
  out += ", ";
  AppendField(out, "kind", SheetKindText(sheet.kind));
  out += ", ";
  AppendField(out, "visible", VisibilityText(sheet.visible));
  out += ", ";
  AppendField(out, "codeName", sheet.code_name);
  out += ", ";
  AppendField(out, "code", sheet.code);
  out += ",\n   \"cells\": {";
  bool first = true;
  sheet.cells.ForEachCell([&](int32_t row, int32_t column, const CellValue& value) {
    out += first ? "\n    " : ",\n    ";
    first = false;
    out += '"';
    out += CellAddress(row, column);
    out += "\": ";
    AppendCell(out, value);
  });
  out += first ? "},\n" : "\n   },\n";
  out += "   \"formats\": [";
  first = true;
  sheet.cells.ForEachFormattedRow([&](int32_t row, const std::vector<Span>& spans) {
    for (const Span& span : spans) {
      out += first ? "\n    \"" : ",\n    \"";
      first = false;
      out += CellAddress(row, span.left);
      out += ':';
      out += CellAddress(row, span.right);
      out += '"';
    }
  });
  out += first ? "],\n" : "\n   ],\n";
  out += "   \"pageSetup\": {";
  for (std::size_t i = 0; i < PageSetupModel::kFields.size(); ++i) {
    if (i > 0) out += ", ";
    AppendField(out, PageSetupModel::kFields[i], sheet.page_setup.pictures[i]);
  }
  out += "}";
  AppendList(out, "notes", sheet.notes, [](std::string& line, const NoteModel& note) {
    AppendField(line, "cell", CellAddress(note.row, note.column));
    line += ", ";
    AppendField(line, "author", note.author);
    line += ", ";
    AppendField(line, "text", note.text);
  });
  AppendList(out, "shapes", sheet.shapes, [](std::string& line, const ShapeModel& shape) {
    AppendField(line, "name", shape.name);
    line += ", ";
    AppendField(line, "kind", ShapeKindText(shape.kind));
    line += ", ";
    AppendField(line, "from", CellAddress(shape.top_row, shape.left_column));
    line += ", ";
    AppendField(line, "to", CellAddress(shape.bottom_row, shape.right_column));
  });
  AppendList(out, "tables", sheet.tables, [](std::string& line, const TableModel& table) {
    AppendField(line, "name", table.name);
    line += ", ";
    AppendField(line, "range",
                CellAddress(table.top_row, table.left_column) + ":" +
                    CellAddress(table.bottom_row, table.right_column));
  });
  out += "}";
}

// The compiled cache stands for the p-code Excel saves beside a module's source: opaque bytes.
std::string CompiledCache(int64_t bytes) {
  static constexpr std::string_view kPattern = "0123456789ABCDEF";
  std::string cache;
  cache.reserve(static_cast<std::size_t>(bytes));
  for (int64_t i = 0; i < bytes; ++i)
    cache += kPattern[static_cast<std::size_t>(i) % kPattern.size()];
  return cache;
}

}  // namespace

std::string WorkbookJson(const WorkbookModel& model, std::span<const SheetModel* const> sheets) {
  std::string out;
  out += "{\"format\": \"corvane-workbook\", \"version\": 1,\n ";
  AppendField(out, "openPassword", model.open_password);
  out += ", ";
  AppendField(out, "writePassword", model.write_password);
  out += ",\n \"protectStructure\": ";
  out += model.protect_structure ? "true" : "false";
  out += ", \"createBackup\": ";
  out += model.create_backup ? "true" : "false";
  out += ",\n \"vbaProject\": {\"protection\": " + std::to_string(model.protection) + ", ";
  AppendField(out, "workbookCodeName", model.workbook_code_name);
  out += ", ";
  AppendField(out, "workbookCode", model.workbook_code);
  out += ", \"modules\": [";
  for (std::size_t i = 0; i < model.modules.size(); ++i) {
    const ModuleModel& module = model.modules[i];
    out += i == 0 ? "\n  {" : ",\n  {";
    AppendField(out, "name", module.name);
    out += ", \"type\": " + std::to_string(module.type) + ", ";
    AppendField(out, "code", module.code);
    out += ", \"compiledBytes\": " + std::to_string(module.compiled_bytes) + ", ";
    AppendField(out, "compiledCache", CompiledCache(module.compiled_bytes));
    out += '}';
  }
  out += model.modules.empty() ? "]},\n" : "\n ]},\n";
  out += " \"names\": [";
  for (std::size_t i = 0; i < model.names.size(); ++i) {
    out += i == 0 ? "\n  {" : ",\n  {";
    AppendField(out, "name", model.names[i].name);
    out += ", ";
    AppendField(out, "refersTo", model.names[i].refers_to);
    if (!model.names[i].sheet.empty()) {
      out += ", ";
      AppendField(out, "sheet", model.names[i].sheet);
    }
    if (!model.names[i].visible) out += ", \"visible\": false";
    out += '}';
  }
  out += model.names.empty() ? "],\n" : "\n ],\n";
  out += " \"sheets\": [\n";
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (i > 0) out += ",\n";
    AppendSheet(out, *sheets[i]);
  }
  out += "\n ]}\n";
  return out;
}

std::string WorkbookJson(const WorkbookModel& model) {
  std::vector<const SheetModel*> sheets;
  for (const SheetModel& sheet : model.sheets) sheets.push_back(&sheet);
  return WorkbookJson(model, sheets);
}

}  // namespace corvane::sim
