// Text helpers of the substitute Excel: Excel compares names without regard to case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::sim {

char AsciiLower(char c);
std::string Lower(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// "Sheet12" with prefix "Sheet" gives 12; anything else (no digits, a leading zero, a
// suffix) gives 0.
int NumberAfterPrefix(std::string_view text, std::string_view prefix);

struct CaseInsensitiveHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const;
};
struct CaseInsensitiveEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return EqualsIgnoreCase(a, b); }
};
struct CaseInsensitiveLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

}  // namespace corvane::sim
