#include <gtest/gtest.h>

#include "platform/headless/scripted_message_box.h"

namespace corvane::platform {
namespace {

TEST(ScriptedMessageBox, AnswersFromTheScriptAndKeepsATranscript) {
  ScriptedMessageBox box({Answer::kNo, Answer::kYes});
  EXPECT_EQ(box.Show("Done.", Buttons::kOk), Answer::kOk);
  EXPECT_EQ(box.Show("Continue?", Buttons::kYesNo), Answer::kNo);
  EXPECT_EQ(box.Show("Again?", Buttons::kYesNo), Answer::kYes);
  ASSERT_EQ(box.transcript().size(), 3u);
  EXPECT_EQ(box.transcript()[1].text, "Continue?");
  EXPECT_EQ(box.transcript()[1].buttons, Buttons::kYesNo);
  EXPECT_EQ(box.transcript()[1].answer, Answer::kNo);
  EXPECT_EQ(box.unused_answers(), 0u);
}

TEST(ScriptedMessageBox, AQuestionWithNoAnswerLeftFailsLoudly) {
  ScriptedMessageBox box;
  try {
    box.Show("Do you want Continue?", Buttons::kYesNo);
    FAIL() << "an unscripted question was answered";
  } catch (const ScriptedMessageBox::UnscriptedQuestion& error) {
    EXPECT_NE(std::string(error.what()).find("Do you want Continue?"), std::string::npos);
  }
  EXPECT_TRUE(box.transcript().empty());
}

}  // namespace
}  // namespace corvane::platform
