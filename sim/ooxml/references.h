// The cell references a formula or a range list holds, as rows: what the rows below the data
// must be checked against before they go.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::sim::ooxml {

struct RowSpan {
  std::string sheet;  // unquoted; "" when the reference names no sheet
  int32_t top;
  int32_t bottom;
};

// The rows each A1-style reference of a formula (without its "=") covers; whole-column
// references cover no rows in particular and are left out, text in quotes is skipped.
std::vector<RowSpan> RowsReferenced(std::string_view formula);

// The rows of a range list as sqref and ref attributes write it ("A1:B5 D7").
std::vector<RowSpan> RowsOfRangeList(std::string_view list);

// Row and column of a cell reference ("$B$12" -> {12, 2}); nullopt when it is not one.
std::optional<std::pair<int32_t, int32_t>> CellOf(std::string_view reference);

}  // namespace corvane::sim::ooxml
