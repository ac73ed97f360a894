#include "host/com/unique_bstr.h"

#include <new>

#include "winapi/utf16.h"

namespace corvane::host::com {

UniqueBstr::UniqueBstr(std::wstring_view text)
    : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
  if (text_ == nullptr) throw std::bad_alloc();
}

UniqueBstr UniqueBstr::FromUtf8(std::string_view text) {
  return UniqueBstr(winapi::Utf8ToUtf16(text));
}

std::string UniqueBstr::ToUtf8() const {
  return winapi::Utf16ToUtf8(view());
}

}  // namespace corvane::host::com
