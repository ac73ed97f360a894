// An Excel whose answers are odd or hostile: names that climb out of the folder, empty or
// foreign folders, sheet names Excel forbids, types nobody knows. The add-in never writes or
// deletes outside the workbook's folder, and such an answer ends the run in its exit block.
#include "tests/reliability/hostile_host.h"

#include <gtest/gtest.h>

#include "tests/reliability/fault_sweep.h"

namespace corvane {
namespace {

using test_support::HostileHost;
using test_support::OutsideFolder;
using test_support::RunOnce;
using test_support::RunSetup;
using test_support::SafetyBreaches;
using test_support::SweepRun;
using test_support::SweepWorkbook;
using test_support::WatchedFileSystem;
using Rule = HostileHost::Rule;

const SweepWorkbook& HostileWorkbook() {
  static const SweepWorkbook workbook{"Hostile",
                                      "hostile.xls",
                                      "Hostile.xls",
                                      {{"Module1.frx", "user_companion.frx"},
                                       {"notes.txt", "notes.txt"},
                                       {"Other.xls", "bystander.xls", true}},
                                      {}};
  return workbook;
}

sim::WorkbookModel Original() {
  return sim::ParseWorkbookJson(
      test_support::ReadWholeFile(std::string(CORVANE_TEST_DATA) + "/hostile.xls"));
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Answers about the temporary copy only, which the run learns after saving it.
std::function<bool(const host::Variant&)> OfTheTemporaryCopy() {
  return [](const host::Variant& answer) {
    const std::string* text = answer.As<std::string>();
    return text != nullptr && EndsWith(*text, "xlDummy.xls");
  };
}

HostileHost::Rewrite ReplaceEnd(std::string end, std::string by) {
  return [end = std::move(end), by = std::move(by)](const host::Variant& answer) {
    std::string text = answer.ToText();
    return host::Variant(text.substr(0, text.size() - end.size()) + by);
  };
}

struct HostileCase {
  const char* label;
  Rule rule;
  // How the run ends: with this error reported, with this refusal, or (neither given) either
  // completed or with any error reported.
  std::optional<int32_t> error = std::nullopt;
  const char* refusal = nullptr;
  // The host hid the temporary copy's name, so the run cannot know which file to delete and
  // leaves it.
  bool copy_left = false;
};

void PrintTo(const HostileCase& value, std::ostream* out) {
  *out << value.label;
}

constexpr int32_t kBadFileName = 52;
constexpr int32_t kFileNotFound = 53;
constexpr int32_t kPathNotFound = 76;

std::vector<HostileCase> Cases() {
  const std::string too_long(40, 'x');
  return {
      {"ComponentNameClimbsOutOfTheFolder",
       {"VBComponent", "Name", "..\\..\\Escaped"},
       kBadFileName},
      {"ComponentNameHoldsAFolder", {"VBComponent", "Name", "Sub\\Module1"}, kBadFileName},
      {"ComponentNameHoldsASlash", {"VBComponent", "Name", "a/b"}, kBadFileName},
      {"ComponentNameFromTheRoot", {"VBComponent", "Name", "\\etc\\Module1"}, kBadFileName},
      {"ComponentNameWithADrive", {"VBComponent", "Name", "C:Module1"}, kBadFileName},
      {"ComponentNameIsEmpty", {"VBComponent", "Name", ""}, kBadFileName},
      {"ComponentNameIsTwoDots", {"VBComponent", "Name", ".."}, kBadFileName},
      {"PathIsEmptyFromTheStart",
       {"Workbook", "Path", ""},
       std::nullopt,
       "First save the workbook & then retry"},
      {"PathIsEmptyOnceTheRunIsUnderWay", {"Workbook", "Path", "", 1}, kPathNotFound},
      {"PathClimbsOutOnceTheRunIsUnderWay",
       {"Workbook", "Path", ReplaceEnd("", "\\.."), 1},
       kPathNotFound},
      {"TemporaryCopyNamedAsTheUsersOtherFile",
       {"Workbook", "FullName", ReplaceEnd("xlDummy.xls", "Other.xls"), 0, OfTheTemporaryCopy()},
       kBadFileName,
       nullptr,
       true},
      {"TemporaryCopyOutsideTheFolder",
       {"Workbook", "FullName", ReplaceEnd("xlDummy.xls", "..\\xlDummy.xls"), 0,
        OfTheTemporaryCopy()},
       kBadFileName,
       nullptr,
       true},
      {"TemporaryCopyWithoutExtension",
       {"Workbook", "FullName", ReplaceEnd(".xls", ""), 0, OfTheTemporaryCopy()},
       kBadFileName,
       nullptr,
       true},
      {"TemporaryCopyCalledAsTheUsersOtherWorkbook",
       {"Workbook", "Name", "Other.xls", 0, OfTheTemporaryCopy()},
       kBadFileName,
       nullptr,
       true},
      {"SheetNameHoldsASlash", {"Worksheet", "Name", "Da/ta"}},
      {"SheetNameHoldsBrackets", {"Worksheet", "Name", "[x]"}},
      {"SheetNameHoldsAColon", {"Worksheet", "Name", "a:b"}},
      {"SheetNameIsEmpty", {"Worksheet", "Name", ""}},
      {"SheetNameIsTooLong", {"Worksheet", "Name", too_long}},
      {"SheetNameClimbsOut", {"Worksheet", "Name", "..\\..\\x"}},
      {"ComponentTypeUnknown", {"VBComponent", "Type", int16_t{42}}},
      {"ComponentTypeNegative", {"VBComponent", "Type", int16_t{-1}}},
      {"EveryComponentADocumentModule", {"VBComponent", "Type", int16_t{100}}},
      // Asked again after the export, a standard module claims to be a user form: the run
      // deletes a companion, and the user's file of that name must not be it. It is the empty
      // file the run made to claim the name before the export.
      {"StandardModuleTurnsIntoAUserForm",
       {"VBComponent", "Type", int16_t{3}, 1,
        [](const host::Variant& answer) { return answer.ToLong() == 1; }}},
      {"SheetTypeUnknown", {"Worksheet", "Type", int32_t{99}}},
      {"WorksheetClaimsToBeAMacroSheet", {"Worksheet", "Type", int32_t{3}}},
  };
}

class HostileHostTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileHostTest, NothingOutsideTheFolderIsTouchedAndNothingIsLost) {
  const HostileCase& c = GetParam();
  auto host = std::make_shared<HostileHost>(std::vector<Rule>{c.rule});
  WatchedFileSystem files;
  RunSetup setup;
  setup.lens = host;
  setup.files = &files;
  const SweepRun run = RunOnce(HostileWorkbook(), {true, true}, setup);

  std::vector<std::string> left_behind;
  if (c.copy_left) left_behind.push_back("xlDummy.xls");
  for (const std::string& breach : SafetyBreaches(HostileWorkbook(), Original(), run, left_behind))
    ADD_FAILURE() << breach;
  for (const std::string& name : OutsideFolder(host->file_names(), run.book))
    ADD_FAILURE() << "handed to Excel, outside the folder: " << name;
  for (const std::string& name : OutsideFolder(files.names(), run.book))
    ADD_FAILURE() << "asked of the file system, outside the folder: " << name;

  std::vector<std::string> texts;
  for (const platform::ScriptedMessageBox::Shown& shown : run.outcome.messages)
    texts.push_back(shown.text);
  ASSERT_FALSE(texts.empty());
  if (c.error) {
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.back().rfind("Error Number : " + std::to_string(*c.error) + "\r\n", 0), 0u)
        << texts.back();
  } else if (c.refusal != nullptr) {
    EXPECT_EQ(texts, std::vector<std::string>{c.refusal});
  } else {
    const bool completed = texts.back().rfind("Hostile.xls\nFinished", 0) == 0;
    const bool reported = texts.back().rfind("Error Number : ", 0) == 0;
    EXPECT_TRUE(completed || reported) << texts.back();
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, HostileHostTest, testing::ValuesIn(Cases()),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace corvane
