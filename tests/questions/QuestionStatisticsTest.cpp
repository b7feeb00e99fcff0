/*
 * Checks the tally of correct and incorrect answers kept for a question and its output as HTML
 * rows and as a text dump. Parts are added first, up to a fixed capacity, and counts then go to a
 * part by index. With several parts, part 0 holds the question text and the rest are its items,
 * which changes both the counting of unanswered questions and the rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questions/QuestionStatistics.h"

namespace {

// The bold run splits the sentence, so finding "Capital of France?" in the plain text proves that
// the codes are removed without breaking the words.
const std::string kRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}"
    "\\viewkind4\\uc1\\pard\\f0\\fs17 Capital of \\b France\\b0?\\par\n}";

std::vector<int> Incorrect(const CQuestionStatistics& s) {
  std::vector<int> v;
  for (int i = 0; i < s.GetPartCount(); ++i) v.push_back(s.GetIncorrectCount(i));
  return v;
}

// Fills the object to its capacity. The zero-based number 4 appears as "Question 5" in the HTML
// rows.
CQuestionStatistics WithParts(int n) {
  CQuestionStatistics s(4, n);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(s.AddPart("part " + std::to_string(i)));
  return s;
}

TEST(QuestionStatisticsTest, ConstructionAndDefaults) {
  CQuestionStatistics none;
  EXPECT_EQ(none.GetQuestionNumber(), -1);
  // A default object has -1 for capacity and part count, not 0, and refuses both parts and counts.
  EXPECT_EQ(none.GetCapacity(), -1);
  EXPECT_EQ(none.GetPartCount(), -1);
  EXPECT_FALSE(none.AddPart("x"));
  EXPECT_FALSE(none.IncrementCorrect(0));

  CQuestionStatistics s(7, 2);
  EXPECT_EQ(s.GetQuestionNumber(), 7);
  EXPECT_EQ(s.GetPartCount(), 0);
  EXPECT_FALSE(s.IsAnswered());
  EXPECT_TRUE(s.IsCountingEnabled());
  // Decided by the capacity, since no part has been added yet.
  EXPECT_TRUE(s.HasSeveralParts());
  EXPECT_FALSE(CQuestionStatistics(0, 1).HasSeveralParts());

  // A negative capacity accepts nothing, but the part count is 0, unlike the -1 of a default
  // object.
  CQuestionStatistics negative(0, -3);
  EXPECT_FALSE(negative.AddPart("x"));
  EXPECT_EQ(negative.GetPartCount(), 0);
}

TEST(QuestionStatisticsTest, AddPartKeepsHtmlAndPlainTextUntilFull) {
  CQuestionStatistics s(0, 1);
  ASSERT_TRUE(s.AddPart(kRtf));
  EXPECT_FALSE(s.AddPart("second"));
  EXPECT_EQ(s.GetPartCount(), 1);
  EXPECT_NE(s.GetPartText(0).find("Capital of France?"), std::string::npos) << s.GetPartText(0);
  EXPECT_EQ(s.GetPartText(0).find("\\rtf"), std::string::npos);
  EXPECT_NE(s.GetPartHTML(0).find("France"), std::string::npos) << s.GetPartHTML(0);
  EXPECT_EQ(s.GetPartHTML(0).find("\\rtf"), std::string::npos);
  EXPECT_EQ(s.GetCorrectCount(0), 0);
  EXPECT_EQ(s.GetIncorrectCount(0), 0);
}

TEST(QuestionStatisticsTest, EmptyQuestionTextStillHoldsPartZero) {
  // Question text empty, items 1 and 4 filled: the items stay parts 1 and 2.
  CQuestionStatistics s(2, 3);
  EXPECT_TRUE(s.AddPart(""));
  EXPECT_TRUE(s.AddPart("item 1"));
  // Only the first part may be empty. This refusal takes no place although one is free, so "item
  // 4" becomes part 2.
  EXPECT_FALSE(s.AddPart(""));
  EXPECT_TRUE(s.AddPart("item 4"));
  ASSERT_EQ(s.GetPartCount(), 3);
  EXPECT_EQ(s.GetPartText(0), "");
  EXPECT_EQ(s.GetPartText(1), "item 1");
  EXPECT_EQ(s.GetPartText(2), "item 4");
  EXPECT_TRUE(s.IncrementCorrect(0));
  EXPECT_EQ(s.GetCorrectCount(0), 1);
}

TEST(QuestionStatisticsTest, IncrementChecksThePartIndex) {
  struct Case {
    int part;
    bool ok;
  } cases[] = {{-1, false}, {0, true}, {1, false}, {1000, false}};
  for (const Case& c : cases) {
    // A fresh object per case keeps the counts of one index from leaking into the next.
    CQuestionStatistics s = WithParts(1);
    EXPECT_EQ(s.IncrementCorrect(c.part), c.ok) << c.part;
    EXPECT_EQ(s.IsAnswered(), c.ok) << c.part;
    EXPECT_EQ(s.GetCorrectCount(0), c.ok ? 1 : 0) << c.part;
    EXPECT_EQ(s.IncrementIncorrect(c.part), c.ok) << c.part;
    EXPECT_EQ(s.GetIncorrectCount(0), c.ok ? 1 : 0) << c.part;
  }
  CQuestionStatistics s = WithParts(1);
  // Reading outside the parts gives -1 for a count and an empty string for a text.
  EXPECT_EQ(s.GetCorrectCount(1), -1);
  EXPECT_EQ(s.GetIncorrectCount(-1), -1);
  EXPECT_EQ(s.GetPartText(1), "");
}

TEST(QuestionStatisticsTest, DisabledCountingOnlySetsAnswered) {
  CQuestionStatistics s = WithParts(2);
  s.SetCountingEnabled(false);
  // Turning counting off makes this false even with a capacity of two.
  EXPECT_FALSE(s.HasSeveralParts());
  // The call succeeds and marks the question answered, but the count stays at 0.
  EXPECT_TRUE(s.IncrementIncorrect(0));
  EXPECT_TRUE(s.IsAnswered());
  EXPECT_EQ(s.GetIncorrectCount(0), 0);
  // Cleared so that the next call is seen to set the flag again, still without counting.
  s.SetAnswered(false);
  s.CountUnansweredAsIncorrect();
  EXPECT_TRUE(s.IsAnswered());
  EXPECT_EQ(Incorrect(s), (std::vector<int>{0, 0}));
}

TEST(QuestionStatisticsTest, UnansweredCountsEveryItemOrTheOnlyPart) {
  struct Case {
    int parts;
    std::vector<int> incorrect;
  } cases[] = {{1, {1}}, {2, {0, 1}}, {4, {0, 1, 1, 1}}};
  // A single part takes the miss itself. With more, part 0 is the question text and is skipped:
  // four parts give 0, 1, 1, 1.
  for (const Case& c : cases) {
    CQuestionStatistics s = WithParts(c.parts);
    s.CountUnansweredAsIncorrect();
    EXPECT_TRUE(s.IsAnswered());
    EXPECT_EQ(Incorrect(s), c.incorrect) << c.parts;
  }
}

TEST(QuestionStatisticsTest, ResetAndCopyKeepTheirOwnCounts) {
  CQuestionStatistics s = WithParts(2);
  s.IncrementCorrect(1);
  // Copied before the reset, so the copy must keep its count of 1 and its answered flag while the
  // original loses both. Reset leaves the part texts in place.
  CQuestionStatistics copy = s;
  s.Reset();
  EXPECT_FALSE(s.IsAnswered());
  EXPECT_EQ(s.GetCorrectCount(1), 0);
  EXPECT_EQ(copy.GetCorrectCount(1), 1);
  EXPECT_TRUE(copy.IsAnswered());
  EXPECT_EQ(copy.GetPartText(1), s.GetPartText(1));
}

TEST(QuestionStatisticsTest, HtmlRowsOfOneAndSeveralParts) {
  const std::string cell = "</td> \r\n\t<td width='20%' align='center'>";
  const std::string end = "</td> \r\n    </tr> \r\n";
  CQuestionStatistics one = WithParts(1);
  one.IncrementCorrect(0);
  one.IncrementCorrect(0);
  one.IncrementIncorrect(0);
  // Compared character for character, spaces and line ends included. The cells show correct, then
  // incorrect.
  EXPECT_EQ(one.GetHTMLRows(), "    <tr> \r\n\t<td width='40%'><b>Question 5:</b><BR>" + one.GetPartHTML(0) + cell +
                                   "2" + cell + "1" + end);

  CQuestionStatistics two = WithParts(2);
  two.IncrementIncorrect(1);
  // With several parts, the row of the question text shows dashes in place of counts, and the item
  // row is labelled by its part index.
  EXPECT_EQ(two.GetHTMLRows(), "    <tr> \r\n\t<td width='40%'><b>Question 5:</b><BR>" + two.GetPartHTML(0) + cell +
                                   "<b> -------- </b>" + cell + "<b> -------- </b>" + end +
                                   "    <tr> \r\n\t<td width='40%'><b>Part 1:</b><BR>" + two.GetPartHTML(1) + cell +
                                   "0" + cell + "1" + end);
  // The counts of 2 and 1 are still stored, but the cells now read "N/A".
  one.SetCountingEnabled(false);
  EXPECT_NE(one.GetHTMLRows().find(cell + "N/A" + cell + "N/A" + end), std::string::npos);
}

TEST(QuestionStatisticsTest, DumpListsEveryPart) {
  CQuestionStatistics s(3, 2);
  s.AddPart("q");
  s.IncrementIncorrect(0);
  // "Part" prints the capacity of 2, though one part was added and one is listed. The number is
  // printed zero-based, unlike in the HTML rows.
  EXPECT_EQ(s.Dump(), "\tNumber =3\n\tPart=2\n\t" + s.GetPartText(0) + "\n\t" + s.GetPartHTML(0) +
                          "\n\t\tCorrect =0\n\t\tIncorrect = 1\n");
}

}  // namespace
