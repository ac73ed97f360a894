// What the VBA project reader and writer must do with any bytes at all, checked once per input:
// by the fuzz target, and by the VBA binary tests over damaged real projects.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace corvane::fuzz {

// The bytes must either be refused with a VbaProjectError that says what is wrong, or be read
// as a project that, cleaned of its compiled caches and read again, has the same modules with
// the same code. Returns what went wrong, if anything.
std::optional<std::string> CheckVbaProject(std::span<const uint8_t> bytes);

}  // namespace corvane::fuzz
