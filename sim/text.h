// Text helpers of the substitute Excel: Excel compares names without regard to case, as
// host/ascii.h does.
#pragma once

#include <cstddef>
#include <string_view>

#include "host/ascii.h"

namespace corvane::sim {

// "Sheet12" with prefix "Sheet" gives 12; anything else (no digits, a leading zero, a
// suffix) gives 0.
int NumberAfterPrefix(std::string_view text, std::string_view prefix);

struct CaseInsensitiveHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const;
};
struct CaseInsensitiveEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return host::SameTextIgnoringCase(a, b);
  }
};
struct CaseInsensitiveLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

}  // namespace corvane::sim
