#include "host/com/dispid_cache.h"

#include "host/com/member_names.h"

namespace corvane::host::com {

DispidCache& DispidCache::Shared() {
  static DispidCache cache;
  return cache;
}

std::optional<DISPID> DispidCache::Find(const IID& interface_id, std::string_view key) const {
  const std::string full = Key(interface_id, key);
  std::lock_guard lock(mutex_);
  auto found = ids_.find(full);
  if (found == ids_.end()) return std::nullopt;
  return found->second;
}

void DispidCache::Store(const IID& interface_id, std::string_view key, DISPID id) {
  std::string full = Key(interface_id, key);
  std::lock_guard lock(mutex_);
  ids_.insert_or_assign(std::move(full), id);
}

std::string DispidCache::ArgumentKey(std::string_view member, std::string_view argument) {
  std::string key(member);
  key += '\n';
  key += argument;
  return key;
}

std::string DispidCache::Key(const IID& interface_id, std::string_view name) {
  std::string key(reinterpret_cast<const char*>(&interface_id), sizeof(IID));
  key += FoldName(name);
  return key;
}

}  // namespace corvane::host::com
