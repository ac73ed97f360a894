#include "host/workbook_file_name.h"

#include <gtest/gtest.h>

namespace corvane::host {
namespace {

TEST(WorkbookFileName, ExcelsWorkbookExtensionsInAnyCaseAndNoLockFiles) {
  struct Case {
    const char* name;
    bool workbook;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"Book.xls", true},
           {"Book.XLSX", true},
           {"Book.xlsm", true},
           {"Book.XlSb", true},
           {"Template.xlt", true},
           {"Template.xltx", true},
           {"Template.xltm", true},
           {"Book.xlam", false},
           {"Book.csv", false},
           {"Book.xlsx.bak", false},
           {"Book", false},
           {"~$Book.xlsx", false},
           {"Notes.txt", false},
           {"Book.xlsxx", false},
           {"Ä.xlsm", true},
       })
    EXPECT_EQ(IsWorkbookFileName(c.name), c.workbook) << c.name;
}

}  // namespace
}  // namespace corvane::host
