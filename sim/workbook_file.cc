#include "sim/workbook_file.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "host/automation_error.h"
#include "platform/native_path.h"
#include "sim/cell_address.h"
#include "sim/sheet_rules.h"
#include "sim/text.h"

namespace corvane::sim {
namespace {

using nlohmann::json;

constexpr std::string_view kFormatName = "corvane-workbook";
constexpr int kFormatVersion = 1;
constexpr int64_t kMaxCompiledBytes = int64_t{64} << 20;  // far beyond any real module's cache
constexpr std::array<const char*, 6> kPictureFields = {"leftHeaderPicture",   "centerHeaderPicture",
                                                       "rightHeaderPicture",  "leftFooterPicture",
                                                       "centerFooterPicture", "rightFooterPicture"};

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw WorkbookFormatError(what + " at " + path);
}

std::string JsonTypeName(const json& value) {
  return value.type_name();
}

const json* Field(const json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

std::string TextField(const json& object, const char* name, const std::string& path,
                      std::string fallback = "") {
  const json* value = Field(object, name);
  if (value == nullptr) return fallback;
  if (!value->is_string())
    Fail(path + "." + name, "a text was expected, not " + JsonTypeName(*value));
  return value->get<std::string>();
}

bool BoolField(const json& object, const char* name, const std::string& path) {
  const json* value = Field(object, name);
  if (value == nullptr) return false;
  if (!value->is_boolean())
    Fail(path + "." + name, "true or false was expected, not " + JsonTypeName(*value));
  return value->get<bool>();
}

int64_t IntegerField(const json& object, const char* name, const std::string& path, int64_t low,
                     int64_t high, int64_t fallback) {
  const json* value = Field(object, name);
  if (value == nullptr) return fallback;
  if (!value->is_number_integer())
    Fail(path + "." + name, "a whole number was expected, not " + JsonTypeName(*value));
  int64_t number = value->is_number_unsigned()
                       ? static_cast<int64_t>(std::min<uint64_t>(value->get<uint64_t>(), INT64_MAX))
                       : value->get<int64_t>();
  if (number < low || number > high)
    Fail(path + "." + name, "the number " + std::to_string(number) + " is out of range " +
                                std::to_string(low) + " to " + std::to_string(high));
  return number;
}

const json& ObjectAt(const json& value, const std::string& path) {
  if (!value.is_object()) Fail(path, "an object was expected, not " + JsonTypeName(value));
  return value;
}

SheetKind ParseKind(const std::string& text, const std::string& path) {
  static const std::pair<const char*, SheetKind> kKinds[] = {
      {"worksheet", SheetKind::kWorksheet},
      {"chart", SheetKind::kChart},
      {"module", SheetKind::kModule},
      {"macrosheet", SheetKind::kMacroSheet},
      {"dialogsheet", SheetKind::kDialogSheet}};
  for (const auto& [name, kind] : kKinds)
    if (text == name) return kind;
  Fail(path, "unknown sheet kind \"" + text + "\"");
}

Visibility ParseVisibility(const std::string& text, const std::string& path) {
  if (text == "visible") return Visibility::kVisible;
  if (text == "hidden") return Visibility::kHidden;
  if (text == "veryHidden") return Visibility::kVeryHidden;
  Fail(path, "unknown visibility \"" + text + "\"");
}

CellValue ParseCell(const json& value, const std::string& path) {
  switch (value.type()) {
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: {
      double number = value.get<double>();
      if (!std::isfinite(number)) Fail(path, "a number out of range");
      return CellValue::Number(number);
    }
    case json::value_t::boolean:
      return CellValue::Logical(value.get<bool>());
    case json::value_t::string: {
      std::string text = value.get<std::string>();
      if (!text.empty() && text[0] == '=') return CellValue::Formula(std::move(text));
      if (!text.empty() && text[0] == '\'') return CellValue::Text(text.substr(1), true);
      return CellValue::Text(std::move(text));
    }
    case json::value_t::object: {
      const json* code = Field(value, "error");
      if (code == nullptr || !code->is_string() || value.size() != 1)
        Fail(path, "a cell object must be {\"error\": \"#N/A\"} or similar");
      std::string text = code->get<std::string>();
      if (!IsErrorValue(text)) Fail(path, "unknown error value \"" + text + "\"");
      return CellValue::Error(std::move(text));
    }
    default:
      Fail(path, "a cell value cannot be " + JsonTypeName(value));
  }
}

void ParseCells(const json& sheet, const std::string& path, SheetLimits limits, SheetModel& out) {
  const json* cells = Field(sheet, "cells");
  const json* formats = Field(sheet, "formats");
  const bool has_cells = out.kind == SheetKind::kWorksheet || out.kind == SheetKind::kMacroSheet;
  if (!has_cells &&
      ((cells != nullptr && !cells->empty()) || (formats != nullptr && !formats->empty())))
    Fail(path, "a " + std::string(SheetKindText(out.kind)) + " sheet holds no cells");
  if (cells != nullptr) {
    std::string cells_path = path + ".cells";
    ObjectAt(*cells, cells_path);
    for (const auto& [address, value] : cells->items()) {
      std::string cell_path = cells_path + "." + address;
      std::optional<Rect> rect = ParseRangeAddress(address, limits.rows, limits.columns);
      if (!rect || rect->Rows() != 1 || rect->Columns() != 1)
        Fail(cell_path, "not a cell address within " + CellAddress(limits.rows, limits.columns));
      out.cells.Set(rect->top, rect->left, ParseCell(value, cell_path));
    }
  }
  if (formats != nullptr) {
    std::string formats_path = path + ".formats";
    if (!formats->is_array()) Fail(formats_path, "an array of ranges was expected");
    for (std::size_t i = 0; i < formats->size(); ++i) {
      std::string item_path = formats_path + "[" + std::to_string(i) + "]";
      const json& item = (*formats)[i];
      if (!item.is_string()) Fail(item_path, "a range address was expected");
      std::optional<Rect> rect =
          ParseRangeAddress(item.get<std::string>(), limits.rows, limits.columns);
      if (!rect)
        Fail(item_path, "not a range address within " + CellAddress(limits.rows, limits.columns));
      out.cells.AddFormat(*rect);
    }
  }
}

SheetModel ParseSheet(const json& value, const std::string& path, SheetLimits limits) {
  ObjectAt(value, path);
  SheetModel sheet;
  if (Field(value, "name") == nullptr) Fail(path + ".name", "the sheet name is missing");
  sheet.name = TextField(value, "name", path);
  if (!IsValidSheetName(sheet.name))
    Fail(path + ".name", "invalid sheet name \"" + sheet.name + "\"");
  sheet.kind = ParseKind(TextField(value, "kind", path, "worksheet"), path + ".kind");
  sheet.visible = ParseVisibility(TextField(value, "visible", path, "visible"), path + ".visible");
  sheet.code_name = TextField(value, "codeName", path);
  sheet.code = TextField(value, "code", path);
  if (!sheet.code_name.empty() && !IsValidComponentName(sheet.code_name))
    Fail(path + ".codeName", "invalid code name \"" + sheet.code_name + "\"");
  ParseCells(value, path, limits, sheet);
  if (const json* page_setup = Field(value, "pageSetup")) {
    std::string setup_path = path + ".pageSetup";
    ObjectAt(*page_setup, setup_path);
    for (std::size_t i = 0; i < kPictureFields.size(); ++i)
      sheet.page_setup.pictures[i] = TextField(*page_setup, kPictureFields[i], setup_path);
  }
  return sheet;
}

ModuleModel ParseModule(const json& value, const std::string& path) {
  ObjectAt(value, path);
  ModuleModel module;
  module.name = TextField(value, "name", path);
  if (!IsValidComponentName(module.name))
    Fail(path + ".name", "invalid module name \"" + module.name + "\"");
  module.type = static_cast<int32_t>(IntegerField(value, "type", path, 1, 3, kStandardModule));
  module.code = TextField(value, "code", path);
  module.compiled_bytes = IntegerField(value, "compiledBytes", path, 0, kMaxCompiledBytes, 0);
  if (const json* cache = Field(value, "compiledCache")) {
    if (!cache->is_string() ||
        static_cast<int64_t>(cache->get_ref<const std::string&>().size()) != module.compiled_bytes)
      Fail(path + ".compiledCache", "the cache does not hold compiledBytes characters");
  }
  return module;
}

void CheckUnique(std::set<std::string, CaseInsensitiveLess>& seen, const std::string& name,
                 const std::string& path, const char* what) {
  if (name.empty()) return;
  if (!seen.insert(name).second) Fail(path, std::string(what) + " \"" + name + "\" is not unique");
}

WorkbookModel ParseDocument(const json& root, SheetLimits limits) {
  ObjectAt(root, "the top level");
  const json* format = Field(root, "format");
  if (format == nullptr || !format->is_string() || format->get<std::string>() != kFormatName)
    Fail("format", "not a corvane-workbook file");
  if (IntegerField(root, "version", "the top level", 1, kFormatVersion, 0) != kFormatVersion)
    Fail("version", "the version is missing");
  const std::string top;
  WorkbookModel model;
  model.open_password = TextField(root, "openPassword", "the top level");
  model.write_password = TextField(root, "writePassword", "the top level");
  model.protect_structure = BoolField(root, "protectStructure", "the top level");
  model.create_backup = BoolField(root, "createBackup", "the top level");

  std::set<std::string, CaseInsensitiveLess> components;
  if (const json* project = Field(root, "vbaProject")) {
    ObjectAt(*project, "vbaProject");
    model.protection =
        static_cast<int32_t>(IntegerField(*project, "protection", "vbaProject", 0, 1, 0));
    model.workbook_code_name =
        TextField(*project, "workbookCodeName", "vbaProject", "ThisWorkbook");
    if (!IsValidComponentName(model.workbook_code_name))
      Fail("vbaProject.workbookCodeName", "invalid code name");
    model.workbook_code = TextField(*project, "workbookCode", "vbaProject");
    if (const json* modules = Field(*project, "modules")) {
      if (!modules->is_array()) Fail("vbaProject.modules", "an array was expected");
      for (std::size_t i = 0; i < modules->size(); ++i) {
        std::string path = "vbaProject.modules[" + std::to_string(i) + "]";
        model.modules.push_back(ParseModule((*modules)[i], path));
      }
    }
  }
  CheckUnique(components, model.workbook_code_name, "vbaProject.workbookCodeName", "code name");
  for (std::size_t i = 0; i < model.modules.size(); ++i)
    CheckUnique(components, model.modules[i].name,
                "vbaProject.modules[" + std::to_string(i) + "].name", "module name");

  if (const json* names = Field(root, "names")) {
    if (!names->is_array()) Fail("names", "an array was expected");
    std::set<std::string, CaseInsensitiveLess> seen;
    for (std::size_t i = 0; i < names->size(); ++i) {
      std::string path = "names[" + std::to_string(i) + "]";
      const json& item = ObjectAt((*names)[i], path);
      NameModel name{TextField(item, "name", path), TextField(item, "refersTo", path)};
      if (name.name.empty()) Fail(path + ".name", "the name is missing");
      if (name.refers_to.empty() || name.refers_to[0] != '=')
        Fail(path + ".refersTo", "a formula beginning with \"=\" was expected");
      CheckUnique(seen, name.name, path + ".name", "name");
      model.names.push_back(std::move(name));
    }
  }

  const json* sheets = Field(root, "sheets");
  if (sheets == nullptr || !sheets->is_array() || sheets->empty())
    Fail("sheets", "a workbook needs an array of at least one sheet");
  std::set<std::string, CaseInsensitiveLess> sheet_names;
  bool any_visible = false;
  for (std::size_t i = 0; i < sheets->size(); ++i) {
    std::string path = "sheets[" + std::to_string(i) + "]";
    SheetModel sheet = ParseSheet((*sheets)[i], path, limits);
    CheckUnique(sheet_names, sheet.name, path + ".name", "sheet name");
    const bool has_module = sheet.kind == SheetKind::kWorksheet || sheet.kind == SheetKind::kChart;
    if (has_module)
      CheckUnique(components, sheet.code_name, path + ".codeName", "code name");
    else if (!sheet.code_name.empty())
      Fail(path + ".codeName",
           "a " + std::string(SheetKindText(sheet.kind)) + " sheet has no code name");
    any_visible = any_visible || sheet.visible == Visibility::kVisible;
    model.sheets.push_back(std::move(sheet));
  }
  if (!any_visible) Fail("sheets", "no sheet is visible");
  return model;
}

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
  for (const auto& [row, spans] : sheet.cells.FormattedRows()) {
    for (const Span& span : spans) {
      out += first ? "\n    \"" : ",\n    \"";
      first = false;
      out += CellAddress(row, span.left);
      out += ':';
      out += CellAddress(row, span.right);
      out += '"';
    }
  }
  out += first ? "],\n" : "\n   ],\n";
  out += "   \"pageSetup\": {";
  for (std::size_t i = 0; i < kPictureFields.size(); ++i) {
    if (i > 0) out += ", ";
    AppendField(out, kPictureFields[i], sheet.page_setup.pictures[i]);
  }
  out += "}}";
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

[[noreturn]] void FailToOpen(const std::string& host_file_name, const std::string& what) {
  throw host::AutomationError(
      host::kErrApplicationDefined,
      "Excel cannot open the file '" + host_file_name +
          "' because the file format or file extension is not valid: " + what + ".");
}

}  // namespace

std::string_view SheetKindText(SheetKind kind) {
  switch (kind) {
    case SheetKind::kWorksheet:
      return "worksheet";
    case SheetKind::kChart:
      return "chart";
    case SheetKind::kModule:
      return "module";
    case SheetKind::kMacroSheet:
      return "macrosheet";
    case SheetKind::kDialogSheet:
      return "dialogsheet";
  }
  return "worksheet";
}

std::string_view VisibilityText(Visibility visible) {
  switch (visible) {
    case Visibility::kVisible:
      return "visible";
    case Visibility::kHidden:
      return "hidden";
    case Visibility::kVeryHidden:
      return "veryHidden";
  }
  return "visible";
}

SheetLimits LimitsForFileName(const std::string& host_file_name) {
  std::string lower = Lower(host_file_name);
  if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".xls") == 0)
    return {kMaxRowsXls, kMaxColumnsXls};
  return {};
}

WorkbookModel ParseWorkbookJson(std::string_view text, SheetLimits limits) {
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& error) {
    std::string what = error.what();
    // nlohmann's message: "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    std::size_t colon = what.find(": ", what.find("parse error"));
    std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
    throw WorkbookFormatError(detail + " at byte " + std::to_string(error.byte));
  }
  return ParseDocument(root, limits);
}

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

WorkbookModel ReadWorkbookFile(const std::string& host_file_name) {
  const std::filesystem::path path(platform::NativePath(host_file_name));
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    throw host::AutomationError(
        host::kErrApplicationDefined,
        "'" + host_file_name +
            "' could not be found. Check the spelling of the file name, and verify that the file "
            "location is correct.");
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    throw host::AutomationError(host::kErrApplicationDefined,
                                "Excel cannot access '" + host_file_name + "'.");
  try {
    return ParseWorkbookJson(text, LimitsForFileName(host_file_name));
  } catch (const WorkbookFormatError& format_error) {
    FailToOpen(host_file_name, format_error.what());
  }
}

void WriteFileAtomically(const std::string& host_file_name, const std::string& content,
                         const std::string& backup_host_file_name) {
  const std::filesystem::path path(platform::NativePath(host_file_name));
  std::filesystem::path temporary = path;
  temporary += ".corvane-saving";
  auto fail = [&] {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw host::AutomationError(
        host::kErrApplicationDefined,
        "'" + host_file_name +
            "' cannot be accessed. The file may be read-only, or you may be trying to access a "
            "read-only location.");
  };
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) fail();
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) fail();
  }
  std::error_code error;
  if (!backup_host_file_name.empty() && std::filesystem::is_regular_file(path, error)) {
    const std::filesystem::path backup(platform::NativePath(backup_host_file_name));
    std::filesystem::remove(backup, error);
    std::filesystem::rename(path, backup, error);
    if (error) fail();
  }
  std::filesystem::rename(temporary, path, error);
  if (error) fail();
}

void WriteWorkbookFile(const WorkbookModel& model, const std::string& host_file_name) {
  WriteFileAtomically(host_file_name, WorkbookJson(model));
}

}  // namespace corvane::sim
