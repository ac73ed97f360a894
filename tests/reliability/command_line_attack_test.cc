// The corvane command attacked through its own arguments and the file system: paths through
// symbolic links and "..", FIFOs and devices where a file is expected, names Windows cannot
// hold, a transcript lost after the run, unreadable workbooks and the paths its messages show.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/automation_error.h"
#include "sim/workbook_file.h"
#include "tests/cli/program_runner.h"
#include "tests/reliability/long_workbook.h"
#include "tests/support/temp_folder.h"

namespace corvane {
namespace {

using test_support::FormattedWorkbook;
using test_support::LongWorkbook;

namespace fs = std::filesystem;
using test_support::ProgramFolder;
using test_support::ProgramResult;

void WriteWorkbook(const fs::path& file, const sim::WorkbookModel& model) {
  sim::WriteWorkbookFile(model, file.string());
}

std::string Canonical(const fs::path& path) {
  return fs::weakly_canonical(path).string();
}

constexpr const char* kReduce[] = {"reduce", "--yes", "--remove-excess-formatting"};

std::vector<std::string> ReduceArgs(std::initializer_list<std::string> more) {
  std::vector<std::string> args(std::begin(kReduce), std::end(kReduce));
  args.insert(args.end(), more);
  return args;
}

// a/link -> ../b/c, so the kernel takes a/link/../W.xls to b/W.xls while its text says a/W.xls.
TEST(WorkbookPath, ThroughALinkAndDotDotIsTheFileTheKernelFinds) {
  ProgramFolder folder;
  fs::create_directories(folder.Book("a"));
  fs::create_directories(folder.Book("b/c"));
  fs::create_symlink("../b/c", folder.Book("a/link"));
  WriteWorkbook(folder.Book("a/W.xls"), FormattedWorkbook(1));
  WriteWorkbook(folder.Book("b/W.xls"), FormattedWorkbook(2));
  const std::string a_before = test_support::ReadWholeFile(folder.Book("a/W.xls"));
  const std::string b_before = test_support::ReadWholeFile(folder.Book("b/W.xls"));

  // The transcript guard knows the same file: b/W.xls is the workbook.
  const ProgramResult guarded =
      folder.Run(ReduceArgs({"--transcript", "b/W.xls", "a/link/../W.xls"}));
  EXPECT_EQ(guarded.exit_status, 2) << guarded.err;
  EXPECT_NE(guarded.err.find("the transcript " + Canonical(folder.Book("b/W.xls")) +
                             " would overwrite the workbook"),
            std::string::npos)
      << guarded.err;
  EXPECT_EQ(test_support::ReadWholeFile(folder.Book("b/W.xls")), b_before);

  const ProgramResult result = folder.Run(ReduceArgs({"a/link/../W.xls"}));
  ASSERT_EQ(result.exit_status, 0) << result.out << result.err;
  EXPECT_EQ(test_support::ReadWholeFile(folder.Book("a/W.xls")), a_before);
  EXPECT_NE(test_support::ReadWholeFile(folder.Book("b/W.xls")), b_before);
  // Only the row holding data keeps its formatting.
  EXPECT_EQ(
      sim::ReadWorkbookFile(folder.Book("b/W.xls").string()).sheets[0].cells.FormattedRowCount(),
      1u);
}

TEST(WorkbookPath, ALinkToTheWorkbookIsReducedInPlaceOfItsTargetAndStaysALink) {
  ProgramFolder folder;
  fs::create_directories(folder.Book("store"));
  WriteWorkbook(folder.Book("store/Real.xls"), FormattedWorkbook(3));
  fs::create_symlink("store/Real.xls", folder.Book("Link.xls"));
  const std::string before = test_support::ReadWholeFile(folder.Book("store/Real.xls"));

  const ProgramResult result = folder.Run(ReduceArgs({"Link.xls"}));
  ASSERT_EQ(result.exit_status, 0) << result.out << result.err;
  EXPECT_TRUE(fs::is_symlink(folder.Book("Link.xls")));
  EXPECT_EQ(fs::read_symlink(folder.Book("Link.xls")), "store/Real.xls");
  EXPECT_NE(test_support::ReadWholeFile(folder.Book("store/Real.xls")), before);
  EXPECT_NE(result.out.find("Real.xls\nFinished reducing of File size"), std::string::npos)
      << result.out;
  // The run's files went beside the target, and went again.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Book("store")), fs::directory_iterator()),
            1);
}

// A transcript that would block (a FIFO), is a device, a folder or a link to one is refused
// before the run, by the same rule the write after the run follows.
TEST(TranscriptFile, NeverAFifoADeviceOrAFolder) {
  struct Case {
    const char* label;
    void (*make)(const fs::path& transcript);
    const char* says;
  } cases[] = {
      {"fifo", [](const fs::path& t) { ASSERT_EQ(mkfifo(t.c_str(), 0644), 0); }, "a FIFO"},
      {"device", [](const fs::path& t) { fs::create_symlink("/dev/null", t); }, "a device"},
      {"folder", [](const fs::path& t) { fs::create_directory(t); }, "a folder"},
      {"link to a fifo",
       [](const fs::path& t) {
         ASSERT_EQ(mkfifo((t.string() + ".fifo").c_str(), 0644), 0);
         fs::create_symlink(t.filename().string() + ".fifo", t);
       },
       "a FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ProgramFolder folder;
    WriteWorkbook(folder.Book("W.xls"), FormattedWorkbook(4));
    const fs::path transcript = folder.path() / "t.json";
    c.make(transcript);
    const test_support::FolderSnapshot before = test_support::Snapshot(folder.Book());
    const ProgramResult result = folder.Run(
        ReduceArgs({"--transcript", transcript.string(), "W.xls"}), "", std::chrono::seconds(30));
    ASSERT_FALSE(result.hung);
    EXPECT_EQ(result.exit_status, 2) << result.err;
    EXPECT_NE(result.err.find("cannot write the transcript"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_TRUE(test_support::Differences(before, test_support::Snapshot(folder.Book())).empty());
  }
}

TEST(SettingsFile, AFifoIsNeitherReadNorReplacedAndTheRunGoesOn) {
  ProgramFolder folder;
  WriteWorkbook(folder.Book("W.xls"), FormattedWorkbook(5));
  fs::create_directories(folder.SettingsFile().parent_path());
  ASSERT_EQ(mkfifo(folder.SettingsFile().c_str(), 0644), 0);

  const ProgramResult result = folder.Run(ReduceArgs({"W.xls"}), "", std::chrono::seconds(30));
  ASSERT_FALSE(result.hung);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(result.err.find(folder.SettingsFile().string() + ": it is a FIFO"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("kept in memory for this run only"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::is_fifo(folder.SettingsFile()));
}

// Without a configuration folder the setting is not written into the current folder.
TEST(SettingsFile, WithoutHomeOrConfigFolderTheSettingLivesInMemoryAndThatIsSaidOnce) {
  ProgramFolder folder;
  folder.SetEnvironment("XDG_CONFIG_HOME", std::nullopt);
  folder.SetEnvironment("HOME", std::nullopt);
  WriteWorkbook(folder.Book("W.xls"), FormattedWorkbook(5));
  const test_support::FolderSnapshot before = test_support::Snapshot(folder.path());

  const ProgramResult result = folder.Run(ReduceArgs({"W.xls"}));
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string note =
      "corvane: neither XDG_CONFIG_HOME nor HOME names a folder for the settings file; the "
      "setting is kept in memory for this run only\n";
  const std::size_t first = result.err.find(note);
  EXPECT_NE(first, std::string::npos) << result.err;
  EXPECT_EQ(result.err.find(note, first + 1), std::string::npos) << result.err;
  std::vector<std::string> changed =
      test_support::Differences(before, test_support::Snapshot(folder.path()));
  std::erase_if(changed, [](const std::string& line) {
    return line == "changed: book/W.xls" || line.find(": .std") != std::string::npos;
  });
  EXPECT_TRUE(changed.empty()) << changed.front();
}

TEST(WorkbookName, OneWindowsCannotHoldIsRefusedBeforeAnythingChanges) {
  for (const char* name : {"Book.x*s", "Book.x|s", "Book.x?s", "Book.x\"s", "Book.x<s", "Book.x>s",
                           "Book.x:s", "Bo*ok.xls", "Tab\there.xls"}) {
    SCOPED_TRACE(name);
    ProgramFolder folder;
    WriteWorkbook(folder.Book(name), FormattedWorkbook(6));
    const test_support::FolderSnapshot before = test_support::Snapshot(folder.Book());
    const ProgramResult result = folder.Run(ReduceArgs({name}));
    EXPECT_EQ(result.exit_status, 2) << result.err;
    EXPECT_NE(result.err.find("cannot open " + folder.Book(name).string() +
                              ": Excel on Windows cannot hold a file name with"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(test_support::Differences(before, test_support::Snapshot(folder.Book())).empty());
  }
}

// The transcript's name turns into a FIFO while the run works: the run's own status is said,
// and the exit status tells "run done, transcript lost" apart from bad usage.
TEST(TranscriptFile, LostAfterTheRunExitsWithFourAndTheRunsOwnStatus) {
  ProgramFolder folder;
  WriteWorkbook(folder.Book("Long.xls"), LongWorkbook());
  const fs::path transcript = folder.path() / "t.json";
  auto program = folder.Start(
      ReduceArgs({"--clean-code-modules", "--transcript", transcript.string(), "Long.xls"}));
  // The program cannot get a page of standard error ahead, and it has far more to say.
  ASSERT_TRUE(program->NextErrLine());
  ASSERT_EQ(mkfifo(transcript.c_str(), 0644), 0);
  const ProgramResult result = program->Finish(std::chrono::seconds(60));
  ASSERT_FALSE(result.hung);
  EXPECT_EQ(result.exit_status, 4) << result.err;
  EXPECT_NE(result.err.find("cannot write the transcript " + transcript.string() +
                            ": it is a FIFO, not a regular file"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("the run completed (exit status 0) but its transcript was not written"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.out.find("Finished reducing of File size"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(transcript));
}

// Mode 000 stops only a user who is not root: as root the check runs as "nobody".
TEST(UnreadableWorkbook, IsSaidToBeUnreadableWithTheSystemsReason) {
  const test_support::TempFolder scratch("corvane-unreadable");
  const fs::path& folder = scratch.path();
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path file = folder / "Locked.xls";
  WriteWorkbook(file, FormattedWorkbook(7));
  fs::permissions(file, fs::perms::none);

  int answer[2];
  ASSERT_EQ(pipe(answer), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    std::string said = "opened";
    try {
      sim::ReadWorkbookFile(file.string());
    } catch (const host::AutomationError& failure) {
      said = failure.Description();
    }
    const bool sent =
        write(answer[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    _exit(sent ? 0 : 4);
  }
  close(answer[1]);
  std::string said;
  char buffer[512];
  for (ssize_t got; (got = read(answer[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(got));
  close(answer[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged check failed";
  EXPECT_EQ(said, "Excel cannot access '" + file.string() + "': Permission denied.");
}

// The run builds its own files' names with the host's backslash; what the program shows is the
// name as this system spells it.
TEST(Messages, ShowNativePaths) {
  ProgramFolder folder;
  WriteWorkbook(folder.Book("W.xls"), FormattedWorkbook(8));
  fs::create_directory(folder.Book("xlDummy.xls"));  // the temporary save cannot go there
  const ProgramResult result = folder.Run(ReduceArgs({"W.xls"}));
  EXPECT_EQ(result.exit_status, 3) << result.err;
  EXPECT_NE(result.out.find("A file named xlDummy.xls is in this workbook's folder (" +
                            fs::path(Canonical(folder.Book("W.xls"))).parent_path().string() + ")"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find('\\'), std::string::npos) << result.out;
}

// corvane sample creates a new regular file; --force may replace a regular file (through a
// link, which stays) and nothing else: never a device, a FIFO, a folder or a link to one.
TEST(SampleCommand, WritesOnlyWhereItShould) {
  enum class Ends { kWritten, kRefused };
  struct Case {
    const char* label;
    void (*make)(const fs::path& path);
    bool force;
    Ends ends;
    const char* says;
  } cases[] = {
      {"new file", [](const fs::path&) {}, false, Ends::kWritten, ""},
      {"user's file", [](const fs::path& p) { std::ofstream(p) << "mine"; }, false, Ends::kRefused,
       "it exists; --force replaces it"},
      {"user's file, forced", [](const fs::path& p) { std::ofstream(p) << "mine"; }, true,
       Ends::kWritten, ""},
      {"link to a user's file, forced",
       [](const fs::path& p) {
         std::ofstream(p.string() + ".target") << "mine";
         fs::create_symlink(p.filename().string() + ".target", p);
       },
       true, Ends::kWritten, ""},
      {"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, false,
       Ends::kRefused, "it exists"},
      {"link to a device, forced", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       true, Ends::kRefused, "/dev/null: it is a device, not a regular file"},
      {"device node, forced",
       [](const fs::path& p) {
         // A node of the null device where root may make one, else a link to it.
         if (mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
           fs::create_symlink("/dev/null", p);
       },
       true, Ends::kRefused, "it is a device, not a regular file"},
      {"fifo, forced", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, true,
       Ends::kRefused, "it is a FIFO, not a regular file"},
      {"folder, forced", [](const fs::path& p) { fs::create_directory(p); }, true, Ends::kRefused,
       "it is a folder, not a regular file"},
      {"dangling link", [](const fs::path& p) { fs::create_symlink("nowhere/x.xls", p); }, false,
       Ends::kRefused, "it exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ProgramFolder folder;
    const fs::path path = folder.Book("Sample.xls");
    c.make(path);
    const fs::file_status before = fs::symlink_status(path);
    std::vector<std::string> args = {"sample"};
    if (c.force) args.push_back("--force");
    args.push_back("Sample.xls");
    const ProgramResult result = folder.Run(args, "", std::chrono::seconds(30));
    ASSERT_FALSE(result.hung);
    if (c.ends == Ends::kWritten) {
      EXPECT_EQ(result.exit_status, 0) << result.err;
      EXPECT_TRUE(fs::is_regular_file(path));
      EXPECT_EQ(fs::is_symlink(path), before.type() == fs::file_type::symlink);
      EXPECT_FALSE(sim::ReadWorkbookFile(path.string()).sheets.empty());
      EXPECT_EQ(std::distance(fs::directory_iterator(folder.Book()), fs::directory_iterator()),
                fs::is_symlink(path) ? 2 : 1);  // no temporary file left
    } else {
      EXPECT_EQ(result.exit_status, 2);
      EXPECT_NE(result.err.find("corvane: cannot write the sample "), std::string::npos);
      EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
      EXPECT_EQ(fs::symlink_status(path).type(), before.type());
      if (fs::is_regular_file(fs::symlink_status(path))) {
        EXPECT_EQ(test_support::ReadWholeFile(path), "mine");
      }
    }
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace corvane
