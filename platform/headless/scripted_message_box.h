// Headless: message boxes answered from a script, each one kept in a transcript.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace corvane::platform {

// An OK box needs no scripted answer: its one button is the answer. A Yes/No question takes
// the next scripted answer; with none left it throws UnscriptedQuestion, so a test that did
// not expect the question fails loudly instead of getting a silent default.
class ScriptedMessageBox : public MessageBoxService {
 public:
  struct Shown {
    std::string text;
    Buttons buttons;
    Answer answer;
  };
  class UnscriptedQuestion : public std::logic_error {
   public:
    using std::logic_error::logic_error;
  };

  ScriptedMessageBox() = default;
  explicit ScriptedMessageBox(std::vector<Answer> answers)
      : answers_(answers.begin(), answers.end()) {}

  void Script(Answer answer) { answers_.push_back(answer); }
  Answer Show(const std::string& text, Buttons buttons) override;

  const std::vector<Shown>& transcript() const { return transcript_; }
  std::size_t unused_answers() const { return answers_.size(); }

 private:
  std::deque<Answer> answers_;
  std::vector<Shown> transcript_;
};

}  // namespace corvane::platform
