// The files VBA's Export writes (.bas, .cls, .frm with its .frx) and how Import reads them.
#include <algorithm>

#include "sim/ooxml/vba/code_page.h"
#include "sim/ooxml/vba/form_designer.h"
#include "sim/ooxml/vba/vba_binary.h"
#include "sim/ooxml/vba/vba_storage.h"

namespace corvane::vba {
namespace {

constexpr std::string_view kClassHeader =
    "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n";
// The Forms 2.0 designer every user form of a VBA project uses.
constexpr std::string_view kFormDesignerBegin = "Begin {C62A69F0-16DC-11CE-9E98-";
// The base every class module of a VBA project names in its stored source.
constexpr std::string_view kClassBase =
    "Attribute VB_Base = \"0{FCFB3D2A-A0FA-1068-A738-08002B3371B5}\"";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Attributes VBA keeps in the project but leaves out of an exported file.
bool StoredOnly(std::string_view attribute) {
  return StartsWith(attribute, "Attribute VB_Base ") ||
         StartsWith(attribute, "Attribute VB_TemplateDerived ") ||
         StartsWith(attribute, "Attribute VB_Customizable ");
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

// The frame with the line that points at the companion file, placed among the form's own
// properties in the alphabetical order the editor writes them.
std::string FrameWithBlob(const std::string& frame, const std::string& name) {
  std::vector<std::string> lines = Lines(frame);
  std::string blob = "   OleObjectBlob   =   \"" + name + ".frx\":0000";
  size_t insert_at = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!StartsWith(lines[i], "Begin ")) continue;
    size_t j = i + 1;
    for (; j < lines.size(); ++j) {
      std::string_view line = lines[j];
      bool property = StartsWith(line, "   ") && line.size() > 3 && line[3] != ' ' &&
                      !StartsWith(Trimmed(line), "Begin");
      if (!property || Trimmed(line).substr(0, Trimmed(line).find(' ')) > "OleObjectBlob") break;
    }
    insert_at = j;
    break;
  }
  lines.insert(lines.begin() + static_cast<ptrdiff_t>(insert_at), blob);
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::optional<std::string> Find(const std::vector<std::string>& attributes,
                                std::string_view prefix) {
  for (const std::string& attribute : attributes)
    if (StartsWith(attribute, prefix)) return attribute;
  return std::nullopt;
}

}  // namespace

std::string ExportText(const VbaModuleInfo& module, uint16_t code_page) {
  SplitSource split = SplitAttributes(module.source);
  std::string text;
  switch (module.kind) {
    case ModuleKind::kStandard:
      break;
    case ModuleKind::kForm:
      text = FrameWithBlob(module.form_frame, module.name);
      break;
    case ModuleKind::kClass:
    case ModuleKind::kDocument:
      text = kClassHeader;
      break;
  }
  for (const std::string& attribute : split.attributes)
    if (!StoredOnly(attribute)) text += attribute + "\r\n";
  text += split.code;
  return EncodeCodePage(WithCrLf(text), code_page, "The module '" + module.name + "'");
}

std::vector<uint8_t> ExportFormDesigner(std::span<const uint8_t> bin, std::string_view form_name) {
  VbaStorage storage = OpenVbaStorage(bin);
  for (const DirModule& module : storage.dir.modules) {
    VbaModuleInfo info = ReadModule(storage, module);
    if (!SameModuleName(info.name, form_name)) continue;
    if (info.kind != ModuleKind::kForm)
      throw VbaProjectError("The module '" + info.name + "' is not a user form.");
    FormDesigner designer;
    designer.form_name = info.name;
    designer.attributes = SplitAttributes(info.source).attributes;
    designer.storage = *storage.root.Find(StreamNameOf(module, storage.code_page));
    return WriteFormDesigner(designer);
  }
  throw VbaProjectError("The VBA project has no form named '" + std::string(form_name) + "'.");
}

std::string FormCompanionFileName(std::string_view text, uint16_t code_page) {
  for (const std::string& line : Lines(DecodeCodePage(text, code_page))) {
    std::string_view trimmed = Trimmed(line);
    if (!StartsWith(trimmed, "OleObjectBlob")) continue;
    size_t open = trimmed.find('"');
    size_t close = open == std::string_view::npos ? open : trimmed.find('"', open + 1);
    if (close == std::string_view::npos) return "";
    return std::string(trimmed.substr(open + 1, close - open - 1));
  }
  return "";
}

VbaNewModule ParseExportedModule(std::string_view text, uint16_t code_page,
                                 std::span<const uint8_t> form_designer) {
  std::vector<std::string> lines = Lines(DecodeCodePage(text, code_page));
  VbaNewModule module;
  size_t i = 0;
  if (!lines.empty() && StartsWith(lines[0], "VERSION 5.00")) {
    if (lines.size() < 2 || !StartsWith(lines[1], kFormDesignerBegin))
      throw VbaProjectError(
          "The file is not a module VBA can import: its designer is not a "
          "user form's.");
    module.kind = ModuleKind::kForm;
    int depth = 0;
    for (i = 1; i < lines.size(); ++i) {
      std::string_view line = Trimmed(lines[i]);
      if (StartsWith(line, "Begin ")) ++depth;
      if (line == "End" && --depth == 0) break;
    }
    if (i == lines.size())
      throw VbaProjectError("The form's file is cut short: its designer block has no End.");
    ++i;
  } else if (!lines.empty() && StartsWith(lines[0], "VERSION 1.0 CLASS")) {
    module.kind = ModuleKind::kClass;
    i = 1;
    if (i < lines.size() && Trimmed(lines[i]) == "BEGIN") {
      while (i < lines.size() && Trimmed(lines[i]) != "END") ++i;
      if (i < lines.size()) ++i;
    }
  }
  std::vector<std::string> attributes;
  for (; i < lines.size() && StartsWith(lines[i], "Attribute "); ++i)
    attributes.push_back(lines[i]);
  std::string code;
  for (; i < lines.size(); ++i) code += lines[i] + "\r\n";

  constexpr std::string_view kNameAttribute = "Attribute VB_Name = \"";
  if (std::optional<std::string> name = Find(attributes, kNameAttribute)) {
    std::string rest = name->substr(kNameAttribute.size());
    module.name = rest.substr(0, rest.find('"'));
  }

  std::vector<std::string> stored_by_designer;
  if (module.kind == ModuleKind::kForm) {
    FormDesigner designer = ReadFormDesigner(form_designer);
    if (module.name.empty()) module.name = designer.form_name;
    if (!SameModuleName(designer.form_name, module.name))
      throw VbaProjectError("The form '" + module.name +
                            "' cannot be imported: its designer "
                            "data (.frx) belongs to the form '" +
                            designer.form_name + "'.");
    stored_by_designer = designer.attributes;
    module.form_designer.assign(form_designer.begin(), form_designer.end());
  }

  std::string source;
  if (module.kind == ModuleKind::kStandard) {
    for (const std::string& attribute : attributes) source += attribute + "\r\n";
  } else {
    // Class modules and forms store VB_Base after VB_Name, and two attributes at the end
    // that their exported files leave out.
    auto stored = [&](std::string_view prefix, std::string fallback) {
      if (std::optional<std::string> given = Find(attributes, prefix)) return *given;
      if (std::optional<std::string> kept = Find(stored_by_designer, prefix)) return *kept;
      return fallback;
    };
    if (!module.name.empty()) source += std::string(kNameAttribute) + module.name + "\"\r\n";
    source += stored("Attribute VB_Base ", std::string(kClassBase)) + "\r\n";
    for (const std::string& attribute : attributes)
      if (!StartsWith(attribute, "Attribute VB_Name ") && !StoredOnly(attribute))
        source += attribute + "\r\n";
    source +=
        stored("Attribute VB_TemplateDerived ", "Attribute VB_TemplateDerived = False") + "\r\n";
    source += stored("Attribute VB_Customizable ", "Attribute VB_Customizable = False") + "\r\n";
  }
  module.source = source + code;
  return module;
}

}  // namespace corvane::vba
