#include "sim/ooxml/vba/project_text.h"

#include "host/ascii.h"

namespace corvane::vba {
namespace {

constexpr std::string_view kFormsPackage = "Package={AC9F2F90-E877-11CE-9F68-00AA00574A4F}";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A module line: its key (Document, Module, Class, BaseClass) and the name it gives.
struct ModuleLine {
  std::string_view key;
  std::string_view name;
};

std::optional<ModuleLine> ParseModuleLine(std::string_view line) {
  for (std::string_view key : {"Document", "Module", "Class", "BaseClass"}) {
    if (StartsWith(line, key) && line.size() > key.size() && line[key.size()] == '=') {
      std::string_view name = line.substr(key.size() + 1);
      if (key == "Document") name = name.substr(0, name.find('/'));
      return ModuleLine{key, name};
    }
  }
  return std::nullopt;
}

bool IsSection(std::string_view line) {
  return !line.empty() && line.front() == '[';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

ProjectText::ProjectText(std::string_view bytes) {
  size_t at = 0;
  while (true) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string_view::npos) {
      lines_.emplace_back(bytes.substr(at));
      break;
    }
    lines_.emplace_back(bytes.substr(at, end - at));
    at = end + 2;
  }
}

std::string ProjectText::bytes() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines_[i];
  }
  return out;
}

std::optional<ModuleKind> ProjectText::KindOf(std::string_view name) const {
  for (const std::string& line : lines_) {
    if (IsSection(line)) break;
    std::optional<ModuleLine> module = ParseModuleLine(line);
    if (!module || !host::SameTextIgnoringCase(module->name, name)) continue;
    if (module->key == "Document") return ModuleKind::kDocument;
    if (module->key == "Module") return ModuleKind::kStandard;
    if (module->key == "Class") return ModuleKind::kClass;
    return ModuleKind::kForm;
  }
  return std::nullopt;
}

bool ProjectText::LockedForViewing() const {
  for (const std::string& line : lines_) {
    if (IsSection(line)) break;
    if (!StartsWith(line, "GC=")) continue;
    std::string_view value = std::string_view(line).substr(3);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    std::optional<std::vector<uint8_t>> data = DecryptProjectData(value);
    return !data || data->size() != 1 || (*data)[0] != 0xFF;
  }
  return false;  // no visibility state: visible (MS-OVBA 2.3.1.17's default)
}

void ProjectText::RemoveModule(std::string_view name) {
  std::vector<std::string> kept;
  bool in_workspace = false, in_properties = true;
  for (std::string& line : lines_) {
    if (IsSection(line)) {
      in_properties = false;
      in_workspace = line == "[Workspace]";
    }
    if (in_properties) {
      std::optional<ModuleLine> module = ParseModuleLine(line);
      if (module && host::SameTextIgnoringCase(module->name, name)) continue;
    } else if (in_workspace && !IsSection(line)) {
      size_t equals = line.find('=');
      if (equals != std::string::npos &&
          host::SameTextIgnoringCase(std::string_view(line).substr(0, equals), name))
        continue;
    }
    kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
}

void ProjectText::RenameModule(std::string_view from, std::string_view to) {
  bool in_workspace = false, in_properties = true;
  for (std::string& line : lines_) {
    if (IsSection(line)) {
      in_properties = false;
      in_workspace = line == "[Workspace]";
      continue;
    }
    if (in_properties) {
      std::optional<ModuleLine> module = ParseModuleLine(line);
      if (module && host::SameTextIgnoringCase(module->name, from)) {
        size_t start = module->key.size() + 1;
        line = line.substr(0, start) + std::string(to) + line.substr(start + module->name.size());
      }
    } else if (in_workspace) {
      size_t equals = line.find('=');
      if (equals != std::string::npos &&
          host::SameTextIgnoringCase(std::string_view(line).substr(0, equals), from))
        line = std::string(to) + line.substr(equals);
    }
  }
}

size_t ProjectText::PropertiesEnd() const {
  size_t end = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    if (IsSection(line)) break;
    if (i == 0 || ParseModuleLine(line) || StartsWith(line, "Package=")) end = i + 1;
  }
  return end;
}

void ProjectText::AddModule(std::string_view name, ModuleKind kind) {
  std::string line;
  switch (kind) {
    case ModuleKind::kStandard:
      line = "Module=" + std::string(name);
      break;
    case ModuleKind::kClass:
      line = "Class=" + std::string(name);
      break;
    case ModuleKind::kForm:
      line = "BaseClass=" + std::string(name);
      break;
    case ModuleKind::kDocument:
      line = "Document=" + std::string(name) + "/&H00000000";
      break;
  }
  size_t at = PropertiesEnd();
  if (kind == ModuleKind::kForm) {
    bool has_package = false;
    for (size_t i = 0; i < at; ++i) has_package = has_package || lines_[i] == kFormsPackage;
    if (!has_package)
      lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(at++), std::string(kFormsPackage));
  }
  lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(at), line);

  // A closed window: code window only, or code and designer windows for a form.
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i] != "[Workspace]") continue;
    size_t end = i + 1;
    while (end < lines_.size() && !lines_[end].empty() && !IsSection(lines_[end])) ++end;
    std::string window = std::string(name) + "=0, 0, 0, 0, C";
    if (kind == ModuleKind::kForm) window += ", 0, 0, 0, 0, C";
    lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(end), window);
    break;
  }
}

std::optional<std::vector<uint8_t>> DecryptProjectData(std::string_view hex) {
  if (hex.size() % 2 != 0 || hex.size() < 6) return std::nullopt;
  std::vector<uint8_t> enc;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    enc.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  uint8_t seed = enc[0];
  uint8_t version_enc = enc[1];
  uint8_t project_key_enc = enc[2];
  if ((seed ^ version_enc) != 2) return std::nullopt;
  uint8_t unencrypted_1 = seed ^ project_key_enc;
  uint8_t encrypted_1 = project_key_enc;
  uint8_t encrypted_2 = version_enc;
  size_t at = 3;
  auto next = [&]() -> std::optional<uint8_t> {
    if (at >= enc.size()) return std::nullopt;
    uint8_t byte_enc = enc[at++];
    uint8_t byte = byte_enc ^ static_cast<uint8_t>(encrypted_2 + unencrypted_1);
    encrypted_2 = encrypted_1;
    encrypted_1 = byte_enc;
    unencrypted_1 = byte;
    return byte;
  };
  size_t ignored = (seed & 6) / 2;
  for (size_t i = 0; i < ignored; ++i)
    if (!next()) return std::nullopt;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    std::optional<uint8_t> byte = next();
    if (!byte) return std::nullopt;
    length |= static_cast<uint32_t>(*byte) << (8 * i);
  }
  if (length != enc.size() - at) return std::nullopt;
  std::vector<uint8_t> data;
  for (uint32_t i = 0; i < length; ++i) data.push_back(*next());
  return data;
}

}  // namespace corvane::vba
