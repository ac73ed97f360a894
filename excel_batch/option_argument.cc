#include "excel_batch/option_argument.h"

#include <charconv>

#include "cli/options.h"

namespace corvane::excel_batch {

OptionArgument::OptionArgument(std::span<const std::string> args, std::size_t& index)
    : args_(args), index_(index), name_(args[index]) {
  if (const std::size_t equals = name_.find('='); equals != std::string_view::npos) {
    inline_value_ = name_.substr(equals + 1);
    name_ = name_.substr(0, equals);
  }
}

std::string_view OptionArgument::Value() {
  if (inline_value_) return *inline_value_;
  if (index_ + 1 == args_.size()) throw cli::UsageError(std::string(name_) + " needs a value");
  return args_[++index_];
}

void OptionArgument::Flag(bool& slot) const {
  if (inline_value_) throw cli::UsageError(std::string(name_) + " takes no value");
  slot = true;
}

int PositiveNumber(std::string_view option, std::string_view text, int most) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > most)
    throw cli::UsageError(std::string(option) + " must be a whole number from 1 to " +
                          std::to_string(most) + ", not '" + std::string(text) + "'");
  return value;
}

}  // namespace corvane::excel_batch
