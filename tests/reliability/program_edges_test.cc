// The corvane command at the edges of its streams and files: a reader that goes away, the end
// of input at the question, the settings file's permissions and size, the inspection's JSON
// file at write time, workbooks that fail to read, saves that fail and hard-linked workbooks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "sim/workbook_file.h"
#include "tests/cli/program_runner.h"
#include "tests/reliability/long_workbook.h"
#include "tests/reliability/test_user.h"
#include "tests/support/temp_folder.h"

namespace corvane {
namespace {

using test_support::FormattedWorkbook;
using test_support::LongWorkbook;
using test_support::ProgramRun;
using test_support::RunProgramAs;
using test_support::TestUser;

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::ProgramFolder;
using test_support::ProgramResult;

sim::WorkbookModel OneSheet(double value) {
  return FormattedWorkbook(value, 300);
}

void WriteWorkbook(const fs::path& file, const sim::WorkbookModel& model) {
  sim::WriteWorkbookFile(model, file.string());
}

std::vector<std::string> EntriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// `corvane ... 2>&1 | head`, head long gone: the program finishes as it would with a reader,
// with a status of its own, and leaves no file of the run's behind.
TEST(ClosedOutput, TheRunAndTheInspectionFinishAsWithAReader) {
  ProgramFolder folder;
  WriteWorkbook(folder.Book("Long.xls"), LongWorkbook());
  const std::string before = test_support::ReadWholeFile(folder.Book("Long.xls"));

  const ProgramResult reduced =
      folder.RunIntoClosedPipe({"reduce", "--yes", "--remove-excess-formatting",
                                "--clean-code-modules", "--transcript", "../run.json", "Long.xls"});
  ASSERT_FALSE(reduced.hung);
  EXPECT_EQ(reduced.exit_status, 0);
  EXPECT_EQ(EntriesOf(folder.Book()), std::vector<std::string>{"Long.xls"});
  EXPECT_TRUE(test_support::ReadWholeFile(folder.Book("Long.xls")) != before) << "not reduced";
  const json transcript = json::parse(test_support::ReadWholeFile(folder.Book("../run.json")));
  EXPECT_EQ(transcript["outcome"], "completed");

  const ProgramResult inspected =
      folder.RunIntoClosedPipe({"inspect", "--json", "../inspect.json", "Long.xls", "Gone.xls"});
  ASSERT_FALSE(inspected.hung);
  EXPECT_EQ(inspected.exit_status, 2);  // Gone.xls cannot be opened
  const json report = json::parse(test_support::ReadWholeFile(folder.Book("../inspect.json")));
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0]["opened"], true);
  EXPECT_EQ(report[1]["opened"], false);
}

// Ctrl-D at the question (at once, or after an answer it could not read) is the answer No.
TEST(EndOfInput, AtTheQuestionIsTheAnswerNo) {
  for (const char* typed : {"\x04", "perhaps\n\x04"}) {
    SCOPED_TRACE(typed);
    ProgramFolder folder;
    sim::WorkbookModel model = OneSheet(3);
    model.open_password = "secret";
    WriteWorkbook(folder.Book("Book1.xls"), model);
    const std::string before = test_support::ReadWholeFile(folder.Book("Book1.xls"));

    const ProgramResult result = folder.RunOnTerminal(
        {"reduce", "--remove-excess-formatting", "--transcript", "../run.json", "Book1.xls"},
        typed);

    EXPECT_EQ(result.exit_status, 3) << result.out;
    EXPECT_NE(result.out.find("No (end of input)"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("there is no terminal"), std::string::npos) << result.out;
    EXPECT_TRUE(test_support::ReadWholeFile(folder.Book("Book1.xls")) == before) << "changed";
    EXPECT_EQ(EntriesOf(folder.Book()), std::vector<std::string>{"Book1.xls"});
    const json transcript = json::parse(test_support::ReadWholeFile(folder.Book("../run.json")));
    EXPECT_EQ(transcript["outcome"], "declined");
  }
}

// The JSON file's name changes while the workbooks are inspected (the program is held at its
// summary lines, standard output being a pipe of one page nobody reads yet): the write after
// the inspection follows the rule the check before it did, and nothing hangs or is overwritten.
TEST(InspectJsonFile, SwappedDuringTheInspectionIsNeverWrittenThrough) {
  struct Case {
    const char* name;
    void (*swap)(const fs::path& json, const fs::path& victim);
    const char* reason;
  } cases[] = {
      {"a link to another file",
       [](const fs::path& json, const fs::path& victim) { fs::create_symlink(victim, json); },
       "it is a symbolic link, not a regular file"},
      {"a FIFO",
       [](const fs::path& json, const fs::path&) { ASSERT_EQ(mkfifo(json.c_str(), 0644), 0); },
       "it is a FIFO, not a regular file"},
      {"a folder", [](const fs::path& json, const fs::path&) { fs::create_directory(json); },
       "it is a folder, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    std::vector<std::string> args = {"inspect", "--json", "../inspect.json"};
    for (int i = 1; i <= 60; ++i) {
      const std::string name = "Book" + std::to_string(i) + ".xls";
      WriteWorkbook(folder.Book(name), OneSheet(i));
      args.push_back(name);
    }
    const fs::path json_file = fs::weakly_canonical(folder.Book("../inspect.json"));
    const fs::path victim = folder.Book("../victim.txt");
    std::ofstream(victim) << "the user's own file";

    auto program = folder.Start(args, test_support::PipedStream::kOut);
    ASSERT_TRUE(program->NextErrLine());  // 60 lines are far more than one page
    c.swap(json_file, victim);
    const ProgramResult result = program->Finish(std::chrono::seconds(60));

    ASSERT_FALSE(result.hung);
    EXPECT_EQ(result.exit_status, 4) << result.err;
    EXPECT_NE(result.err.find("corvane: cannot write the JSON file " + json_file.string() + ": " +
                              c.reason),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("the inspection's exit status is 0, but its JSON file was not "
                              "written"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(test_support::ReadWholeFile(victim) == "the user's own file") << "overwritten";
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 60);
  }
}

// A JSON file in a folder that is not there: the message names the file asked for.
TEST(InspectJsonFile, AProblemOfItsFolderNamesTheFile) {
  ProgramFolder folder;
  WriteWorkbook(folder.Book("Book1.xls"), OneSheet(1));
  const ProgramResult result =
      folder.Run({"inspect", "--json", "missing/inspect.json", "Book1.xls"});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(
      result.err.find("corvane: cannot write the JSON file " +
                      folder.Book("missing/inspect.json").string() + ": No such file or directory"),
      std::string::npos)
      << result.err;
}

// A file that opens but fails as it is read (/proc/self/mem fails every read at offset 0 with
// EIO, as a failing disk does): "cannot open" with the system's reason, and an inspection goes
// on to the next workbook.
TEST(ReadError, IsACannotOpenWithTheSystemsReason) {
  ProgramFolder folder;
  WriteWorkbook(folder.Book("Book1.xls"), OneSheet(1));
  const std::string reason = "': Input/output error.";

  const ProgramResult reduced = folder.Run({"reduce", "--yes", "/proc/self/mem"});
  EXPECT_EQ(reduced.exit_status, 2) << reduced.err;
  EXPECT_NE(reduced.err.find("corvane: cannot open /proc/"), std::string::npos) << reduced.err;
  EXPECT_NE(reduced.err.find(reason), std::string::npos) << reduced.err;
  EXPECT_EQ(reduced.err.find("basic_filebuf"), std::string::npos) << reduced.err;

  const ProgramResult inspected =
      folder.Run({"inspect", "--json", "../inspect.json", "/proc/self/mem", "Book1.xls"});
  EXPECT_EQ(inspected.exit_status, 2) << inspected.err;
  EXPECT_NE(inspected.out.find("/proc/self/mem: cannot be opened: Excel cannot access '/proc/"),
            std::string::npos)
      << inspected.out;
  EXPECT_NE(inspected.out.find("Book1.xls: "), std::string::npos) << inspected.out;
  const json report = json::parse(test_support::ReadWholeFile(folder.Book("../inspect.json")));
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0]["opened"], false);
  EXPECT_NE(report[0]["openProblem"].get<std::string>().find(reason), std::string::npos);
  EXPECT_EQ(report[1]["opened"], true);
}

struct FileFacts {
  mode_t mode;
  uid_t owner;
  gid_t group;
};

FileFacts FactsOf(const fs::path& file) {
  struct stat facts {};
  if (::stat(file.c_str(), &facts) != 0) return {0, 0, 0};
  return {static_cast<mode_t>(facts.st_mode & 07777), facts.st_uid, facts.st_gid};
}

// Every run saves the setting: the settings file keeps its permissions, owner and group, also
// through a link; owners other than the process's own need root to set up.
TEST(SettingsFile, KeepsItsModeOwnerAndGroup) {
  struct Case {
    const char* name;
    mode_t mode;
    bool foreign_owner;  // 12345:23456
    bool through_link;
  } cases[] = {
      {"0600", 0600, false, false},
      {"0640, another owner and group", 0640, true, false},
      {"a link to a 0640 file of another owner", 0640, true, true},
      {"0444", 0444, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.foreign_owner && ::geteuid() != 0) {
      std::cout << "skipped \"" << c.name << "\": only root may give a file away\n";
      continue;
    }
    ProgramFolder folder;
    WriteWorkbook(folder.Book("W.xls"), OneSheet(2));
    fs::create_directories(folder.SettingsFile().parent_path());
    const fs::path target =
        c.through_link ? folder.path() / "elsewhere/target.ini" : folder.SettingsFile();
    fs::create_directories(target.parent_path());
    std::ofstream(target) << "; mine\n[Corvane\\\\Settings]\nDisplayOnConnect=1\n";
    if (c.through_link) fs::create_symlink(target, folder.SettingsFile());
    if (c.foreign_owner) {
      ASSERT_EQ(::chown(target.c_str(), 12345, 23456), 0);
    }
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    const FileFacts before = FactsOf(target);

    const ProgramResult result = folder.Run({"reduce", "--yes", "W.xls"});

    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(fs::is_symlink(folder.SettingsFile()), c.through_link);
    const FileFacts after = FactsOf(target);
    EXPECT_EQ(after.mode, before.mode) << std::oct << after.mode;
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(test_support::ReadWholeFile(target),
              "; mine\n[Corvane\\\\Settings]\nDisplayOnConnect=0\n");
    EXPECT_EQ(EntriesOf(target.parent_path()).size(), 1u) << "a temporary file left";
    EXPECT_EQ(EntriesOf(folder.SettingsFile().parent_path()),
              std::vector<std::string>{"settings.ini"});
  }
}

// A settings file far larger than any settings file (300 MB, sparse) is neither read whole nor
// written back: the setting lives in memory for the run, and the program says so.
TEST(SettingsFile, OneTooLargeIsLeftAloneAndTheSettingKeptInMemory) {
  ProgramFolder folder;
  WriteWorkbook(folder.Book("W.xls"), OneSheet(2));
  fs::create_directories(folder.SettingsFile().parent_path());
  std::ofstream(folder.SettingsFile()) << "[Corvane\\\\Settings]\nDisplayOnConnect=1\n";
  fs::resize_file(folder.SettingsFile(), 300u << 20);
  const auto written = fs::last_write_time(folder.SettingsFile());

  const ProgramResult result = folder.Run({"reduce", "--yes", "W.xls"});

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(result.err.find("corvane: " + folder.SettingsFile().string() +
                            ": it is larger than 65536 bytes, more than a settings file holds; "
                            "the setting is kept in memory for this run only"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(fs::file_size(folder.SettingsFile()), 300u << 20);
  EXPECT_EQ(fs::last_write_time(folder.SettingsFile()), written);
}

// Undoes a folder's set-up (a mount, an attribute) when the test ends, whatever it did.
class Undo {
 public:
  explicit Undo(std::string command) : command_(std::move(command)) {}
  ~Undo() {
    if (!command_.empty() && std::system(command_.c_str()) != 0)
      ADD_FAILURE() << "could not undo: " << command_;
  }
  Undo(const Undo&) = delete;
  Undo& operator=(const Undo&) = delete;

 private:
  std::string command_;
};

bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A first save that fails says what the system said (in Excel's words where Excel has them),
// leaves the workbook as it was and leaves no file of its own behind.
TEST(FailedSave, SaysTheRealReasonAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    const char* said;
  } cases[] = {
      {"the backup's name too long", "File name too long"},
      {"an append-only folder", "its folder is append-only or immutable"},
      {"a full disk", "No space left on device"},
      {"a workbook bind-mounted from elsewhere", "Device or resource busy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    const fs::path book = folder.Book("place");
    fs::create_directories(book);
    std::string name = "W.xls";
    sim::WorkbookModel model = OneSheet(4);
    std::optional<Undo> undo;
    if (std::string(c.name) == "the backup's name too long") {
      // "Backup of " + 250 letters + ".xlk" is 264 bytes, more than a folder entry holds.
      name = std::string(250, 'L') + ".xls";
      model.create_backup = true;
    } else if (std::string(c.name) == "an append-only folder") {
      if (::geteuid() != 0 || !Shell("chattr +a '" + book.string() + "'")) {
        std::cout << "skipped \"" << c.name << "\": chattr +a needs root and ext4 or XFS\n";
        continue;
      }
      undo.emplace("chattr -a '" + book.string() + "'");
    } else if (std::string(c.name) == "a workbook bind-mounted from elsewhere") {
      // Nothing can be renamed over a mount point.
      const fs::path outside = folder.path() / "outside.xls";
      std::ofstream(outside).flush();
      std::ofstream(book / name).flush();
      if (::geteuid() != 0 ||
          !Shell("mount --bind '" + outside.string() + "' '" + (book / name).string() + "'")) {
        std::cout << "skipped \"" << c.name << "\": a bind mount needs root\n";
        continue;
      }
      undo.emplace("umount '" + (book / name).string() + "'");
    } else {
      // Room for the workbook but not for a second copy of it beside.
      if (::geteuid() != 0 || !Shell("mount -t tmpfs -o size=64k tmpfs '" + book.string() + "'")) {
        std::cout << "skipped \"" << c.name << "\": mounting a small tmpfs needs root\n";
        continue;
      }
      undo.emplace("umount '" + book.string() + "'");
      for (int i = 0; i < 40; ++i)
        model.sheets[0].cells.Set(i + 2, 1, sim::CellValue::Text(std::string(900, 'x')));
    }
    // Written as a file, not saved: the save refuses the append-only folder.
    std::ofstream(book / name, std::ios::binary) << sim::WorkbookJson(model);
    const std::string before = test_support::ReadWholeFile(book / name);

    const ProgramResult result =
        folder.Run({"reduce", "--yes", "--remove-excess-formatting", "place/" + name});

    EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
    EXPECT_NE(result.out.find("Error Number : 1004\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(c.said), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("read-only"), std::string::npos) << result.out;
    EXPECT_TRUE(test_support::ReadWholeFile(book / name) == before) << "changed";
    EXPECT_EQ(EntriesOf(book), std::vector<std::string>{name});
  }
}

// A folder its user may write but not read (mode 0300): the save itself works there, and so the
// run completes; only the folder's sync after the rename cannot be had.
TEST(FailedSave, NeverReportedAfterASaveThatSucceeded) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder its user may not read needs root to set up";
  std::string why_not;
  const std::unique_ptr<TestUser> user = TestUser::Create(why_not);
  if (user == nullptr) GTEST_SKIP() << "no unprivileged user to run as: " << why_not;
  const test_support::TempFolder scratch("corvane-unreadable-folder");
  const fs::path base = scratch.path(), book = base / "book", config = base / "config";
  fs::create_directories(book);
  fs::create_directories(config);
  ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
  WriteWorkbook(book / "W.xls", OneSheet(5));
  const std::string before = test_support::ReadWholeFile(book / "W.xls");
  for (const fs::path& path : {book, config, book / "W.xls"})
    ASSERT_EQ(::chown(path.c_str(), user->uid(), user->gid()), 0);
  ASSERT_EQ(::chmod(book.c_str(), 0300), 0);

  const ProgramRun run = RunProgramAs(
      user.get(), {CORVANE_PROGRAM, "reduce", "--yes", "--remove-excess-formatting", "W.xls"}, book,
      config, base);

  ASSERT_EQ(::chmod(book.c_str(), 0755), 0);
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("Error Number"), std::string::npos) << run.out;
  EXPECT_TRUE(test_support::ReadWholeFile(book / "W.xls") != before) << "not reduced";
  EXPECT_EQ(EntriesOf(book), std::vector<std::string>{"W.xls"});
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Excel counts a sheet name's 31 characters in UTF-16 code units: a letter beyond ASCII counts
// one, whatever its UTF-8 bytes, and one beyond the Basic Multilingual Plane counts two.
TEST(SheetName, ItsLengthIsCountedAsExcelCountsIt) {
  struct Case {
    std::string name;
    bool held;
  } cases[] = {
      {Repeat("\u00fc", 31), true},            // 62 bytes
      {Repeat("\u65e5", 31), true},            // 93 bytes
      {Repeat("\U0001F600", 15) + "a", true},  // 31 units, 61 bytes
      {Repeat("\u00fc", 32), false},          {Repeat("\U0001F600", 16), false},  // 32 units
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    sim::WorkbookModel model = OneSheet(6);
    model.sheets[0].name = c.name;
    std::ofstream(folder.Book("W.xls"), std::ios::binary) << sim::WorkbookJson(model);

    const ProgramResult result = folder.Run({"reduce", "--yes", "W.xls"});

    if (c.held) {
      EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
      const sim::WorkbookModel reduced = sim::ReadWorkbookFile(folder.Book("W.xls").string());
      ASSERT_EQ(reduced.sheets.size(), 1u);
      EXPECT_EQ(reduced.sheets[0].name, c.name);
    } else {
      EXPECT_EQ(result.exit_status, 2) << result.out << result.err;
      EXPECT_NE(result.err.find("invalid sheet name"), std::string::npos) << result.err;
    }
  }
}

// A workbook with a second name (a hard link): the atomic save gives this name a new file and
// leaves the other name the old one, as Excel on Windows does, and the program says so first.
TEST(HardLinkedWorkbook, IsSplitByTheSaveAndTheProgramSaysSo) {
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "two names" : "one name");
    ProgramFolder folder;
    WriteWorkbook(folder.Book("W.xls"), OneSheet(7));
    const std::string before = test_support::ReadWholeFile(folder.Book("W.xls"));
    if (linked) fs::create_hard_link(folder.Book("W.xls"), folder.Book("../Other name.xls"));

    const ProgramResult result =
        folder.Run({"reduce", "--yes", "--remove-excess-formatting", "W.xls"});

    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::string note = "corvane: " + folder.Book("W.xls").string() +
                             " has 2 names (hard links); the run saves it as a new file under "
                             "this name, so its other names keep the old content";
    EXPECT_EQ(result.err.find(note) != std::string::npos, linked) << result.err;
    EXPECT_TRUE(test_support::ReadWholeFile(folder.Book("W.xls")) != before) << "not reduced";
    if (linked) {
      EXPECT_TRUE(test_support::ReadWholeFile(folder.Book("../Other name.xls")) == before);
      EXPECT_EQ(fs::hard_link_count(folder.Book("W.xls")), 1u);
    }
  }
}

}  // namespace
}  // namespace corvane
