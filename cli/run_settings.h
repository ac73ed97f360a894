// The remembered setting for one run of the command: in the settings file when there is a
// usable one, else in memory for this run only.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>

#include "platform/headless/memory_settings_store.h"
#include "platform/posix/ini_settings_store.h"

namespace corvane::cli {

// Reads and writes the settings file (nullopt: there is no configuration folder). When the file
// cannot be used, the setting lives in memory from then on, and err is told once why.
class RunSettingsStore : public platform::SettingsStore {
 public:
  RunSettingsStore(std::optional<std::filesystem::path> file, std::ostream& err);

  std::string Get(const std::string& application, const std::string& section,
                  const std::string& key, const std::string& default_value) override;
  void Save(const std::string& application, const std::string& section, const std::string& key,
            const std::string& value) override;

 private:
  // Runs call on the settings file while it is usable; false once the setting lives in memory.
  bool InFile(const std::function<void(platform::IniSettingsStore&)>& call);
  void KeepInMemory(const std::string& reason);

  std::optional<platform::IniSettingsStore> file_;
  platform::MemorySettingsStore memory_;
  std::ostream& err_;
  bool in_memory_ = false;
};

}  // namespace corvane::cli
