// The grammar both of Corvane's programs read their command lines by: options as
// "--name value" or "--name=value", operands, and the usage errors that refuse them.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace corvane::command_line {

// Bad usage: the reason, for a message and exit status kBadUsageStatus.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kBadUsageStatus = 2;

// Walks the arguments of one command, handing out option values in "--name value" and
// "--name=value" form.
class ArgumentReader {
 public:
  explicit ArgumentReader(std::span<const std::string_view> args) : args_(args) {}

  bool Done() const { return next_ == args_.size(); }

  // The next argument as it is, an operand after "--".
  std::string_view NextOperand();
  // The next argument; for "--name=value" only the name, keeping the value for Value().
  std::string_view Next();
  // The value of the option Next() gave: after its "=", else the next argument. Throws
  // UsageError when there is none.
  std::string_view Value(std::string_view option);
  // An option without a value must not have been given one.
  void NoValue(std::string_view option) const;
  // Sets slot for an option that takes no value.
  void Flag(std::string_view option, bool& slot) const;

 private:
  std::span<const std::string_view> args_;
  std::size_t next_ = 0;
  // Not an optional: g++ 12 at -O3 takes its value for uninitialized once the corvane
  // program's inspect parser is inlined.
  std::string_view inline_value_;
  bool has_inline_value_ = false;
};

// An option given again must say the same.
template <typename T>
void SetOnce(std::optional<T>& slot, T value, std::string_view option) {
  if (slot && *slot != value) throw UsageError(std::string(option) + " is given twice");
  slot = std::move(value);
}

// text as a whole number of Int, all of it; nullopt otherwise.
template <typename Int>
std::optional<Int> WholeNumber(std::string_view text) {
  Int value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// text as a whole number from 1 to most. Throws UsageError naming option otherwise.
int NumberFromOneTo(std::string_view option, std::string_view text, int most);

// The value of an option that names a file, which must not be empty.
std::string_view FileName(std::string_view option, std::string_view value);

// Refuses an option the command does not know, pointing at the command's help.
UsageError UnknownOption(std::string_view option, std::string_view command);

}  // namespace corvane::command_line
