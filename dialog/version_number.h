// The number at the start of Excel's Version text, read as Visual Basic's Val reads it.
#pragma once

#include <string>

namespace corvane::dialog {

// "9.0" gives 9, "12.0 (beta)" gives 12, "abc" gives 0. Blanks, tabs and line feeds are
// skipped wherever they stand, as Val skips them.
double LeadingNumber(const std::string& text);

}  // namespace corvane::dialog
