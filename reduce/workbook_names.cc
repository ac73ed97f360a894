#include "reduce/workbook_names.h"

#include <optional>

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
  struct Arrived {
    std::string name;
    host::Name object;
  };
  std::vector<Arrived> arrived;
  for (const host::Name& name : rebuilt.GetNames().All()) arrived.push_back({name.GetName(), name});
  // Names compare as Excel compares them, ignoring the case of ASCII letters.
  auto find = [&](const std::string& name) -> const host::Name* {
    for (const Arrived& a : arrived)
      if (host::SameTextIgnoringCase(a.name, name)) return &a.object;
    return nullptr;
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
