#include "tests/cli/program_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace corvane::cli::testing {
namespace fs = std::filesystem;

ProgramFolder::ProgramFolder() {
  std::string pattern = (fs::temp_directory_path() / "corvane-cli-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  fs::create_directories(path_ / "book");
}

ProgramFolder::~ProgramFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ProgramFolder::Exec(std::vector<std::string> argv_text) const {
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string config = (path_ / "config").string();
  if (chdir((path_ / "book").c_str()) == 0 && setenv("XDG_CONFIG_HOME", config.c_str(), 1) == 0)
    execv(argv[0], argv.data());
  _exit(127);
}

int WaitFor(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProgramResult ProgramFolder::Run(const std::vector<std::string>& args,
                                 const std::string& stdin_text) const {
  const fs::path in = path_ / ".stdin", out = path_ / ".stdout", err = path_ / ".stderr";
  std::ofstream(in) << stdin_text;
  std::vector<std::string> argv = {CORVANE_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in_fd = open(in.c_str(), O_RDONLY);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0 || dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 ||
        dup2(err_fd, 2) < 0)
      _exit(127);
    Exec(std::move(argv));
  }
  ProgramResult result;
  result.exit_status = WaitFor(child);
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}

ProgramResult ProgramFolder::RunOnTerminal(const std::vector<std::string>& args,
                                           const std::string& typed) const {
  std::vector<std::string> argv = {CORVANE_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) throw std::runtime_error("forkpty failed");
  if (child == 0) Exec(std::move(argv));

  // Typed ahead: the terminal keeps it until the program reads.
  if (write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
    throw std::runtime_error("typing on the terminal failed");
  ProgramResult result;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO once the program has closed its side
    result.out.append(buffer, static_cast<std::size_t>(got));
  }
  close(terminal);
  result.exit_status = WaitFor(child);
  return result;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

}  // namespace corvane::cli::testing
