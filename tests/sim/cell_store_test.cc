// The run-length formatting of a worksheet against a plain row-by-row model of it: every
// sequence of formats, clears and row deletions leaves the same formatted cells, rows and
// records, and the blocks stay as few as the formatting allows.
#include "sim/cell_store.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace corvane::sim {
namespace {

// Formatting kept as a set of formatted cells per row: the obvious model.
class RowByRow {
 public:
  void Add(const Rect& r) {
    for (int32_t row = r.top; row <= r.bottom; ++row)
      for (int32_t column = r.left; column <= r.right; ++column) rows_[row][column] = true;
  }
  void Clear(const Rect& r) {
    for (int32_t row = r.top; row <= r.bottom; ++row) {
      auto it = rows_.find(row);
      if (it == rows_.end()) continue;
      for (int32_t column = r.left; column <= r.right; ++column) it->second.erase(column);
      if (it->second.empty()) rows_.erase(it);
    }
  }
  void Delete(int32_t first, int32_t last) {
    std::map<int32_t, std::map<int32_t, bool>> moved;
    for (auto& [row, columns] : rows_)
      if (row < first)
        moved[row] = columns;
      else if (row > last)
        moved[row - (last - first + 1)] = columns;
    rows_ = std::move(moved);
  }
  bool IsFormatted(int32_t row, int32_t column) const {
    auto it = rows_.find(row);
    return it != rows_.end() && it->second.count(column) > 0;
  }
  // Each row's spans, as "row:left-right,left-right".
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (const auto& [row, columns] : rows_) {
      std::string text = std::to_string(row) + ":";
      int32_t start = -1, previous = -2;
      for (const auto& [column, on] : columns) {
        if (column != previous + 1) {
          if (start >= 0) text += std::to_string(start) + "-" + std::to_string(previous) + ",";
          start = column;
        }
        previous = column;
      }
      text += std::to_string(start) + "-" + std::to_string(previous) + ",";
      out.push_back(text);
    }
    return out;
  }

 private:
  std::map<int32_t, std::map<int32_t, bool>> rows_;
};

std::vector<std::string> RowsOf(const CellStore& store) {
  std::vector<std::string> out;
  store.ForEachFormattedRow([&](int32_t row, const std::vector<Span>& spans) {
    std::string text = std::to_string(row) + ":";
    for (const Span& span : spans)
      text += std::to_string(span.left) + "-" + std::to_string(span.right) + ",";
    out.push_back(text);
  });
  return out;
}

int64_t Records(const std::vector<std::string>& rows) {
  int64_t records = 0;
  for (const std::string& row : rows)
    for (char c : row) records += c == ',';
  return records;
}

// No two touching blocks alike: equal formatting has one representation, and no more blocks
// than it needs.
void ExpectJoined(const CellStore& store) {
  const CellStore::FormatBlocks& blocks = store.FormattedBlocks();
  for (auto it = blocks.begin(); it != blocks.end(); ++it) {
    EXPECT_FALSE(it->second.spans.empty()) << "an empty block at row " << it->first;
    EXPECT_LE(it->first, it->second.last_row);
    auto next = std::next(it);
    if (next == blocks.end()) break;
    EXPECT_LT(it->second.last_row, next->first) << "blocks overlap at row " << next->first;
    EXPECT_FALSE(it->second.last_row + 1 == next->first && it->second.spans == next->second.spans)
        << "two touching blocks alike at row " << next->first;
  }
}

TEST(CellStoreFormatting, AgreesWithARowByRowModelThroughRandomChanges) {
  constexpr int32_t kRows = 60, kColumns = 12;
  std::mt19937 random(20261223);
  auto pick = [&](int32_t high) { return std::uniform_int_distribution<int32_t>(1, high)(random); };
  for (int sequence = 0; sequence < 80; ++sequence) {
    SCOPED_TRACE("sequence " + std::to_string(sequence));
    CellStore store;
    RowByRow model;
    for (int step = 0; step < 25; ++step) {
      const int32_t r1 = pick(kRows), r2 = pick(kRows), c1 = pick(kColumns), c2 = pick(kColumns);
      Rect rect{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
      // Often one row, as a file Excel wrote records formatting.
      if (pick(3) == 1) rect.bottom = rect.top;
      switch (pick(4)) {
        case 1:
        case 2:
          store.AddFormat(rect);
          model.Add(rect);
          break;
        case 3:
          store.ClearRect(rect);
          model.Clear(rect);
          break;
        case 4:
          store.DeleteRows(rect.top, rect.bottom);
          model.Delete(rect.top, rect.bottom);
          break;
      }
      const std::vector<std::string> rows = model.Rows();
      ASSERT_EQ(RowsOf(store), rows) << "after step " << step;
      EXPECT_EQ(store.FormattedRowCount(), rows.size());
      EXPECT_EQ(store.FormatRecordCount(), Records(rows));
      for (int32_t row = 1; row <= kRows; ++row)
        for (int32_t column = 1; column <= kColumns; ++column)
          ASSERT_EQ(store.IsFormatted(row, column), model.IsFormatted(row, column))
              << "cell " << row << "," << column << " after step " << step;
      ExpectJoined(store);
    }
  }
}

TEST(CellStoreFormatting, AWholeGridIsOneBlockHoweverItArrives) {
  CellStore claimed;
  claimed.AddFormat({1, 1, kMaxRows, kMaxColumns});
  EXPECT_EQ(claimed.FormattedBlocks().size(), 1u);
  EXPECT_EQ(claimed.FormattedRowCount(), static_cast<std::size_t>(kMaxRows));
  EXPECT_EQ(claimed.FormatRecordCount(), kMaxRows);
  EXPECT_EQ(claimed.UsedRect(), (Rect{1, 1, kMaxRows, kMaxColumns}));

  // Row by row, as a file Excel wrote records it, it is the same one block; so are rows of
  // many spans each, listed left to right.
  CellStore striped_by_rows, striped_at_once;
  for (int32_t column = 1; column <= kMaxColumnsXls; column += 2)
    striped_at_once.AddFormat({1, column, 100, column});
  for (int32_t row = 1; row <= 100; ++row)
    for (int32_t column = 1; column <= kMaxColumnsXls; column += 2)
      striped_by_rows.AddFormat({row, column, row, column});
  EXPECT_EQ(striped_by_rows.FormattedBlocks().size(), 1u);
  EXPECT_TRUE(striped_by_rows == striped_at_once);
  EXPECT_EQ(striped_by_rows.FormatRecordCount(), 100 * kMaxColumnsXls / 2);

  CellStore by_rows;
  for (int32_t row = 1; row <= kMaxRowsXls; ++row) by_rows.AddFormat({row, 1, row, 8});
  CellStore at_once;
  at_once.AddFormat({1, 1, kMaxRowsXls, 8});
  EXPECT_EQ(by_rows.FormattedBlocks().size(), 1u);
  EXPECT_TRUE(by_rows == at_once);

  // Clearing and deleting rows below the data, as the run does, leaves the rows above.
  claimed.ClearRect({11, 1, kMaxRows, kMaxColumns});
  claimed.DeleteRows(11, kMaxRows);
  EXPECT_EQ(claimed.FormattedBlocks().size(), 1u);
  EXPECT_EQ(claimed.LastFormattedRow(), 10);
}

}  // namespace
}  // namespace corvane::sim
