#include "excel_batch/quiet_open.h"

#include <objbase.h>

#include <span>

#include "host/ascii.h"
#include "host/vb_errors.h"

namespace corvane::excel_batch {
namespace {

std::string FileNameOf(const std::string& file) {
  return file.substr(file.find_last_of('\\') + 1);
}

}  // namespace

// Why a workbook with a password to open or to write is not reduced here.
const char kHasPassword[] =
    "the workbook has a password to open or to write, which an unattended run cannot type: open "
    "it in Excel with its password and reduce it with the \"Corvane\" button in Excel";

// A password nobody gave a workbook (new for every workbook, never kept): Excel fails to open
// a workbook with a password to open or to write with it, where without one it would ask for
// the password and wait. Fifteen characters: short enough for the passwords of every Excel
// file format.
std::string PasswordNobodyHas() {
  GUID guid = {};
  if (FAILED(CoCreateGuid(&guid))) throw host::vb::OutOfMemory();
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string password;
  for (unsigned char byte : std::span(reinterpret_cast<const unsigned char*>(&guid), 8)) {
    password += kDigits[byte >> 4];
    password += kDigits[byte & 15];
  }
  return password.substr(0, 15);
}

// Excel's 1004 "The password you supplied is not correct." (its text in English; in another
// language the workbook is reported failed with Excel's own words, and left alone just as well).
bool IsWrongPassword(const host::AutomationError& error) {
  return error.Number() == host::kErrApplicationDefined &&
         host::AsciiLowered(error.Description()).find("password") != std::string::npos;
}

bool AlreadyOpen(const host::BatchApplication& app, const std::string& file) {
  const std::string name = FileNameOf(file);
  for (const host::Workbook& workbook : app.OpenWorkbooks())
    if (host::SameTextIgnoringCase(workbook.Name(), name)) return true;
  return false;
}

}  // namespace corvane::excel_batch
