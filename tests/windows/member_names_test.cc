// Member names as clients pass them: UTF-16, matched to an object's ASCII names whatever their
// case, and by nothing beyond ASCII that shares a letter's low byte or folds to one elsewhere.
#include "host/com/member_names.h"

#include <gtest/gtest.h>

#include <iterator>

namespace corvane::host::com {
namespace {

TEST(MemberNamesTest, MatchesAsciiLettersOfEitherCaseAndNothingElse) {
  const struct {
    const wchar_t* given;
    bool matches;
  } cases[] = {
      {L"GetCustomUI", true},
      {L"getcustomui", true},
      {L"GETCUSTOMUI", true},
      {L"GetCustomU", false},    // shorter
      {L"GetCustomUIs", false},  // longer
      {L"GetCustom_UI", false},  // another name
      {L"", false},
      {nullptr, false},
      {L"Get\u0143ustomUI", false},  // U+0143's low byte is 'C'
      {L"GetCustomU\u0130", false},  // dotted capital I, lower-cased to 'i' by some locales
      {L"GetCustomU\u0131", false},  // dotless small i, upper-cased to 'I' by some locales
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(IsMemberName(cases[i].given, "GetCustomUI"), cases[i].matches) << "case " << i;
}

TEST(MemberNamesTest, NonLettersMatchOnlyThemselves) {
  EXPECT_TRUE(IsMemberName(L"CorvaneRibbonButton_OnAction", "corvaneribbonbutton_onaction"));
  // A fold that set bit 0x20 of every unit would match '@' with '`', DEL with '_', '{' with '['.
  EXPECT_FALSE(IsMemberName(L"On@ction", "On`ction"));
  EXPECT_FALSE(IsMemberName(L"Ribbon\u007f", "Ribbon_"));
  EXPECT_FALSE(IsMemberName(L"{Item}", "[Item]"));
}

}  // namespace
}  // namespace corvane::host::com
