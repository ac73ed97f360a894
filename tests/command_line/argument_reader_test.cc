#include "command_line/argument_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/shared_options.h"

namespace corvane::command_line {
namespace {

// The reason fn refuses with, or "" when it accepts.
std::string Refusal(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const UsageError& error) {
    return error.what();
  }
  return "";
}

// Reads args as a command with one option that takes a value (--file) and one that takes none
// (--quiet): what it made of them, or its refusal.
std::string Read(std::vector<std::string_view> args) {
  std::string seen;
  const std::string refused = Refusal([&] {
    ArgumentReader reader(args);
    bool options_ended = false;
    while (!reader.Done()) {
      if (options_ended) {
        seen += "operand(" + std::string(reader.NextOperand()) + ") ";
        continue;
      }
      const std::string_view arg = reader.Next();
      if (arg == "--") {
        options_ended = true;
      } else if (arg == "--file") {
        seen += "file(" + std::string(reader.Value(arg)) + ") ";
      } else if (arg == "--quiet") {
        bool quiet = false;
        reader.Flag(arg, quiet);
        seen += quiet ? "quiet " : "not quiet ";
      } else {
        seen += "arg(" + std::string(arg) + ") ";
      }
    }
  });
  return refused.empty() ? seen : "refused: " + refused;
}

TEST(ArgumentReaderTest, ReadsValuesInBothFormsAndRefusesWhatDoesNotFit) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view read;
  } cases[] = {
      {{"--file", "a.json", "b.xls"}, "file(a.json) arg(b.xls) "},
      {{"--file=a.json", "b.xls"}, "file(a.json) arg(b.xls) "},
      // Only the first "=" ends the name; the value may be empty or an option's name.
      {{"--file=a=b"}, "file(a=b) "},
      {{"--file="}, "file() "},
      {{"--file", "--quiet"}, "file(--quiet) "},
      {{"--file"}, "refused: --file needs a value"},
      {{"--quiet", "--quiet"}, "quiet quiet "},
      {{"--quiet=yes"}, "refused: --quiet takes no value"},
      {{"--quiet="}, "refused: --quiet takes no value"},
      // A value given with "=" belongs to its own option, never to the next.
      {{"--other=x", "--quiet"}, "arg(--other) quiet "},
      // Only "--" options carry a value after "="; anything else is left whole.
      {{"-q=1", "a=b.xls", "-"}, "arg(-q=1) arg(a=b.xls) arg(-) "},
      {{"--", "--file=x", "--quiet"}, "operand(--file=x) operand(--quiet) "},
      {{}, ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (std::string_view arg : c.args) joined += std::string(arg) + " ";
    EXPECT_EQ(Read(c.args), c.read) << joined;
  }
}

TEST(ArgumentReaderTest, SetOnceAcceptsTheSameValueAgainOnly) {
  std::optional<std::string> slot;
  EXPECT_EQ(Refusal([&] { SetOnce(slot, std::string("a"), "--report"); }), "");
  EXPECT_EQ(Refusal([&] { SetOnce(slot, std::string("a"), "--report"); }), "");
  EXPECT_EQ(Refusal([&] { SetOnce(slot, std::string("b"), "--report"); }),
            "--report is given twice");
  EXPECT_EQ(slot, "a");
}

TEST(ArgumentReaderTest, NumbersFromOneToTheMostAreTakenWhole) {
  EXPECT_EQ(NumberFromOneTo("--jobs", "1", 64), 1);
  EXPECT_EQ(NumberFromOneTo("--jobs", "64", 64), 64);
  for (std::string_view bad : {"0", "65", "-1", "+3", "3x", " 3", "", "x", "99999999999"})
    EXPECT_EQ(Refusal([&] { NumberFromOneTo("--jobs", bad, 64); }),
              "--jobs must be a whole number from 1 to 64, not '" + std::string(bad) + "'")
        << bad;
  EXPECT_EQ(WholeNumber<int64_t>("-12"), -12);
  EXPECT_EQ(WholeNumber<int32_t>("2147483648"), std::nullopt);
}

TEST(ArgumentReaderTest, RefusalsNameTheOptionAndTheCommand) {
  EXPECT_EQ(FileName("--json", "out.json"), "out.json");
  EXPECT_EQ(Refusal([] { FileName("--json", ""); }), "--json needs a file name");
  EXPECT_STREQ(UnknownOption("--bogus", "inspect").what(),
               "unknown option '--bogus' (see corvane inspect --help)");
}

TEST(SharedOptionsTest, YesAndNoExcludeEachOther) {
  struct Case {
    std::vector<std::string_view> args;
    std::optional<bool> answer;
    std::string_view refusal;
  } cases[] = {
      {{"--yes"}, true, ""},
      {{"--no"}, false, ""},
      {{"--yes", "--yes"}, true, ""},
      {{"--yes", "--no"}, true, "--yes and --no exclude each other"},
      {{"--no", "--yes"}, false, "--yes and --no exclude each other"},
      {{"--no=1"}, std::nullopt, "--no takes no value"},
  };
  for (const Case& c : cases) {
    ArgumentReader reader(c.args);
    std::optional<bool> answer;
    const std::string refused = Refusal([&] {
      while (!reader.Done()) ReadAnswer(reader, reader.Next(), answer);
    });
    EXPECT_EQ(refused, c.refusal) << c.args.front();
    EXPECT_EQ(answer, c.answer) << c.args.front();
  }
}

TEST(SharedOptionsTest, HelpTextsAreTheirPartsInOrder) {
  EXPECT_EQ(Joined({"Usage: x\n", kHelpHelp, "end\n"}),
            "Usage: x\n  --help                        this text\nend\n");
  EXPECT_EQ(Joined({}), "");
}

}  // namespace
}  // namespace corvane::command_line
