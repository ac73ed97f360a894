#include "platform/headless/scripted_message_box.h"

namespace corvane::platform {

Answer ScriptedMessageBox::Show(const std::string& text, Buttons buttons) {
  Answer answer = Answer::kOk;
  if (buttons == Buttons::kYesNo) {
    if (answers_.empty())
      throw UnscriptedQuestion(
          "message box asked a Yes/No question with no scripted answer left: " + text);
    answer = answers_.front();
    answers_.pop_front();
    if (answer != Answer::kYes && answer != Answer::kNo)
      throw UnscriptedQuestion("scripted answer to a Yes/No question is neither Yes nor No: " +
                               text);
  }
  transcript_.push_back({text, buttons, answer});
  return answer;
}

}  // namespace corvane::platform
