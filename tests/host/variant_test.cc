#include "host/variant.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/automation_error.h"
#include "host/dispatch.h"

namespace corvane::host {
namespace {

TEST(Variant, ConvertsAsVisualBasicDoes) {
  EXPECT_EQ(Variant(true).ToLong(), -1);  // True is -1
  EXPECT_EQ(Variant(false).ToLong(), 0);
  EXPECT_EQ(Variant(int16_t{7}).ToLong(), 7);
  EXPECT_EQ(Variant(2.5).ToLong(), 2);  // banker's rounding
  EXPECT_EQ(Variant(3.5).ToLong(), 4);
  EXPECT_EQ(Variant("42").ToLong(), 42);
  EXPECT_EQ(Variant(" 9.0 ").ToDouble(), 9.0);
  EXPECT_EQ(Variant().ToText(), "");
  EXPECT_EQ(Variant(true).ToText(), "True");
  EXPECT_EQ(Variant(int32_t{-4135}).ToText(), "-4135");
  EXPECT_TRUE(Variant(int32_t{-1}).ToBool());
  EXPECT_TRUE(Variant("True").ToBool());
  EXPECT_FALSE(Variant().ToBool());
  EXPECT_EQ(Variant(int32_t{40000}).Type(), VarType::kLong);
}

TEST(Variant, RefusesWhatVisualBasicRefuses) {
  try {
    (void)Variant("12.0 (beta)").ToLong();
    FAIL() << "no type mismatch";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.Number(), 13);
    EXPECT_EQ(error.Description(), "Type mismatch");
  }
  EXPECT_THROW((void)Variant(1e12).ToLong(), AutomationError);  // overflow
  EXPECT_THROW((void)Variant(int32_t{40000}).ToInteger(), AutomationError);
  EXPECT_THROW((void)Variant(Object{}).ToText(), AutomationError);
  EXPECT_THROW((void)Variant(int32_t{1}).ToObject(), AutomationError);  // object required
}

TEST(Variant, MissingAndNothing) {
  Variant missing = Variant::Missing();
  EXPECT_TRUE(missing.IsMissing());
  EXPECT_EQ(missing.As<Variant::Error>()->scode, 0x80020004u);
  EXPECT_FALSE(Variant(Variant::Error{0x800A03ECu}).IsMissing());
  EXPECT_TRUE(Variant(Object{}).IsNothing());
  EXPECT_TRUE(Variant().IsNothing());
  EXPECT_FALSE(Variant(int32_t{0}).IsNothing());
  EXPECT_EQ(Variant().ToObject(), nullptr);
}

TEST(DoubleToText, WritesAsAutomationWritesADouble) {
  struct Case {
    double value;
    char separator;
    const char* text;
  } cases[] = {
      {25700.0 / 1024, '.', "25.09765625"},
      {10.0, '.', "10"},
      {25700.0 / 1024, ',', "25,09765625"},
      {1.0 / 3, '.', "0.333333333333333"},
      {2.0 / 3, '.', "0.666666666666667"},
      {123456789012.34567, '.', "123456789012.346"},
      {0.0, '.', "0"},
      {-1.5, '.', "-1.5"},
      {1e15, '.', "1E+15"},
      {0.0009765625, '.', "0.0009765625"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(DoubleToText(cases[i].value, cases[i].separator), cases[i].text);
  }
}

TEST(Dispatch, CallsOnNothingFailWithError91) {
  try {
    (void)Get(Object{}, "Name");
    FAIL();
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.Number(), 91);
  }
}

}  // namespace
}  // namespace corvane::host
