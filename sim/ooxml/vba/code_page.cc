#include "sim/ooxml/vba/code_page.h"

#include <errno.h>
#include <iconv.h>

#include <memory>

#include "sim/ooxml/vba/vba_binary.h"

namespace corvane::vba {
namespace {

std::string IconvName(uint16_t code_page) {
  switch (code_page) {
    case 65001:
      return "UTF-8";
    case 1200:
      return "UTF-16LE";
    case 10000:
      return "MACINTOSH";
    case 20127:
      return "ASCII";
    case 28591:
      return "ISO-8859-1";
    default:
      return "CP" + std::to_string(code_page);
  }
}

struct IconvCloser {
  void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};

// Converts all of `in`; returns false when some of it cannot be converted.
bool Convert(const std::string& to, const std::string& from, std::string_view in,
             std::string& out) {
  iconv_t raw = iconv_open(to.c_str(), from.c_str());
  if (raw == reinterpret_cast<iconv_t>(-1))
    throw VbaProjectError("The VBA project's text is in an encoding (" +
                          (to == "UTF-8" ? from : to) + ") this system cannot convert.");
  std::unique_ptr<void, IconvCloser> handle(raw);
  out.clear();
  std::string buffer(in.size() * 4 + 16, '\0');
  char* in_at = const_cast<char*>(in.data());
  size_t in_left = in.size();
  while (in_left > 0) {
    char* out_at = buffer.data();
    size_t out_left = buffer.size();
    size_t result = iconv(raw, &in_at, &in_left, &out_at, &out_left);
    out.append(buffer.data(), out_at);
    if (result == static_cast<size_t>(-1) && errno != E2BIG) return false;
  }
  return true;
}

}  // namespace

std::string DecodeCodePage(std::string_view bytes, uint16_t code_page) {
  std::string out;
  if (!Convert("UTF-8", IconvName(code_page), bytes, out))
    throw VbaProjectError("The VBA project holds text that is not valid in its code page (" +
                          std::to_string(code_page) + ").");
  return out;
}

std::string EncodeCodePage(std::string_view utf8, uint16_t code_page, std::string_view what) {
  std::string out;
  if (!Convert(IconvName(code_page), "UTF-8", utf8, out))
    throw VbaProjectError(std::string(what) +
                          " holds characters that the VBA project's code page (" +
                          std::to_string(code_page) + ") cannot store.");
  return out;
}

std::string Utf16LeToUtf8(std::string_view utf16le) {
  std::string out;
  if (!Convert("UTF-8", "UTF-16LE", utf16le, out))
    throw VbaProjectError("The VBA project holds a name that is not valid UTF-16.");
  return out;
}

std::string Utf8ToUtf16Le(std::string_view utf8) {
  std::string out;
  if (!Convert("UTF-16LE", "UTF-8", utf8, out))
    throw VbaProjectError("A module name is not valid UTF-8.");
  return out;
}

std::string U16ToLeBytes(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

std::u16string LeBytesToU16(std::string_view bytes) {
  std::u16string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                        (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  return out;
}

std::u16string Utf8ToU16(std::string_view utf8) {
  return LeBytesToU16(Utf8ToUtf16Le(utf8));
}

std::string U16ToUtf8(std::u16string_view text) {
  return Utf16LeToUtf8(U16ToLeBytes(text));
}

}  // namespace corvane::vba
