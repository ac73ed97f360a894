/*
 * Checks how file sizes are turned into kilobytes and into the closing report. Whole kilobytes are
 * rounded numbers that must fit 32 bits, and the report compares two such numbers. The text form
 * starts from the bytes instead and keeps the fraction, written with the separator it is given.
 */
#include "reduce/kilobytes.h"

#include <gtest/gtest.h>

#include "host/automation_error.h"
#include "reduce/final_save.h"

namespace corvane::reduce {
namespace {

// Ties show the rule: 512 bytes are 0.5 and give 0, 1536 are 1.5 and give 2, 2560 are 2.5 and give
// 2 again. One byte more, 2561, gives 3.
TEST(WholeKilobytes, RoundsToNearestWithTiesToEven) {
  struct Case {
    int64_t bytes;
    int32_t kilobytes;
  };
  const Case cases[] = {
      {0, 0},      {511, 0},      {512, 0},      {513, 1},
      {1023, 1},   {1024, 1},     {1535, 1},     {1536, 2},
      {2560, 2},   {2561, 3},     {3584, 4},     {10240, 10},
      {25700, 25}, {614400, 600}, {256000, 250}, {2147483647LL * 1024, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(WholeKilobytes(c.bytes), c.kilobytes);
  }
}

// 2147483648 is one above the largest 32-bit value. FAIL is reached only if nothing was thrown.
TEST(WholeKilobytes, BeyondALongOverflowsAsClngDoes) {
  try {
    WholeKilobytes(2147483648LL * 1024);
    FAIL() << "no overflow";
  } catch (const host::AutomationError& error) {
    EXPECT_EQ(error.Number(), 6);
    EXPECT_EQ(error.Description(), "Overflow");
  }
}

TEST(KilobyteText, WritesTheUnroundedQuotientInTheUsersLocale) {
  struct Case {
    int64_t bytes;
    char separator;
    const char* text;
  };
  const Case cases[] = {
      {25700, '.', "25.09765625"},
      {25700, ',', "25,09765625"},
      {10240, '.', "10"},
      {10240, ',', "10"},
      {0, '.', "0"},
      {512, ',', "0,5"},
      {1, '.', "0.0009765625"},
      {1000, '.', "0.9765625"},
      {3, '.', "0.0029296875"},
      {1234567, '.', "1205.6318359375"},
      // 1073741823.9990234375 has 20 significant digits: automation keeps 15.
      {1099511627775LL, '.', "1073741823.99902"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(KilobyteText(c.bytes, c.separator), c.text);
  }
}

// The comparison uses whole kilobytes, so a file that shrank by less than the rounding shows, as
// in 2 and 2, gets the plain text.
TEST(SizeReport, NamesBothSizesOnlyWhenTheFileShrank) {
  struct Case {
    int32_t before;
    int32_t after;
    const char* text;
  };
  const Case cases[] = {
      {600, 250, "Finished reducing of File size from 600 kb to the extent....250 kb"},
      {1, 0, "Finished reducing of File size from 1 kb to the extent....0 kb"},
      {2, 2, "Finished cleaning of workbook."},
      {250, 600, "Finished cleaning of workbook."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    EXPECT_EQ(SizeReport(c.before, c.after), c.text);
  }
}

}  // namespace
}  // namespace corvane::reduce
