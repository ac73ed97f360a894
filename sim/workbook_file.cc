#include "sim/workbook_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "platform/native_path.h"

namespace corvane::sim {
namespace {

[[noreturn]] void FailToOpen(const std::string& host_file_name, const std::string& what) {
  throw host::AutomationError(
      host::kErrApplicationDefined,
      "Excel cannot open the file '" + platform::NativePath(host_file_name) +
          "' because the file format or file extension is not valid: " + what + ".");
}

}  // namespace

WorkbookModel ReadWorkbookFile(const std::string& host_file_name) {
  const std::filesystem::path path = platform::NativeFilePath(host_file_name);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    throw host::AutomationError(
        host::kErrApplicationDefined,
        "'" + platform::PathText(path) +
            "' could not be found. Check the spelling of the file name, and verify that the file "
            "location is correct.");
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be read is not a damaged file: say why, as the system does.
  if (!in)
    throw host::AutomationError(
        host::kErrApplicationDefined,
        "Excel cannot access '" + platform::PathText(path) + "': " + std::strerror(errno) + ".");
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure& failure) {
    // A file that opens but fails to read (a failing disk): the stream throws with errno.
    throw host::AutomationError(
        host::kErrApplicationDefined,
        "Excel cannot access '" + platform::PathText(path) + "': " + failure.code().message() + ".");
  }
  if (in.bad())
    throw host::AutomationError(host::kErrApplicationDefined,
                                "Excel cannot access '" + platform::PathText(path) + "'.");
  try {
    return ParseWorkbookJson(text, LimitsForFileName(host_file_name));
  } catch (const WorkbookTooLargeError& too_large) {
    throw host::AutomationError(host::kErrApplicationDefined,
                                "Excel cannot open the file '" + platform::PathText(path) +
                                    "': it claims more than one file may: " + too_large.what() +
                                    ".");
  } catch (const WorkbookFormatError& format_error) {
    FailToOpen(host_file_name, format_error.what());
  }
}

void WriteWorkbookFile(const WorkbookModel& model, const std::string& host_file_name) {
  WriteFileAtomically(host_file_name, WorkbookJson(model));
}

}  // namespace corvane::sim
