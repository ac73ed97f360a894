#include "command_line/argument_reader.h"

namespace corvane::command_line {

std::string_view ArgumentReader::NextOperand() {
  has_inline_value_ = false;
  return args_[next_++];
}

std::string_view ArgumentReader::Next() {
  std::string_view arg = NextOperand();
  if (arg.starts_with("--")) {
    const std::size_t equals = arg.find('=');
    if (equals != std::string_view::npos) {
      inline_value_ = arg.substr(equals + 1);
      has_inline_value_ = true;
      arg = arg.substr(0, equals);
    }
  }
  return arg;
}

std::string_view ArgumentReader::Value(std::string_view option) {
  if (has_inline_value_) {
    has_inline_value_ = false;
    return inline_value_;
  }
  if (Done()) throw UsageError(std::string(option) + " needs a value");
  return args_[next_++];
}

void ArgumentReader::NoValue(std::string_view option) const {
  if (has_inline_value_) throw UsageError(std::string(option) + " takes no value");
}

void ArgumentReader::Flag(std::string_view option, bool& slot) const {
  NoValue(option);
  slot = true;
}

int NumberFromOneTo(std::string_view option, std::string_view text, int most) {
  const std::optional<int> value = WholeNumber<int>(text);
  if (!value || *value < 1 || *value > most)
    throw UsageError(std::string(option) + " must be a whole number from 1 to " +
                     std::to_string(most) + ", not '" + std::string(text) + "'");
  return *value;
}

std::string_view FileName(std::string_view option, std::string_view value) {
  if (value.empty()) throw UsageError(std::string(option) + " needs a file name");
  return value;
}

UsageError UnknownOption(std::string_view option, std::string_view command) {
  return UsageError("unknown option '" + std::string(option) + "' (see corvane " +
                    std::string(command) + " --help)");
}

}  // namespace corvane::command_line
