#include "platform/posix/ini_settings_store.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

#include "host/automation_error.h"

namespace corvane::platform {
namespace fs = std::filesystem;
namespace {

using Groups = std::map<std::string, std::map<std::string, std::string>>;

std::string GroupName(const std::string& application, const std::string& section) {
  return application + "\\" + section;
}

// Values and keys keep newlines and backslashes through \n and \\ escapes.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '=')
      out += "\\e";
    else
      out += c;
  }
  return out;
}

std::optional<std::string> Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'e':
        out += '=';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// The whole file, or nothing when it is missing or any line of it is malformed.
Groups Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  Groups groups;
  std::string line;
  std::string* group = nullptr;
  std::string current;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return {};
      auto name = Unescape(line.substr(1, line.size() - 2));
      if (!name) return {};
      current = *name;
      groups[current];
      group = &current;
      continue;
    }
    auto equals = line.find('=');
    if (group == nullptr || equals == std::string::npos) return {};
    auto key = Unescape(line.substr(0, equals));
    auto value = Unescape(line.substr(equals + 1));
    if (!key || !value) return {};
    groups[current][*key] = *value;
  }
  if (in.bad()) return {};
  return groups;
}

}  // namespace

IniSettingsStore::IniSettingsStore(fs::path file) : file_(std::move(file)) {}

fs::path IniSettingsStore::DefaultFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  fs::path base;
  if (config != nullptr && *config == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home != nullptr && *home != '\0' ? home : ".") / ".config";
  }
  return base / "corvane" / "settings.ini";
}

std::string IniSettingsStore::Get(const std::string& application, const std::string& section,
                                  const std::string& key, const std::string& default_value) {
  Groups groups = Read(file_);
  auto group = groups.find(GroupName(application, section));
  if (group == groups.end()) return default_value;
  auto value = group->second.find(key);
  return value == group->second.end() ? default_value : value->second;
}

void IniSettingsStore::Save(const std::string& application, const std::string& section,
                            const std::string& key, const std::string& value) {
  Groups groups = Read(file_);
  groups[GroupName(application, section)][key] = value;

  std::error_code error;
  fs::create_directories(file_.parent_path(), error);
  fs::path temporary = file_;
  temporary += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const auto& [name, entries] : groups) {
      out << '[' << Escape(name) << "]\n";
      for (const auto& [entry_key, entry_value] : entries)
        out << Escape(entry_key) << '=' << Escape(entry_value) << '\n';
    }
    out.flush();
    if (!out) {
      fs::remove(temporary, error);
      throw host::AutomationError(host::kErrPermissionDenied,
                                  "Cannot write the settings file " + file_.string());
    }
  }
  fs::rename(temporary, file_, error);
  if (error) {
    fs::remove(temporary, error);
    throw host::AutomationError(host::kErrPermissionDenied,
                                "Cannot write the settings file " + file_.string());
  }
}

}  // namespace corvane::platform
