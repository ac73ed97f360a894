// What a user's workbook must keep through any run, and the shapes a workbook file may have
// after one.
#pragma once

#include <string>
#include <vector>

#include "sim/workbook_model.h"

namespace corvane::test_support {

// Every sheet with its visibility, every cell value and formula (by sheet and address), every
// note and shape (by sheet, with its cells), every name that does not refer to #REF! (with its
// sheet and visibility), every line of code (document modules by sheet, the workbook's, and
// each other module by name), in the workbook's own words. Formatting, passwords and compiled
// code are not part of it.
std::vector<std::string> EssenceLines(const sim::WorkbookModel& model);

// The lines of `original` that `now` lacks, each a readable "what is missing".
std::vector<std::string> Lost(const sim::WorkbookModel& original, const sim::WorkbookModel& now);

// The model with every sheet's formatting dropped: the removal of rows below the data may
// be skipped on a worksheet whose step failed, and the result is still a finished reduction.
sim::WorkbookModel WithoutFormatting(sim::WorkbookModel model);

// The model as the first save writes it: without its open and write passwords.
sim::WorkbookModel WithoutPasswords(sim::WorkbookModel model);

}  // namespace corvane::test_support
