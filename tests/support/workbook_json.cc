#include "tests/support/workbook_json.h"

namespace corvane::test_support {

std::string WorksheetJson(const std::string& name, const std::string& code_name,
                          const std::string& cells, const std::string& extra) {
  return R"({"name": ")" + name + R"(", "kind": "worksheet", "codeName": ")" + code_name +
         R"(", "cells": )" + cells + extra + "}";
}

std::string WorkbookFileText(const std::vector<std::string>& sheets, const std::string& extra) {
  std::string json = R"({"format": "corvane-workbook", "version": 1)" + extra + R"(, "sheets": [)";
  for (std::size_t i = 0; i < sheets.size(); ++i) json += (i == 0 ? "" : ", ") + sheets[i];
  return json + "]}";
}

std::string Column(const std::string& column, int first, int last, const std::string& value) {
  std::string cells;
  for (int row = first; row <= last; ++row)
    cells += (cells.empty() ? "" : ", ") + ("\"" + column + std::to_string(row) + "\": ") + value;
  return cells;
}

std::string Cells(std::initializer_list<std::string> parts) {
  std::string cells;
  for (const std::string& part : parts)
    if (!part.empty()) cells += (cells.empty() ? "" : ", ") + part;
  return "{" + cells + "}";
}

std::string Formats(const std::string& range) {
  return R"(, "formats": [")" + range + R"("])";
}

}  // namespace corvane::test_support
