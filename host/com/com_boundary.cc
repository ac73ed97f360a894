#include "host/com/com_boundary.h"

#include <new>
#include <stdexcept>

#include "host/automation_error.h"
#include "host/com/com_ptr.h"
#include "host/com/unique_bstr.h"
#include "winapi/win32_error.h"

namespace corvane::host::com {
namespace {

constexpr wchar_t kSource[] = L"Corvane";

// Leaves description in the thread's error info, as a COM object reports a failure's text.
void SetErrorDescription(const std::string& description) noexcept {
  try {
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.put()))) return;
    UniqueBstr text = UniqueBstr::FromUtf8(description);
    create->SetDescription(text.get());
    create->SetSource(const_cast<wchar_t*>(kSource));
    if (ComPtr<IErrorInfo> info = create.As<IErrorInfo>()) SetErrorInfo(0, info.get());
  } catch (...) {
  }
}

}  // namespace

HRESULT HresultFromCaughtException() noexcept {
  try {
    throw;
  } catch (const AutomationError& error) {
    SetErrorDescription(error.Description());
    const HRESULT result = static_cast<HRESULT>(error.Hresult());
    return FAILED(result) ? result : E_FAIL;
  } catch (const winapi::Win32Error& error) {
    SetErrorDescription(error.what());
    return FAILED(error.hresult()) ? error.hresult() : E_FAIL;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::exception& error) {
    SetErrorDescription(error.what());
    return E_FAIL;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT DispatchHresultFromCaughtException(EXCEPINFO* excep_info) noexcept {
  try {
    throw;
  } catch (const AutomationError& error) {
    if (excep_info == nullptr) return static_cast<HRESULT>(error.Hresult());
    try {
      UniqueBstr source(kSource);
      UniqueBstr description = UniqueBstr::FromUtf8(error.Description());
      *excep_info = EXCEPINFO{};
      excep_info->bstrSource = source.Release();
      excep_info->bstrDescription = description.Release();
      excep_info->scode = static_cast<SCODE>(error.Hresult());
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return DISP_E_EXCEPTION;
  } catch (...) {
    return HresultFromCaughtException();
  }
}

}  // namespace corvane::host::com
