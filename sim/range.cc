#include "sim/range.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "host/ascii.h"
#include "host/excel_constants.h"
#include "host/vb_errors.h"
#include "sim/application.h"
#include "sim/cell_address.h"
#include "sim/excel_errors.h"
#include "sim/excel_texts.h"
#include "sim/package_rules.h"
#include "sim/sheet.h"
#include "sim/sheet_objects.h"
#include "sim/workbook.h"

namespace corvane::sim {
namespace {

std::optional<Rect> Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
         std::min(a.right, b.right)};
  if (r.top > r.bottom || r.left > r.right) return std::nullopt;
  return r;
}

// The value mask of SpecialCells that takes every value type.
constexpr int32_t kAnyValue =
    host::xlNumbers | host::xlTextValues | host::xlLogical | host::xlErrors;

bool MatchesMask(const CellValue& cell, int32_t mask) {
  switch (cell.kind) {
    case CellValue::Kind::kNumber:
      return (mask & host::xlNumbers) != 0;
    case CellValue::Kind::kText:
      return (mask & host::xlTextValues) != 0;
    case CellValue::Kind::kLogical:
      return (mask & host::xlLogical) != 0;
    case CellValue::Kind::kError:
      return (mask & host::xlErrors) != 0;
    case CellValue::Kind::kFormula:
      return false;
  }
  return false;
}

// Find's pattern as Excel reads it: "*" any run of characters, "?" any one, "~" taking the next
// character as it is. The whole text must match.
bool MatchesPattern(std::string_view text, std::string_view pattern, bool match_case) {
  auto equal = [&](char a, char b) {
    return match_case ? a == b : host::AsciiLower(a) == host::AsciiLower(b);
  };
  std::size_t t = 0, p = 0;
  std::optional<std::pair<std::size_t, std::size_t>> star;  // after the last "*": (p, t)
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = std::pair(++p, t);
      continue;
    }
    if (p < pattern.size()) {
      const bool escaped = pattern[p] == '~' && p + 1 < pattern.size();
      const char wanted = pattern[escaped ? p + 1 : p];
      if ((!escaped && wanted == '?') || equal(text[t], wanted)) {
        p += escaped ? 2 : 1;
        ++t;
        continue;
      }
    }
    if (!star) return false;
    p = star->first;
    t = ++star->second;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool Contains(std::string_view text, std::string_view what, bool whole, bool match_case) {
  if (whole) return MatchesPattern(text, what, match_case);
  std::string anywhere;
  anywhere.reserve(what.size() + 2);
  anywhere.push_back('*');
  anywhere.append(what);
  anywhere.push_back('*');
  return MatchesPattern(text, anywhere, match_case);
}

// SpecialCells finding nothing, in the language of the sheet's Excel.
[[noreturn]] void ThrowNoCellsFound(const SheetObject& sheet) {
  const auto workbook = sheet.workbook();
  const auto app = workbook ? workbook->app() : nullptr;
  ThrowExcelError(
      Wording(ExcelText::kNoCellsFound, app ? app->language() : ExcelLanguage::kEnglish));
}

}  // namespace

RangeObject::RangeObject(std::shared_ptr<Instruments> instruments,
                         std::shared_ptr<SheetObject> sheet, std::vector<Rect> areas, View view)
    : SimObjectOf(std::move(instruments)),
      sheet_(std::move(sheet)),
      areas_(std::move(areas)),
      view_(view) {}

bool RangeObject::Alive() const {
  return !sheet_->deleted() && sheet_->workbook() && !sheet_->workbook()->closed();
}

CellStore& RangeObject::Cells() const {
  return sheet_->model().cells;
}

host::Variant RangeObject::Make(std::vector<Rect> areas, View view) const {
  return ObjectValue(std::make_shared<RangeObject>(instruments(), sheet_, std::move(areas), view));
}

std::vector<host::Variant> RangeObject::Items() {
  // For Each over a range visits its cells (or rows); large ranges are not walked cell by
  // cell in the sim, so only the areas' rows or the cells of small ranges are listed.
  std::vector<host::Variant> items;
  for (const Rect& area : areas_) {
    if (view_ == View::kRows) {
      for (int32_t row = area.top; row <= area.bottom; ++row)
        items.push_back(Make({Rect{row, area.left, row, area.right}}, View::kRows));
    } else {
      if (int64_t{area.Rows()} * area.Columns() > 1000000)
        ThrowExcelError("The sim does not walk ranges of more than 1,000,000 cells.");
      for (int32_t row = area.top; row <= area.bottom; ++row)
        for (int32_t column = area.left; column <= area.right; ++column)
          items.push_back(Make({Rect{row, column, row, column}}));
    }
  }
  return items;
}

host::Variant RangeObject::Count() const {
  int64_t count = 0;
  for (const Rect& area : areas_)
    count += view_ == View::kRows ? area.Rows() : int64_t{area.Rows()} * area.Columns();
  if (count > std::numeric_limits<int32_t>::max()) throw host::vb::Overflow();
  return static_cast<int32_t>(count);
}

host::Variant RangeObject::Item(const Args& args) const {
  const Rect& area = First();
  if (view_ == View::kRows) {
    int32_t row = area.top + args.Long(0) - 1;
    if (args.Has(1) || row < 1 || row > sheet_->MaxRows())
      ThrowExcelError("Application-defined or object-defined error");
    return Make({Rect{row, area.left, row, area.right}}, View::kRows);
  }
  int32_t row, column;
  if (args.Has(1)) {
    row = area.top + args.Long(0) - 1;
    column = area.left + args.Long(1) - 1;
  } else {
    int32_t index = args.Long(0) - 1;
    if (index < 0) ThrowExcelError("Application-defined or object-defined error");
    row = area.top + index / area.Columns();
    column = area.left + index % area.Columns();
  }
  if (row < 1 || row > sheet_->MaxRows() || column < 1 || column > sheet_->MaxColumns())
    ThrowExcelError("Application-defined or object-defined error");
  return Make({Rect{row, column, row, column}});
}

host::Variant RangeObject::SpecialCells(const Args& args) const {
  const int32_t type = args.Long(0);
  const int32_t mask = args.Has(1) ? args.Long(1) : kAnyValue;
  const CellStore& cells = Cells();
  std::optional<Rect> used = sheet_->UsedRect();
  if (type == host::xlCellTypeLastCell) {  // the last used row and the last used column
    auto [row, column] = sheet_->LastCell();
    return Make({Rect{row, column, row, column}});
  }
  if (type == host::xlCellTypeComments) {  // the cells with notes, one area each
    std::vector<Rect> found;
    for (const NoteModel& note : sheet_->model().notes)
      for (const Rect& area : areas_)
        if (area.Contains(note.row, note.column) ||
            (areas_.size() == 1 && area.Rows() == 1 && area.Columns() == 1)) {
          found.push_back(Rect{note.row, note.column, note.row, note.column});
          break;
        }
    if (found.empty()) ThrowNoCellsFound(*sheet_);
    std::sort(found.begin(), found.end(), [](const Rect& a, const Rect& b) {
      return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return Make(std::move(found));
  }
  std::function<bool(const CellValue&)> match;
  if (type == host::xlCellTypeConstants) {
    match = [mask](const CellValue& cell) { return MatchesMask(cell, mask); };
  } else if (type == host::xlCellTypeFormulas) {
    // Formulas are not calculated here, so a formula counts for every value type.
    match = [mask](const CellValue& cell) {
      return cell.kind == CellValue::Kind::kFormula && (mask & kAnyValue) != 0;
    };
  } else {
    ThrowExcelError("Unable to get the SpecialCells property of the Range class");
  }
  std::vector<Rect> found;
  if (used) {
    const bool single_cell = areas_.size() == 1 && First().Rows() == 1 && First().Columns() == 1;
    for (const Rect& area : areas_) {
      auto within = single_cell ? used : Intersect(area, *used);
      if (!within) continue;
      std::vector<Rect> part = cells.MatchingAreas(*within, match);
      found.insert(found.end(), part.begin(), part.end());
    }
  }
  if (found.empty()) ThrowNoCellsFound(*sheet_);
  return Make(std::move(found));
}

// Find(What, After, LookIn, LookAt, SearchOrder, SearchDirection, MatchCase, MatchByte,
// SearchFormat)
host::Variant RangeObject::Find(const Args& args) const {
  const std::string what = args.Text(0);
  const Rect& area = First();
  int32_t after_row = area.top, after_column = area.left;
  if (args.Has(1)) {
    auto after = args.ObjectOf<RangeObject>(1);
    after_row = after->First().top;
    after_column = after->First().left;
  }
  const int32_t look_in = args.Has(2) ? args.Long(2) : host::xlFormulas;
  const bool whole = args.Has(3) && args.Long(3) == host::xlWhole;
  const bool by_columns = args.Has(4) && args.Long(4) == host::xlByColumns;
  const int32_t direction = args.Has(5) ? args.Long(5) : host::xlNext;
  if (direction != host::xlNext && direction != host::xlPrevious)
    ThrowExcelError("Find method of Range class failed");
  const bool match_case = args.Has(6) && args.Bool(6);
  if (args.Has(7)) args.Bool(7);
  if (look_in == host::xlComments)
    return FindNote(what, after_row, after_column, by_columns, direction == host::xlPrevious, whole,
                    match_case);
  if (look_in != host::xlFormulas && look_in != host::xlValues)
    ThrowExcelError("Find method of Range class failed");
  auto match = [&](const CellValue& cell) {
    if (look_in == host::xlValues && cell.kind == CellValue::Kind::kFormula) return false;
    return Contains(cell.FormulaText(), what, whole, match_case);
  };
  auto found = direction == host::xlPrevious
                   ? Cells().FindPrevious(area, after_row, after_column, by_columns, match)
                   : Cells().FindNext(area, after_row, after_column, by_columns, match);
  if (!found) return ObjectValue(nullptr);
  return Make({Rect{found->first, found->second, found->first, found->second}});
}

// Find with LookIn xlComments: the notes' texts, in search order from the cell after After,
// wrapping round.
host::Variant RangeObject::FindNote(const std::string& what, int32_t after_row,
                                    int32_t after_column, bool by_columns, bool backwards,
                                    bool whole, bool match_case) const {
  const Rect& area = First();
  auto order = [&](int32_t row, int32_t column) {
    return by_columns ? std::pair(column, row) : std::pair(row, column);
  };
  const auto after = order(after_row, after_column);
  using Rank = std::pair<int, std::pair<int32_t, int32_t>>;
  std::optional<Rank> best_rank;
  const NoteModel* best = nullptr;
  for (const NoteModel& note : sheet_->model().notes) {
    if (!area.Contains(note.row, note.column) || !Contains(note.text, what, whole, match_case))
      continue;
    const auto key = order(note.row, note.column);
    const bool ahead = backwards ? key < after : key > after;
    const Rank rank{ahead ? 0 : 1, backwards ? std::pair(-key.first, -key.second) : key};
    if (!best_rank || rank < *best_rank) {
      best_rank = rank;
      best = &note;
    }
  }
  if (best == nullptr) return ObjectValue(nullptr);
  return Make({Rect{best->row, best->column, best->row, best->column}});
}

host::Variant RangeObject::Clear() const {
  for (const Rect& area : areas_) BeforePackageClear(*sheet_, area);
  for (const Rect& area : areas_) {
    Cells().ClearRect(area);
    ClearNotes(sheet_->model(), area);
  }
  return true;
}

host::Variant RangeObject::Delete(const Args& args) const {
  if (args.Has(0)) args.Long(0);
  std::vector<Rect> areas = areas_;
  for (const Rect& area : areas)
    if (area.left != 1 || area.right < sheet_->MaxColumns())
      ThrowExcelError("The sim deletes whole rows only: Delete method of Range class failed");
  std::sort(areas.begin(), areas.end(), [](const Rect& a, const Rect& b) { return a.top > b.top; });
  for (const Rect& area : areas) BeforePackageRowDelete(*sheet_, area.top, area.bottom);
  for (const Rect& area : areas) {
    Cells().DeleteRows(area.top, area.bottom);
    DeleteRowsOfObjects(sheet_->model(), area.top, area.bottom);
  }
  return true;
}

const MemberTable<RangeObject>& RangeObject::Members() {
  using Self = RangeObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Property("Row", [](Self& self, const Args&) -> host::Variant { return self.First().top; });
    t.Property("Column",
               [](Self& self, const Args&) -> host::Variant { return self.First().left; });
    t.Property("Rows", [](Self& self, const Args&) -> host::Variant {
      return self.Make(self.areas_, View::kRows);
    });
    t.Property("Cells", [](Self& self, const Args&) -> host::Variant {
      return self.Make(self.areas_, View::kCells);
    });
    t.Property("Count", [](Self& self, const Args&) { return self.Count(); });
    t.Property("Areas", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(
          std::make_shared<AreasObject>(self.instruments(), self.sheet_, self.areas_));
    });
    t.Property(
        "Item", [](Self& self, const Args& args) { return self.Item(args); }, nullptr, 1, 2);
    t.Method(
        "SpecialCells", [](Self& self, const Args& args) { return self.SpecialCells(args); }, 1, 2);
    t.Method(
        "Find", [](Self& self, const Args& args) { return self.Find(args); }, 1, 9);
    t.Method("Clear", [](Self& self, const Args&) { return self.Clear(); });
    t.Method(
        "Delete", [](Self& self, const Args& args) { return self.Delete(args); }, 0, 1);
    t.Method("Show", [](Self& self, const Args&) -> host::Variant {
      if (auto workbook = self.sheet_->workbook())
        if (auto app = workbook->app()) app->CountRangeShow();
      return true;
    });
    t.Property(
        "Address",
        [](Self& self, const Args&) -> host::Variant {
          const Rect& r = self.First();
          auto absolute = [](int32_t row, int32_t column) {
            std::string text(1, '$');
            text.append(ColumnName(column)).append(1, '$').append(std::to_string(row));
            return text;
          };
          std::string address = absolute(r.top, r.left);
          if (r.Rows() > 1 || r.Columns() > 1)
            address.append(1, ':').append(absolute(r.bottom, r.right));
          return address;
        },
        nullptr, 0, 5);
    t.Property(
        "Formula",
        [](Self& self, const Args&) -> host::Variant {
          const CellValue* cell = self.Cells().Get(self.First().top, self.First().left);
          return cell ? cell->FormulaText() : std::string();
        },
        [](Self& self, const Args&, const host::Variant& value) {
          std::string text = PutValue(value).Text(0);
          CellValue cell = !text.empty() && text[0] == '=' ? CellValue::Formula(text)
                           : !text.empty() && text[0] == '\''
                               ? CellValue::Text(text.substr(1), true)
                               : CellValue::Text(text);
          self.Cells().Set(self.First().top, self.First().left, std::move(cell));
        });
    // Value of the first cell (a formula has no value here: it is never calculated); a put
    // enters the value into every cell of the first area, as typing it would.
    t.Property(
        "Value",
        [](Self& self, const Args&) -> host::Variant {
          const CellValue* cell = self.Cells().Get(self.First().top, self.First().left);
          if (cell == nullptr) return {};
          switch (cell->kind) {
            case CellValue::Kind::kNumber:
              return cell->number;
            case CellValue::Kind::kLogical:
              return cell->number != 0;
            case CellValue::Kind::kText:
              return cell->text;
            case CellValue::Kind::kError:
              return host::Variant::Error{0x800A0000u | ErrorValueNumber(cell->text)};
            case CellValue::Kind::kFormula:
              return {};
          }
          return {};
        },
        [](Self& self, const Args&, const host::Variant& value) {
          const Rect& area = self.First();
          if (int64_t{area.Rows()} * area.Columns() > 1000000)
            ThrowExcelError("The sim does not fill ranges of more than 1,000,000 cells.");
          std::optional<CellValue> cell;
          switch (value.Type()) {
            case host::VarType::kEmpty:
              break;
            case host::VarType::kBoolean:
              cell = CellValue::Logical(value.ToBool());
              break;
            case host::VarType::kInteger:
            case host::VarType::kLong:
            case host::VarType::kDouble:
              cell = CellValue::Number(value.ToDouble());
              break;
            case host::VarType::kText: {
              std::string text = value.ToText();
              cell = !text.empty() && text[0] == '='    ? CellValue::Formula(text)
                     : !text.empty() && text[0] == '\'' ? CellValue::Text(text.substr(1), true)
                                                        : CellValue::Text(text);
              break;
            }
            default:
              throw host::vb::TypeMismatch();
          }
          RefusePackageCellEdit(*self.sheet_);
          if (!cell) return self.Cells().ClearValues(area);
          for (int32_t row = area.top; row <= area.bottom; ++row)
            for (int32_t column = area.left; column <= area.right; ++column)
              self.Cells().Set(row, column, *cell);
        });
    t.Property("Worksheet",
               [](Self& self, const Args&) -> host::Variant { return ObjectValue(self.sheet_); });
    return t;
  }();
  return table;
}

AreasObject::AreasObject(std::shared_ptr<Instruments> instruments,
                         std::shared_ptr<SheetObject> sheet, std::vector<Rect> areas)
    : SimCollectionOf(std::move(instruments)), sheet_(std::move(sheet)), areas_(std::move(areas)) {}

bool AreasObject::Alive() const {
  return !sheet_->deleted();
}

std::vector<std::shared_ptr<RangeObject>> AreasObject::List() const {
  std::vector<std::shared_ptr<RangeObject>> ranges;
  for (const Rect& area : areas_)
    ranges.push_back(std::make_shared<RangeObject>(instruments(), sheet_, std::vector<Rect>{area}));
  return ranges;
}

const MemberTable<AreasObject>& AreasObject::Members() {
  using Self = AreasObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    AddCountAndItem(t, nullptr,
                    host::AutomationError(host::kErrApplicationDefined,
                                          "Unable to get the Item property of the Areas class"));
    return t;
  }();
  return table;
}

}  // namespace corvane::sim
