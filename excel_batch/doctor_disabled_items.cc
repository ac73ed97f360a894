#include "excel_batch/doctor_disabled_items.h"

#include <cstring>
#include <cwctype>

namespace corvane::excel_batch {
namespace {

constexpr std::wstring_view kFileName = L"corvane.dll";
constexpr std::wstring_view kFriendlyName = L"excel corvane";
constexpr std::wstring_view kProgId = L"corvane.connect";

uint32_t Le32(std::span<const uint8_t> bytes, std::size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

// UTF-16 text of length bytes (its terminating zero included) at `at`, without the zero.
std::optional<std::wstring> Text(std::span<const uint8_t> bytes, std::size_t at,
                                 std::size_t length) {
  if (length < 2 || length % 2 != 0 || at + length > bytes.size()) return std::nullopt;
  std::wstring text;
  for (std::size_t i = at; i + 1 < at + length; i += 2)
    text.push_back(static_cast<wchar_t>(bytes[i] | bytes[i + 1] << 8));
  if (text.back() != L'\0') return std::nullopt;
  text.pop_back();
  return text;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

bool IsCorvaneFile(const std::wstring& path) {
  const std::wstring lower = Lower(path);
  if (lower == kProgId) return true;
  const std::size_t slash = lower.find_last_of(L"\\/");
  return std::wstring_view(lower).substr(slash == std::wstring::npos ? 0 : slash + 1) == kFileName;
}

}  // namespace

std::optional<DisabledItem> ParseDisabledItem(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12) return std::nullopt;
  DisabledItem item;
  item.kind = Le32(bytes, 0);
  const std::size_t path_length = Le32(bytes, 4), name_length = Le32(bytes, 8);
  if (path_length > bytes.size() || name_length > bytes.size()) return std::nullopt;
  auto path = Text(bytes, 12, path_length);
  auto name = Text(bytes, 12 + path_length, name_length);
  if (!path || !name || 12 + path_length + name_length != bytes.size()) return std::nullopt;
  item.path = std::move(*path);
  item.name = std::move(*name);
  return item;
}

bool NamesCorvane(std::span<const uint8_t> bytes) {
  if (auto item = ParseDisabledItem(bytes))
    return IsCorvaneFile(item->path) || Lower(item->name) == kFriendlyName ||
           Lower(item->name) == kProgId;
  // Any other layout: the text anywhere in the bytes, at either alignment.
  for (std::size_t start = 0; start < 2; ++start) {
    std::wstring text;
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<wchar_t>(std::towlower(bytes[i] | bytes[i + 1] << 8)));
    for (std::wstring_view needle : {kFileName, kFriendlyName, kProgId})
      if (text.find(needle) != std::wstring::npos) return true;
  }
  return false;
}

}  // namespace corvane::excel_batch
