#include "platform/posix/ini_settings_store.h"

#include <cstdlib>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "platform/posix/regular_file.h"

namespace corvane::platform {
namespace fs = std::filesystem;
namespace {

// Far more than the file of one setting ever holds: a larger one is not a settings file to read
// whole and write back on every save.
constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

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

std::string WithoutCarriageReturn(const std::string& line) {
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// The group a "[name]" line opens; nullopt for any other line, and "" for a header that is
// malformed (its lines belong to no group that can be asked for).
std::optional<std::string> GroupOpenedBy(const std::string& raw) {
  const std::string line = WithoutCarriageReturn(raw);
  if (line.empty() || line.front() != '[') return std::nullopt;
  if (line.back() != ']') return std::string();
  return Unescape(line.substr(1, line.size() - 2)).value_or(std::string());
}

// The key of a "key=value" line, or nullopt for a line that is not one.
std::optional<std::string> KeyOf(const std::string& raw) {
  const std::string line = WithoutCarriageReturn(raw);
  if (line.empty() || line[0] == ';' || line[0] == '#') return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos || !Unescape(line.substr(equals + 1))) return std::nullopt;
  return Unescape(line.substr(0, equals));
}

std::optional<std::string> ValueOf(const std::string& raw) {
  const std::string line = WithoutCarriageReturn(raw);
  return Unescape(line.substr(line.find('=') + 1));
}

// The file's lines as they are: comments, unknown groups and lines that cannot be read stay
// untouched through a save. A missing file has none.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::optional<std::string> content;
  try {
    content = ReadRegularFile(file, kMaxSettingsFileBytes);
  } catch (const RegularFileError& problem) {
    throw host::AutomationError(host::kErrPathFileAccess, problem.what());
  }
  std::vector<std::string> lines;
  if (!content) return lines;
  std::istringstream in(*content);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where the value of key in group is (the last line that sets it), and where a new one goes
// (after the group's last entry, or nowhere when the group is missing).
struct Place {
  std::optional<std::size_t> line;
  std::optional<std::size_t> insert_at;
};

Place Find(const std::vector<std::string>& lines, const std::string& group,
           const std::string& key) {
  Place place;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (const std::optional<std::string> opened = GroupOpenedBy(lines[i])) {
      inside = *opened == group;
      if (inside) place.insert_at = i + 1;
      continue;
    }
    if (!inside) continue;
    const std::optional<std::string> line_key = KeyOf(lines[i]);
    if (!line_key) continue;
    place.insert_at = i + 1;
    if (*line_key == key) place.line = i;
  }
  return place;
}

}  // namespace

IniSettingsStore::IniSettingsStore(fs::path file) : file_(std::move(file)) {}

std::optional<fs::path> IniSettingsStore::DefaultFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/') return fs::path(config) / "corvane" / "settings.ini";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/')
    return fs::path(home) / ".config" / "corvane" / "settings.ini";
  return std::nullopt;
}

std::string IniSettingsStore::Get(const std::string& application, const std::string& section,
                                  const std::string& key, const std::string& default_value) {
  const std::vector<std::string> lines = ReadLines(file_);
  const Place place = Find(lines, GroupName(application, section), key);
  if (!place.line) return default_value;
  return ValueOf(lines[*place.line]).value_or(default_value);
}

void IniSettingsStore::Save(const std::string& application, const std::string& section,
                            const std::string& key, const std::string& value) {
  std::vector<std::string> lines = ReadLines(file_);
  const std::string group = GroupName(application, section);
  const std::string entry = Escape(key) + '=' + Escape(value);
  const Place place = Find(lines, group, key);
  if (place.line) {
    lines[*place.line] = entry;
  } else if (place.insert_at) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*place.insert_at), entry);
  } else {
    lines.push_back('[' + Escape(group) + ']');
    lines.push_back(entry);
  }

  // A settings file that is a link stays one: its target is rewritten.
  std::error_code error;
  const fs::path target = fs::weakly_canonical(file_, error);
  const fs::path file = error ? file_ : target;
  const auto cannot_write = [&](const std::string& reason) {
    return host::AutomationError(host::kErrPathFileAccess,
                                 "Cannot write the settings file " + file.string() + ": " + reason);
  };
  fs::create_directories(file.parent_path(), error);
  if (error) throw cannot_write(error.message());
  std::string content;
  for (const std::string& line : lines) content += line + '\n';
  try {
    ReplaceRegularFile(file, content);
  } catch (const RegularFileError& problem) {
    throw host::AutomationError(host::kErrPathFileAccess,
                                std::string("Cannot write the settings file ") + problem.what());
  }
}

}  // namespace corvane::platform
