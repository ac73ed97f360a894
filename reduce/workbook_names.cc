#include "reduce/workbook_names.h"

#include <map>

#include "host/ascii.h"

namespace corvane::reduce {

bool RefersToAnError(const std::string& refers_to) {
  constexpr std::string_view kRef = "#REF!";
  bool in_text = false;
  for (std::size_t i = 0; i < refers_to.size(); ++i) {
    if (refers_to[i] == '"') in_text = !in_text;
    if (!in_text && std::string_view(refers_to).substr(i, kRef.size()) == kRef) return true;
  }
  return false;
}

std::vector<RecordedName> RecordNames(const host::Workbook& workbook) {
  std::vector<RecordedName> recorded;
  for (const host::Name& name : workbook.GetNames().All())
    recorded.push_back({name.GetName(), name.RefersTo(), name.Visible()});
  return recorded;
}

void RestoreNames(const host::Workbook& rebuilt, const std::vector<RecordedName>& recorded) {
  // By name as Excel compares names, ignoring the case of ASCII letters.
  std::map<std::string, host::Name> arrived;
  for (const host::Name& name : rebuilt.GetNames().All())
    arrived.emplace(host::AsciiLowered(name.GetName()), name);
  auto find = [&](const std::string& name) -> const host::Name* {
    const auto it = arrived.find(host::AsciiLowered(name));
    return it == arrived.end() ? nullptr : &it->second;
  };
  for (const RecordedName& name : recorded) {
    const host::Name* there = find(name.name);
    if (RefersToAnError(name.refersTo)) {
      if (there) there->Delete();
      continue;
    }
    if (there && there->RefersTo() == name.refersTo) continue;
    rebuilt.GetNames().Add(name.name, name.refersTo, name.visible);
  }
}

}  // namespace corvane::reduce
