#include "cli/sample_workbook.h"

#include <nlohmann/json.hpp>

namespace corvane::cli {
namespace {

using ordered_json = nlohmann::ordered_json;

constexpr int kDataRows = 120;
// Formatting that reaches far below the data, as years of editing leave it.
constexpr int kDataFormattedRows = 6000;
constexpr int kReportFormattedRows = 3000;
constexpr int kBrokenNames = 40;

std::string Cell(char column, int row) {
  std::string address(1, column);
  address += std::to_string(row);
  return address;
}

ordered_json DataSheet() {
  ordered_json cells = ordered_json::object();
  cells["A1"] = "Region";
  cells["B1"] = "Month";
  cells["C1"] = "Units";
  cells["D1"] = "Price";
  cells["E1"] = "Revenue";
  static const char* const kRegions[] = {"North", "South", "East", "West"};
  for (int row = 2; row <= kDataRows; ++row) {
    cells[Cell('A', row)] = kRegions[row % 4];
    cells[Cell('B', row)] = 1 + row % 12;
    cells[Cell('C', row)] = 10 + (row * 37) % 90;
    cells[Cell('D', row)] = 2.5 + (row % 7);
    cells[Cell('E', row)] = "=C" + std::to_string(row) + "*D" + std::to_string(row);
  }
  return {{"name", "Data"},
          {"kind", "worksheet"},
          {"visible", "visible"},
          {"codeName", "Sheet1"},
          {"code", ""},
          {"cells", std::move(cells)},
          {"formats",
           {"A1:E" + std::to_string(kDataRows), "A1:H" + std::to_string(kDataFormattedRows)}}};
}

ordered_json ReportSheet() {
  const std::string last = std::to_string(kDataRows);
  ordered_json cells = {
      {"A1", "Total units"},   {"B1", "=SUM(Data!C2:C" + last + ")"},
      {"A2", "Total revenue"}, {"B2", "=SUM(Data!E2:E" + last + ")"},
      {"A3", "Note"},          {"B3", "'=figures as of the last close"},
  };
  return {{"name", "Report"},
          {"kind", "worksheet"},
          {"visible", "visible"},
          {"codeName", "Sheet2"},
          {"code", "Private Sub Worksheet_Activate()\nEnd Sub"},
          {"cells", std::move(cells)},
          {"formats", {"A1:F" + std::to_string(kReportFormattedRows)}}};
}

// Kept out of sight by its owner: the run must keep it and keep it hidden.
ordered_json ArchiveSheet() {
  ordered_json cells = {{"A1", "Archived"}, {"A2", 2019}, {"B2", "=A2+1"}};
  return {{"name", "Archive"},   {"kind", "worksheet"}, {"visible", "hidden"},
          {"codeName", "Sheet3"}, {"code", ""},          {"cells", std::move(cells)},
          {"formats", {"A1:D400"}}};
}

ordered_json Names() {
  ordered_json names = ordered_json::array();
  names.push_back(
      {{"name", "Revenue"}, {"refersTo", "=Data!$E$2:$E$" + std::to_string(kDataRows)}});
  names.push_back({{"name", "TotalRevenue"}, {"refersTo", "=Report!$B$2"}});
  // Left behind by sheets deleted long ago: they refer to nothing.
  for (int i = 1; i <= kBrokenNames; ++i)
    names.push_back({{"name", "OldRange" + std::to_string(i)},
                     {"refersTo", "=#REF!$A$1:$C$" + std::to_string(i)}});
  return names;
}

ordered_json VbaProject() {
  ordered_json modules = ordered_json::array();
  modules.push_back({{"name", "Module1"},
                     {"type", 1},
                     {"code",
                      "Attribute VB_Name = \"Module1\"\n"
                      "Public Function Revenue(units As Double, price As Double) As Double\n"
                      "    Revenue = units * price\n"
                      "End Function"},
                     {"compiledBytes", 48 * 1024}});
  modules.push_back({{"name", "Class1"},
                     {"type", 2},
                     {"code",
                      "Private total As Double\n"
                      "Public Sub Add(value As Double)\n"
                      "    total = total + value\n"
                      "End Sub"},
                     {"compiledBytes", 24 * 1024}});
  return {{"protection", 0},
          {"workbookCode", "Private Sub Workbook_Open()\nEnd Sub"},
          {"modules", std::move(modules)}};
}

}  // namespace

std::string SampleWorkbookJson(bool with_hidden_sheet) {
  ordered_json workbook = {{"format", "corvane-workbook"},
                           {"version", 1},
                           {"openPassword", ""},
                           {"writePassword", ""},
                           {"protectStructure", false},
                           {"createBackup", false},
                           {"vbaProject", VbaProject()},
                           {"names", Names()},
                           {"sheets", {DataSheet(), ReportSheet()}}};
  if (with_hidden_sheet) workbook["sheets"].push_back(ArchiveSheet());
  return workbook.dump();
}

}  // namespace corvane::cli
