#include "sim/workbook_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "host/automation_error.h"
#include "platform/native_path.h"

namespace corvane::sim {
namespace {

[[noreturn]] void FailToOpen(const std::string& host_file_name, const std::string& what) {
  throw host::AutomationError(
      host::kErrApplicationDefined,
      "Excel cannot open the file '" + platform::NativePath(host_file_name) +
          "' because the file format or file extension is not valid: " + what + ".");
}

// A short name of its own in the file's folder, as Excel saves through one: a file whose own
// name is as long as the folder allows can still be saved.
std::string TemporaryFileName() {
  static const uint32_t run = std::random_device{}();
  static std::atomic<uint32_t> saves{0};
  char name[32];
  std::snprintf(name, sizeof name, "~corvane-%08x.tmp",
                static_cast<unsigned>(run + saves.fetch_add(1)));
  return name;
}

}  // namespace

WorkbookModel ReadWorkbookFile(const std::string& host_file_name) {
  const std::filesystem::path path(platform::NativePath(host_file_name));
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    throw host::AutomationError(
        host::kErrApplicationDefined,
        "'" + path.string() +
            "' could not be found. Check the spelling of the file name, and verify that the file "
            "location is correct.");
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be read is not a damaged file: say why, as the system does.
  if (!in)
    throw host::AutomationError(
        host::kErrApplicationDefined,
        "Excel cannot access '" + path.string() + "': " + std::strerror(errno) + ".");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    throw host::AutomationError(host::kErrApplicationDefined,
                                "Excel cannot access '" + path.string() + "'.");
  try {
    return ParseWorkbookJson(text, LimitsForFileName(host_file_name));
  } catch (const WorkbookFormatError& format_error) {
    FailToOpen(host_file_name, format_error.what());
  }
}

void WriteFileAtomically(const std::string& host_file_name, const std::string& content,
                         const std::string& backup_host_file_name) {
  const std::filesystem::path path(platform::NativePath(host_file_name));
  const std::filesystem::path temporary = path.parent_path() / TemporaryFileName();
  auto fail = [&] {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw host::AutomationError(
        host::kErrApplicationDefined,
        "'" + path.string() +
            "' cannot be accessed. The file may be read-only, or you may be trying to access a "
            "read-only location.");
  };
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) fail();
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) fail();
  }
  std::error_code error;
  if (!backup_host_file_name.empty() && std::filesystem::is_regular_file(path, error)) {
    const std::filesystem::path backup(platform::NativePath(backup_host_file_name));
    std::filesystem::remove(backup, error);
    std::filesystem::rename(path, backup, error);
    if (error) fail();
  }
  std::filesystem::rename(temporary, path, error);
  if (error) fail();
}

void WriteWorkbookFile(const WorkbookModel& model, const std::string& host_file_name) {
  WriteFileAtomically(host_file_name, WorkbookJson(model));
}

}  // namespace corvane::sim
