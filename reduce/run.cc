#include "reduce/run.h"

#include <algorithm>
#include <string_view>

#include "host/ascii.h"
#include "host/vb_errors.h"

namespace corvane::reduce {

std::vector<std::string> Run::OpenedWorkbookNames() const {
  std::vector<std::string> names;
  if (!rebuiltName.empty()) names.push_back(rebuiltName);
  if (sourceOpened && rebuiltName != wbName) names.push_back(wbName);
  return names;
}

std::string Run::LocalName(const std::string& host_name) const {
  if (webPath.empty()) return host_name;
  if (host::SameTextIgnoringCase(host_name, webPath)) return wbPath;
  const std::string start = webPath + "/";
  if (host_name.size() <= start.size() ||
      !host::SameTextIgnoringCase(host_name.substr(0, start.size()), start))
    return host_name;
  const std::string leaf = host_name.substr(start.size());
  if (leaf.find_first_of("/\\") != std::string::npos) return host_name;
  return InFolder(wbPath, leaf);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}

bool IsRunFileName(const Run& run, const std::string& file_name) {
  const std::size_t dot = file_name.rfind('.');
  const std::string stem = dot == std::string::npos ? file_name : file_name.substr(0, dot);
  return host::SameTextIgnoringCase(stem, run.tmpName) ||
         host::SameTextIgnoringCase(file_name, run.bakName);
}

bool HasOwnExtension(const std::string& file_name) {
  const std::size_t dot = file_name.rfind('.');
  return dot != std::string::npos && dot + 1 < file_name.size();
}

std::string RequireRunFolder(const Run& run, const std::string& folder_answer) {
  if (folder_answer.empty() ||
      !host::SameTextIgnoringCase(run.LocalName(folder_answer), run.wbPath))
    throw host::vb::PathNotFound();
  return run.wbPath;
}

std::string RequirePlainFileName(const std::string& name) {
  constexpr std::string_view kForbidden = "\\/:*?\"<>|";
  const bool plain =
      !name.empty() && name.front() != '.' &&
      std::none_of(name.begin(), name.end(), [&](unsigned char c) {
        return c < 0x20 || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
      });
  if (!plain) throw host::vb::BadFileName();
  return name;
}

void LearnTemporaryCopy(Run& run) {
  const std::string full_name = run.LocalName(run.wb.FullName());
  const std::string name = run.wb.Name();
  const std::string start = InFolder(run.wbPath, run.tmpName + ".");
  const std::string extension =
      full_name.size() > start.size() ? full_name.substr(start.size()) : std::string();
  if (!host::SameTextIgnoringCase(full_name.substr(0, start.size()), start) ||
      extension.find('.') != std::string::npos ||
      !host::SameTextIgnoringCase(InFolder(run.wbPath, name), full_name))
    throw host::vb::BadFileName();
  RequirePlainFileName(extension);
  run.tmpFull = full_name;
  run.rebuiltName = name;
}

}  // namespace corvane::reduce
