// UniqueBstr: an owning BSTR, freed with SysFreeString.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

namespace corvane::host::com {

// Move-only. put() frees the current string before returning the address for an
// out-parameter; Release() hands the string to the caller (an [out] BSTR result).
class UniqueBstr {
 public:
  UniqueBstr() = default;
  explicit UniqueBstr(std::wstring_view text);
  // Takes ownership of a BSTR the caller received (an [out] BSTR, an EXCEPINFO field).
  static UniqueBstr Adopt(BSTR text) {
    UniqueBstr result;
    result.text_ = text;
    return result;
  }
  // Converts UTF-8 text; throws std::bad_alloc when the string cannot be allocated.
  static UniqueBstr FromUtf8(std::string_view text);
  UniqueBstr(UniqueBstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  UniqueBstr& operator=(UniqueBstr&& other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  UniqueBstr(const UniqueBstr&) = delete;
  UniqueBstr& operator=(const UniqueBstr&) = delete;
  ~UniqueBstr() { SysFreeString(text_); }

  BSTR get() const { return text_; }
  BSTR* put() {
    SysFreeString(std::exchange(text_, nullptr));
    return &text_;
  }
  BSTR Release() { return std::exchange(text_, nullptr); }
  // A null BSTR is the empty string, as automation treats it.
  std::wstring_view view() const {
    return text_ == nullptr ? std::wstring_view() : std::wstring_view(text_, SysStringLen(text_));
  }
  std::string ToUtf8() const;

 private:
  BSTR text_ = nullptr;
};

}  // namespace corvane::host::com
