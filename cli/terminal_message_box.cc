#include "cli/terminal_message_box.h"

#include <istream>
#include <ostream>

#include "host/ascii.h"

namespace corvane::cli {
namespace {

std::string ForTerminal(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

TerminalMessageBox::TerminalMessageBox(std::ostream& out, std::ostream& prompt, std::istream& in,
                                       bool in_is_terminal, std::optional<bool> preset_answer)
    : out_(out),
      prompt_(prompt),
      in_(in),
      in_is_terminal_(in_is_terminal),
      preset_answer_(preset_answer) {}

platform::Answer TerminalMessageBox::Show(const std::string& text, platform::Buttons buttons) {
  out_ << ForTerminal(text) << '\n' << std::flush;
  platform::Answer answer = platform::Answer::kOk;
  if (buttons == platform::Buttons::kYesNo) {
    if (preset_answer_) {
      answer = *preset_answer_ ? platform::Answer::kYes : platform::Answer::kNo;
      out_ << (*preset_answer_ ? "Yes" : "No") << '\n' << std::flush;
    } else if (!in_is_terminal_) {
      // Whatever standard input holds, it is not a person's answer.
      answer = platform::Answer::kNo;
      out_ << "No (standard input is not a terminal; --yes answers Yes)\n" << std::flush;
    } else if (const std::optional<platform::Answer> typed = AskTerminal()) {
      answer = *typed;
    } else {
      // Ctrl-D, or the terminal went away: the answer that changes nothing.
      answer = platform::Answer::kNo;
      out_ << "No (end of input)\n" << std::flush;
    }
  }
  transcript_.push_back({text, buttons, answer});
  return answer;
}

std::optional<platform::Answer> TerminalMessageBox::AskTerminal() {
  for (;;) {
    prompt_ << "Yes or No? [y/n] " << std::flush;
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    const std::string word = host::AsciiLowered(line);
    if (word == "y" || word == "yes") return platform::Answer::kYes;
    if (word == "n" || word == "no") return platform::Answer::kNo;
  }
}

}  // namespace corvane::cli
