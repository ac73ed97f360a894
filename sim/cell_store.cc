#include "sim/cell_store.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "host/excel_constants.h"
#include "host/variant.h"

namespace corvane::sim {

CellValue CellValue::Number(double value) {
  CellValue cell;
  cell.kind = Kind::kNumber;
  cell.number = value;
  return cell;
}

CellValue CellValue::Text(std::string value, bool quoted) {
  CellValue cell;
  cell.kind = Kind::kText;
  cell.quoted = quoted;
  cell.text = std::move(value);
  return cell;
}

CellValue CellValue::Logical(bool value) {
  CellValue cell;
  cell.kind = Kind::kLogical;
  cell.number = value ? 1 : 0;
  return cell;
}

CellValue CellValue::Error(std::string code) {
  CellValue cell;
  cell.kind = Kind::kError;
  cell.text = std::move(code);
  return cell;
}

CellValue CellValue::Formula(std::string formula) {
  CellValue cell;
  cell.kind = Kind::kFormula;
  cell.text = std::move(formula);
  return cell;
}

std::string CellValue::FormulaText() const {
  switch (kind) {
    case Kind::kNumber:
      return host::DoubleToText(number);
    case Kind::kLogical:
      return number != 0 ? "TRUE" : "FALSE";
    default:
      return text;
  }
}

namespace {
constexpr std::pair<const char*, uint32_t> kErrorValues[] = {
    {"#NULL!", host::xlErrNull}, {"#DIV/0!", host::xlErrDiv0}, {"#VALUE!", host::xlErrValue},
    {"#REF!", host::xlErrRef},   {"#NAME?", host::xlErrName},  {"#NUM!", host::xlErrNum},
    {"#N/A", host::xlErrNA}};
}  // namespace

bool IsErrorValue(const std::string& code) {
  return ErrorValueNumber(code) != 0;
}

uint32_t ErrorValueNumber(const std::string& code) {
  for (const auto& [text, number] : kErrorValues)
    if (code == text) return number;
  return 0;
}

void CellStore::Bump(std::map<int32_t, int32_t>& counts, int32_t column, int delta) {
  auto it = counts.try_emplace(column, 0).first;
  it->second += delta;
  if (it->second <= 0) counts.erase(it);
}

void CellStore::ResetLastCell() {
  std::optional<Rect> used = UsedRect();
  last_row_ = used ? used->bottom : 1;
  last_column_ = used ? used->right : 1;
}

void CellStore::Set(int32_t row, int32_t column, CellValue value) {
  last_row_ = std::max(last_row_, row);
  last_column_ = std::max(last_column_, column);
  auto [it, inserted] = cells_.try_emplace(KeyOf(row, column), std::move(value));
  if (inserted)
    Bump(cell_columns_, column, 1);
  else
    it->second = std::move(value);
}

const CellValue* CellStore::Get(int32_t row, int32_t column) const {
  auto it = cells_.find(KeyOf(row, column));
  return it == cells_.end() ? nullptr : &it->second;
}

void CellStore::EraseCell(std::map<Key, CellValue>::iterator it) {
  Bump(cell_columns_, ColumnOf(it->first), -1);
  cells_.erase(it);
}

namespace {

// Adds span to sorted, disjoint spans, merging where they touch or overlap.
std::vector<Span> Merge(const std::vector<Span>& spans, Span added) {
  std::vector<Span> merged;
  merged.reserve(spans.size() + 1);
  bool placed = false;
  for (const Span& span : spans) {
    if (span.right + 1 < added.left) {
      merged.push_back(span);
    } else if (added.right + 1 < span.left) {
      if (!placed) merged.push_back(added), placed = true;
      merged.push_back(span);
    } else {
      added.left = std::min(added.left, span.left);
      added.right = std::max(added.right, span.right);
    }
  }
  if (!placed) merged.push_back(added);
  return merged;
}

std::vector<Span> Subtract(const std::vector<Span>& spans, Span removed) {
  std::vector<Span> rest;
  for (const Span& span : spans) {
    if (span.right < removed.left || span.left > removed.right) {
      rest.push_back(span);
      continue;
    }
    if (span.left < removed.left) rest.push_back({span.left, removed.left - 1});
    if (span.right > removed.right) rest.push_back({removed.right + 1, span.right});
  }
  return rest;
}

}  // namespace

void CellStore::CountBlock(int32_t first, const FormatBlock& block, int delta) {
  Bump(format_lefts_, block.spans.front().left, delta);
  Bump(format_rights_, block.spans.back().right, delta);
  const int64_t rows = int64_t{block.last_row} - first + 1;
  formatted_rows_ += delta * rows;
  format_records_ += delta * rows * static_cast<int64_t>(block.spans.size());
}

void CellStore::InsertBlock(int32_t first, FormatBlock block) {
  if (block.spans.empty()) return;
  CountBlock(first, block, 1);
  formats_.emplace(first, std::move(block));
}

CellStore::FormatBlocks::iterator CellStore::EraseBlock(FormatBlocks::iterator it) {
  CountBlock(it->first, it->second, -1);
  return formats_.erase(it);
}

void CellStore::SplitAt(int32_t row) {
  auto it = formats_.upper_bound(row);
  if (it == formats_.begin()) return;
  --it;
  if (it->first == row || it->second.last_row < row) return;
  FormatBlock upper{it->second.last_row, it->second.spans};
  CountBlock(it->first, it->second, -1);
  it->second.last_row = row - 1;
  CountBlock(it->first, it->second, 1);
  InsertBlock(row, std::move(upper));
}

void CellStore::JoinAt(int32_t row) {
  auto upper = formats_.find(row);
  if (upper == formats_.end() || upper == formats_.begin()) return;
  auto lower = std::prev(upper);
  if (lower->second.last_row + 1 != row || lower->second.spans != upper->second.spans) return;
  FormatBlock joined{upper->second.last_row, upper->second.spans};
  const int32_t first = lower->first;
  EraseBlock(lower);
  EraseBlock(upper);
  InsertBlock(first, std::move(joined));
}

template <typename Change>
void CellStore::ChangeRows(int32_t top, int32_t bottom, Change change) {
  SplitAt(top);
  if (bottom < kMaxRows) SplitAt(bottom + 1);
  std::vector<std::pair<int32_t, FormatBlock>> changed;
  auto it = formats_.lower_bound(top);
  for (int32_t row = top; row <= bottom;) {
    if (it != formats_.end() && it->first == row) {
      changed.emplace_back(row, FormatBlock{it->second.last_row, change(it->second.spans)});
      row = it->second.last_row + 1;
      it = EraseBlock(it);
    } else {
      const int32_t gap_end = it == formats_.end() ? bottom : std::min(bottom, it->first - 1);
      changed.emplace_back(row, FormatBlock{gap_end, change(std::vector<Span>{})});
      row = gap_end + 1;
    }
  }
  for (auto& [first, block] : changed) InsertBlock(first, std::move(block));
  for (const auto& [first, block] : changed) JoinAt(first);
  if (bottom < kMaxRows) JoinAt(bottom + 1);
}

bool CellStore::AppendToRow(int32_t row, Span span) {
  auto it = formats_.find(row);
  if (it == formats_.end() || it->second.last_row != row ||
      it->second.spans.back().right + 1 >= span.left)
    return false;
  CountBlock(row, it->second, -1);
  it->second.spans.push_back(span);
  CountBlock(row, it->second, 1);
  JoinAt(row);
  if (row < kMaxRows) JoinAt(row + 1);
  return true;
}

void CellStore::AddFormat(const Rect& rect) {
  last_row_ = std::max(last_row_, rect.bottom);
  last_column_ = std::max(last_column_, rect.right);
  if (rect.top == rect.bottom && AppendToRow(rect.top, {rect.left, rect.right})) return;
  ChangeRows(rect.top, rect.bottom, [&](const std::vector<Span>& spans) {
    return Merge(spans, {rect.left, rect.right});
  });
}

bool CellStore::IsFormatted(int32_t row, int32_t column) const {
  auto it = formats_.upper_bound(row);
  if (it == formats_.begin()) return false;
  --it;
  if (it->second.last_row < row) return false;
  return std::any_of(it->second.spans.begin(), it->second.spans.end(),
                     [&](const Span& s) { return column >= s.left && column <= s.right; });
}

std::optional<Rect> CellStore::UsedRect() const {
  if (Empty()) return std::nullopt;
  Rect used{kMaxRows, kMaxColumns, 1, 1};
  if (!cells_.empty()) {
    used.top = RowOf(cells_.begin()->first);
    used.bottom = RowOf(cells_.rbegin()->first);
    used.left = cell_columns_.begin()->first;
    used.right = cell_columns_.rbegin()->first;
  }
  if (!formats_.empty()) {
    used.top = std::min(used.top, formats_.begin()->first);
    used.bottom = std::max(used.bottom, LastFormattedRow());
    used.left = std::min(used.left, format_lefts_.begin()->first);
    used.right = std::max(used.right, format_rights_.rbegin()->first);
  }
  return used;
}

void CellStore::ClearRect(const Rect& rect) {
  ClearValues(rect);
  // Only rows that hold formatting change: a gap stays a gap.
  auto it = formats_.lower_bound(rect.top);
  if (it != formats_.begin() && std::prev(it)->second.last_row >= rect.top) --it;
  if (it == formats_.end() || it->first > rect.bottom) return;
  const int32_t top = std::max(rect.top, it->first);
  const int32_t bottom = std::min(rect.bottom, LastFormattedRow());
  ChangeRows(top, bottom, [&](const std::vector<Span>& spans) {
    return spans.empty() ? spans : Subtract(spans, {rect.left, rect.right});
  });
}

void CellStore::ClearValues(const Rect& rect) {
  auto it = cells_.lower_bound(KeyOf(rect.top, rect.left));
  while (it != cells_.end() && RowOf(it->first) <= rect.bottom) {
    int32_t row = RowOf(it->first);
    int32_t column = ColumnOf(it->first);
    if (column < rect.left) {
      it = cells_.lower_bound(KeyOf(row, rect.left));
    } else if (column > rect.right) {
      it = cells_.lower_bound(KeyOf(row + 1, rect.left));
    } else {
      auto next = std::next(it);
      EraseCell(it);
      it = next;
    }
  }
}

void CellStore::DeleteRows(int32_t first, int32_t last) {
  ClearRect({first, 1, last, kMaxColumns});
  const int32_t count = last - first + 1;
  // Everything below moves up by count rows; the relative order is kept, so each node goes
  // back in at the end of the map.
  std::vector<std::map<Key, CellValue>::node_type> moved;
  for (auto it = cells_.lower_bound(KeyOf(last + 1, 0)); it != cells_.end();)
    moved.push_back(cells_.extract(it++));
  for (auto& node : moved) {
    node.key() = KeyOf(RowOf(node.key()) - count, ColumnOf(node.key()));
    cells_.insert(cells_.end(), std::move(node));
  }
  std::vector<FormatBlocks::node_type> moved_blocks;
  for (auto it = formats_.lower_bound(last + 1); it != formats_.end();)
    moved_blocks.push_back(formats_.extract(it++));
  for (auto& node : moved_blocks) {
    node.key() -= count;
    node.mapped().last_row -= count;
    formats_.insert(formats_.end(), std::move(node));
  }
  JoinAt(first);
}

void CellStore::Clear() {
  last_row_ = last_column_ = 1;
  cells_.clear();
  cell_columns_.clear();
  formats_.clear();
  format_lefts_.clear();
  format_rights_.clear();
  formatted_rows_ = format_records_ = 0;
}

std::vector<Rect> CellStore::MatchingAreas(
    const Rect& within, const std::function<bool(const CellValue&)>& match) const {
  std::vector<Rect> areas;
  std::map<std::pair<int32_t, int32_t>, Rect> open;  // (left, right) -> area still growing
  auto add_run = [&](int32_t row, int32_t left, int32_t right) {
    auto [it, inserted] = open.try_emplace({left, right}, Rect{row, left, row, right});
    if (inserted) return;
    if (it->second.bottom == row - 1) {
      it->second.bottom = row;
    } else {
      areas.push_back(it->second);
      it->second = Rect{row, left, row, right};
    }
  };
  int32_t run_row = 0, run_left = 0, run_right = -1;
  for (auto it = cells_.lower_bound(KeyOf(within.top, within.left));
       it != cells_.end() && RowOf(it->first) <= within.bottom; ++it) {
    int32_t row = RowOf(it->first);
    int32_t column = ColumnOf(it->first);
    if (column < within.left || column > within.right || !match(it->second)) continue;
    if (row == run_row && column == run_right + 1) {
      run_right = column;
      continue;
    }
    if (run_right >= run_left && run_row != 0) add_run(run_row, run_left, run_right);
    run_row = row;
    run_left = run_right = column;
  }
  if (run_row != 0) add_run(run_row, run_left, run_right);
  for (auto& [key, rect] : open) areas.push_back(rect);
  return areas;
}

std::optional<std::pair<int32_t, int32_t>> CellStore::FindNext(
    const Rect& within, int32_t after_row, int32_t after_column, bool by_columns,
    const std::function<bool(const CellValue&)>& match) const {
  auto inside = [&](Key key) { return within.Contains(RowOf(key), ColumnOf(key)); };
  if (!by_columns) {
    const Key after = KeyOf(after_row, after_column);
    for (auto it = cells_.upper_bound(after); it != cells_.end(); ++it)
      if (inside(it->first) && match(it->second)) return {{RowOf(it->first), ColumnOf(it->first)}};
    for (auto it = cells_.begin(); it != cells_.end() && it->first <= after; ++it)
      if (inside(it->first) && match(it->second)) return {{RowOf(it->first), ColumnOf(it->first)}};
    return std::nullopt;
  }
  // Column order: the best candidate after (column, row), else the first overall.
  std::optional<std::pair<int32_t, int32_t>> best_after, best_first;
  auto column_order = [](int32_t column, int32_t row) { return std::pair(column, row); };
  for (const auto& [key, value] : cells_) {
    if (!inside(key) || !match(value)) continue;
    auto order = column_order(ColumnOf(key), RowOf(key));
    if (order > column_order(after_column, after_row)) {
      if (!best_after || order < column_order(best_after->second, best_after->first))
        best_after = {{RowOf(key), ColumnOf(key)}};
    }
    if (!best_first || order < column_order(best_first->second, best_first->first))
      best_first = {{RowOf(key), ColumnOf(key)}};
  }
  return best_after ? best_after : best_first;
}

std::optional<std::pair<int32_t, int32_t>> CellStore::FindPrevious(
    const Rect& within, int32_t after_row, int32_t after_column, bool by_columns,
    const std::function<bool(const CellValue&)>& match) const {
  auto inside = [&](Key key) { return within.Contains(RowOf(key), ColumnOf(key)); };
  if (!by_columns) {
    const Key after = KeyOf(after_row, after_column);
    for (auto it = std::make_reverse_iterator(cells_.lower_bound(after)); it != cells_.rend(); ++it)
      if (inside(it->first) && match(it->second)) return {{RowOf(it->first), ColumnOf(it->first)}};
    for (auto it = cells_.rbegin(); it != cells_.rend() && it->first >= after; ++it)
      if (inside(it->first) && match(it->second)) return {{RowOf(it->first), ColumnOf(it->first)}};
    return std::nullopt;
  }
  // Column order: the best candidate before (column, row), else the last overall.
  std::optional<std::pair<int32_t, int32_t>> best_before, best_last;
  const std::pair<int32_t, int32_t> start(after_column, after_row);
  for (const auto& [key, value] : cells_) {
    if (!inside(key) || !match(value)) continue;
    const std::pair<int32_t, int32_t> order(ColumnOf(key), RowOf(key));
    const std::pair<int32_t, int32_t> cell(RowOf(key), ColumnOf(key));
    if (order < start &&
        (!best_before || order > std::pair(best_before->second, best_before->first)))
      best_before = cell;
    if (!best_last || order > std::pair(best_last->second, best_last->first)) best_last = cell;
  }
  return best_before ? best_before : best_last;
}

}  // namespace corvane::sim
