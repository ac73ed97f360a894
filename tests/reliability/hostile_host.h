// An Excel that answers some questions oddly, and a file system that shows what the add-in
// touches: the pieces of the hostile-host and adverse-folder tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/automation_error.h"
#include "host/object_lens.h"
#include "platform/file_system.h"
#include "platform/posix/posix_file_system.h"

namespace corvane::test_support {

// Each rule replaces what a member of objects of one host type ("VBComponent", "Workbook",
// "Worksheet") answers to a property get or method call, or makes a call of it fail before
// the host acts on it. It lets the first `skip` matching calls through; with `when` set, an
// answering rule matches only calls whose true answer passes it. The lens also writes down
// every file name the add-in hands to Excel.
class HostileHost : public host::Lens {
 public:
  // The odd answer, made from the true one.
  using Rewrite = std::function<host::Variant(const host::Variant&)>;
  struct Rule {
    std::string type_name;
    std::string member;
    std::variant<host::Variant, Rewrite, host::AutomationError> answer;
    int skip = 0;
    std::function<bool(const host::Variant&)> when = nullptr;
  };

  explicit HostileHost(std::vector<Rule> rules);

  void BeforeCall(host::LensedObject& object, std::string_view member,
                  std::optional<host::InvokeKind> kind,
                  std::span<const host::Variant> args) override;
  host::Variant Answer(host::LensedObject& object, std::string_view member, host::InvokeKind kind,
                       host::Variant answer) override;

  // The Filename of every SaveAs and Open, and the path of every Export and Import.
  const std::vector<std::string>& file_names() const { return file_names_; }

 private:
  struct Armed {
    Rule rule;
    int seen = 0;
  };
  // Counts the call when it is of the rule's member and type; true once past the skipped ones.
  static bool Matches(Armed& armed, host::LensedObject& object, std::string_view member);
  std::vector<Armed> rules_;
  std::vector<std::string> file_names_;
};

// The real file system, with every name the add-in asks about written down, and failures
// injected per operation.
class WatchedFileSystem : public platform::FileSystem {
 public:
  enum class Operation {
    kLength,
    kOrdinaryFileExists,
    kDelete,
    kEntryExists,
    kCreateFolder,
    kRemoveFolder,
    kCreateNew,
    kIdentity,
    kIsReadOnly
  };

  // Every later call of that operation fails with the error (nothing happens on disk).
  void Fail(Operation operation, host::AutomationError error);
  const std::vector<std::string>& names() const { return names_; }

  int64_t Length(const std::string& file_name) override;
  bool OrdinaryFileExists(const std::string& file_name) override;
  void Delete(const std::string& file_name) override;
  bool EntryExists(const std::string& name) override;
  void CreateFolder(const std::string& folder_name) override;
  void RemoveFolder(const std::string& folder_name) override;
  void CreateNew(const std::string& file_name) override;
  platform::FileIdentity Identity(const std::string& file_name) override;
  bool IsReadOnly(const std::string& file_name) override;

 private:
  void Watch(Operation operation, const std::string& name);

  platform::PosixFileSystem files_;
  std::vector<std::string> names_;
  std::vector<std::pair<Operation, host::AutomationError>> failures_;
};

// The names (host file names) that do not lie inside folder once "." and ".." are resolved.
std::vector<std::string> OutsideFolder(const std::vector<std::string>& host_file_names,
                                       const std::filesystem::path& folder);

}  // namespace corvane::test_support
