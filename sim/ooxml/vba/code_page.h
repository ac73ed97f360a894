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

// UTF-16 as code units (compound file names) and as little-endian bytes (dir records).
std::u16string Utf8ToU16(std::string_view utf8);
std::string U16ToUtf8(std::u16string_view text);
std::string U16ToLeBytes(std::u16string_view text);
std::u16string LeBytesToU16(std::string_view bytes);

}  // namespace corvane::vba
