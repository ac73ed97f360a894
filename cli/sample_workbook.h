// The bloated sample workbook of `corvane sample`, in the substitute Excel's file format.
#pragma once

#include <string>

namespace corvane::cli {

// A workbook file's text that carries the three kinds of bloat a reduction run removes:
// formatting far below the data on its worksheets, names that refer to nothing, and compiled
// code in its modules. Written compactly (formatting as ranges); the substitute Excel writes
// it out one record per formatted row, as a saved file holds it.
// with_hidden_sheet adds a hidden worksheet (the real workbook's sample has one).
std::string SampleWorkbookJson(bool with_hidden_sheet = false);

}  // namespace corvane::cli
