/*
 * Checks how an answer string such as Q1=2&Q2=3& is cut into entries and how a question number is
 * read from one entry. PopulateAnswerArray appends its entries to a list the caller owns; the
 * number then tells which entries, like Q3A=1 and Q3B=2, belong together.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "quizdoc/MarkerHelper.h"

namespace {

using Entries = std::vector<std::string>;

// An ampersand ends an entry, so text after the last one is left out and two in a row give an
// empty entry.
TEST(MarkerHelperTest, PopulateAnswerArraySplitsAtEachAmpersand) {
  struct Case {
    const char* answers;
    Entries entries;
  } cases[] = {
      {"Q1=2&Q2=3&Q4=1", {"Q1=2", "Q2=3"}},
      {"Q1=2&Q2=3&", {"Q1=2", "Q2=3"}},
      {"Q1=2", {}},
      {"Q1=2&&Q3=x&", {"Q1=2", "", "Q3=x"}},
      {"&", {""}},
      {"&&&", {"", "", ""}},
      {"Q1=a+b%26c&Q2A=1&Q2B=2&", {"Q1=a+b%26c", "Q2A=1", "Q2B=2"}},
  };
  for (const Case& c : cases) {
    Entries got;
    EXPECT_TRUE(MarkerHelper::PopulateAnswerArray(c.answers, got)) << c.answers;
    EXPECT_EQ(got, c.entries) << c.answers;
  }
}

TEST(MarkerHelperTest, PopulateAnswerArrayAppendsAndRefusesAnEmptyString) {
  std::vector<std::string> traces;
  logkit::SetDeliverHook([&](std::string_view, int, int, std::string_view m) { traces.emplace_back(m); });
  Entries got{"kept"};
  EXPECT_FALSE(MarkerHelper::PopulateAnswerArray("", got));
  // The hook refers to the local traces, so it is removed before they go out of scope.
  logkit::SetDeliverHook(nullptr);
  EXPECT_EQ(traces, (std::vector<std::string>{"Answer String is empty! "}));
  EXPECT_TRUE(MarkerHelper::PopulateAnswerArray("Q1=1&", got));
  EXPECT_EQ(got, (Entries{"kept", "Q1=1"}));
}

// The number is read after the first character, whatever that is, and stops at a letter as in Q3B;
// values beyond int are clamped. Without an equals sign the result is -1, except that an empty
// entry gives 0.
TEST(MarkerHelperTest, GetQuestionNumber) {
  struct Case {
    const char* entry;
    int number;
  } cases[] = {
      {"Q12=4", 12},
      {"Q3B=2", 3},
      {"Q=1", 0},
      {"Q12", -1},
      {"", 0},
      {"=", 0},
      {"Q", -1},
      {"QB=1", 0},
      {"Q7=a=b", 7},
      {"X5=1", 5},
      {"Q 8=1", 8},
      {"Q-2=1", -2},
      {"Q99999999999=1", INT_MAX},
      {"Q-99999999999=1", INT_MIN},
      {"Q4=", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkerHelper::GetQuestionNumber(c.entry), c.number) << c.entry;
}

// Q=1 and QA=2 both have number 0 and match, but an empty entry does not match even another empty
// one.
TEST(MarkerHelperTest, IsSameQuestion) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"Q3A=1", "Q3B=2", true}, {"Q3A=1", "", false},    {"", "", false},       {"Q3=1", "Q4=1", false},
      {"Q1=1", "Q10=1", false}, {"Q2=x", "Q2E=y", true}, {"Q=1", "QA=2", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkerHelper::IsSameQuestion(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
