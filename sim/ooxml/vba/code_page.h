// Text in a VBA project's code page (Windows code page numbers) to and from UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::vba {

// Throws VbaProjectError for a code page this system cannot convert or bytes it cannot read.
std::string DecodeCodePage(std::string_view bytes, uint16_t code_page);
// Throws VbaProjectError for text the code page cannot hold (the message quotes `what`).
std::string EncodeCodePage(std::string_view utf8, uint16_t code_page, std::string_view what);

std::string Utf16LeToUtf8(std::string_view utf16le);
std::string Utf8ToUtf16Le(std::string_view utf8);

}  // namespace corvane::vba
