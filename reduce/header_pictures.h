// picfound: whether any sheet of the active workbook has a header or footer picture, and which
// sheets it could not tell about.
#pragma once

#include <string>
#include <vector>

#include "host/excel.h"

namespace corvane::reduce {

struct PictureTest {
  // True at the first picture found; the test stops there.
  bool found = false;
  // The sheets whose page setup could not be read (Excel without a printer cannot read it), in
  // workbook order: whether they hold a picture is not known. A sheet whose name could not be
  // read either is named by its position ("sheet 3"); when the sheets could not be reached at
  // all, the one entry is empty.
  std::vector<std::string> unreadable;
};

// Reads all six picture slots of each sheet before testing them. A host that lacks the page
// setup's picture members (its dispatch does not know their names) has no header or footer
// pictures at all: the test ends with none found and nothing unknown. Any other failure makes
// the sheet's page setup unreadable, and the test goes on with the next sheet. Never throws.
PictureTest picfound(const host::Application& xlapp) noexcept;

}  // namespace corvane::reduce
