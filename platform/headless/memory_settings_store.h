// Headless: settings kept in memory, with an optional failure for every call.
#pragma once

#include <map>
#include <optional>
#include <tuple>

#include "host/automation_error.h"
#include "platform/settings_store.h"

namespace corvane::platform {

class MemorySettingsStore : public SettingsStore {
 public:
  std::string Get(const std::string& application, const std::string& section,
                  const std::string& key, const std::string& default_value) override {
    if (failure_) throw *failure_;
    auto found = values_.find({application, section, key});
    return found == values_.end() ? default_value : found->second;
  }
  void Save(const std::string& application, const std::string& section, const std::string& key,
            const std::string& value) override {
    if (failure_) throw *failure_;
    values_[{application, section, key}] = value;
  }
  // Every later Get and Save fails with this error (nullopt to stop failing).
  void FailWith(std::optional<host::AutomationError> failure) { failure_ = std::move(failure); }
  bool Has(const std::string& application, const std::string& section,
           const std::string& key) const {
    return values_.count({application, section, key}) != 0;
  }

 private:
  std::map<std::tuple<std::string, std::string, std::string>, std::string> values_;
  std::optional<host::AutomationError> failure_;
};

}  // namespace corvane::platform
