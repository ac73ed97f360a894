// The fuzz corpus, replayed in the ordinary build: every crash and odd input the fuzzers found
// (and the inputs written by hand beside them) passes the same checks the fuzz targets make.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/command_line_check.h"
#include "fuzz/workbook_reader_check.h"
#include "tests/support/temp_folder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

template <typename Check>
void Replay(const std::string& folder, Check check) {
  int inputs = 0;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(CORVANE_CORPUS) / folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::optional<std::string> problem = check(test_support::ReadWholeFile(entry.path()));
    EXPECT_FALSE(problem.has_value()) << *problem;
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "the corpus folder " << folder << " is empty";
}

TEST(CorpusReplay, EveryWorkbookInputIsReadOrRefusedCleanly) {
  Replay("workbook", fuzz::CheckWorkbookText);
}

TEST(CorpusReplay, EveryCommandLineIsParsedOrRefusedCleanly) {
  Replay("command_line", fuzz::CheckCommandLine);
}

}  // namespace
}  // namespace corvane
