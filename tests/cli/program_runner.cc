#include "tests/cli/program_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace corvane::test_support {
namespace fs = std::filesystem;

ProgramFolder::ProgramFolder() : folder_("corvane-cli", "book") {}

void ProgramFolder::Exec(std::vector<std::string> argv_text) const {
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string config = (folder_.root() / "config").string();
  if (chdir(folder_.path().c_str()) != 0 || setenv("XDG_CONFIG_HOME", config.c_str(), 1) != 0)
    _exit(127);
  for (const auto& [name, value] : environment_)
    if (value ? setenv(name.c_str(), value->c_str(), 1) != 0 : unsetenv(name.c_str()) != 0)
      _exit(127);
  execv(argv[0], argv.data());
  _exit(127);
}

void ProgramFolder::SetEnvironment(const std::string& name, std::optional<std::string> value) {
  environment_.emplace_back(name, std::move(value));
}

int ExitStatusOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int WaitFor(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");
  return ExitStatusOf(status);
}

// The exit status, or nullopt when it was still running after timeout (it is killed then).
std::optional<int> WaitFor(pid_t child, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return ExitStatusOf(status);
    if (done < 0) throw std::runtime_error("waitpid failed");
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      WaitFor(child);
      return std::nullopt;
    }
    usleep(2000);
  }
}

// In a forked child: standard input from in (or /dev/null), standard output to out.
void RedirectInAndOut(const fs::path& in, const fs::path& out) {
  const int in_fd = open(in.empty() ? "/dev/null" : in.c_str(), O_RDONLY);
  const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in_fd < 0 || out_fd < 0 || dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0) _exit(127);
}

ProgramResult ProgramFolder::Run(const std::vector<std::string>& args,
                                 const std::string& stdin_text,
                                 std::chrono::seconds timeout) const {
  const fs::path in = folder_.root() / ".stdin", out = folder_.root() / ".stdout",
                 err = folder_.root() / ".stderr";
  std::ofstream(in) << stdin_text;
  std::vector<std::string> argv = {CORVANE_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    RedirectInAndOut(in, out);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err_fd < 0 || dup2(err_fd, 2) < 0) _exit(127);
    Exec(std::move(argv));
  }
  ProgramResult result;
  const std::optional<int> status = WaitFor(child, timeout);
  result.hung = !status;
  result.exit_status = status.value_or(-1);
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}

ProgramResult ProgramFolder::RunIntoClosedPipe(const std::vector<std::string>& args,
                                               std::chrono::seconds timeout) const {
  std::vector<std::string> argv = {CORVANE_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  int output[2];
  if (pipe(output) != 0) throw std::runtime_error("pipe failed");
  close(output[0]);  // the reader is gone before the program writes anything
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);  // an ignored SIGPIPE would be inherited through exec
    const int in_fd = open("/dev/null", O_RDONLY);
    if (in_fd < 0 || dup2(in_fd, 0) < 0 || dup2(output[1], 1) < 0 || dup2(output[1], 2) < 0)
      _exit(127);
    Exec(std::move(argv));
  }
  close(output[1]);
  ProgramResult result;
  const std::optional<int> status = WaitFor(child, timeout);
  result.hung = !status;
  result.exit_status = status.value_or(-1);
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

std::unique_ptr<RunningProgram> ProgramFolder::Start(const std::vector<std::string>& args,
                                                     PipedStream piped) const {
  std::vector<std::string> argv = {CORVANE_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  const fs::path out = folder_.root() / ".stdout";
  int err_pipe[2];
  if (pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  fcntl(err_pipe[0], F_SETPIPE_SZ, 4096);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    RedirectInAndOut({}, out);
    if (piped == PipedStream::kOut && dup2(1, 2) < 0) _exit(127);
    if (dup2(err_pipe[1], piped == PipedStream::kOut ? 1 : 2) < 0) _exit(127);
    Exec(std::move(argv));
  }
  close(err_pipe[1]);
  return std::make_unique<RunningProgram>(child, err_pipe[0], out, piped);
}

RunningProgram::RunningProgram(pid_t child, int err_pipe, fs::path out_file, PipedStream piped)
    : child_(child), err_pipe_(err_pipe), out_file_(std::move(out_file)), piped_(piped) {}

RunningProgram::~RunningProgram() {
  if (!finished_) {
    kill(child_, SIGKILL);
    WaitFor(child_);
  }
  close(err_pipe_);
}

std::optional<std::string> RunningProgram::NextErrLine() {
  for (;;) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      err_ += pending_.substr(0, end + 1);
      pending_.erase(0, end + 1);
      return line;
    }
    char buffer[512];
    const ssize_t got = read(err_pipe_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

bool RunningProgram::Signal(int signal) const {
  // An ended child stays a zombie until waited for: kill would still succeed on it.
  siginfo_t ended{};
  const bool already_ended =
      waitid(P_PID, static_cast<id_t>(child_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
      ended.si_pid == child_;
  kill(child_, signal);
  return !already_ended;
}

ProgramResult RunningProgram::Finish(std::chrono::seconds timeout) {
  while (NextErrLine()) {
  }
  ProgramResult result;
  const std::optional<int> status = WaitFor(child_, timeout);
  finished_ = true;
  result.hung = !status;
  result.exit_status = status.value_or(-1);
  result.out = ReadFile(out_file_);
  result.err = err_ + pending_;
  if (piped_ == PipedStream::kOut) std::swap(result.out, result.err);
  return result;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

std::map<std::string, std::string> FolderTree(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  if (!fs::exists(folder)) return tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    tree[fs::relative(entry.path(), folder).string()] =
        entry.is_directory() ? "<folder>" : ReadFile(entry.path());
  return tree;
}

}  // namespace corvane::test_support
