#include "host/com/member_ids.h"

#include <map>
#include <mutex>
#include <vector>

#include "host/ascii.h"

namespace corvane::host::com {
namespace {

constexpr DISPID kFirstId = 1000;

struct Table {
  std::mutex mutex;
  std::map<std::string, DISPID, std::less<>> ids;
  std::vector<std::string> names;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

DISPID MemberIdOf(std::string_view name) {
  Table& table = TheTable();
  std::string key = AsciiLowered(name);
  std::lock_guard lock(table.mutex);
  auto found = table.ids.find(key);
  if (found != table.ids.end()) return found->second;
  const DISPID id = kFirstId + static_cast<DISPID>(table.names.size());
  table.names.emplace_back(name);
  table.ids.emplace(std::move(key), id);
  return id;
}

std::optional<std::string> MemberNameOf(DISPID id) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  if (id < kFirstId || static_cast<size_t>(id - kFirstId) >= table.names.size())
    return std::nullopt;
  return table.names[static_cast<size_t>(id - kFirstId)];
}

}  // namespace corvane::host::com
