// Workbook file texts built in code (the substitute Excel's JSON format, see
// docs/workbook-format.md), for fixtures that differ in a field or two.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace corvane::test_support {

// A workbook file of these sheets (each a JSON object); extra holds further members of the
// workbook, each led by ", " (R"(, "createBackup": true, "names": [...])").
std::string WorkbookFileText(const std::vector<std::string>& sheets, const std::string& extra = "");
// A worksheet of that name and code name; extra holds further members, each led by ", ".
std::string WorksheetJson(const std::string& name, const std::string& code_name,
                          const std::string& cells = "{}", const std::string& extra = "");
// Cell texts: the cells of a column from row first to row last, all holding value (a JSON
// value); the cells object of such parts; a sheet's formats member of one range.
std::string Column(const std::string& column, int first, int last, const std::string& value);
std::string Cells(std::initializer_list<std::string> parts);
std::string Formats(const std::string& range);

}  // namespace corvane::test_support
