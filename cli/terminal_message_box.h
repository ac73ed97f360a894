// Message boxes on a terminal: every box is printed, a Yes/No question is answered by the
// command line or by the person at the terminal.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace corvane::cli {

class TerminalMessageBox : public platform::MessageBoxService {
 public:
  struct Shown {
    std::string text;
    platform::Buttons buttons;
    platform::Answer answer;
  };

  // Texts go to out (carriage return and line feed pairs written as line feeds). A question
  // takes preset_answer when there is one; otherwise it is asked on prompt and read from in,
  // but only when in_is_terminal (see Show).
  TerminalMessageBox(std::ostream& out, std::ostream& prompt, std::istream& in, bool in_is_terminal,
                     std::optional<bool> preset_answer);

  // A question nobody answers (no preset answer and no terminal, or the terminal's input ended)
  // is answered No, the answer that changes nothing, and out says why.
  platform::Answer Show(const std::string& text, platform::Buttons buttons) override;

  const std::vector<Shown>& transcript() const { return transcript_; }

 private:
  std::optional<platform::Answer> AskTerminal();

  std::ostream& out_;
  std::ostream& prompt_;
  std::istream& in_;
  bool in_is_terminal_;
  std::optional<bool> preset_answer_;
  std::vector<Shown> transcript_;
};

}  // namespace corvane::cli
