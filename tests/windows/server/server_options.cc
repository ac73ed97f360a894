#include "server_options.h"

#include <charconv>

namespace corvane::test_server {
namespace {

int64_t Number(const std::string& text, const std::string& option) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1)
    throw ServerUsageError(option + ": '" + text + "' is not a whole number of 1 or more");
  return value;
}

// NAME:AFTER[:COUNT]; the name is what precedes the first colon.
Trigger ParseTrigger(const std::string& text, const std::string& option, bool with_count) {
  const std::size_t first = text.find(':');
  if (first == std::string::npos || first == 0)
    throw ServerUsageError(option + " needs NAME:AFTER" + (with_count ? ":COUNT" : ""));
  Trigger trigger;
  trigger.workbook = text.substr(0, first);
  const std::string rest = text.substr(first + 1);
  const std::size_t second = rest.find(':');
  if (with_count != (second != std::string::npos))
    throw ServerUsageError(option + " needs NAME:AFTER" + (with_count ? ":COUNT" : ""));
  trigger.after = Number(rest.substr(0, second), option);
  if (with_count) trigger.count = Number(rest.substr(second + 1), option);
  return trigger;
}

}  // namespace

ServerOptions ParseServerOptions(const std::vector<std::string>& args) {
  ServerOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 == args.size()) throw ServerUsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "-Embedding" || arg == "/Embedding") {
      continue;
    } else if (arg == "--register" || arg == "--unregister") {
      options.action = arg == "--register" ? ServerOptions::Action::kRegister
                                           : ServerOptions::Action::kUnregister;
      options.prog_id = value();
    } else if (arg == "--hang-at-quit") {
      options.hang_at_quit = true;
      options.knobs.push_back(arg);
    } else if (arg == "--busy" || arg == "--crash" || arg == "--fail" || arg == "--pause" ||
               arg == "--hang") {
      const std::string& text = value();
      Trigger trigger = ParseTrigger(text, arg, arg == "--busy");
      (arg == "--busy"    ? options.busy
       : arg == "--crash" ? options.crash
       : arg == "--fail"  ? options.fail
       : arg == "--hang"  ? options.hang
                          : options.pause) = trigger;
      options.knobs.insert(options.knobs.end(), {arg, text});
    } else {
      throw ServerUsageError("unknown argument '" + arg + "'");
    }
  }
  return options;
}

}  // namespace corvane::test_server
