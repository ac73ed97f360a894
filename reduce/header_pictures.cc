#include "reduce/header_pictures.h"

#include <array>
#include <string>

namespace corvane::reduce {

bool picfound(const host::Application& xlapp) noexcept {
  try {
    for (const host::Sheet& sheet : xlapp.ActiveWorkbook().GetSheets().All()) {
      const host::PageSetup setup = sheet.GetPageSetup();
      // All six are read before any is tested: a failing read leaves the sheet untested.
      const std::array<std::string, 6> file_names = {
          setup.LeftHeaderPicture().FileName(),   setup.CenterHeaderPicture().FileName(),
          setup.RightHeaderPicture().FileName(),  setup.LeftFooterPicture().FileName(),
          setup.CenterFooterPicture().FileName(), setup.RightFooterPicture().FileName(),
      };
      for (const std::string& file_name : file_names)
        if (!file_name.empty()) return true;
    }
  } catch (...) {
  }
  return false;
}

}  // namespace corvane::reduce
