#include "cli/reduction_check.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include "sim/cell_address.h"
#include "sim/ooxml/package.h"
#include "sim/ooxml/workbook_package.h"

namespace corvane::cli {
namespace {

using sim::CellValue;
using sim::SheetModel;
using sim::WorkbookModel;

// Differences of one kind, the first few in full and the rest counted.
class Findings {
 public:
  explicit Findings(std::vector<std::string>& all) : all_(all) {}
  ~Findings() {
    if (more_ > 0) all_.push_back("and " + std::to_string(more_) + " more such differences");
  }
  void Add(std::string text) {
    if (said_++ < kMostSaid)
      all_.push_back(std::move(text));
    else
      ++more_;
  }

 private:
  static constexpr int kMostSaid = 5;
  std::vector<std::string>& all_;
  int said_ = 0;
  int more_ = 0;
};

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string ValueText(const CellValue& value) {
  switch (value.kind) {
    case CellValue::Kind::kNumber: {
      std::string text = std::to_string(value.number);
      if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
      }
      return text;
    }
    case CellValue::Kind::kLogical:
      return value.number != 0 ? "TRUE" : "FALSE";
    case CellValue::Kind::kText:
      return "\"" + value.text + "\"";
    case CellValue::Kind::kError:
    case CellValue::Kind::kFormula:
      break;
  }
  return value.text;
}

std::string CellSaying(const CellValue* value) {
  if (value == nullptr) return "nothing";
  if (value->kind == CellValue::Kind::kFormula) return "the formula " + value->text;
  return "the value " + ValueText(*value);
}

std::string SheetList(const WorkbookModel& model) {
  std::string list;
  for (const SheetModel& sheet : model.sheets) list += (list.empty() ? "" : ", ") + sheet.name;
  return list.empty() ? "none" : list;
}

// A module's source as the VBA editor shows it: without the Attribute lines that an export
// writes and an import takes in, and with one kind of line end.
std::string ShownSource(const std::string& code) {
  std::string shown;
  std::size_t start = 0;
  while (start < code.size()) {
    std::size_t end = code.find('\n', start);
    if (end == std::string::npos) end = code.size();
    std::string line = code.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.starts_with("Attribute VB_")) shown += line + "\n";
    start = end + 1;
  }
  return shown;
}

struct CellEntry {
  int32_t row;
  int32_t column;
  const CellValue* value;
};

std::vector<CellEntry> CellsOf(const SheetModel& sheet) {
  std::vector<CellEntry> cells;
  cells.reserve(sheet.cells.CellCount());
  sheet.cells.ForEachCell([&](int32_t row, int32_t column, const CellValue& value) {
    cells.push_back({row, column, &value});
  });
  return cells;
}

// Both lists are ordered row by row: one merge walk finds every cell that differs.
void CompareCells(const SheetModel& before, const SheetModel& after, Findings& findings) {
  const std::vector<CellEntry> old_cells = CellsOf(before), new_cells = CellsOf(after);
  std::size_t i = 0, j = 0;
  auto say = [&](int32_t row, int32_t column, const CellValue* was, const CellValue* is) {
    findings.Add("cell " + before.name + "!" + sim::CellAddress(row, column) + " holds " +
                 CellSaying(is) + "; it held " + CellSaying(was));
  };
  while (i < old_cells.size() || j < new_cells.size()) {
    const auto key = [](const CellEntry& cell) { return std::pair(cell.row, cell.column); };
    if (j == new_cells.size() || (i < old_cells.size() && key(old_cells[i]) < key(new_cells[j]))) {
      say(old_cells[i].row, old_cells[i].column, old_cells[i].value, nullptr);
      ++i;
    } else if (i == old_cells.size() || key(new_cells[j]) < key(old_cells[i])) {
      say(new_cells[j].row, new_cells[j].column, nullptr, new_cells[j].value);
      ++j;
    } else {
      if (!(*old_cells[i].value == *new_cells[j].value))
        say(old_cells[i].row, old_cells[i].column, old_cells[i].value, new_cells[j].value);
      ++i;
      ++j;
    }
  }
}

// The formatting of the rows down to the last one holding a value stays; below it the run
// may clear, but never adds.
void CompareFormatting(const SheetModel& before, const SheetModel& after, Findings& findings) {
  const std::optional<sim::Rect> used = before.cells.UsedRect();
  int32_t last_value_row = 0;
  before.cells.ForEachCell([&](int32_t row, int32_t, const CellValue&) {
    last_value_row = std::max(last_value_row, row);
  });
  auto rows_to = [](const sim::CellStore& cells, int32_t last) {
    std::map<int32_t, std::vector<sim::Span>> rows;
    for (const auto& [first, block] : cells.FormattedBlocks()) {
      if (first > last) break;
      for (int32_t row = first; row <= std::min(block.last_row, last); ++row)
        rows[row] = block.spans;
    }
    return rows;
  };
  if (rows_to(before.cells, last_value_row) != rows_to(after.cells, last_value_row))
    findings.Add("the formatting of the rows with data on " + Quoted(before.name) + " changed");
  const int32_t old_end = used ? used->bottom : 0;
  if (after.cells.LastFormattedRow() > std::max(old_end, last_value_row))
    findings.Add(Quoted(before.name) + " has formatting down to row " +
                 std::to_string(after.cells.LastFormattedRow()) + "; it had none below row " +
                 std::to_string(old_end));
}

void CompareSheets(const WorkbookModel& before, const WorkbookModel& after,
                   std::vector<std::string>& out) {
  Findings sheets(out);
  std::vector<std::string> old_names, new_names;
  for (const SheetModel& sheet : before.sheets) old_names.push_back(sheet.name);
  for (const SheetModel& sheet : after.sheets) new_names.push_back(sheet.name);
  if (old_names != new_names) {
    sheets.Add("the sheets are " + SheetList(after) + "; they were " + SheetList(before));
    return;  // sheet by sheet comparisons would only repeat it
  }
  Findings cells(out);
  for (std::size_t i = 0; i < before.sheets.size(); ++i) {
    const SheetModel& was = before.sheets[i];
    const SheetModel& is = after.sheets[i];
    if (was.kind != is.kind)
      sheets.Add(Quoted(was.name) + " is a " + std::string(sim::SheetKindText(is.kind)) +
                 "; it was a " + std::string(sim::SheetKindText(was.kind)));
    if (was.visible != is.visible)
      sheets.Add(Quoted(was.name) + " is " + std::string(sim::VisibilityText(is.visible)) +
                 "; it was " + std::string(sim::VisibilityText(was.visible)));
    // A sheet without a document module may be given one, as Excel gives it one.
    if (was.code_name != is.code_name && !was.code_name.empty())
      sheets.Add("the code name of " + Quoted(was.name) + " is " + Quoted(is.code_name) +
                 "; it was " + Quoted(was.code_name));
    if (ShownSource(was.code) != ShownSource(is.code))
      sheets.Add("the code of sheet " + Quoted(was.name) + " changed");
    if (!(was.page_setup == is.page_setup))
      sheets.Add("the header and footer pictures of " + Quoted(was.name) + " changed");
    CompareCells(was, is, cells);
    CompareFormatting(was, is, cells);
  }
}

void CompareNames(const WorkbookModel& before, const WorkbookModel& after,
                  std::vector<std::string>& out) {
  Findings names(out);
  using Entry = std::pair<std::string, std::string>;
  std::multiset<Entry> kept, old_refs, now, now_refs;
  for (const sim::NameModel& name : before.names)
    (RefersToRefError(name) ? old_refs : kept).insert({name.name, name.refers_to});
  for (const sim::NameModel& name : after.names)
    (RefersToRefError(name) ? now_refs : now).insert({name.name, name.refers_to});
  std::vector<Entry> gone, came;
  std::set_difference(kept.begin(), kept.end(), now.begin(), now.end(), std::back_inserter(gone));
  std::set_difference(now.begin(), now.end(), kept.begin(), kept.end(), std::back_inserter(came));
  for (const Entry& name : gone)
    names.Add("the name " + name.first + " (" + name.second + ") went");
  for (const Entry& name : came)
    names.Add("the name " + name.first + " (" + name.second + ") was not there before");
  std::vector<Entry> new_refs;
  std::set_difference(now_refs.begin(), now_refs.end(), old_refs.begin(), old_refs.end(),
                      std::back_inserter(new_refs));
  for (const Entry& name : new_refs)
    names.Add("the name " + name.first + " refers to " + name.second + ", which it did not");
}

void CompareModules(const WorkbookModel& before, const WorkbookModel& after,
                    std::vector<std::string>& out) {
  Findings modules(out);
  std::map<std::string, const sim::ModuleModel*> old_modules, new_modules;
  for (const sim::ModuleModel& module : before.modules) old_modules[module.name] = &module;
  for (const sim::ModuleModel& module : after.modules) new_modules[module.name] = &module;
  for (const auto& [name, module] : old_modules) {
    const auto found = new_modules.find(name);
    if (found == new_modules.end())
      modules.Add("the module " + name + " went");
    else if (found->second->type != module->type)
      modules.Add("the module " + name + " is of another kind");
    else if (ShownSource(found->second->code) != ShownSource(module->code))
      modules.Add("the source of the module " + name + " changed");
  }
  for (const auto& [name, module] : new_modules)
    if (!old_modules.contains(name) && !ShownSource(module->code).empty())
      modules.Add("the module " + name + " was not there before");
  if (before.workbook_code_name != after.workbook_code_name)
    modules.Add("the workbook's code name is " + Quoted(after.workbook_code_name) + "; it was " +
                Quoted(before.workbook_code_name));
  if (ShownSource(before.workbook_code) != ShownSource(after.workbook_code))
    modules.Add("the code of " + before.workbook_code_name + " changed");
  if (before.protection != after.protection) modules.Add("the VBA project's lock changed");
}

void CompareWorkbook(const WorkbookModel& before, const WorkbookModel& after,
                     std::vector<std::string>& out) {
  if (before.protect_structure != after.protect_structure)
    out.push_back("the workbook's structure protection changed");
  if (before.create_backup != after.create_backup)
    out.push_back("the workbook's backup option changed");
}

// Parts the substitute Excel rewrites or drops as a run goes (the workbook part and its
// relationships, the content types, the sheets' parts, whose cells are compared above, the
// calculation chain, the VBA project, whose modules are compared above, and its signature).
bool OwnedPart(const std::string& part_name) {
  static const std::regex kOwned(
      R"(^(\[Content_Types\]\.xml|xl/workbook\.xml|xl/_rels/workbook\.xml\.rels|)"
      R"(xl/calcChain\.xml|xl/vbaProject\.bin|xl/_rels/vbaProject\.bin\.rels|)"
      R"(xl/vbaProjectSignature\.bin|xl/(worksheets|macrosheets|chartsheets|dialogsheets)/[^/]+\.xml)$)",
      std::regex::icase);
  return std::regex_match(part_name, kOwned);
}

void CompareParts(const WorkbookModel& before, const WorkbookModel& after,
                  std::vector<std::string>& out) {
  if (!before.package) return;
  Findings parts(out);
  if (!after.package) {
    parts.Add("the workbook is no longer a package");
    return;
  }
  const sim::ooxml::Package& was = *before.package->package;
  const sim::ooxml::Package& is = *after.package->package;
  for (const std::string& name : was.PartNames()) {
    if (OwnedPart(name)) continue;
    const sim::ooxml::PartData* data = is.Find(name);
    if (data == nullptr)
      parts.Add("the part " + name + " went");
    else if (**data != **was.Find(name))
      parts.Add("the part " + name + " changed");
  }
}

int64_t CompiledBytes(const WorkbookModel& model) {
  int64_t bytes = 0;
  for (const sim::ModuleModel& module : model.modules) bytes += module.compiled_bytes;
  return bytes;
}

}  // namespace

bool RefersToRefError(const sim::NameModel& name) {
  return name.refers_to.find("#REF!") != std::string::npos;
}

Removed WhatWasRemoved(const WorkbookModel& before, const WorkbookModel& after) {
  Removed removed;
  std::map<std::string, const SheetModel*> reduced;
  for (const SheetModel& sheet : after.sheets) reduced[sheet.name] = &sheet;
  for (const SheetModel& sheet : before.sheets) {
    if (sheet.kind != sim::SheetKind::kWorksheet) continue;
    const auto found = reduced.find(sheet.name);
    if (found == reduced.end()) continue;
    const auto old_used = sheet.cells.UsedRect();
    const auto new_used = found->second->cells.UsedRect();
    const int64_t rows = (old_used ? old_used->bottom : 0) - (new_used ? new_used->bottom : 0);
    if (rows > 0) {
      removed.rows_cleared += rows;
      ++removed.worksheets_cleared;
    }
  }
  int64_t refs_before = 0, refs_after = 0;
  for (const sim::NameModel& name : before.names) refs_before += RefersToRefError(name);
  for (const sim::NameModel& name : after.names) refs_after += RefersToRefError(name);
  removed.ref_names_dropped = std::max<int64_t>(0, refs_before - refs_after);
  removed.names_kept = static_cast<int64_t>(after.names.size());
  removed.compiled_bytes_dropped =
      std::max<int64_t>(0, CompiledBytes(before) - CompiledBytes(after));
  return removed;
}

std::vector<std::string> Differences(const WorkbookModel& before, const WorkbookModel& after) {
  std::vector<std::string> differences;
  CompareWorkbook(before, after, differences);
  CompareSheets(before, after, differences);
  CompareNames(before, after, differences);
  CompareModules(before, after, differences);
  CompareParts(before, after, differences);
  return differences;
}

}  // namespace corvane::cli
