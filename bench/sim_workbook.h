// A benchmark workbook as a file on disk, laid down afresh for every run of the substitute
// Excel: a run rewrites the file it reduces, so no two runs may share one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bench/workbooks.h"
#include "sim/sim.h"
#include "tests/support/temp_folder.h"

namespace corvane::bench {

class SimWorkbook {
 public:
  // Makes the workbook and a folder of its own under the temporary folder.
  SimWorkbook(Family family, int32_t size);

  // Empties the folder, writes the original file and opens it in a new Excel, active and
  // visible, as a user would have it before pressing OK.
  std::unique_ptr<sim::Excel> OpenFresh() const;

  // The size of the original file in bytes.
  int64_t FileBytes() const { return static_cast<int64_t>(text_.size()); }

 private:
  test_support::TempFolder folder_;
  std::string text_;
};

}  // namespace corvane::bench
