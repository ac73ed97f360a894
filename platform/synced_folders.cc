#include "platform/synced_folders.h"

#include <algorithm>
#include <set>

#include "host/ascii.h"

namespace corvane::platform {
namespace {

bool StartsWithIgnoringCase(const std::string& text, const std::string& start) {
  return text.size() >= start.size() &&
         host::SameTextIgnoringCase(text.substr(0, start.size()), start);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%20" and the like decoded; nothing when an escape is malformed.
std::optional<std::string> Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

// The rest of a web address below a prefix as a local path below folder; nothing when a part
// could climb out of it ("..", "." or an empty part) or holds a backslash of its own.
std::optional<std::string> BelowFolder(const std::string& folder, const std::string& rest) {
  std::string local = folder;
  while (!local.empty() && (local.back() == '\\' || local.back() == '/')) local.pop_back();
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    const std::string part = rest.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos)
      return std::nullopt;
    local += "\\" + part;
    start = end + 1;
  }
  return local;
}

}  // namespace

bool IsWebAddress(const std::string& name) {
  return StartsWithIgnoringCase(name, "http://") || StartsWithIgnoringCase(name, "https://");
}

std::optional<std::string> LocalFolderOf(const std::string& web_folder,
                                         const std::string& file_name,
                                         const std::vector<MountPoint>& mount_points,
                                         FileSystem& files) {
  // Excel may report the address with "%XX" escapes, and the sync client record it without.
  std::vector<std::string> addresses = {web_folder.ends_with('/') ? web_folder : web_folder + "/"};
  if (std::optional<std::string> unescaped = Unescaped(addresses.front());
      unescaped && *unescaped != addresses.front())
    addresses.push_back(*unescaped);
  std::size_t best_length = 0;
  std::set<std::string> found;  // the candidates of the longest prefix that hold the file
  for (const MountPoint& mount : mount_points) {
    if (!IsWebAddress(mount.web_prefix) || mount.local_folder.empty()) continue;
    const std::string prefix =
        mount.web_prefix.ends_with('/') ? mount.web_prefix : mount.web_prefix + "/";
    if (prefix.size() < best_length) continue;
    std::set<std::string> candidates;
    for (const std::string& address : addresses) {
      if (!StartsWithIgnoringCase(address, prefix)) continue;
      std::string rest = address.substr(prefix.size());
      if (!rest.empty()) rest.pop_back();  // the closing "/"
      if (std::optional<std::string> local = BelowFolder(mount.local_folder, rest))
        candidates.insert(*local);
    }
    for (const std::string& candidate : candidates) {
      bool there = false;
      try {
        there = files.OrdinaryFileExists(candidate + "\\" + file_name);
      } catch (...) {
        // A folder that cannot be looked into holds nothing the run could work on.
      }
      if (!there) continue;
      if (prefix.size() > best_length) {
        best_length = prefix.size();
        found.clear();
      }
      found.insert(candidate);
    }
  }
  // One folder, in whatever letter case it was written; two different ones would be a guess.
  if (found.empty()) return std::nullopt;
  const std::string& first = *found.begin();
  if (std::any_of(found.begin(), found.end(), [&](const std::string& other) {
        return !host::SameTextIgnoringCase(other, first);
      }))
    return std::nullopt;
  return first;
}

}  // namespace corvane::platform
