// Code module cleaning: every component but the document modules is exported, removed and
// imported again, which leaves its compiled cache behind.
#pragma once

#include "reduce/run.h"

namespace corvane::reduce {

// Where the cleaning exports a component: NAME.txt in the workbook's folder, unless a file of
// that name or of its user form companion's (NAME.frx) is there already; then the component
// goes through a scratch folder of the run's own instead.
struct ExportPlace {
  std::string leaf;         // NAME.txt
  std::string export_file;  // in the workbook's folder
  bool needs_scratch_folder = false;
};

// The place for a component of that name; fails with 52 "Bad file name or number" when the name
// cannot be part of a file name. Asks the file system only.
ExportPlace PlaceOfExport(platform::FileSystem& files, const std::string& folder,
                          const std::string& component_name);

// Cleans each component wbRebuilt's project holds when the pass starts, once. Export files go
// beside the workbook as NAME.txt (a user form adds NAME.frx) and are deleted after the
// import; when a file of such a name is already there, the component is exported into a fresh
// folder of the run's own instead, so that no file of the user's is overwritten or deleted.
void CleanCodeModules(const RunContext& context, const Run& run);

}  // namespace corvane::reduce
