#include "sim/cell_address.h"

#include <algorithm>

namespace corvane::sim {
namespace {

// One cell reference at the start of text; advances text past it.
bool ParseCell(std::string_view& text, int32_t max_rows, int32_t max_columns, int32_t& row,
               int32_t& column) {
  std::size_t i = 0;
  int64_t col = 0;
  while (i < text.size() && i < 4) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    col = col * 26 + (c - 'A' + 1);
    ++i;
  }
  if (i == 0 || col > max_columns) return false;
  std::size_t digits_begin = i;
  int64_t r = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits_begin < 8) {
    r = r * 10 + (text[i] - '0');
    ++i;
  }
  if (i == digits_begin || text[digits_begin] == '0' || r > max_rows) return false;
  row = static_cast<int32_t>(r);
  column = static_cast<int32_t>(col);
  text.remove_prefix(i);
  return true;
}

}  // namespace

std::string ColumnName(int32_t column) {
  std::string name;
  while (column > 0) {
    int32_t digit = (column - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + digit));
    column = (column - 1) / 26;
  }
  return name;
}

std::string CellAddress(int32_t row, int32_t column) {
  return ColumnName(column) + std::to_string(row);
}

std::optional<Rect> ParseRangeAddress(std::string_view text, int32_t max_rows,
                                      int32_t max_columns) {
  int32_t r1 = 0, c1 = 0;
  if (!ParseCell(text, max_rows, max_columns, r1, c1)) return std::nullopt;
  if (text.empty()) return Rect{r1, c1, r1, c1};
  if (text[0] != ':') return std::nullopt;
  text.remove_prefix(1);
  int32_t r2 = 0, c2 = 0;
  if (!ParseCell(text, max_rows, max_columns, r2, c2) || !text.empty()) return std::nullopt;
  return Rect{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

}  // namespace corvane::sim
