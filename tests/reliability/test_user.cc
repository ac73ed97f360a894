#include "tests/reliability/test_user.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/support/temp_folder.h"

namespace corvane::test_support {
namespace {

namespace fs = std::filesystem;

int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs an administration tool; its status and what it said. useradd and userdel fail while
// another process holds the user database's lock, so a busy database is tried again.
std::pair<int, std::string> RunTool(const std::vector<std::string>& argv) {
  const fs::path said = fs::temp_directory_path() / ("corvane-tool-" + std::to_string(::getpid()));
  std::pair<int, std::string> result{127, ""};
  for (int attempt = 0; attempt < 10; ++attempt) {
    const pid_t child = ::fork();
    if (child < 0) return {127, "fork failed"};
    if (child == 0) {
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      const int out = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int in = ::open("/dev/null", O_RDONLY);
      if (out < 0 || in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0)
        ::_exit(127);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    result = {WaitFor(child), test_support::ReadWholeFile(said)};
    // "cannot lock /etc/passwd; try again later": another process is changing users.
    if (result.first == 0 || result.second.find("lock") == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::error_code ignored;
  fs::remove(said, ignored);
  return result;
}

}  // namespace

std::unique_ptr<TestUser> TestUser::Create(std::string& why_not) {
  if (::geteuid() != 0) {
    why_not = "making a user needs root";
    return nullptr;
  }
  for (const char* tool : {"/usr/sbin/useradd", "/usr/sbin/userdel"})
    if (::access(tool, X_OK) != 0) {
      why_not = std::string(tool) + " is not there";
      return nullptr;
    }
  // One name per test process: tests in other processes may make users at the same time.
  const std::string name = "corvane-t" + std::to_string(::getpid());
  if (::getpwnam(name.c_str()) != nullptr)  // left by an earlier process of this number
    RunTool({"/usr/sbin/userdel", name});
  const auto [status, said] =
      RunTool({"/usr/sbin/useradd", "--system", "--no-create-home", "--no-user-group", "--gid",
               "nogroup", "--shell", "/usr/sbin/nologin", name});
  const passwd* made = status == 0 ? ::getpwnam(name.c_str()) : nullptr;
  if (made == nullptr) {
    why_not = "useradd " + name + " failed (status " + std::to_string(status) + "): " + said;
    if (status == 0) RunTool({"/usr/sbin/userdel", name});
    return nullptr;
  }
  return std::unique_ptr<TestUser>(new TestUser(name, made->pw_uid, made->pw_gid));
}

TestUser::~TestUser() {
  RunTool({"/usr/sbin/userdel", name_});
}

ProgramRun RunProgramAs(const TestUser* user, const std::vector<std::string>& argv,
                        const fs::path& folder, const fs::path& config, const fs::path& scratch) {
  const fs::path out = scratch / ".stdout", err = scratch / ".stderr";
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int in_fd = ::open("/dev/null", O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0 || ::dup2(in_fd, 0) < 0 || ::dup2(out_fd, 1) < 0 ||
        ::dup2(err_fd, 2) < 0)
      ::_exit(127);
    // The group first: once the user is set, the process may no longer change it.
    if (user != nullptr &&
        (::setgroups(0, nullptr) != 0 || ::setgid(user->gid()) != 0 || ::setuid(user->uid()) != 0))
      ::_exit(126);
    if (::chdir(folder.c_str()) != 0 || ::setenv("XDG_CONFIG_HOME", config.c_str(), 1) != 0 ||
        ::setenv("HOME", config.c_str(), 1) != 0)
      ::_exit(125);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ProgramRun run;
  run.exit_status = WaitFor(child);
  run.out = test_support::ReadWholeFile(out);
  run.err = test_support::ReadWholeFile(err);
  return run;
}

}  // namespace corvane::test_support
