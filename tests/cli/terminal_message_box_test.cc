#include "cli/terminal_message_box.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvane::cli {
namespace {

using platform::Answer;
using platform::Buttons;

constexpr const char* kQuestion = "Do you want Continue to reduce file size?";

// How many times the question's prompt was shown.
int PromptsIn(const std::string& prompts) {
  int count = 0;
  for (std::size_t at = prompts.find("[y/n]"); at != std::string::npos;
       at = prompts.find("[y/n]", at + 1))
    ++count;
  return count;
}

TEST(TerminalMessageBoxTest, PrintsOkBoxesWithLineFeedsAndRecordsThem) {
  std::ostringstream out, prompt;
  std::istringstream in;
  TerminalMessageBox box(out, prompt, in, /*in_is_terminal=*/false, std::nullopt);

  EXPECT_EQ(box.Show("Error Number : 1004\r\nNo cells were found.", Buttons::kOk), Answer::kOk);
  EXPECT_EQ(box.Show("Book1.xls\nFinished cleaning of workbook.", Buttons::kOk), Answer::kOk);

  EXPECT_EQ(out.str(),
            "Error Number : 1004\nNo cells were found.\n"
            "Book1.xls\nFinished cleaning of workbook.\n");
  EXPECT_EQ(prompt.str(), "");
  ASSERT_EQ(box.transcript().size(), 2u);
  EXPECT_EQ(box.transcript()[0].text, "Error Number : 1004\r\nNo cells were found.");
  EXPECT_EQ(box.transcript()[0].buttons, Buttons::kOk);
  EXPECT_EQ(box.transcript()[0].answer, Answer::kOk);
}

TEST(TerminalMessageBoxTest, QuestionTakesThePresetAnswerWithoutReadingTheTerminal) {
  struct Case {
    bool yes;
    Answer expected;
  } cases[] = {{true, Answer::kYes}, {false, Answer::kNo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yes ? "--yes" : "--no");
    std::ostringstream out, prompt;
    std::istringstream in(c.yes ? "n\n" : "y\n");  // must not be read
    TerminalMessageBox box(out, prompt, in, /*in_is_terminal=*/true, c.yes);
    EXPECT_EQ(box.Show(kQuestion, Buttons::kYesNo), c.expected);
    EXPECT_EQ(prompt.str(), "");
    EXPECT_EQ(in.tellg(), 0);
    ASSERT_EQ(box.transcript().size(), 1u);
    EXPECT_EQ(box.transcript()[0].buttons, Buttons::kYesNo);
    EXPECT_EQ(box.transcript()[0].answer, c.expected);
  }
}

TEST(TerminalMessageBoxTest, QuestionIsAskedOnTheTerminalUntilAnswered) {
  struct Case {
    const char* typed;
    Answer expected;
    int prompts;
  } cases[] = {
      {"y\n", Answer::kYes, 1}, {"YES\n", Answer::kYes, 1},       {"n\n", Answer::kNo, 1},
      {"No\n", Answer::kNo, 1}, {"maybe\n\nn\n", Answer::kNo, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::ostringstream out, prompt;
    std::istringstream in(c.typed);
    TerminalMessageBox box(out, prompt, in, /*in_is_terminal=*/true, std::nullopt);
    EXPECT_EQ(box.Show(kQuestion, Buttons::kYesNo), c.expected);
    EXPECT_EQ(out.str(), std::string(kQuestion) + "\n");
    EXPECT_EQ(PromptsIn(prompt.str()), c.prompts);
  }
}

TEST(TerminalMessageBoxTest, QuestionNobodyAnswersIsAnsweredNoAndSaysWhy) {
  struct Case {
    const char* name;
    bool in_is_terminal;
    const char* typed;
    const char* said;
    int prompts;
  } cases[] = {
      {"no terminal", false, "y\n", "No (standard input is not a terminal; --yes answers Yes)", 0},
      {"terminal input ends at once", true, "", "No (end of input)", 1},
      {"terminal input ends after a wrong answer", true, "perhaps\n", "No (end of input)", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out, prompt;
    std::istringstream in(c.typed);
    TerminalMessageBox box(out, prompt, in, c.in_is_terminal, std::nullopt);
    EXPECT_EQ(box.Show(kQuestion, Buttons::kYesNo), Answer::kNo);
    EXPECT_EQ(out.str(), std::string(kQuestion) + "\n" + c.said + "\n");
    if (!c.in_is_terminal) {
      EXPECT_EQ(in.tellg(), 0);
    }
    EXPECT_EQ(PromptsIn(prompt.str()), c.prompts);
    ASSERT_EQ(box.transcript().size(), 1u);
    EXPECT_EQ(box.transcript()[0].answer, Answer::kNo);
  }
}

}  // namespace
}  // namespace corvane::cli
