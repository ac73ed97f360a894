#include "sim/vba_files.h"

#include <sstream>
#include <string_view>
#include <vector>

namespace corvane::sim {
namespace {

constexpr std::string_view kFormDesigner = "{C62A69F0-16DC-11CE-9E98-00AA00704CBD}";

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string ClassAttributes(const ModuleModel& module, bool predeclared) {
  return "Attribute VB_Name = \"" + module.name +
         "\"\r\n"
         "Attribute VB_GlobalNameSpace = False\r\n"
         "Attribute VB_Creatable = False\r\n"
         "Attribute VB_PredeclaredId = " +
         (predeclared ? "True" : "False") +
         "\r\n"
         "Attribute VB_Exposed = False\r\n";
}

std::string WithCrLf(const std::string& code) {
  std::string out;
  for (char c : code) {
    if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
    out += c;
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

}  // namespace

std::string ExportText(const ModuleModel& module) {
  std::string text;
  switch (module.type) {
    case kStandardModule:
      text = "Attribute VB_Name = \"" + module.name + "\"\r\n";
      break;
    case kUserForm:
      text = "VERSION 5.00\r\nBegin " + std::string(kFormDesigner) + " " + module.name +
             "\r\n   Caption         =   \"" + module.name + "\"\r\n   OleObjectBlob   =   \"" +
             module.name + ".frx\":0000\r\nEnd\r\n" + ClassAttributes(module, true);
      break;
    default:  // class modules and document modules
      text = "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n" +
             ClassAttributes(module, module.type == kDocumentModule);
      break;
  }
  return text + WithCrLf(module.code);
}

std::string FormBinaryText(const ModuleModel& module) {
  return "corvane form designer data: " + module.name + "\n";
}

ImportedModule ParseExportText(const std::string& text) {
  std::vector<std::string> lines = SplitLines(text);
  ImportedModule imported;
  imported.module.type = kStandardModule;
  std::size_t i = 0;
  if (i < lines.size() && StartsWith(lines[i], "VERSION 5.00")) {
    ++i;
    if (i < lines.size() && StartsWith(lines[i], "Begin " + std::string(kFormDesigner)))
      imported.module.type = kUserForm;
    else
      imported.module.type = kClassModule;
    // Skip the designer block up to its matching End.
    int depth = 0;
    for (; i < lines.size(); ++i) {
      std::string_view line = lines[i];
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      if (StartsWith(line, "Begin")) ++depth;
      if (line == "End" && --depth == 0) {
        ++i;
        break;
      }
    }
  } else if (i < lines.size() && StartsWith(lines[i], "VERSION 1.0 CLASS")) {
    imported.module.type = kClassModule;
    ++i;
    if (i < lines.size() && lines[i] == "BEGIN") {
      while (i < lines.size() && lines[i] != "END") ++i;
      if (i < lines.size()) ++i;
    }
  }
  for (; i < lines.size() && StartsWith(lines[i], "Attribute "); ++i) {
    constexpr std::string_view kName = "Attribute VB_Name = \"";
    if (StartsWith(lines[i], kName)) {
      std::string rest = lines[i].substr(kName.size());
      std::size_t quote = rest.find('"');
      if (quote != std::string::npos) imported.name = rest.substr(0, quote);
    }
  }
  std::string code;
  for (; i < lines.size(); ++i) {
    if (!code.empty()) code += '\n';
    code += lines[i];
  }
  imported.module.code = std::move(code);
  return imported;
}

}  // namespace corvane::sim
