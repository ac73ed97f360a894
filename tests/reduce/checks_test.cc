// The run's checks: each refusal with its exact message, and nothing changed by it.
#include <gtest/gtest.h>

#include <filesystem>

#include "reduce/driver.h"
#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::SimRun;
using test_support::WorkbookFileText;
using test_support::WorksheetJson;

using platform::Answer;

// The JSON text padded with blanks to exactly `bytes` bytes, so the size line is known.
std::string Padded(std::string json, std::size_t bytes) {
  if (json.size() < bytes) json.append(bytes - json.size(), ' ');
  return json;
}

const std::string kPicture = R"(, "pageSetup": {"centerFooterPicture": "C:\\logo.jpg"})";

std::string Book(const std::string& extra, const std::string& data_extra = "") {
  return WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1})", data_extra),
                           WorksheetJson("Report", "Sheet2", R"({"A1": "r"})")},
                          extra);
}

struct Settings {
  int32_t calculation;
  bool screen_updating;
  bool display_alerts;
  bool enable_events;
  int32_t reference_style;
  bool operator==(const Settings&) const = default;
};

// Excel tells its calculation mode only while a workbook is open.
Settings Read(const SimRun& run) {
  const host::Application app = run.App();
  const bool any_workbook = !run.excel.OpenWorkbookNames().empty();
  return {any_workbook ? app.Calculation() : 0, app.ScreenUpdating(), app.DisplayAlerts(),
          app.EnableEvents(), app.ReferenceStyle()};
}

// kOpenedReadOnly: opened with ReadOnly:=True; kFileMadeReadOnly: opened as usual, then its file
// was made read-only (by the user, or another program) before OK.
enum class Setup { kNone, kOpen, kHidden, kNeverSaved, kOpenedReadOnly, kFileMadeReadOnly };

struct Refusal {
  const char* name;
  Setup setup;
  std::string json;
  std::vector<Answer> answers;
  std::vector<std::string> messages;
  bool size_line;
  // The Trust Center's "Trust access to the VBA project object model", off by Excel's default.
  bool vba_access_trusted = true;
  sim::ExcelLanguage language = sim::ExcelLanguage::kEnglish;
};

void PrintTo(const Refusal& value, std::ostream* out) {
  *out << value.name;
}

class RefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(RefusalTest, ShowsItsMessageAndChangesNothing) {
  const Refusal& refusal = GetParam();
  SimRun run;
  for (Answer answer : refusal.answers) run.messages.Script(answer);
  run.excel.SetVbaProjectAccessTrusted(refusal.vba_access_trusted);
  run.excel.SetLanguage(refusal.language);
  switch (refusal.setup) {
    case Setup::kNone:
      break;
    case Setup::kOpen:
      run.Open("Book1.xls", Padded(refusal.json, 25700));
      break;
    case Setup::kHidden:
      run.Open("Book1.xls", Padded(refusal.json, 25700));
      run.excel.SetWorkbookWindowVisible("Book1.xls", false);
      break;
    case Setup::kNeverSaved:
      run.excel.NewWorkbookFromJson(refusal.json);
      break;
    case Setup::kOpenedReadOnly:
      run.folder.Write("Book1.xls", Padded(refusal.json, 25700));
      run.App().GetWorkbooks().OpenReadOnly(run.folder.HostFile("Book1.xls"));
      break;
    case Setup::kFileMadeReadOnly:
      run.Open("Book1.xls", Padded(refusal.json, 25700));
      std::filesystem::permissions(run.folder.Native("Book1.xls"),
                                   std::filesystem::perms::owner_write |
                                       std::filesystem::perms::group_write |
                                       std::filesystem::perms::others_write,
                                   std::filesystem::perm_options::remove);
      break;
  }
  // Settings a user may have: a refusal must leave them exactly so.
  const host::Application app = run.App();
  if (refusal.setup != Setup::kNone) app.SetCalculation(host::xlCalculationManual);
  app.SetReferenceStyle(host::xlR1C1);
  const Settings before = Read(run);
  const auto files_before = run.folder.Contents();
  const auto workbooks_before = run.excel.OpenWorkbookNames();

  run.Run();

  EXPECT_EQ(run.Messages(), refusal.messages);
  EXPECT_EQ(run.messages.unused_answers(), 0u);
  EXPECT_EQ(Read(run), before);
  EXPECT_TRUE(run.StatusTexts().empty());
  EXPECT_EQ(run.folder.Contents(), files_before);
  EXPECT_EQ(run.excel.OpenWorkbookNames(), workbooks_before);
  EXPECT_TRUE(run.dialog.Untouched()) << run.dialog.closing;
  EXPECT_TRUE(run.dialog.cancel_enabled);
  EXPECT_EQ(run.dialog.label1_visible, refusal.size_line);
  EXPECT_EQ(run.dialog.label1,
            refusal.size_line ? "Book1.xls......FileSize ... 25.09765625  Kb" : "");
}

const std::string kNoWorkbook = "No Workbook is open";
const std::string kLocked = "To reduce filesize unloked your project first.";
const std::string kProtected = "To reduce filesize unprotect workbook first.";
const std::string kQuestion =
    "This workbook has password for open\\write. If you continue then your password will be "
    "lost. Do you want Continue to reduce file size?";
const std::string kUntrusted =
    "The VBA project of this workbook cannot be read, so it cannot be reduced. Allow it in "
    "File > Options > Trust Center > Trust Center Settings > Macro Settings > \"Trust access "
    "to the VBA project object model\", then retry.";
const std::string kReadOnly =
    "This workbook is read-only (it was opened read-only, or its file cannot be written), so "
    "it cannot be saved in place. Save it under another name, or make the file writable, then "
    "retry.";
const std::string kPictureFound =
    "Can't proceeds as Picture\\s found in Header\\Footer.\r\n"
    "Select other workbooks not having picture in the header\\footer";

INSTANTIATE_TEST_SUITE_P(
    Checks, RefusalTest,
    testing::Values(
        Refusal{"NoWorkbookOpen", Setup::kNone, "", {}, {kNoWorkbook}, false},
        Refusal{"OnlyAHiddenWorkbook", Setup::kHidden, Book(""), {}, {kNoWorkbook}, false},
        Refusal{"NeverSaved",
                Setup::kNeverSaved,
                Book(""),
                {},
                {"First save the workbook & then retry"},
                false},
        Refusal{"ProjectLocked",
                Setup::kOpen,
                Book(R"(, "vbaProject": {"protection": 1})"),
                {},
                {kLocked},
                true},
        Refusal{"LockedBeforeProtected",
                Setup::kOpen,
                Book(R"(, "protectStructure": true, "vbaProject": {"protection": 1})"),
                {},
                {kLocked},
                true},
        Refusal{
            "VbaProjectAccessNotTrusted", Setup::kOpen, Book(""), {}, {kUntrusted}, true, false},
        Refusal{"VbaProjectAccessNotTrustedInAGermanExcel",
                Setup::kOpen,
                Book(R"(, "protectStructure": true, "openPassword": "secret")"),
                {},
                {kUntrusted},
                true,
                false,
                sim::ExcelLanguage::kGerman},
        Refusal{"OpenedReadOnly", Setup::kOpenedReadOnly, Book(""), {}, {kReadOnly}, true},
        Refusal{"FileMadeReadOnlyAfterOpening",
                Setup::kFileMadeReadOnly,
                Book(""),
                {},
                {kReadOnly},
                true},
        Refusal{"ReadOnlyBeforeTheLockedProjectAndThePasswordQuestion",
                Setup::kOpenedReadOnly,
                Book(R"(, "openPassword": "secret", "vbaProject": {"protection": 1})"),
                {},
                {kReadOnly},
                true},
        Refusal{"StructureProtected",
                Setup::kOpen,
                Book(R"(, "protectStructure": true)"),
                {},
                {kProtected},
                true},
        Refusal{"ProtectedBeforeThePasswordQuestion",
                Setup::kOpen,
                Book(R"(, "protectStructure": true, "openPassword": "secret")"),
                {},
                {kProtected},
                true},
        Refusal{"PictureAfterTheAnswerYes",
                Setup::kOpen,
                Book(R"(, "openPassword": "secret")", kPicture),
                {Answer::kYes},
                {kQuestion, kPictureFound},
                true},
        Refusal{"PictureInTheLastSheetsCentreFooter",
                Setup::kOpen,
                WorkbookFileText({WorksheetJson("Data", "Sheet1"),
                                  WorksheetJson("Report", "Sheet2", "{}", kPicture)}),
                {},
                {kPictureFound},
                true},
        Refusal{"PictureInAHiddenSheet",
                Setup::kOpen,
                WorkbookFileText({WorksheetJson("Data", "Sheet1"),
                                  WorksheetJson("Secret", "Sheet2", "{}",
                                                R"(, "visible": "veryHidden", "pageSetup": )"
                                                R"({"leftHeaderPicture": "C:\\a.png"})")}),
                {},
                {kPictureFound},
                true},
        Refusal{"PictureInAChartSheet",
                Setup::kOpen,
                WorkbookFileText({WorksheetJson("Data", "Sheet1"),
                                  R"({"name": "Chart1", "kind": "chart", "codeName": "Chart1", )"
                                  R"("pageSetup": {"rightFooterPicture": "C:\\b.png"}})"}),
                {},
                {kPictureFound},
                true}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(SizeLine, IsWholeWithoutDecimalsAndUsesTheLocalesSeparator) {
  struct Case {
    std::size_t bytes;
    char separator;
    const char* line;
  };
  const Case cases[] = {
      {10240, '.', "Book1.xls......FileSize ... 10  Kb"},
      {25700, ',', "Book1.xls......FileSize ... 25,09765625  Kb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SimRun run;
    run.decimal_separator = c.separator;
    // A locked project refuses right after the size line.
    run.Open("Book1.xls", Padded(Book(R"(, "vbaProject": {"protection": 1})"), c.bytes));
    run.Run();
    EXPECT_EQ(run.dialog.label1, c.line);
  }
}

}  // namespace
}  // namespace corvane::reduce

namespace corvane::reduce {
namespace {

// The question's text speaks of passwords "for open\write", and the first save drops both: it
// comes for either password and the answer decides for both.
TEST(PasswordQuestion, ComesForAnOpenOrAWritePasswordAndTheAnswerDecides) {
  struct Case {
    const char* name;
    const char* open_password;
    const char* write_password;
    std::vector<platform::Answer> answers;
    bool reduced;
  };
  const Case cases[] = {
      {"open password, Yes", "o", "", {platform::Answer::kYes}, true},
      {"open password, No", "o", "", {platform::Answer::kNo}, false},
      {"write password, Yes", "", "w", {platform::Answer::kYes}, true},
      {"write password, No", "", "w", {platform::Answer::kNo}, false},
      {"both, Yes", "o", "w", {platform::Answer::kYes}, true},
      {"both, No", "o", "w", {platform::Answer::kNo}, false},
      {"neither: no question", "", "", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimRun run;
    for (platform::Answer answer : c.answers) run.messages.Script(answer);
    run.Open("Book1.xls", Book(std::string(R"(, "openPassword": ")") + c.open_password +
                               R"(", "writePassword": ")" + c.write_password + "\""));
    const auto files_before = run.folder.Contents();
    run.Run();

    const std::vector<std::string> messages = run.Messages();
    ASSERT_EQ(messages.size(), c.answers.size() + (c.reduced ? 1 : 0));
    if (!c.answers.empty()) {
      EXPECT_EQ(messages[0], kQuestion);
      EXPECT_EQ(run.messages.transcript()[0].buttons, platform::Buttons::kYesNo);
    }
    EXPECT_EQ(run.messages.unused_answers(), 0u);
    EXPECT_TRUE(run.dialog.Closed());
    const sim::WorkbookModel file = run.FileContent("Book1.xls");
    if (c.reduced) {
      EXPECT_EQ(messages.back().rfind("Book1.xls\n", 0), 0u) << messages.back();
      EXPECT_EQ(file.open_password, "");
      EXPECT_EQ(file.write_password, "");
    } else {
      EXPECT_EQ(run.folder.Contents(), files_before);
    }
  }
}

}  // namespace
}  // namespace corvane::reduce

namespace corvane::reduce {
namespace {

// Without a printer Excel cannot read the page setup, so whether a header or footer picture is
// there (which the reduction would lose) is not known: the run asks, naming the sheets, in the
// password question's form. No ends the run as a refusal does, with nothing changed.
TEST(PageSetupQuestion, AsksNamingTheSheetsAndNoChangesNothing) {
  const std::string question =
      "The page setup of sheets \"Data\" and \"Report\" cannot be read (Excel may have no "
      "printer to ask), so it is not known whether a header or footer there holds a picture, "
      "which the reduction would lose. Do you want to continue without knowing?";
  struct Case {
    const char* name;
    std::string extra;
    std::vector<Answer> answers;
    std::vector<std::string> questions;
    bool reduced;
  };
  const Case cases[] = {
      {"Yes", "", {Answer::kYes}, {question}, true},
      {"No", "", {Answer::kNo}, {question}, false},
      {"after Yes to the password question",
       R"(, "openPassword": "secret")",
       {Answer::kYes, Answer::kNo},
       {kQuestion, question},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimRun run;
    for (Answer answer : c.answers) run.messages.Script(answer);
    run.excel.SetPrinterInstalled(false);
    run.Open("Book1.xls", Book(c.extra));
    run.App().SetCalculation(host::xlCalculationManual);
    const Settings before = Read(run);
    const auto files_before = run.folder.Contents();
    const RunOutcome outcome = run.Run();

    std::vector<std::string> messages = run.Messages();
    EXPECT_EQ(run.messages.unused_answers(), 0u);
    for (std::size_t i = 0; i < c.questions.size(); ++i) {
      EXPECT_EQ(run.messages.transcript().at(i).buttons, platform::Buttons::kYesNo);
    }
    if (c.reduced) {
      ASSERT_FALSE(messages.empty());
      EXPECT_EQ(messages.back().rfind("Book1.xls\n", 0), 0u) << messages.back();
      messages.pop_back();
      EXPECT_EQ(outcome.outcome, Outcome::kCompleted);
    } else {
      EXPECT_EQ(outcome.outcome, Outcome::kDeclined);
      EXPECT_EQ(run.folder.Contents(), files_before);
      EXPECT_EQ(Read(run), before);
      EXPECT_TRUE(run.StatusTexts().empty());
      EXPECT_TRUE(run.dialog.Untouched()) << run.dialog.closing;
    }
    EXPECT_EQ(messages, c.questions);
  }
}

TEST(PageSetupQuestion, NamesOneSheetOrTheFirstFive) {
  EXPECT_EQ(PageSetupQuestion({"Data"}).rfind("The page setup of sheet \"Data\" cannot be read", 0),
            0u);
  EXPECT_EQ(PageSetupQuestion({"A", "B", "C", "D", "E", "F", "G"})
                .rfind("The page setup of sheets \"A\", \"B\", \"C\", \"D\", \"E\" and 2 more "
                       "cannot be read",
                       0),
            0u);
  EXPECT_EQ(PageSetupQuestion({""}).rfind("The page setup of this workbook's sheets cannot", 0),
            0u);
}

}  // namespace
}  // namespace corvane::reduce
