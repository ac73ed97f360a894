#include "winapi/win32_error.h"

#include "winapi/utf16.h"

namespace corvane::winapi {

Win32Error::Win32Error(DWORD code, const std::string& operation)
    : std::runtime_error(operation + ": " + Win32Message(code)), code_(code) {}

std::string Win32Message(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return "error " + std::to_string(code);
  std::wstring text(buffer, length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  return Utf16ToUtf8(text);
}

}  // namespace corvane::winapi
