#include "sim/ooxml/references.h"

#include <cctype>

namespace corvane::sim::ooxml {
namespace {

bool IsNameChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '.' || c == '\\' || u >= 0x80;
}

// Reads "$?LETTERS" at i; returns the column or 0.
int32_t ReadColumn(std::string_view text, std::size_t& i) {
  std::size_t j = i;
  if (j < text.size() && text[j] == '$') ++j;
  int32_t column = 0;
  std::size_t letters = 0;
  while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j])) && letters < 4) {
    column = column * 26 + (std::toupper(static_cast<unsigned char>(text[j])) - 'A' + 1);
    ++j;
    ++letters;
  }
  if (letters == 0 || letters > 3 || column > 16384) return 0;
  i = j;
  return column;
}

int32_t ReadRow(std::string_view text, std::size_t& i) {
  std::size_t j = i;
  if (j < text.size() && text[j] == '$') ++j;
  int64_t row = 0;
  std::size_t digits = 0;
  while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
    row = row * 10 + (text[j] - '0');
    if (row > 1048576) return 0;
    ++j;
    ++digits;
  }
  if (digits == 0 || row == 0) return 0;
  i = j;
  return static_cast<int32_t>(row);
}

// A cell "A1" or a row "1" (rows_only) at i.
bool ReadEnd(std::string_view text, std::size_t& i, bool rows_only, int32_t& row) {
  std::size_t j = i;
  if (!rows_only && ReadColumn(text, j) == 0) return false;
  row = ReadRow(text, j);
  if (row == 0) return false;
  i = j;
  return true;
}

}  // namespace

std::optional<std::pair<int32_t, int32_t>> CellOf(std::string_view reference) {
  std::size_t i = 0;
  int32_t column = ReadColumn(reference, i);
  if (column == 0) return std::nullopt;
  int32_t row = ReadRow(reference, i);
  if (row == 0 || i != reference.size()) return std::nullopt;
  return std::make_pair(row, column);
}

std::vector<RowSpan> RowsReferenced(std::string_view formula) {
  std::vector<RowSpan> out;
  std::string sheet;
  std::size_t i = 0;
  while (i < formula.size()) {
    char c = formula[i];
    if (c == '"') {  // a text: "" inside is a quote
      ++i;
      while (i < formula.size()) {
        if (formula[i] == '"' && (i + 1 >= formula.size() || formula[i + 1] != '"')) break;
        i += formula[i] == '"' ? 2 : 1;
      }
      ++i;
      sheet.clear();
      continue;
    }
    if (c == '\'') {  // a quoted sheet name: '' inside is a quote
      std::string name;
      ++i;
      while (i < formula.size()) {
        if (formula[i] == '\'') {
          if (i + 1 < formula.size() && formula[i + 1] == '\'') {
            name += '\'';
            i += 2;
            continue;
          }
          break;
        }
        name += formula[i++];
      }
      ++i;
      if (i < formula.size() && formula[i] == '!') {
        sheet = name;
        ++i;
      }
      continue;
    }
    if (IsNameChar(c) || c == '$' || c == '[') {
      const bool boundary = i == 0 || !IsNameChar(formula[i - 1]);
      std::size_t start = i;
      // A sheet name, possibly after a workbook index ("[1]Sheet1!").
      std::size_t j = i;
      if (formula[j] == '[') {
        while (j < formula.size() && formula[j] != ']') ++j;
        ++j;
      }
      std::size_t name_start = j;
      while (j < formula.size() && (IsNameChar(formula[j]) || formula[j] == ':')) ++j;
      if (boundary && j < formula.size() && formula[j] == '!') {
        std::string name(formula.substr(name_start, j - name_start));
        if (std::size_t colon = name.find(':'); colon != std::string::npos) name.resize(colon);
        sheet = std::string(formula.substr(start, name_start - start)) + name;
        i = j + 1;
        continue;
      }
      if (boundary) {
        std::size_t k = i;
        int32_t top = 0;
        bool cell = ReadEnd(formula, k, false, top);
        bool rows_only = false;
        if (!cell) {
          k = i;
          rows_only = ReadEnd(formula, k, true, top);
        }
        if (cell || rows_only) {
          int32_t bottom = top;
          bool ok = true;
          if (k < formula.size() && formula[k] == ':') {
            std::size_t m = k + 1;
            int32_t second = 0;
            if (ReadEnd(formula, m, rows_only, second)) {
              bottom = second;
              k = m;
            } else {
              ok = !rows_only;
            }
          } else if (rows_only) {
            ok = false;  // a bare number
          }
          const bool followed = k < formula.size() && (IsNameChar(formula[k]) || formula[k] == '(');
          if (ok && !followed) {
            out.push_back(RowSpan{sheet, std::min(top, bottom), std::max(top, bottom)});
            sheet.clear();
            i = k;
            continue;
          }
        }
      }
      while (i < formula.size() && (IsNameChar(formula[i]) || formula[i] == '$')) ++i;
      if (i == start) ++i;
      sheet.clear();
      continue;
    }
    sheet.clear();
    ++i;
  }
  return out;
}

std::vector<RowSpan> RowsOfRangeList(std::string_view list) {
  std::vector<RowSpan> out;
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && (list[i] == ' ' || list[i] == ',')) ++i;
    std::size_t end = i;
    while (end < list.size() && list[end] != ' ' && list[end] != ',') ++end;
    for (const RowSpan& span : RowsReferenced(list.substr(i, end - i))) out.push_back(span);
    i = end;
  }
  return out;
}

}  // namespace corvane::sim::ooxml
