#include "excel_batch/doctor_repair.h"

#include "excel_batch/doctor_installation.h"
#include "winapi/utf16.h"
#include "winapi/win32_error.h"

namespace corvane::excel_batch {
namespace {

constexpr DWORD kLoadAtStartup = 3;

std::optional<DWORD> LoadBehaviorToRepair(const RegistryPlace& key) {
  const auto value = ReadDword(key, L"LoadBehavior");
  if (value && *value == kLoadAtStartup) return std::nullopt;
  return value.value_or(static_cast<DWORD>(-1));
}

std::string Was(DWORD value) {
  return value == static_cast<DWORD>(-1) ? "missing" : std::to_string(value);
}

std::string DisabledText(const DisabledCorvane& item) {
  return "value " + winapi::Utf16ToUtf8(item.value) + " in " + item.key.Text();
}

}  // namespace

std::vector<std::string> PlannedRepairs() {
  std::vector<std::string> planned;
  for (const RegistryPlace& key : AddInKeys())
    if (auto was = LoadBehaviorToRepair(key))
      planned.push_back("set LoadBehavior to 3 (now " + Was(*was) + ") in " + key.Text());
  for (const DisabledCorvane& item : DisabledCorvaneItems())
    planned.push_back("remove Corvane's disabled item: " + DisabledText(item));
  return planned;
}

std::vector<std::string> Repair() {
  std::vector<std::string> done;
  for (const RegistryPlace& key : AddInKeys()) {
    const auto was = LoadBehaviorToRepair(key);
    if (!was) continue;
    try {
      WriteDword(key, L"LoadBehavior", kLoadAtStartup);
      done.push_back("LoadBehavior set to 3 (was " + Was(*was) + ") in " + key.Text());
    } catch (const winapi::Win32Error& error) {
      done.push_back("could not set LoadBehavior in " + key.Text() + ": " +
                     winapi::Win32Message(error.code()));
    }
  }
  for (const DisabledCorvane& item : DisabledCorvaneItems()) {
    try {
      DeleteValue(item.key, item.value);
      done.push_back("removed Corvane's disabled item: " + DisabledText(item));
    } catch (const winapi::Win32Error& error) {
      done.push_back("could not remove " + DisabledText(item) + ": " +
                     winapi::Win32Message(error.code()));
    }
  }
  return done;
}

}  // namespace corvane::excel_batch
