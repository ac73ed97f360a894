// A1-style cell addresses as Excel writes them ("B7", "A1:Z5000").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/cell_store.h"

namespace corvane::sim {

std::string ColumnName(int32_t column);
std::string CellAddress(int32_t row, int32_t column);
// "A1" or "A1:B2" (either corner first); nullopt for anything else or outside the limits.
std::optional<Rect> ParseRangeAddress(std::string_view text, int32_t max_rows, int32_t max_columns);

}  // namespace corvane::sim
