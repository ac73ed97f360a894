#include "host/automation_error.h"

#include <gtest/gtest.h>

namespace corvane::host {
namespace {

TEST(ErrNumber, FollowsVisualBasicsConvention) {
  struct Case {
    uint32_t hresult;
    int32_t number;
  } cases[] = {
      {0x800A03EC, 1004},         // Excel's application-defined error
      {0x800A0035, 53},           // File not found
      {0x80020009, -2147352567},  // DISP_E_EXCEPTION stays itself
      {0x80004005, -2147467259},  // E_FAIL
      {0x800A0000, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ErrNumberFromHresult(cases[i].hresult), cases[i].number);
  }
}

TEST(ErrNumber, RoundTripsThroughAnHresult) {
  EXPECT_EQ(HresultFromErrNumber(1004), 0x800A03ECu);
  EXPECT_EQ(HresultFromErrNumber(-2147352567), 0x80020009u);
  AutomationError error = AutomationError::FromHresult(0x800A03EC, "No cells were found.");
  EXPECT_EQ(error.Number(), 1004);
  EXPECT_EQ(error.Hresult(), 0x800A03ECu);
  EXPECT_STREQ(error.what(), "No cells were found.");
}

}  // namespace
}  // namespace corvane::host
