// POSIX: settings in an INI file, one [application\section] group per address.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/settings_store.h"

namespace corvane::platform {

// The file is read afresh on every Get and replaced atomically (a new file beside it, renamed
// over it, with the old file's permissions, owner and group) on every Save, changing only the
// line of the value saved: comments, other groups and lines it cannot read stay as they are. A
// missing file reads as "no value"; a name that is not a regular file (a FIFO, a device) is never
// opened, nor is a file larger than a settings file could be (64 KiB): Get and Save fail with 75
// naming it.
class IniSettingsStore : public SettingsStore {
 public:
  explicit IniSettingsStore(std::filesystem::path file);
  // $XDG_CONFIG_HOME/corvane/settings.ini, falling back to ~/.config/corvane/settings.ini;
  // each only when it is an absolute path. Nothing when neither is set.
  static std::optional<std::filesystem::path> DefaultFile();

  std::string Get(const std::string& application, const std::string& section,
                  const std::string& key, const std::string& default_value) override;
  void Save(const std::string& application, const std::string& section, const std::string& key,
            const std::string& value) override;

 private:
  std::filesystem::path file_;
};

}  // namespace corvane::platform
