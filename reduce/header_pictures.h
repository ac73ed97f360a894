// picfound: whether any sheet of the active workbook has a header or footer picture.
#pragma once

#include "host/excel.h"

namespace corvane::reduce {

// True at the first picture found. Any failure ends the test with false: a host without
// header and footer pictures accepts every workbook. Never throws.
bool picfound(const host::Application& xlapp) noexcept;

}  // namespace corvane::reduce
