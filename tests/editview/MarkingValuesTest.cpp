/*
 * Checks the choice lists that show a marking value and the reading of such values from text. A
 * list is built from a number: a matching preset is selected, otherwise the number's text is
 * appended behind the presets and that last entry is selected. The selected text must then parse
 * back to the same number, so a value survives being shown and read again.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "editview/CustomizedMarkingDlg.h"

namespace {

using marking::ListChoice;

const std::vector<std::string> kPoints = {"1", "2", "3", "4", "5"};
const std::vector<std::string> kEach = {"1", "0.5", "0.25", "0.2"};

// Takes the list by value, so the shared presets stay unchanged for the next case.
std::vector<std::string> With(std::vector<std::string> items, const std::string& extra) {
  items.push_back(extra);
  return items;
}

TEST(MarkingValues, PointsListSelectsTheValueOrAddsIt) {
  struct Case {
    int value;
    ListChoice expected;
  };
  const std::vector<Case> cases = {
      {1, {kPoints, 0}},
      {3, {kPoints, 2}},
      {5, {kPoints, 4}},
      {7, {With(kPoints, "7"), 5}},
      {0, {With(kPoints, "0"), 5}},
      {12, {With(kPoints, "12"), 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(marking::QuestionValueList(c.value), c.expected) << c.value;
}

TEST(MarkingValues, PerItemListSelectsTheValueOrAddsIt) {
  struct Case {
    float value;
    ListChoice expected;
  };
  const std::vector<Case> cases = {
      {1.0f, {kEach, 0}},
      {0.5f, {kEach, 1}},
      {0.25f, {kEach, 2}},
      {0.2f, {kEach, 3}},
      {0.3f, {With(kEach, "0.3"), 4}},
      {2.0f, {With(kEach, "2"), 4}},
      {0.125f, {With(kEach, "0.125"), 4}},
      {0.0f, {With(kEach, "0"), 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(marking::AnswerValueList(c.value), c.expected) << c.value;
}

TEST(MarkingValues, EveryItemReadsBackAsItsValue) {
  // 0.3f, 0.1f and 0.333f have no exact binary form, so the text must carry enough digits to give
  // back the same float; the comparison below is exact.
  for (float f : {1.0f, 0.5f, 0.25f, 0.2f, 0.3f, 0.1f, 2.5f, 100.0f, 0.333f}) {
    const ListChoice list = marking::AnswerValueList(f);
    float back = -1.0f;
    ASSERT_TRUE(marking::ParseAnswerValue(list.items[static_cast<std::size_t>(list.selected)], back)) << f;
    EXPECT_EQ(back, f);
  }
  for (int i : {0, 1, 5, 7, 99}) {
    const ListChoice list = marking::QuestionValueList(i);
    int back = -1;
    ASSERT_TRUE(marking::ParseQuestionValue(list.items[static_cast<std::size_t>(list.selected)], back));
    EXPECT_EQ(back, i);
  }
}

TEST(MarkingValues, NumbersAreReadInTheCNotationOnly) {
  // A decimal-comma locale, when the machine has one, changes nothing.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because a later setlocale call may overwrite the buffer behind the returned pointer.
  const std::string saved = old ? old : "C";
  // Stops at the first locale the machine has; "C" comes last so that the loop ends with a valid
  // one.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"})
    if (std::setlocale(LC_NUMERIC, name)) break;
  float f = -1.0f;
  EXPECT_TRUE(marking::ParseAnswerValue("0.25", f));
  EXPECT_EQ(f, 0.25f);
  EXPECT_EQ(marking::FormatAnswerValue(0.3f), "0.3");
  for (const char* bad : {"0,25", "", " 1", "1 ", "abc", "nan", "inf", "0.5x"})
    EXPECT_FALSE(marking::ParseAnswerValue(bad, f)) << bad;
  int i = -1;
  for (const char* bad : {"", "1.5", "x", " 2"}) EXPECT_FALSE(marking::ParseQuestionValue(bad, i)) << bad;
  EXPECT_TRUE(marking::ParseQuestionValue("4", i));
  EXPECT_EQ(i, 4);
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
