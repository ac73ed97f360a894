// Reading the workbook file format: every rule of docs/workbook-format.md, each failure naming
// the field's path.
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/ascii.h"
#include "sim/cell_address.h"
#include "sim/sheet_rules.h"
#include "sim/text.h"
#include "sim/workbook_file.h"

namespace corvane::sim {
namespace {

using nlohmann::json;

constexpr std::string_view kFormatName = "corvane-workbook";
constexpr int kFormatVersion = 1;
constexpr int64_t kMaxCompiledBytes = int64_t{64} << 20;  // far beyond any real module's cache

// The names seen so far, compared as Excel compares them: hashed, so that checking n names
// costs n, not n log n.
using CaseBlindSet = std::unordered_set<std::string, CaseInsensitiveHash, CaseInsensitiveEqual>;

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

bool BoolField(const json& object, const char* name, const std::string& path,
               bool fallback = false) {
  const json* value = Field(object, name);
  if (value == nullptr) return fallback;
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

// The first key of cells other than `other` that names the cell at rect.
std::string KeyNaming(const json& cells, const std::string& other, const Rect& rect,
                      SheetLimits limits) {
  for (const auto& [address, value] : cells.items())
    if (address != other && ParseRangeAddress(address, limits.rows, limits.columns) == rect)
      return address;
  return other;
}

// The formatted row records of the sheets read so far, against the file's bound.
struct FormatBudget {
  int64_t earlier_sheets = 0;
  void Check(const SheetModel& sheet, const std::string& path) const {
    if (earlier_sheets + sheet.cells.FormatRecordCount() > kMaxFormatRecordsPerFile)
      throw WorkbookTooLargeError(
          "the formatting comes to more than " + std::to_string(kMaxFormatRecordsPerFile) +
          " row records (formatted rows times their column spans) at " + path);
  }
};

void ParseCells(const json& sheet, const std::string& path, SheetLimits limits,
                const FormatBudget& budget, SheetModel& out) {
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
      // Addresses ignore case, so "A1" and "a1" are two keys of the file for one cell: keeping
      // either would lose the other's value without a word.
      if (out.cells.Get(rect->top, rect->left) != nullptr)
        Fail(cell_path, "the cell addresses \"" + KeyNaming(*cells, address, *rect, limits) +
                            "\" and \"" + address + "\" name the same cell");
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
      budget.Check(out, item_path);
    }
  }
}

// An array field of objects, each read by parse_item(object, path); absent is empty.
template <typename ParseItem>
void ForEachListed(const json& sheet, const char* field, const std::string& path,
                   ParseItem parse_item) {
  const json* items = Field(sheet, field);
  if (items == nullptr) return;
  const std::string list_path = path + "." + field;
  if (!items->is_array()) Fail(list_path, "an array was expected");
  for (std::size_t i = 0; i < items->size(); ++i) {
    const std::string item_path = list_path + "[" + std::to_string(i) + "]";
    parse_item(ObjectAt((*items)[i], item_path), item_path);
  }
}

Rect CellField(const json& item, const char* field, const std::string& path, SheetLimits limits) {
  const std::string text = TextField(item, field, path);
  std::optional<Rect> cell = ParseRangeAddress(text, limits.rows, limits.columns);
  if (!cell || cell->Rows() != 1 || cell->Columns() != 1)
    Fail(path + "." + field,
         "not a cell address within " + CellAddress(limits.rows, limits.columns));
  return *cell;
}

ShapeKind ParseShapeKind(const std::string& text, const std::string& path) {
  for (ShapeKind kind :
       {ShapeKind::kPicture, ShapeKind::kChart, ShapeKind::kButton, ShapeKind::kOther})
    if (text == ShapeKindText(kind)) return kind;
  Fail(path, "unknown shape kind \"" + text + "\"");
}

// Notes, shapes and tables: what a worksheet holds besides its cells.
void ParseSheetObjects(const json& value, const std::string& path, SheetLimits limits,
                       SheetModel& sheet) {
  const bool has_cells =
      sheet.kind == SheetKind::kWorksheet || sheet.kind == SheetKind::kMacroSheet;
  for (const char* field : {"notes", "shapes", "tables"}) {
    const json* items = Field(value, field);
    const bool allowed =
        std::string_view(field) == "notes" ? has_cells : sheet.kind == SheetKind::kWorksheet;
    if (!allowed && items != nullptr && !(items->is_array() && items->empty()))
      Fail(path + "." + field,
           "a " + std::string(SheetKindText(sheet.kind)) + " sheet holds no " + field);
  }
  ForEachListed(value, "notes", path, [&](const json& item, const std::string& item_path) {
    const Rect cell = CellField(item, "cell", item_path, limits);
    for (const NoteModel& other : sheet.notes)
      if (other.row == cell.top && other.column == cell.left)
        Fail(item_path + ".cell",
             "the cell " + CellAddress(cell.top, cell.left) + " has a note already");
    sheet.notes.push_back(NoteModel{cell.top, cell.left, TextField(item, "author", item_path),
                                    TextField(item, "text", item_path)});
  });
  ForEachListed(value, "shapes", path, [&](const json& item, const std::string& item_path) {
    ShapeModel shape;
    shape.name = TextField(item, "name", item_path);
    if (shape.name.empty()) Fail(item_path + ".name", "the shape's name is missing");
    shape.kind = ParseShapeKind(TextField(item, "kind", item_path, "picture"), item_path + ".kind");
    const Rect from = CellField(item, "from", item_path, limits);
    const Rect to = CellField(item, "to", item_path, limits);
    if (to.top < from.top || to.left < from.left)
      Fail(item_path + ".to", "the bottom-right cell lies above or left of the top-left one");
    shape.top_row = from.top;
    shape.left_column = from.left;
    shape.bottom_row = to.top;
    shape.right_column = to.left;
    sheet.shapes.push_back(std::move(shape));
  });
  ForEachListed(value, "tables", path, [&](const json& item, const std::string& item_path) {
    TableModel table;
    table.name = TextField(item, "name", item_path);
    if (!IsValidComponentName(table.name))
      Fail(item_path + ".name", "invalid table name \"" + table.name + "\"");
    std::optional<Rect> range =
        ParseRangeAddress(TextField(item, "range", item_path), limits.rows, limits.columns);
    if (!range)
      Fail(item_path + ".range",
           "not a range address within " + CellAddress(limits.rows, limits.columns));
    table.top_row = range->top;
    table.left_column = range->left;
    table.bottom_row = range->bottom;
    table.right_column = range->right;
    sheet.tables.push_back(std::move(table));
  });
}

SheetModel ParseSheet(const json& value, const std::string& path, SheetLimits limits,
                      const FormatBudget& budget) {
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
  ParseCells(value, path, limits, budget, sheet);
  if (const json* page_setup = Field(value, "pageSetup")) {
    std::string setup_path = path + ".pageSetup";
    ObjectAt(*page_setup, setup_path);
    for (std::size_t i = 0; i < PageSetupModel::kFields.size(); ++i)
      sheet.page_setup.pictures[i] = TextField(*page_setup, PageSetupModel::kFields[i], setup_path);
  }
  ParseSheetObjects(value, path, limits, sheet);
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

void CheckUnique(CaseBlindSet& seen, const std::string& name, const std::string& path,
                 const char* what) {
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

  CaseBlindSet components;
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
      int64_t compiled_bytes = 0;
      for (std::size_t i = 0; i < modules->size(); ++i) {
        std::string path = "vbaProject.modules[" + std::to_string(i) + "]";
        model.modules.push_back(ParseModule((*modules)[i], path));
        compiled_bytes += model.modules.back().compiled_bytes;
        if (compiled_bytes > kMaxCompiledBytesPerFile)
          throw WorkbookTooLargeError("the compiled code comes to more than " +
                                      std::to_string(kMaxCompiledBytesPerFile) + " bytes at " +
                                      path + ".compiledBytes");
      }
    }
  }
  CheckUnique(components, model.workbook_code_name, "vbaProject.workbookCodeName", "code name");
  for (std::size_t i = 0; i < model.modules.size(); ++i)
    CheckUnique(components, model.modules[i].name,
                "vbaProject.modules[" + std::to_string(i) + "].name", "module name");

  std::vector<std::string> name_paths;
  if (const json* names = Field(root, "names")) {
    if (!names->is_array()) Fail("names", "an array was expected");
    for (std::size_t i = 0; i < names->size(); ++i) {
      std::string path = "names[" + std::to_string(i) + "]";
      const json& item = ObjectAt((*names)[i], path);
      NameModel name{TextField(item, "name", path), TextField(item, "refersTo", path),
                     TextField(item, "sheet", path), BoolField(item, "visible", path, true)};
      if (name.name.empty()) Fail(path + ".name", "the name is missing");
      if (name.name.find('!') != std::string::npos)
        Fail(path + ".name", "a name has no \"!\"; a sheet's name gives its sheet in \"sheet\"");
      if (name.refers_to.empty() || name.refers_to[0] != '=')
        Fail(path + ".refersTo", "a formula beginning with \"=\" was expected");
      model.names.push_back(std::move(name));
      name_paths.push_back(std::move(path));
    }
  }

  const json* sheets = Field(root, "sheets");
  if (sheets == nullptr || !sheets->is_array() || sheets->empty())
    Fail("sheets", "a workbook needs an array of at least one sheet");
  CaseBlindSet sheet_names;
  bool any_visible = false;
  FormatBudget budget;
  for (std::size_t i = 0; i < sheets->size(); ++i) {
    std::string path = "sheets[" + std::to_string(i) + "]";
    SheetModel sheet = ParseSheet((*sheets)[i], path, limits, budget);
    budget.earlier_sheets += sheet.cells.FormatRecordCount();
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
  // A name is unique within its scope; a sheet-level name's sheet must be in the file.
  CaseBlindSet scoped_names;
  for (std::size_t i = 0; i < model.names.size(); ++i) {
    const NameModel& name = model.names[i];
    if (!name.sheet.empty() && sheet_names.count(name.sheet) == 0)
      Fail(name_paths[i] + ".sheet", "no sheet is named \"" + name.sheet + "\"");
    CheckUnique(scoped_names, name.sheet + "!" + name.name, name_paths[i] + ".name", "name");
  }
  CaseBlindSet table_names;
  for (std::size_t i = 0; i < model.sheets.size(); ++i)
    for (std::size_t t = 0; t < model.sheets[i].tables.size(); ++t)
      CheckUnique(table_names, model.sheets[i].tables[t].name,
                  "sheets[" + std::to_string(i) + "].tables[" + std::to_string(t) + "].name",
                  "table name");
  return model;
}

}  // namespace

SheetLimits LimitsForFileName(const std::string& host_file_name) {
  std::string lower = host::AsciiLowered(host_file_name);
  if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".xls") == 0)
    return {kMaxRowsXls, kMaxColumnsXls};
  return {};
}

// Builds the document from the parser's events and refuses a key given twice in one object
// (the parser would keep the last and drop the other's value without a word), following where
// the parser is for the path of the object. Events rather than json::parse's callback: the
// callback's parser (nlohmann 3.11.2) looks through the whole enclosing array each time an
// object in it ends, which made a file of n names or modules cost n squared.
class DocumentReader {
 public:
  explicit DocumentReader(json& root) : root_(root) {}

  bool null() { return Value(nullptr); }
  bool boolean(bool value) { return Value(value); }
  bool number_integer(json::number_integer_t value) { return Value(value); }
  bool number_unsigned(json::number_unsigned_t value) { return Value(value); }
  bool number_float(json::number_float_t value, const json::string_t&) { return Value(value); }
  bool string(json::string_t& value) { return Value(std::move(value)); }
  bool binary(json::binary_t& value) { return Value(json::binary(std::move(value))); }
  bool start_object(std::size_t) { return Open(json::object(), true); }
  bool start_array(std::size_t) { return Open(json::array(), false); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(json::string_t& key) {
    Frame& frame = frames_.back();
    frame.key = key;
    if (!frame.keys.insert(frame.key).second)
      Fail(PathOfKey(), "the key \"" + frame.key + "\" is given twice");
    return true;
  }
  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  struct Frame {
    json* node;
    bool object;
    std::string key;             // an object's key being read
    std::set<std::string> keys;  // an object's keys so far
    int64_t index;               // an array's item being read
  };

  // Puts the value where the parser is: the root, the next item of an array or the value of
  // the key just read. The place stays put while the value is open: its parent grows only
  // after it is closed.
  json* Place(json value) {
    if (frames_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Frame& parent = frames_.back();
    if (!parent.object) {
      ++parent.index;
      parent.node->push_back(std::move(value));
      return &parent.node->back();
    }
    json& slot = (*parent.node)[parent.key];
    slot = std::move(value);
    return &slot;
  }
  bool Value(json value) {
    Place(std::move(value));
    return true;
  }
  bool Open(json value, bool object) {
    json* node = Place(std::move(value));
    frames_.push_back({node, object, {}, {}, -1});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    return true;
  }

  // The path of the key just read, as the other format errors give it: sheets[0].cells.A1.
  std::string PathOfKey() const {
    std::string path;
    for (const Frame& frame : frames_) {
      if (frame.object) {
        if (!path.empty()) path += '.';
        path += frame.key;
      } else {
        path += '[';
        path += std::to_string(frame.index);
        path += ']';
      }
    }
    return path;
  }

  json& root_;
  std::vector<Frame> frames_;
};

WorkbookModel ParseWorkbookJson(std::string_view text, SheetLimits limits) {
  json root;
  try {
    DocumentReader reader(root);
    json::sax_parse(text.begin(), text.end(), &reader);
  } catch (const json::parse_error& error) {
    std::string what = error.what();
    // nlohmann's message: "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    std::size_t colon = what.find(": ", what.find("parse error"));
    std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
    throw WorkbookFormatError(detail + " at byte " + std::to_string(error.byte));
  } catch (const json::exception& error) {
    // A number beyond what a double holds ("1e999") is refused by the parser as out of range.
    std::string what = error.what();
    std::size_t end_of_id = what.find("] ");
    throw WorkbookFormatError(end_of_id == std::string::npos ? what : what.substr(end_of_id + 2));
  }
  return ParseDocument(root, limits);
}

}  // namespace corvane::sim
