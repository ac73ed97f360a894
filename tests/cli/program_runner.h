// Runs the built corvane program as a person would, in a temporary folder of its own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::cli::testing {

struct ProgramResult {
  int exit_status = -1;
  std::string out;
  std::string err;
};

// A temporary folder, removed with everything in it: book/ is the program's working folder,
// for the workbooks; config/ is its XDG_CONFIG_HOME, so its settings file lands there.
class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  std::filesystem::path Book(const std::string& name = "") const { return path_ / "book" / name; }
  std::filesystem::path SettingsFile() const { return path_ / "config/corvane/settings.ini"; }

  // Runs corvane with args; standard input is stdin_text through a file (so never a terminal).
  ProgramResult Run(const std::vector<std::string>& args, const std::string& stdin_text = "") const;
  // Runs corvane on a pseudo-terminal on which typed is typed; out holds all it wrote there.
  ProgramResult RunOnTerminal(const std::vector<std::string>& args, const std::string& typed) const;

 private:
  std::vector<std::string> Argv(const std::vector<std::string>& args) const;
  // In the child: into the working folder, with the folder's configuration, then corvane.
  [[noreturn]] void Exec(std::vector<std::string> argv_text) const;

  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& file);

}  // namespace corvane::cli::testing
