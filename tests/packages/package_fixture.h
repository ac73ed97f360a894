// Small SpreadsheetML packages built in code, part by part, written with libzip by the test
// itself: the fixtures of the package tests.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test_support {

inline constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

struct FixtureSheet {
  FixtureSheet(std::string sheet_name, std::string sheet_body = "<sheetData/>",
               std::string sheet_state = "")
      : name(std::move(sheet_name)), body(std::move(sheet_body)), state(std::move(sheet_state)) {}
  std::string name;
  std::string body = "<sheetData/>";        // the worksheet's children
  std::string state;                        // "", "hidden", "veryHidden"
  std::map<std::string, std::string> rels;  // relationship id -> "Type|Target"
};

class PackageFixture {
 public:
  PackageFixture();
  PackageFixture& Sheet(FixtureSheet sheet);
  // Workbook children placed before <sheets> and after it (definedNames, calcPr, ...).
  std::string before_sheets;
  std::string after_sheets;
  std::string workbook_pr = "<workbookPr/>";
  std::map<std::string, std::string> extra_parts;  // name -> content
  std::map<std::string, std::string> overrides;    // part name -> content type
  std::vector<std::string> workbook_rels;          // extra "Type|Target" of the workbook
  std::string root_office_document_type = std::string(kRel) + "/officeDocument";
  std::string workbook_content_type =
      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";

  std::map<std::string, std::string> Parts() const;
  std::string Bytes() const;

 private:
  std::vector<FixtureSheet> sheets_;
};

// The parts of a ZIP file, read with libzip by the test: name -> content.
std::map<std::string, std::string> ZipParts(const std::string& bytes);
std::string Zip(const std::map<std::string, std::string>& parts);

}  // namespace corvane::test_support
