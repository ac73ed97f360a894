#include "cli/run_settings.h"

#include <ostream>

#include "host/automation_error.h"

namespace corvane::cli {

RunSettingsStore::RunSettingsStore(std::optional<std::filesystem::path> file, std::ostream& err)
    : err_(err) {
  if (file) file_.emplace(std::move(*file));
}

std::string RunSettingsStore::Get(const std::string& application, const std::string& section,
                                  const std::string& key, const std::string& default_value) {
  std::string value;
  if (InFile([&](platform::IniSettingsStore& file) {
        value = file.Get(application, section, key, default_value);
      }))
    return value;
  return memory_.Get(application, section, key, default_value);
}

void RunSettingsStore::Save(const std::string& application, const std::string& section,
                            const std::string& key, const std::string& value) {
  if (!InFile(
          [&](platform::IniSettingsStore& file) { file.Save(application, section, key, value); }))
    memory_.Save(application, section, key, value);
}

bool RunSettingsStore::InFile(const std::function<void(platform::IniSettingsStore&)>& call) {
  if (in_memory_) return false;
  if (!file_) {
    KeepInMemory("neither XDG_CONFIG_HOME nor HOME names a folder for the settings file");
    return false;
  }
  try {
    call(*file_);
    return true;
  } catch (const host::AutomationError& failure) {
    KeepInMemory(failure.Description());
    return false;
  }
}

void RunSettingsStore::KeepInMemory(const std::string& reason) {
  in_memory_ = true;
  err_ << "corvane: " << reason << "; the setting is kept in memory for this run only\n";
}

}  // namespace corvane::cli
