#include "host/ascii.h"

#include <gtest/gtest.h>

namespace corvane::host {
namespace {

TEST(SameTextIgnoringCase, FoldsOnlyAsciiLetters) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool same;
  } cases[] = {
      {"StatusBar", "statusbar", true},
      {"C:\\Books\\XLDUMMY.xls", "c:\\books\\xlDummy.XLS", true},
      {"", "", true},
      {"Book1", "Book1 ", false},  // lengths differ
      {"Book1", "Book", false},
      {"[", "{", false},                // 0x5B and 0x7B are 32 apart but not letters
      {"@", "`", false},                // nor are 0x40 and 0x60
      {"\xC3\xA9", "\xC3\x89", false},  // UTF-8 e acute and E acute: bytes, not letters
      {"\xC9", "\xE9", false},          // the same pair in Windows-1252
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SameTextIgnoringCase(cases[i].a, cases[i].b), cases[i].same);
    EXPECT_EQ(SameTextIgnoringCase(cases[i].b, cases[i].a), cases[i].same);
  }
}

TEST(AsciiLowered, LowersAsciiLettersAndKeepsEveryOtherByte) {
  EXPECT_EQ(AsciiLowered("The PASSWORD you supplied"), "the password you supplied");
  EXPECT_EQ(AsciiLowered("AZ[@`az"), "az[@`az");
  EXPECT_EQ(AsciiLowered("\xC3\x89T\xC9"), "\xC3\x89t\xC9");
}

}  // namespace
}  // namespace corvane::host
