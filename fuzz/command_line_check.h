// What the corvane argument parser must do with any arguments at all, checked once per input:
// by the fuzz target, and by the corpus replay in the ordinary test build.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::fuzz {

// The arguments an input stands for: its bytes split at each zero byte.
std::vector<std::string> ArgumentsOf(std::string_view bytes);

// Parses the arguments. They must either be refused with a UsageError that gives the reason,
// or give a command whose values are within their ranges. Returns what went wrong, if anything.
std::optional<std::string> CheckCommandLine(std::string_view bytes);

}  // namespace corvane::fuzz
