// DISPIDs remembered by interface and member name, so each name is asked for once.
#pragma once

#include <oaidl.h>

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::host::com {

// Keys are an interface identifier and a folded (case-blind) name; a named argument is
// remembered under its member ("Find\nLookIn"). Thread-safe.
class DispidCache {
 public:
  // The cache shared by every object whose type information names its interface.
  static DispidCache& Shared();

  std::optional<DISPID> Find(const IID& interface_id, std::string_view key) const;
  void Store(const IID& interface_id, std::string_view key, DISPID id);

  // The key of a named argument of member.
  static std::string ArgumentKey(std::string_view member, std::string_view argument);

 private:
  // Stored with the name folded; looked up by the name as given, folded while comparing, so
  // a lookup allocates nothing.
  struct Entry {
    IID interface_id;
    std::string folded;
  };
  struct Probe {
    const IID& interface_id;
    std::string_view name;
  };
  struct Less {
    using is_transparent = void;
    bool operator()(const Entry& a, const Entry& b) const;
    bool operator()(const Entry& a, const Probe& b) const;
    bool operator()(const Probe& a, const Entry& b) const;
  };

  mutable std::mutex mutex_;
  std::map<Entry, DISPID, Less> ids_;
};

}  // namespace corvane::host::com
