#include "tests/reliability/hostile_host.h"

#include <algorithm>

#include "host/ascii.h"
#include "platform/native_path.h"

namespace corvane::test_support {
namespace {

bool NamesAFile(std::string_view member) {
  for (const char* name : {"SaveAs", "Open", "Export", "Import"})
    if (host::SameTextIgnoringCase(member, name)) return true;
  return false;
}

}  // namespace

HostileHost::HostileHost(std::vector<Rule> rules) {
  for (Rule& rule : rules) rules_.push_back({std::move(rule)});
}

bool HostileHost::Matches(Armed& armed, host::LensedObject& object, std::string_view member) {
  if (!host::SameTextIgnoringCase(member, armed.rule.member)) return false;
  try {
    if (object.HostTypeName() != armed.rule.type_name) return false;
  } catch (const host::AutomationError&) {
    return false;  // an object the host has let go of
  }
  return armed.seen++ >= armed.rule.skip;
}

void HostileHost::BeforeCall(host::LensedObject& object, std::string_view member,
                             std::optional<host::InvokeKind>, std::span<const host::Variant> args) {
  if (NamesAFile(member) && !args.empty())
    if (const std::string* name = args.front().As<std::string>()) file_names_.push_back(*name);
  for (Armed& armed : rules_)
    if (const auto* failure = std::get_if<host::AutomationError>(&armed.rule.answer))
      if (Matches(armed, object, member)) throw *failure;
}

host::Variant HostileHost::Answer(host::LensedObject& object, std::string_view member,
                                  host::InvokeKind kind, host::Variant answer) {
  if (kind == host::InvokeKind::kPut || kind == host::InvokeKind::kPutRef) return answer;
  for (Armed& armed : rules_) {
    const Rule& rule = armed.rule;
    if (std::holds_alternative<host::AutomationError>(rule.answer)) continue;
    if (!host::SameTextIgnoringCase(member, rule.member)) continue;
    if (rule.when && !rule.when(answer)) continue;
    if (!Matches(armed, object, member)) continue;
    if (const auto* rewrite = std::get_if<Rewrite>(&rule.answer)) return (*rewrite)(answer);
    return std::get<host::Variant>(rule.answer);
  }
  return answer;
}

void WatchedFileSystem::Fail(Operation operation, host::AutomationError error) {
  failures_.emplace_back(operation, std::move(error));
}

void WatchedFileSystem::Watch(Operation operation, const std::string& name) {
  names_.push_back(name);
  for (const auto& [failing, error] : failures_)
    if (failing == operation) throw error;
}

int64_t WatchedFileSystem::Length(const std::string& file_name) {
  Watch(Operation::kLength, file_name);
  return files_.Length(file_name);
}

bool WatchedFileSystem::OrdinaryFileExists(const std::string& file_name) {
  Watch(Operation::kOrdinaryFileExists, file_name);
  return files_.OrdinaryFileExists(file_name);
}

void WatchedFileSystem::Delete(const std::string& file_name) {
  Watch(Operation::kDelete, file_name);
  files_.Delete(file_name);
}

bool WatchedFileSystem::EntryExists(const std::string& name) {
  Watch(Operation::kEntryExists, name);
  return files_.EntryExists(name);
}

void WatchedFileSystem::CreateFolder(const std::string& folder_name) {
  Watch(Operation::kCreateFolder, folder_name);
  files_.CreateFolder(folder_name);
}

void WatchedFileSystem::RemoveFolder(const std::string& folder_name) {
  Watch(Operation::kRemoveFolder, folder_name);
  files_.RemoveFolder(folder_name);
}

void WatchedFileSystem::CreateNew(const std::string& file_name) {
  Watch(Operation::kCreateNew, file_name);
  files_.CreateNew(file_name);
}

platform::FileIdentity WatchedFileSystem::Identity(const std::string& file_name) {
  Watch(Operation::kIdentity, file_name);
  return files_.Identity(file_name);
}

bool WatchedFileSystem::IsReadOnly(const std::string& file_name) {
  Watch(Operation::kIsReadOnly, file_name);
  return files_.IsReadOnly(file_name);
}

std::vector<std::string> OutsideFolder(const std::vector<std::string>& host_file_names,
                                       const std::filesystem::path& folder) {
  const std::filesystem::path inside = folder.lexically_normal();
  std::vector<std::string> outside;
  for (const std::string& name : host_file_names) {
    const std::filesystem::path path =
        std::filesystem::path(platform::NativePath(name)).lexically_normal();
    const auto [end_of_folder, rest] =
        std::mismatch(inside.begin(), inside.end(), path.begin(), path.end());
    const bool within = end_of_folder == inside.end() && rest != path.end() && *rest != "..";
    if (!within) outside.push_back(name);
  }
  return outside;
}

}  // namespace corvane::test_support
