#include "sim/workbook_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "platform/native_path.h"
#if CORVANE_PACKAGES
#include "sim/ooxml/package.h"
#include "sim/ooxml/package_writer.h"
#include "sim/ooxml/workbook_reader.h"
#endif

namespace corvane::sim {
namespace {

[[noreturn]] void FailToOpen(const std::string& host_file_name, const std::string& what) {
  throw host::AutomationError(
      host::kErrApplicationDefined,
      "Excel cannot open the file '" + platform::NativePath(host_file_name) +
          "' because the file format or file extension is not valid: " + what + ".");
}

}  // namespace

FileFormat FileFormatOf(std::string_view content) {
  if (content.starts_with("PK\x03\x04") || content.starts_with("PK\x05\x06"))
    return FileFormat::kPackage;
  if (content.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return FileFormat::kCompoundFile;
  return FileFormat::kJson;
}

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
  switch (FileFormatOf(text)) {
    case FileFormat::kCompoundFile:
      throw host::AutomationError(
          host::kErrApplicationDefined,
          "'" + platform::PathText(path) +
              "' is an Excel 97-2003 workbook or an encrypted workbook; the substitute Excel opens "
              ".xlsx and .xlsm workbooks only. Nothing was changed.");
    case FileFormat::kPackage:
#if CORVANE_PACKAGES
      try {
        return ooxml::ReadPackageWorkbook(text);
      } catch (const ooxml::PackageRefusal& refusal) {
        throw host::AutomationError(host::kErrApplicationDefined,
                                    "'" + platform::PathText(path) + "' cannot be opened: " + refusal.what() +
                                        ". Nothing was changed.");
      }
#else
      throw host::AutomationError(
          host::kErrApplicationDefined,
          "'" + platform::PathText(path) +
              "' is a SpreadsheetML workbook, which this build of the substitute Excel does not "
              "read (it reads its JSON workbook files only). Nothing was changed.");
#endif
    case FileFormat::kJson:
      break;
  }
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

std::string WorkbookFileContent(const WorkbookModel& model,
                                std::span<const SheetModel* const> sheets) {
#if CORVANE_PACKAGES
  if (model.package) return ooxml::WritePackageWorkbook(model, sheets);
#endif
  return WorkbookJson(model, sheets);
}

void WriteWorkbookFile(const WorkbookModel& model, const std::string& host_file_name) {
  std::vector<const SheetModel*> sheets;
  for (const SheetModel& sheet : model.sheets) sheets.push_back(&sheet);
  WriteFileAtomically(host_file_name, WorkbookFileContent(model, sheets));
}

}  // namespace corvane::sim
