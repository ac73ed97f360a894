// One option of corvane.exe's command lines: --name, --name=value or --name value.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace corvane::excel_batch {

class OptionArgument {
 public:
  // The option at args[index]; Value() may move index on to the value after it.
  OptionArgument(std::span<const std::string> args, std::size_t& index);

  // The option without its "=value".
  std::string_view name() const { return name_; }
  // Its value: after "=", else the next argument. Throws cli::UsageError when there is none.
  std::string_view Value();
  // Sets slot for an option that takes no value. Throws cli::UsageError when one is given.
  void Flag(bool& slot) const;

 private:
  std::span<const std::string> args_;
  std::size_t& index_;
  std::string_view name_;
  std::optional<std::string_view> inline_value_;
};

// text as a whole number from 1 to most. Throws cli::UsageError naming option otherwise.
int PositiveNumber(std::string_view option, std::string_view text, int most);

}  // namespace corvane::excel_batch
