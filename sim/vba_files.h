// The text files VBA's Export writes and Import reads: a header telling the kind of component,
// Attribute lines (VB_Name gives the name), then the source.
#pragma once

#include <optional>
#include <string>

#include "sim/workbook_model.h"

namespace corvane::sim {

// The export text of a component (document modules export as class modules do).
std::string ExportText(const ModuleModel& module);
// The companion file of a user form (the form's binary designer data).
std::string FormBinaryText(const ModuleModel& module);

struct ImportedModule {
  ModuleModel module;               // compiled_bytes is 0: an import has no compiled cache
  std::optional<std::string> name;  // from Attribute VB_Name, when the file has one
};
// Reads an exported file's text. The kind comes from the header: "VERSION 5.00" with a
// "Begin {C62A69F0-16DC-11CE-9E98-00AA00704CBD}" block is a user form, "VERSION 1.0 CLASS" a
// class module, no header a standard module.
ImportedModule ParseExportText(const std::string& text);

}  // namespace corvane::sim
