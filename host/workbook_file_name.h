// Which files Excel opens as workbooks, by their names alone.
#pragma once

#include <string_view>

namespace corvane::host {

// A name (no folder) that ends in one of Excel's workbook extensions (.xls, .xlsx, .xlsm,
// .xlsb, .xlt, .xltx, .xltm; any ASCII case) and is not one of Excel's lock files
// ("~$Book1.xlsx"), which stand beside a workbook while it is open.
bool IsWorkbookFileName(std::string_view file_name);

}  // namespace corvane::host
