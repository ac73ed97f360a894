// Which files a batch works on: the workbooks its PATHs name.
#pragma once

#include <string>
#include <vector>

namespace corvane::excel_batch {

// Full names (folder, backslash, name) of: each PATH that is a file, whatever its extension
// (the person named it); and the files of each PATH that is a folder whose extension is one
// Excel opens as a workbook, by name, with the subfolders' when recurse. Excel's lock files
// ("~$Book1.xlsx") are left out, and a file named twice is worked on once. A PATH that is
// neither throws command_line::UsageError.
std::vector<std::string> WorkbookFiles(const std::vector<std::string>& paths, bool recurse);

// A file or folder name with its letter case folded, for comparing names as Windows does.
std::wstring FoldedName(std::wstring name);

}  // namespace corvane::excel_batch
