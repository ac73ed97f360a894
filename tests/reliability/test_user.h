// An unprivileged user of the machine, made for one test with useradd and removed again with
// userdel, and a way to run a program as that user.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvane::test_support {

class TestUser {
 public:
  // Makes a system user without a home folder or a login shell, in the group "nogroup".
  // Returns nullptr and says why where that is impossible (not root, no useradd, a read-only
  // user database).
  static std::unique_ptr<TestUser> Create(std::string& why_not);
  ~TestUser();  // userdel: the user is gone again, whatever the test did
  TestUser(const TestUser&) = delete;
  TestUser& operator=(const TestUser&) = delete;

  const std::string& name() const { return name_; }
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }

 private:
  TestUser(std::string name, uid_t uid, gid_t gid) : name_(std::move(name)), uid_(uid), gid_(gid) {}

  std::string name_;
  uid_t uid_;
  gid_t gid_;
};

struct ProgramRun {
  int exit_status = -1;
  std::string out;
  std::string err;
};

// Runs argv (argv[0] a full path) in folder with XDG_CONFIG_HOME and HOME set to config,
// standard input empty; as user when one is given (no supplementary groups), else as this
// process. Standard output and error are kept in scratch, which only this process need write.
ProgramRun RunProgramAs(const TestUser* user, const std::vector<std::string>& argv,
                        const std::filesystem::path& folder, const std::filesystem::path& config,
                        const std::filesystem::path& scratch);

}  // namespace corvane::test_support
