#include "cli/terminal_message_box.h"

#include <istream>
#include <ostream>

#include "host/ascii.h"
#include "host/automation_error.h"
#include "host/vb_errors.h"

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
    std::optional<platform::Answer> chosen;
    if (preset_answer_) {
      chosen = *preset_answer_ ? platform::Answer::kYes : platform::Answer::kNo;
      out_ << (*preset_answer_ ? "Yes" : "No") << '\n' << std::flush;
    } else if (in_is_terminal_) {
      chosen = AskTerminal();
    }
    if (!chosen) {
      unanswered_question_ = true;
      throw host::AutomationError(
          host::kErrApplicationDefined,
          "The run asks a Yes/No question and there is no terminal to answer it on: "
          "pass --yes or --no.");
    }
    answer = *chosen;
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
