// The boundary idiom: inside, failures throw; every COM entry point turns them into an
// HRESULT, so no exception ever crosses a vtable.
#pragma once

#include <oaidl.h>

#include <type_traits>

namespace corvane::host::com {

// To be called inside a catch block: the HRESULT for the exception in flight. An
// AutomationError gives its HRESULT and a Win32Error the HRESULT of its code, each leaving
// its description in the thread's error info (SetErrorInfo); std::bad_alloc gives
// E_OUTOFMEMORY, anything else E_FAIL or E_UNEXPECTED.
HRESULT HresultFromCaughtException() noexcept;

// As above for IDispatch::Invoke: an AutomationError becomes DISP_E_EXCEPTION with its
// number and description in excep_info (when the caller passed one).
HRESULT DispatchHresultFromCaughtException(EXCEPINFO* excep_info) noexcept;

namespace detail {

// Runs body; its result (S_OK for a void body), or, inside the catch block, what on_failure
// makes of the caught failure.
template <typename Body, typename OnFailure>
HRESULT Guarded(Body& body, OnFailure on_failure) noexcept {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
      body();
      return S_OK;
    } else {
      return body();
    }
  } catch (...) {
    return on_failure();
  }
}

}  // namespace detail

// Runs body; its result (S_OK for a void body) or the caught failure's HRESULT.
template <typename Body>
HRESULT ComBoundary(Body&& body) noexcept {
  return detail::Guarded(body, [] { return HresultFromCaughtException(); });
}

// As ComBoundary, for IDispatch::Invoke.
template <typename Body>
HRESULT DispatchBoundary(EXCEPINFO* excep_info, Body&& body) noexcept {
  return detail::Guarded(body,
                         [excep_info] { return DispatchHresultFromCaughtException(excep_info); });
}

}  // namespace corvane::host::com
