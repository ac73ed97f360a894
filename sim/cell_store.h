// The cells of one worksheet: typed values and cell formatting, ordered row by row.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane::sim {

inline constexpr int32_t kMaxColumns = 16384;   // XFD
inline constexpr int32_t kMaxRows = 1048576;    // Excel 2007 and later
inline constexpr int32_t kMaxRowsXls = 65536;   // compatibility mode (".xls")
inline constexpr int32_t kMaxColumnsXls = 256;  // IV

// A rectangle of cells, 1-based and inclusive.
struct Rect {
  int32_t top = 1;
  int32_t left = 1;
  int32_t bottom = 1;
  int32_t right = 1;

  int32_t Rows() const { return bottom - top + 1; }
  int32_t Columns() const { return right - left + 1; }
  bool Contains(int32_t row, int32_t column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
  bool operator==(const Rect&) const = default;
};

// A cell's content as Excel stores it. Formulas are kept as written, never calculated.
struct CellValue {
  enum class Kind : uint8_t { kNumber, kText, kLogical, kError, kFormula };

  Kind kind = Kind::kNumber;
  bool quoted = false;  // text entered with a leading apostrophe ("'=shown as text")
  double number = 0;    // a number; 1 or 0 for a logical value
  std::string text;     // a text, a formula with its "=", or an error value ("#N/A")

  static CellValue Number(double value);
  static CellValue Text(std::string value, bool quoted = false);
  static CellValue Logical(bool value);
  static CellValue Error(std::string code);
  static CellValue Formula(std::string formula);

  // The text Range.Formula shows for the cell: a formula as written, a constant as typed.
  std::string FormulaText() const;
  bool operator==(const CellValue&) const = default;
};

// The error values Excel knows ("#N/A", "#DIV/0!", ...), and the number CVErr gives each
// (xlErrNA = 2042, ...); 0 for anything else.
bool IsErrorValue(const std::string& code);
uint32_t ErrorValueNumber(const std::string& code);

// A column span of formatting within one row.
struct Span {
  int32_t left;
  int32_t right;
  bool operator==(const Span&) const = default;
};

// Consecutive rows formatted alike: the same sorted, disjoint, merged column spans in each.
struct FormatBlock {
  int32_t last_row;
  std::vector<Span> spans;
  bool operator==(const FormatBlock&) const = default;
};

// Values in a map keyed by (row, column), so row-ordered walks, the last row and a row range
// are logarithmic. Formatting is held run-length: blocks of rows with the same column spans,
// so a range claimed over a million rows costs one block, not a million rows; the file still
// records it row by row, as Excel's files do. Column occupancy is counted so the used range
// and last cell need no scan.
class CellStore {
 public:
  // First row -> block. Blocks do not overlap, and two that touch differ in their spans, so
  // equal formatting has one representation.
  using FormatBlocks = std::map<int32_t, FormatBlock>;

  void Set(int32_t row, int32_t column, CellValue value);
  const CellValue* Get(int32_t row, int32_t column) const;
  void AddFormat(const Rect& rect);
  bool IsFormatted(int32_t row, int32_t column) const;

  std::size_t CellCount() const { return cells_.size(); }
  std::size_t FormattedRowCount() const { return static_cast<std::size_t>(formatted_rows_); }
  // The records the file writes for the formatting: one per formatted row and column span.
  int64_t FormatRecordCount() const { return format_records_; }
  // The last formatted row; 0 when nothing is formatted.
  int32_t LastFormattedRow() const {
    return formats_.empty() ? 0 : formats_.rbegin()->second.last_row;
  }
  bool Empty() const { return cells_.empty() && formats_.empty(); }

  // The rectangle around every value and every formatted cell; nullopt when there is none.
  std::optional<Rect> UsedRect() const;
  // Excel's last cell (SpecialCells(xlCellTypeLastCell)): the last row and column ever used
  // since the used range was last worked out. Like Excel's it grows with every entry but does
  // not shrink when cells are cleared or rows deleted, until ResetLastCell (reading UsedRange,
  // saving the workbook).
  std::pair<int32_t, int32_t> LastCell() const { return {last_row_, last_column_}; }
  void ResetLastCell();

  // Removes values and formatting inside rect.
  void ClearRect(const Rect& rect);
  // Removes values inside rect and keeps the formatting.
  void ClearValues(const Rect& rect);
  // Deletes whole rows first..last; the rows below move up.
  void DeleteRows(int32_t first, int32_t last);
  void Clear();

  // The cells inside `within` for which match holds, merged into rectangular areas (row runs
  // joined across consecutive rows); the order of the areas is unspecified.
  std::vector<Rect> MatchingAreas(const Rect& within,
                                  const std::function<bool(const CellValue&)>& match) const;
  // The first cell after `after` (row by row, or column by column when by_columns, wrapping at
  // the end of `within`) for which match holds, `after` itself last.
  std::optional<std::pair<int32_t, int32_t>> FindNext(
      const Rect& within, int32_t after_row, int32_t after_column, bool by_columns,
      const std::function<bool(const CellValue&)>& match) const;
  // The same search backwards (Find with xlPrevious): the last matching cell before `after`,
  // wrapping at the start of `within` to its end, `after` itself last.
  std::optional<std::pair<int32_t, int32_t>> FindPrevious(
      const Rect& within, int32_t after_row, int32_t after_column, bool by_columns,
      const std::function<bool(const CellValue&)>& match) const;

  // Row-ordered walk over every value: f(row, column, value).
  template <typename F>
  void ForEachCell(F&& f) const {
    for (const auto& [key, value] : cells_) f(RowOf(key), ColumnOf(key), value);
  }
  const FormatBlocks& FormattedBlocks() const { return formats_; }
  // Row-ordered walk over every formatted row: f(row, spans).
  template <typename F>
  void ForEachFormattedRow(F&& f) const {
    for (const auto& [first, block] : formats_)
      for (int32_t row = first; row <= block.last_row; ++row) f(row, block.spans);
  }

  bool operator==(const CellStore& other) const {
    return cells_ == other.cells_ && formats_ == other.formats_;
  }

 private:
  using Key = uint64_t;
  static Key KeyOf(int32_t row, int32_t column) {
    return (static_cast<uint64_t>(row) << 16) | static_cast<uint32_t>(column);
  }
  static int32_t RowOf(Key key) { return static_cast<int32_t>(key >> 16); }
  static int32_t ColumnOf(Key key) { return static_cast<int32_t>(key & 0xFFFF); }

  void EraseCell(std::map<Key, CellValue>::iterator it);
  // Rows top..bottom get change(their spans) (an unformatted row has none); blocks that end
  // up alike are joined again.
  template <typename Change>
  void ChangeRows(int32_t top, int32_t bottom, Change change);
  // A file lists a row's spans left to right, a record each: a span right of every span of a
  // row that is a block of its own goes on its end in place, so reading a row of k spans takes
  // k steps, not k * k. False when the span does not fit that way.
  bool AppendToRow(int32_t row, Span span);
  // Makes row the first of a block when a block runs through it.
  void SplitAt(int32_t row);
  // Joins the blocks around row (the one ending before it and the one starting at it).
  void JoinAt(int32_t row);
  void InsertBlock(int32_t first, FormatBlock block);
  FormatBlocks::iterator EraseBlock(FormatBlocks::iterator it);
  void CountBlock(int32_t first, const FormatBlock& block, int delta);
  static void Bump(std::map<int32_t, int32_t>& counts, int32_t column, int delta);

  std::map<Key, CellValue> cells_;
  std::map<int32_t, int32_t> cell_columns_;  // column -> number of values in it
  FormatBlocks formats_;
  std::map<int32_t, int32_t> format_lefts_;   // leftmost formatted column -> blocks
  std::map<int32_t, int32_t> format_rights_;  // rightmost formatted column -> blocks
  int64_t formatted_rows_ = 0;
  int64_t format_records_ = 0;
  int32_t last_row_ = 1;
  int32_t last_column_ = 1;
};

}  // namespace corvane::sim
