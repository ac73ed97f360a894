#include "host/com/dispid_cache.h"

#include <algorithm>

#include "host/ascii.h"

namespace corvane::host::com {

DispidCache& DispidCache::Shared() {
  static DispidCache cache;
  return cache;
}

std::optional<DISPID> DispidCache::Find(const IID& interface_id, std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto found = ids_.find(Probe{interface_id, key});
  if (found == ids_.end()) return std::nullopt;
  return found->second;
}

void DispidCache::Store(const IID& interface_id, std::string_view key, DISPID id) {
  Entry entry{interface_id, AsciiLowered(key)};
  std::lock_guard lock(mutex_);
  ids_.insert_or_assign(std::move(entry), id);
}

std::string DispidCache::ArgumentKey(std::string_view member, std::string_view argument) {
  std::string key(member);
  key += '\n';
  key += argument;
  return key;
}

namespace {

char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Orders by interface identifier, then by name; name_b is folded here, name_a already is.
int Compare(const IID& id_a, std::string_view name_a, const IID& id_b, std::string_view name_b) {
  if (const int order = std::memcmp(&id_a, &id_b, sizeof(IID)); order != 0) return order;
  const std::size_t common = std::min(name_a.size(), name_b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto a = static_cast<unsigned char>(name_a[i]);
    const auto b = static_cast<unsigned char>(Folded(name_b[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  return name_a.size() < name_b.size() ? -1 : name_a.size() > name_b.size() ? 1 : 0;
}

}  // namespace

bool DispidCache::Less::operator()(const Entry& a, const Entry& b) const {
  return Compare(a.interface_id, a.folded, b.interface_id, b.folded) < 0;
}
bool DispidCache::Less::operator()(const Entry& a, const Probe& b) const {
  return Compare(a.interface_id, a.folded, b.interface_id, b.name) < 0;
}
bool DispidCache::Less::operator()(const Probe& a, const Entry& b) const {
  return Compare(b.interface_id, b.folded, a.interface_id, a.name) > 0;
}

}  // namespace corvane::host::com
