// Win32 (platform/win32): settings where Visual Basic's SaveSetting keeps them.
#pragma once

#include <windows.h>

#include "platform/settings_store.h"

namespace corvane::platform::win32 {

// Values are strings at HKCU\Software\VB and VBA Program Settings\<application>\<section>,
// one value per key, so a setting written by an earlier build of the add-in reads back. A
// missing key or value reads as the default; a store that refuses access throws
// AutomationError with the system's number and text.
class RegistrySettingsStore : public SettingsStore {
 public:
  // root is the hive that stands for HKEY_CURRENT_USER (tests give a scratch key).
  explicit RegistrySettingsStore(HKEY root = HKEY_CURRENT_USER) : root_(root) {}

  std::string Get(const std::string& application, const std::string& section,
                  const std::string& key, const std::string& default_value) override;
  void Save(const std::string& application, const std::string& section, const std::string& key,
            const std::string& value) override;

 private:
  HKEY root_;
};

}  // namespace corvane::platform::win32
