#include "sim/text.h"

#include <algorithm>
#include <cstdint>

#include "host/ascii.h"

namespace corvane::sim {

int NumberAfterPrefix(std::string_view text, std::string_view prefix) {
  if (text.size() <= prefix.size() || text.size() > prefix.size() + 9) return 0;
  if (!host::SameTextIgnoringCase(text.substr(0, prefix.size()), prefix)) return 0;
  std::string_view digits = text.substr(prefix.size());
  if (digits[0] == '0') return 0;
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::size_t CaseInsensitiveHash::operator()(std::string_view text) const {
  // 64-bit FNV-1a, also in a 32-bit build (where size_t keeps its low half).
  std::uint64_t hash = 1469598103934665603ull;
  for (char c : text)
    hash = (hash ^ static_cast<unsigned char>(host::AsciiLower(c))) * 1099511628211ull;
  return static_cast<std::size_t>(hash);
}

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(host::AsciiLower(x)) <
           static_cast<unsigned char>(host::AsciiLower(y));
  });
}

}  // namespace corvane::sim
