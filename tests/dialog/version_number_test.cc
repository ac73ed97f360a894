#include "dialog/version_number.h"

#include <gtest/gtest.h>

namespace corvane::dialog {
namespace {

TEST(LeadingNumber, ReadsAsFarAsTheTextFormsANumber) {
  struct Case {
    const char* text;
    double number;
  };
  const Case cases[] = {
      {"9.0", 9.0},   {"9", 9.0},         {"09.00", 9.0}, {"9.0a", 9.0}, {" 9.0", 9.0},
      {"9 .0", 9.0},  {"12.0", 12.0},     {"16.0", 16.0}, {"9.5", 9.5},  {"8.0e", 8.0},
      {"1e1x", 10.0}, {"-9", -9.0},       {"+9", 9.0},    {".5", 0.5},   {"", 0.0},
      {"abc", 0.0},   {"Version 9", 0.0}, {"-", 0.0},     {".", 0.0},    {"9,0", 9.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LeadingNumber(c.text), c.number);
  }
}

}  // namespace
}  // namespace corvane::dialog
