#include "reduce/header_pictures.h"

#include <array>
#include <string>

#include "host/automation_error.h"
#include "host/vb_errors.h"

namespace corvane::reduce {
namespace {

// A member the host does not have, as its dispatch reports it.
bool IsUnknownMember(const host::AutomationError& error) {
  return error.Number() == static_cast<int32_t>(host::kDispEUnknownName) ||
         error.Number() == host::kErrNotSupported;
}

// Whether the sheet's header or footer holds a picture; throws when it cannot be told.
bool HasPicture(const host::Sheet& sheet) {
  const host::PageSetup setup = sheet.GetPageSetup();
  // All six are read before any is tested: a failing read leaves the sheet untested.
  const std::array<std::string, 6> file_names = {
      setup.LeftHeaderPicture().FileName(),   setup.CenterHeaderPicture().FileName(),
      setup.RightHeaderPicture().FileName(),  setup.LeftFooterPicture().FileName(),
      setup.CenterFooterPicture().FileName(), setup.RightFooterPicture().FileName(),
  };
  for (const std::string& file_name : file_names)
    if (!file_name.empty()) return true;
  return false;
}

std::string NameOf(const host::Sheet& sheet, std::size_t position) {
  try {
    return sheet.Name();
  } catch (...) {
    return "sheet " + std::to_string(position);
  }
}

}  // namespace

PictureTest picfound(const host::Application& xlapp) noexcept {
  PictureTest test;
  try {
    const host::Workbook workbook = xlapp.ActiveWorkbook();
    if (!workbook) return test;
    std::size_t position = 0;
    for (const host::Sheet& sheet : workbook.GetSheets().All()) {
      ++position;
      try {
        if (HasPicture(sheet)) {
          test.found = true;
          return test;
        }
      } catch (const host::AutomationError& error) {
        if (IsUnknownMember(error)) return PictureTest{};
        test.unreadable.push_back(NameOf(sheet, position));
      } catch (...) {
        test.unreadable.push_back(NameOf(sheet, position));
      }
    }
  } catch (...) {
    test.unreadable.assign(1, std::string());
  }
  return test;
}

}  // namespace corvane::reduce
