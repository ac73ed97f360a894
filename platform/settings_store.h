// Per-user string settings addressed by application, section and key (VB's GetSetting).
#pragma once

#include <string>

namespace corvane::platform {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string Get(const std::string& application, const std::string& section,
                          const std::string& key, const std::string& default_value) = 0;
  virtual void Save(const std::string& application, const std::string& section,
                    const std::string& key, const std::string& value) = 0;
};

}  // namespace corvane::platform
