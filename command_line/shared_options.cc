#include "command_line/shared_options.h"

namespace corvane::command_line {

void ReadAnswer(ArgumentReader& reader, std::string_view option, std::optional<bool>& answer) {
  reader.NoValue(option);
  const bool yes = option == "--yes";
  if (answer && *answer != yes) throw UsageError("--yes and --no exclude each other");
  answer = yes;
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (std::string_view part : parts) joined += part;
  return joined;
}

}  // namespace corvane::command_line
