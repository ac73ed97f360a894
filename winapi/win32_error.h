// Win32 basics (winapi): a failed Win32 call, with its error code.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace corvane::winapi {

// Thrown by the Win32 wrappers; the layers above turn it into their own failure (an
// AutomationError, an HRESULT).
class Win32Error : public std::runtime_error {
 public:
  Win32Error(DWORD code, const std::string& operation);
  DWORD code() const { return code_; }
  HRESULT hresult() const { return HRESULT_FROM_WIN32(code_); }

 private:
  DWORD code_;
};

// The system's text for a Win32 error code ("Access is denied."), or the code in decimal.
std::string Win32Message(DWORD code);

}  // namespace corvane::winapi
