#include "platform/win32/registry_settings_store.h"

#include "host/automation_error.h"
#include "platform/win32/registry_key.h"
#include "winapi/utf16.h"
#include "winapi/win32_error.h"

namespace corvane::platform::win32 {
namespace {

using winapi::Utf16ToUtf8;
using winapi::Utf8ToUtf16;
using winapi::Win32Error;
using winapi::Win32Message;

constexpr wchar_t kSettingsRoot[] = L"Software\\VB and VBA Program Settings\\";

std::wstring SectionPath(const std::string& application, const std::string& section) {
  return kSettingsRoot + Utf8ToUtf16(application) + L"\\" + Utf8ToUtf16(section);
}

[[noreturn]] void Refused(const Win32Error& error) {
  throw host::AutomationError::FromHresult(static_cast<uint32_t>(error.hresult()),
                                           Win32Message(error.code()));
}

}  // namespace

std::string RegistrySettingsStore::Get(const std::string& application, const std::string& section,
                                       const std::string& key, const std::string& default_value) {
  try {
    std::optional<RegistryKey> found = RegistryKey::Open(root_, SectionPath(application, section));
    if (!found) return default_value;
    std::optional<std::wstring> value = found->GetString(Utf8ToUtf16(key));
    return value ? Utf16ToUtf8(*value) : default_value;
  } catch (const Win32Error& error) {
    Refused(error);
  }
}

void RegistrySettingsStore::Save(const std::string& application, const std::string& section,
                                 const std::string& key, const std::string& value) {
  try {
    RegistryKey::Create(root_, SectionPath(application, section))
        .SetString(Utf8ToUtf16(key), Utf8ToUtf16(value));
  } catch (const Win32Error& error) {
    Refused(error);
  }
}

}  // namespace corvane::platform::win32
