// POSIX: settings in an INI file, one [application\section] group per address.
#pragma once

#include <filesystem>

#include "platform/settings_store.h"

namespace corvane::platform {

// The file is read afresh on every Get and rewritten atomically (temporary file, rename) on
// every Save. A missing or damaged file reads as "no value"; Save replaces a damaged file.
class IniSettingsStore : public SettingsStore {
 public:
  explicit IniSettingsStore(std::filesystem::path file);
  // $XDG_CONFIG_HOME/corvane/settings.ini, falling back to ~/.config/corvane/settings.ini.
  static std::filesystem::path DefaultFile();

  std::string Get(const std::string& application, const std::string& section,
                  const std::string& key, const std::string& default_value) override;
  void Save(const std::string& application, const std::string& section, const std::string& key,
            const std::string& value) override;

 private:
  std::filesystem::path file_;
};

}  // namespace corvane::platform
