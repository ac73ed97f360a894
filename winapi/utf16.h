// Win32 basics (winapi): text is UTF-8 inside Corvane and UTF-16 at every Windows and COM API.
#pragma once

#include <string>
#include <string_view>

namespace corvane::winapi {

// Invalid sequences become U+FFFD, so a conversion never fails.
std::wstring Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::wstring_view text);

}  // namespace corvane::winapi
