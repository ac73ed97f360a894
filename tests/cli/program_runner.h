// Runs the built corvane program as a person would, in a temporary folder of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

namespace corvane::test_support {

struct ProgramResult {
  int exit_status = -1;  // 128 + the signal when it was killed by one
  std::string out;
  std::string err;
  bool hung = false;  // still running after the time allowed, and killed
};

// Which of a started program's streams is read through the pipe; the other goes to a file.
enum class PipedStream { kErr, kOut };

// A started corvane whose standard error (or standard output) is read line by line as it writes
// them, through a pipe of one page: the program cannot get more than that ahead of the reader,
// so a signal sent after reading a line reaches it before it has written another page.
class RunningProgram {
 public:
  RunningProgram(pid_t child, int err_pipe, std::filesystem::path out_file,
                 PipedStream piped = PipedStream::kErr);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // The next line of the piped stream without its line feed; nullopt once it has closed it.
  std::optional<std::string> NextErrLine();
  // False when the program had already ended, so the signal reached nothing.
  bool Signal(int signal) const;
  // Reads the rest of standard error and waits for the end (killing it after timeout).
  ProgramResult Finish(std::chrono::seconds timeout = std::chrono::seconds(120));

 private:
  pid_t child_;
  int err_pipe_;
  std::filesystem::path out_file_;
  std::string pending_;
  std::string err_;
  bool finished_ = false;
  PipedStream piped_;
};

// A temporary folder, removed with everything in it: book/ is the program's working folder,
// for the workbooks; config/ is its XDG_CONFIG_HOME, so its settings file lands there.
class ProgramFolder {
 public:
  ProgramFolder();

  std::filesystem::path Book(const std::string& name = "") const { return folder_.Native(name); }
  std::filesystem::path SettingsFile() const {
    return folder_.root() / "config/corvane/settings.ini";
  }

  // Runs corvane with args; standard input is stdin_text through a file (so never a terminal).
  // A program still running after timeout is killed and reported as hung.
  ProgramResult Run(const std::vector<std::string>& args, const std::string& stdin_text = "",
                    std::chrono::seconds timeout = std::chrono::seconds(120)) const;
  // Starts corvane with args and standard input empty, for a test that acts while it runs.
  std::unique_ptr<RunningProgram> Start(const std::vector<std::string>& args,
                                        PipedStream piped = PipedStream::kErr) const;
  // The program's environment variable name is set to value, or removed for nullopt; the
  // default is XDG_CONFIG_HOME set to config/.
  void SetEnvironment(const std::string& name, std::optional<std::string> value);
  std::filesystem::path path() const { return folder_.root(); }
  // Runs corvane with standard output and standard error both into a pipe whose reader has
  // gone (as `corvane ... 2>&1 | head` once head has exited), SIGPIPE at its default action.
  ProgramResult RunIntoClosedPipe(const std::vector<std::string>& args,
                                  std::chrono::seconds timeout = std::chrono::seconds(120)) const;
  // Runs corvane on a pseudo-terminal on which typed is typed; out holds all it wrote there.
  ProgramResult RunOnTerminal(const std::vector<std::string>& args, const std::string& typed) const;

 private:
  std::vector<std::string> Argv(const std::vector<std::string>& args) const;
  // In the child: into the working folder, with the folder's configuration, then corvane.
  [[noreturn]] void Exec(std::vector<std::string> argv_text) const;

  test_support::TempFolder folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> environment_;
};

std::string ReadFile(const std::filesystem::path& file);

// Every entry below a folder (relative to it) with its content, folders as "<folder>"; empty
// when there is no such folder.
std::map<std::string, std::string> FolderTree(const std::filesystem::path& folder);

}  // namespace corvane::test_support
