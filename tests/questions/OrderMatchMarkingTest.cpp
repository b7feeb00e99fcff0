// Marking of Ordering and Matching questions: the exam form, marking against a document, the
// running score of single entries, possible and total marks, statistics and the answer shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "platform/xml/Xml.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionOrdering.h"
#include "questions/QuestionStatistics.h"
#include "questions/XMLHelper.h"
#include "services/Random.h"
#include "services/Trace.h"
#include "support/TraceCapture.h"

namespace {

// A quiz document: QuestionList with empty Question elements.
struct Quiz {
  // The members initialise in declaration order, so doc has to stand before list: the list node is
  // created by the document and appended to it.
  std::unique_ptr<xml::Document> doc = xml::Document::Create();
  xml::Node list = doc->AppendChild(doc->CreateElement("QuestionList"));
  // The returned node is the new, empty Question. Its zero-based place among the Add calls is the
  // index that Mark and GetAnswers take, so a test that marks index 1 calls Add twice.
  xml::Node Add() { return list.AppendChild(doc->CreateElement("Question")); }
};

// Uses EXPECT rather than ASSERT because a fatal gtest assertion can only stand in a function that
// returns void. After a failed load the document is still returned and the caller goes on with it.
std::unique_ptr<xml::Document> Parse(const std::string& text) {
  auto doc = xml::Document::Create();
  EXPECT_TRUE(doc->LoadXML(text).ok) << text;
  return doc;
}

// Builds the three marking elements that follow Number in the exam form. The value per correct
// entry is passed as text, so a test can write a value such as "-2" exactly as given.
std::string Marking(int markAll, int entire, const std::string& correct) {
  const std::string dt = " xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"";
  return "<MarkAll" + dt + " dt:dt=\"int\">" + std::to_string(markAll) + "</MarkAll><EntireQuestionValue" + dt +
         " dt:dt=\"int\">" + std::to_string(entire) + "</EntireQuestionValue><CorrectAnswerValue" + dt +
         " dt:dt=\"float\">" + correct + "</CorrectAnswerValue>";
}

// An essay first, so that the marked question is the second Question element (index 1).
std::string QuizWith(const std::string& question) {
  // The essay carries Number 1, so the marked question is Number 2. Entries for it therefore start
  // with "Q2", although the index passed to Mark is 1.
  return "<Quiz><QuestionList><Question Type=\"Essay\"><Text>E</Text><Essay><Number>1</Number></Essay></Question>" +
         question + "</QuestionList></Quiz>";
}

// Exam form of an Ordering question: items shown C, A, B (DisplayOrder 1 is the item whose
// correct place is 3).
std::string OrderingExam(const std::string& marking) {
  // The letter of an entry picks the item by DisplayOrder and the value is the place the student
  // gives it. A is item c, B is item a and C is item b, so the fully right answer is Q2A=3, Q2B=1,
  // Q2C=2.
  return QuizWith("<Question Type=\"Ordering\"><Text>T</Text><Ordering><Number>2</Number>" + marking +
                  "<Answer DisplayOrder=\"2\" CorrectOrder=\"1\">a</Answer>"
                  "<Answer DisplayOrder=\"3\" CorrectOrder=\"2\">b</Answer>"
                  "<Answer DisplayOrder=\"1\" CorrectOrder=\"3\">c</Answer></Ordering></Question>");
}

// Exam form of a Matching question: matches of pairs 1, 2, 3 shown as 2, 3, 1.
std::string MatchingExam(const std::string& marking) {
  // The letter picks the left item and the value is the DisplayOrder of the chosen match. b1 is
  // shown as 2, b2 as 3 and b3 as 1, so the fully right answer is Q2A=2, Q2B=3, Q2C=1.
  return QuizWith("<Question Type=\"Matching\"><Text>T</Text><Matching><Number>2</Number>" + marking +
                  "<AnswerA DisplayOrder=\"1\" CorrectOrder=\"1\">a1</AnswerA>"
                  "<AnswerA DisplayOrder=\"2\" CorrectOrder=\"2\">a2</AnswerA>"
                  "<AnswerA DisplayOrder=\"3\" CorrectOrder=\"3\">a3</AnswerA>"
                  "<AnswerB DisplayOrder=\"2\" CorrectOrder=\"1\">b1</AnswerB>"
                  "<AnswerB DisplayOrder=\"3\" CorrectOrder=\"2\">b2</AnswerB>"
                  "<AnswerB DisplayOrder=\"1\" CorrectOrder=\"3\">b3</AnswerB></Matching></Question>");
}

// StudentOrder of each element named name, in document order ("-" when it has none).
std::string StudentOrders(xml::Document& doc, const std::string& name) {
  // The values are joined without a separator, so the text has one character per element only
  // while the values are single characters. Three Answers where the last holds "03" give "--03".
  std::string out;
  for (const xml::Node& n : doc.GetElementsByTagName(name)) out += n.GetAttribute("StudentOrder").value_or("-");
  return out;
}

// The two blank texts leave items 4 and 5 unfilled, so an entry with the letter D names no item.
CQuestionOrdering ThreeItems(bool markAll, int entire, float correct) {
  return CQuestionOrdering("Q", "red", "green", "blue", "", "", markAll, entire, correct);
}

// Pairs 4 and 5 are blank on both sides, which leaves three complete pairs that can be marked.
CQuestionMatching ThreePairs(bool markAll, int entire, float correct) {
  return CQuestionMatching("Q", {"a1", "a2", "a3", "", ""}, {"b1", "b2", "b3", "", ""}, markAll, entire, correct);
}

}  // namespace

// Mark against a document

TEST(OrderingMark, ScoresItemsByTheirDisplayedPlace) {
  // With CorrectAnswerValue 2 and EntireQuestionValue 4, three right items score 3 * 2 = 6 one by
  // one, but 4 under MarkAll. In Q2A=3&Q2B=2&Q2C=1 item c gets 3, a gets 2 and b gets 1. Read in
  // document order that is "213", and only c is right, which gives 2, or 0 under MarkAll.
  struct Case {
    std::string answers;
    int markAll;
    float score;
    std::string studentOrders;  // of the Answers in document order
  } cases[] = {
      {"Q2A=3&Q2B=1&Q2C=2", 0, 6.0f, "123"},
      {"Q2A=3&Q2B=1&Q2C=2", 1, 4.0f, "123"},
      {"Q2A=3&Q2B=2&Q2C=1", 0, 2.0f, "213"},  // only the item shown first is right
      {"Q2A=3&Q2B=2&Q2C=1", 1, 0.0f, "213"},
      {"Q2A=3", 0, 2.0f, "--3"},                     // missing entries count nothing
      {"Q2A=&Q2B=1", 0, 2.0f, "1--"},                // an empty value is skipped
      {"Q1A=3&Q2D=1&Q2A=3&Q22B=1", 0, 2.0f, "--3"},  // other questions and an extra item
      {"Q2A=03", 0, 0.0f, "--03"},                   // CorrectOrder is compared as text
  };
  for (const Case& c : cases) {
    // Mark writes StudentOrder into the document, so a fresh one is parsed for each case.
    // Otherwise the orders of an earlier case would show up in this one.
    auto doc = Parse(OrderingExam(Marking(c.markAll, 4, "2")));
    // The question is default constructed: the items and marking values that decide the score come
    // from the document alone.
    CQuestionOrdering q;
    bool counted = true;
    EXPECT_EQ(q.Mark(1, &counted, c.answers, doc.get()), c.score) << c.answers << " " << c.markAll;
    EXPECT_TRUE(counted);
    EXPECT_EQ(StudentOrders(*doc, "Answer"), c.studentOrders) << c.answers;
  }
}

// A saved element whose items have gaps (items 1, 3 and 5 filled): the student numbers places 1..3,
// and full marks are reachable.
TEST(OrderingMark, ItemsWithGapsAreMarkedByTheirPlaces) {
  // The letter names the slot, the value names the place among the filled items. Slot C is the
  // second filled item, so Q2C=2 is right and Q2C=3 is wrong. In the second case only A is right,
  // in the third only C, which is in the middle either way.
  struct Case {
    std::string answers;
    float count;  // correct entries counted by SetStudentAnswer, CorrectAnswerValue 1
  } cases[] = {
      {"Q2A=1&Q2C=2&Q2E=3", 3},
      {"Q2A=1&Q2C=3&Q2E=2", 1},
      {"Q2A=3&Q2C=2&Q2E=1", 1},
      {"Q2A=0&Q2C=0&Q2E=0", 0},
  };
  for (const Case& c : cases) {
    // The correct count builds up inside the question object, so each case starts with a new one.
    CQuestionOrdering q("Q", "first", "", "second", "", "third", false, 1, 1.0f);
    Quiz quiz;
    // This empty Question takes index 0, so that the saved one lands at index 1, where Mark is
    // told to look further down.
    quiz.Add();
    xml::Node node = quiz.Add();
    ASSERT_TRUE(q.SaveQuestionDataTo(node, 2, false));
    float score = 0.0f;
    std::vector<std::string> entries;
    // Splits the answers at '&'. When no separator is left, find returns npos and min cuts it to
    // the text length. For the 17 characters of "Q2A=1&Q2C=2&Q2E=3" the pieces start at 0, 6 and
    // 12, then start becomes 18 and the loop ends.
    for (std::size_t start = 0; start <= c.answers.size();) {
      const std::size_t end = std::min(c.answers.find('&', start), c.answers.size());
      entries.push_back(c.answers.substr(start, end - start));
      start = end + 1;
    }
    // The score is overwritten by each entry with the running total, not added to by the caller,
    // so after the loop it holds the result for the whole answer.
    for (const std::string& entry : entries) EXPECT_TRUE(q.SetStudentAnswer(node, entry, &score, nullptr)) << entry;
    EXPECT_EQ(q.GetCorrectCount(), c.count) << c.answers;
    EXPECT_EQ(score, c.count) << c.answers;

    // Mark against the saved element alone gives the same.
    Quiz saved;
    // A second document is used because SetStudentAnswer has already written StudentOrder values
    // into the first one.
    saved.Add();
    ASSERT_TRUE(q.SaveQuestionDataTo(saved.Add(), 2, false));
    bool counted = true;
    // Marking with a separate, default constructed question shows that the result does not lean on
    // the items or the count held by q.
    EXPECT_EQ(CQuestionOrdering().Mark(1, &counted, c.answers, saved.doc.get()), c.count) << c.answers;
    EXPECT_TRUE(counted);
  }
}

TEST(OrderingMark, NoAnswersOrBadMarkingValues) {
  // The question has valid marking values but no Answer elements. That is not an error: the score
  // is 0 and counted is turned to false, so the caller can tell it from a wrong answer.
  auto empty = Parse(QuizWith("<Question Type=\"Ordering\"><Text>T</Text><Ordering><Number>2</Number>" +
                              Marking(0, 1, "1") + "</Ordering></Question>"));
  CQuestionOrdering q;
  bool counted = true;
  EXPECT_EQ(q.Mark(1, &counted, "Q2A=1", empty.get()), 0.0f);
  EXPECT_FALSE(counted);

  // The three markings are a negative value per item, a whole-question value that is refused as
  // too large, and no marking elements at all. Each one turns a fully right answer into 0 and
  // leaves an error trace from both Mark and GetTotalMarks.
  for (const std::string& marking : {Marking(0, 1, "-2"), Marking(0, 5000, "1"), std::string()}) {
    // The capture lives for one marking only, so the trace checks look at the calls made for that
    // marking.
    TraceCapture traces;
    auto doc = Parse(OrderingExam(marking));
    counted = true;
    EXPECT_EQ(q.Mark(1, &counted, "Q2A=3&Q2B=1&Q2C=2", doc.get()), 0.0f);
    EXPECT_EQ(q.GetTotalMarks(1, doc.get()), 0.0f);
    EXPECT_TRUE(traces.Contains(TRACE_ERROR, "CQuestionOrdering::Mark() - Caught error 0x"));
    EXPECT_TRUE(traces.Contains(TRACE_ERROR, "CQuestionOrdering::GetTotalMarks() - Caught error 0x"));
  }
  auto doc = Parse(OrderingExam(Marking(0, 1, "1")));
  // An index past the last question and a null document both give 0 instead of failing hard.
  EXPECT_EQ(q.Mark(7, &counted, "Q8A=1", doc.get()), 0.0f);
  EXPECT_EQ(q.Mark(1, &counted, "Q2A=1", nullptr), 0.0f);
}

TEST(MatchingMark, ScoresPairsByTheChosenMatch) {
  // A left item receives the number as entered, while the chosen match receives the number of the
  // left item. For Q2A=1&Q2B=3 the left items get "13-". The match shown as 1 is b3 and gets 1,
  // and the match shown as 3 is b2 and gets 2, so the matches read "-21". Only pair 2 is right,
  // which is worth 0.5.
  struct Case {
    std::string answers;
    int markAll;
    float score;
    std::string ordersA, ordersB;
  } cases[] = {
      {"Q2A=2&Q2B=3&Q2C=1", 0, 1.5f, "231", "123"},
      {"Q2A=2&Q2B=3&Q2C=1", 1, 4.0f, "231", "123"},
      // Pair 1 takes match 3 (shown as 1): that match is marked with the pair's number.
      {"Q2A=1&Q2B=3", 0, 0.5f, "13-", "-21"},
      {"Q2A=1&Q2B=3", 1, 0.0f, "13-", "-21"},
      // A value no match carries marks only the left item.
      {"Q2A=9", 0, 0.0f, "9--", "---"},
      {"Q2A=&Q2C=1", 0, 0.5f, "--1", "--3"},
  };
  for (const Case& c : cases) {
    // As with Ordering, marking changes the document, so the StudentOrder checks need a new one
    // per case.
    auto doc = Parse(MatchingExam(Marking(c.markAll, 4, "0.5")));
    CQuestionMatching q;
    bool counted = true;
    EXPECT_EQ(q.Mark(1, &counted, c.answers, doc.get()), c.score) << c.answers << " " << c.markAll;
    EXPECT_TRUE(counted);
    EXPECT_EQ(StudentOrders(*doc, "AnswerA"), c.ordersA) << c.answers;
    EXPECT_EQ(StudentOrders(*doc, "AnswerB"), c.ordersB) << c.answers;
  }
  // A Matching element without any AnswerA or AnswerB gives 0 and clears counted, the same rule as
  // for an Ordering question without items.
  auto none = Parse(QuizWith("<Question Type=\"Matching\"><Text>T</Text><Matching><Number>2</Number>" +
                             Marking(0, 1, "1") + "</Matching></Question>"));
  CQuestionMatching q;
  bool counted = true;
  EXPECT_EQ(q.Mark(1, &counted, "Q2A=1", none.get()), 0.0f);
  EXPECT_FALSE(counted);
}

TEST(OrderMatchMarks, TotalMarksOfTheElement) {
  auto ordering = Parse(OrderingExam(Marking(0, 4, "2")));
  auto orderingAll = Parse(OrderingExam(Marking(1, 4, "2")));
  auto matching = Parse(MatchingExam(Marking(0, 4, "0.5")));
  // MarkAll is 7 here, not 1: the number is still taken as set, and the total is therefore the
  // whole-question value 9.
  auto matchingAll = Parse(MatchingExam(Marking(7, 9, "0.5")));
  CQuestionOrdering o;
  CQuestionMatching m;
  // One by one the total is the number of items times their value, 3 * 2 = 6. With MarkAll the
  // whole-question value 4 replaces it. The three pairs below give 3 * 0.5 = 1.5.
  EXPECT_EQ(o.GetTotalMarks(1, ordering.get()), 6.0f);
  EXPECT_EQ(o.GetTotalMarks(1, orderingAll.get()), 4.0f);
  EXPECT_EQ(m.GetTotalMarks(1, matching.get()), 1.5f);
  EXPECT_EQ(m.GetTotalMarks(1, matchingAll.get()), 9.0f);
  // The document has no question at index 5, so the total is 0.
  EXPECT_EQ(m.GetTotalMarks(5, matching.get()), 0.0f);
}

TEST(OrderMatchMarks, PossibleMarksCountWhatCanBeMarked) {
  // Slots 1, 3 and 5 are filled, so the possible marks are 3 * 0.5 = 1.5. The two blank slots add
  // nothing, and under all or nothing the number of items plays no part.
  CQuestionOrdering perItem("Q", "a", "", "c", "", "e", false, 4, 0.5f);
  CQuestionOrdering allOrNothing("Q", "a", "", "c", "", "e", true, 4, 0.5f);
  EXPECT_EQ(perItem.GetPossibleMarks(), 1.5f);
  EXPECT_EQ(allOrNothing.GetPossibleMarks(), 4.0f);
  // Three left items, two of them in complete pairs: only the two pairs can be marked.
  CQuestionMatching pairs("Q", {"a1", "a2", "a3", "", ""}, {"b1", "", "b3", "", ""}, false, 4, 0.5f);
  EXPECT_EQ(pairs.GetPossibleMarks(), 1.0f);
  // The marking mode is read when the marks are asked for, so switching it on the same object
  // moves the result from 2 * 0.5 to the whole-question value 4.
  pairs.SetMarkAll(true);
  EXPECT_EQ(pairs.GetPossibleMarks(), 4.0f);
}

// Single entries against the saved element

TEST(OrderingStudentAnswer, EntriesAgainstTheSavedElement) {
  // Three kinds of bad entry differ. Without an equals sign the call returns false. A letter
  // without an item returns true and touches no statistics part. A known item with an empty value
  // or a number outside 32 bits returns true, writes no StudentOrder and counts that item as
  // incorrect. For "3x" the number 3 is compared, but the text is stored as entered.
  struct Case {
    std::string entry;
    bool result;
    float score;         // running score after the entry (CorrectAnswerValue 2)
    float count;         // correct count after the entry
    std::string orders;  // StudentOrder of Answers 1..3
    int correctPart;     // statistics part counted correct, or -1
    int incorrectPart;   // statistics part counted incorrect, or -1
  } cases[] = {
      {"Q2B=2", true, 2.0f, 1, "-2-", 2, -1},
      {"q2b=2", true, 2.0f, 1, "-2-", 2, -1},
      {"Q2B=3", true, 0.0f, 0, "-3-", -1, 2},
      {"Q2C=3x", true, 2.0f, 1, "--3x", 3, -1},  // the number is read up to the first other character
      {"Q2B=", true, 0.0f, 0, "---", -1, 2},
      {"Q2D=1", true, 0.0f, 0, "---", -1, -1},  // no fourth item
      {"Q2Z=1", true, 0.0f, 0, "---", -1, -1},
      {"Q2=1", true, 0.0f, 0, "---", -1, -1},
      {"Q2A=99999999999", true, 0.0f, 0, "---", -1, 1},
      {"Q2A=-2147483649", true, 0.0f, 0, "---", -1, 1},
      {"Q2B", false, 0.0f, 0, "---", -1, -1},
      {"", false, 0.0f, 0, "---", -1, -1},
  };
  for (const Case& c : cases) {
    Quiz quiz;
    xml::Node node = quiz.Add();
    CQuestionOrdering q = ThreeItems(false, 1, 2.0f);
    ASSERT_TRUE(q.SaveQuestionDataTo(node, 2, false));
    auto statistics = q.CreateStatistics(1);
    // Starts at a value no case expects, so an expected score of 0 proves that the call wrote it.
    float score = -1.0f;
    EXPECT_EQ(q.SetStudentAnswer(node, c.entry, &score, statistics.get()), c.result) << c.entry;
    // For a refused entry no score is expected, so it is left out of the checks.
    if (c.result) {
      EXPECT_EQ(score, c.score) << c.entry;
    }
    EXPECT_EQ(q.GetCorrectCount(), c.count) << c.entry;
    EXPECT_EQ(StudentOrders(*quiz.doc, "Answer"), c.orders) << c.entry;
    // Part 0 stands for the whole question and parts 1 to 3 for the items. When marking item by
    // item, part 0 must stay at zero, which is why the loop starts there.
    for (int part = 0; part < 4; ++part) {
      EXPECT_EQ(statistics->GetCorrectCount(part), part == c.correctPart ? 1 : 0) << c.entry << " part " << part;
      EXPECT_EQ(statistics->GetIncorrectCount(part), part == c.incorrectPart ? 1 : 0) << c.entry << " part " << part;
    }
  }
}

TEST(OrderingStudentAnswer, IdenticalItemsAreInterchangeable) {
  Quiz quiz;
  xml::Node node = quiz.Add();
  // Items 1 and 3 hold the same text. Putting item 3 at place 1 therefore counts as right, because
  // the text at that place is the one expected. Item 2 at place 1 has a different text, so the
  // count stays at 1.
  CQuestionOrdering q("Q", "x", "y", "x", "", "", false, 1, 1.0f);
  ASSERT_TRUE(q.SaveQuestionDataTo(node, 1, false));
  float score = 0;
  ASSERT_TRUE(q.SetStudentAnswer(node, "Q1C=1", &score, nullptr));
  EXPECT_EQ(q.GetCorrectCount(), 1.0f);
  ASSERT_TRUE(q.SetStudentAnswer(node, "Q1B=1", &score, nullptr));
  EXPECT_EQ(q.GetCorrectCount(), 1.0f);
}

TEST(OrderingStudentAnswer, FailureOfTheElementChangesNothing) {
  TraceCapture traces;
  Quiz quiz;
  xml::Node node = quiz.Add();  // no Ordering element
  CQuestionOrdering q = ThreeItems(false, 1, 1.0f);
  auto statistics = q.CreateStatistics(1);
  // The value 5 must survive the failed call: score, correct count and statistics are left as they
  // were when the type element cannot be found.
  float score = 5.0f;
  EXPECT_FALSE(q.SetStudentAnswer(node, "Q1A=1", &score, statistics.get()));
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "Answer Node is NULL"));
  EXPECT_EQ(score, 5.0f);
  EXPECT_EQ(q.GetCorrectCount(), 0.0f);
  EXPECT_EQ(statistics->GetCorrectCount(1), 0);
  // A null node is refused with false as well, without a type element ever being looked for in a
  // real Question.
  EXPECT_FALSE(q.SetStudentAnswer(xml::Node(), "Q1A=1", &score, nullptr));
}

TEST(OrderingStudentAnswer, MalformedEntriesAreTracedAsWarnings) {
  Quiz quiz;
  xml::Node node = quiz.Add();
  CQuestionOrdering q = ThreeItems(false, 1, 1.0f);
  ASSERT_TRUE(q.SaveQuestionDataTo(node, 1, false));
  float score = 0;
  // These entries are accepted and only warned about, so marking can go on with the next entry. An
  // entry without an equals sign is refused instead and traced as an error.
  for (const char* entry : {"Q1Z=1", "Q1A=99999999999", "Q1A="}) {
    TraceCapture traces;
    EXPECT_TRUE(q.SetStudentAnswer(node, entry, &score, nullptr)) << entry;
    EXPECT_TRUE(traces.Contains(TRACE_WARNING, "")) << entry;
  }
  TraceCapture traces;
  EXPECT_FALSE(q.SetStudentAnswer(node, "Q1A", &score, nullptr));
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "Could not find equals, this answer string is malformed!"));
}

TEST(MatchingStudentAnswer, EntriesAgainstTheSavedElement) {
  // Two results differ from Mark. The chosen match is given the entered number, so Q1B=3 leaves
  // "--3" on the right and not the pair's number 2. A number that no match carries, such as 9,
  // leaves the left item without a StudentOrder too. With twins, match 3 has the text of match 2,
  // so choosing it for pair 2 is right.
  struct Case {
    std::string entry;
    bool twins;  // matches 2 and 3 hold the same text
    bool result;
    float count;
    std::string ordersA, ordersB;
    int correctPart, incorrectPart;
    const char* warning;
  } cases[] = {
      {"Q1B=2", false, true, 1, "-2-", "-2-", 2, -1, nullptr},
      {"Q1B=3", false, true, 0, "-3-", "--3", -1, 2, nullptr},
      {"Q1B=3", true, true, 1, "-3-", "--3", 2, -1, nullptr},
      {"Q1B=9", false, true, 0, "---", "---", -1, 2, "the 'B' Answer Node is NULL!"},
      {"Q1B=", false, true, 0, "---", "---", -1, 2, "Answer String is malformed"},
      {"Q1Z=1", false, true, 0, "---", "---", -1, -1, "the 'A' Answer Node is NULL!"},
      {"Q1D=1", false, true, 0, "---", "---", -1, -1, "the 'A' Answer Node is NULL!"},
      {"Q1A=99999999999", false, true, 0, "---", "---", -1, 1, "the 'B' Answer Node is NULL!"},
      {"Q1B", false, false, 0, "---", "---", -1, -1, nullptr},
  };
  for (const Case& c : cases) {
    TraceCapture traces;
    Quiz quiz;
    xml::Node node = quiz.Add();
    CQuestionMatching q = ThreePairs(false, 1, 1.0f);
    // The text has to change before the question is saved, so that the saved element holds the
    // same twin text as the object.
    if (c.twins) q.SetAnswerB(3, "b2");
    ASSERT_TRUE(q.SaveQuestionDataTo(node, 1, false));
    auto statistics = q.CreateStatistics(0);
    float score = -1.0f;
    EXPECT_EQ(q.SetStudentAnswer(node, c.entry, &score, statistics.get()), c.result) << c.entry;
    if (c.result) {
      // CorrectAnswerValue is 1 and marking is pair by pair, so the running score and the correct
      // count are the same number.
      EXPECT_EQ(score, c.count) << c.entry;
    }
    EXPECT_EQ(q.GetCorrectCount(), c.count) << c.entry;
    EXPECT_EQ(StudentOrders(*quiz.doc, "AnswerA"), c.ordersA) << c.entry;
    EXPECT_EQ(StudentOrders(*quiz.doc, "AnswerB"), c.ordersB) << c.entry;
    for (int part = 0; part < 4; ++part) {
      EXPECT_EQ(statistics->GetCorrectCount(part), part == c.correctPart ? 1 : 0) << c.entry << " part " << part;
      EXPECT_EQ(statistics->GetIncorrectCount(part), part == c.incorrectPart ? 1 : 0) << c.entry << " part " << part;
    }
    // A null warning means that the case makes no claim about traces, not that none may appear.
    if (c.warning != nullptr) {
      EXPECT_TRUE(traces.Contains(TRACE_WARNING, c.warning)) << c.entry;
    }
  }
}

// Running scores over several entries, as a quiz marks one question's items in a row.

TEST(OrderMatchMarks, RunningScores) {
  // The scores list gives the running score after each entry. Under all or nothing it stays 0
  // until the last needed entry is right, as in 0, 0, 3. One wrong entry keeps it at 0. An unknown
  // entry after full marks leaves it at 3.
  struct Case {
    const char* name;
    bool matching;
    bool markAll;
    int entire;
    float correct;
    std::vector<std::string> entries;
    std::vector<float> scores;
  } cases[] = {
      {"PerItem", false, false, 1, 2.0f, {"Q1A=1", "Q1B=2", "Q1C=3"}, {2, 4, 6}},
      {"AllOrNothing", false, true, 3, 1.0f, {"Q1A=1", "Q1B=2", "Q1C=3"}, {0, 0, 3}},
      {"AllOrNothingOneWrong", false, true, 3, 1.0f, {"Q1A=1", "Q1B=3", "Q1C=3"}, {0, 0, 0}},
      {"PartialOrder", false, false, 1, 1.0f, {"Q1A=2", "Q1B=1", "Q1C=3"}, {0, 0, 1}},
      // A blank item at the end keeps the marks of the items before it.
      {"BlankLastItem", false, false, 1, 2.0f, {"Q1A=1", "Q1B=2", "Q1C="}, {2, 4, 4}},
      {"UnknownEntryAfterFullMarks", false, true, 3, 1.0f, {"Q1A=1", "Q1B=2", "Q1C=3", "Q1Z=1"}, {0, 0, 3, 3}},
      {"MatchingPerPair", true, false, 1, 0.5f, {"Q1A=1", "Q1B=2", "Q1C=1"}, {0.5f, 1.0f, 1.0f}},
      {"MatchingAllOrNothing", true, true, 5, 1.0f, {"Q1A=1", "Q1B=2", "Q1C=3"}, {0, 0, 5}},
      {"MatchingMissingMatch", true, false, 1, 1.0f, {"Q1A=1", "Q1B=9", "Q1C=3"}, {1, 1, 2}},
  };
  for (const Case& c : cases) {
    Quiz quiz;
    xml::Node node = quiz.Add();
    // Both kinds are driven through the base class pointer, so saving, statistics and marking are
    // checked through the interface they share.
    std::unique_ptr<CQuestionBase> q;
    if (c.matching)
      q = std::make_unique<CQuestionMatching>(ThreePairs(c.markAll, c.entire, c.correct));
    else
      q = std::make_unique<CQuestionOrdering>(ThreeItems(c.markAll, c.entire, c.correct));
    ASSERT_TRUE(q->SaveQuestionDataTo(node, 1, false));
    auto statistics = q->CreateStatistics(0);
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      float score = -1.0f;
      // Stops the test on a refused entry, because each later score builds on the entries before
      // it.
      ASSERT_TRUE(q->SetStudentAnswer(node, c.entries[i], &score, statistics.get())) << c.name << " " << c.entries[i];
      EXPECT_EQ(score, c.scores[i]) << c.name << " " << c.entries[i];
    }
    // Under all or nothing the whole question counts once when it is right.
    if (c.markAll) {
      // Part 0 must hold 1 and not 2 in the case where the unknown entry follows full marks,
      // although the score is still 3 after it.
      EXPECT_EQ(statistics->GetCorrectCount(0), c.scores.back() > 0 ? 1 : 0) << c.name;
    }
  }
}

TEST(OrderMatchMarks, ResetCorrectCountStartsAgain) {
  Quiz quiz;
  xml::Node node = quiz.Add();
  CQuestionOrdering q = ThreeItems(false, 1, 2.0f);
  ASSERT_TRUE(q.SaveQuestionDataTo(node, 1, false));
  float score = 0;
  ASSERT_TRUE(q.SetStudentAnswer(node, "Q1A=1", &score, nullptr));
  ASSERT_TRUE(q.SetStudentAnswer(node, "Q1B=2", &score, nullptr));
  EXPECT_EQ(score, 4.0f);
  // The document still holds the StudentOrder values of items 1 and 2 after the reset. The next
  // right entry gives 1 * 2 = 2 and not 6, so the running score comes from the counter in the
  // object and not from the saved answers.
  q.ResetCorrectCount();
  EXPECT_EQ(q.GetCorrectCount(), 0.0f);
  ASSERT_TRUE(q.SetStudentAnswer(node, "Q1C=3", &score, nullptr));
  EXPECT_EQ(score, 2.0f);
}

// Full marks are reachable for a Matching question with a left item that has no match.
TEST(MatchingStudentAnswer, FullMarksWithAnUnmatchedLeftItem) {
  Quiz quiz;
  xml::Node node = quiz.Add();
  // Item a2 has no match, so two right pairs are enough for the whole-question value 5.
  CQuestionMatching q("Q", {"a1", "a2", "a3", "", ""}, {"b1", "", "b3", "", ""}, true, 5, 1.0f);
  ASSERT_TRUE(q.SaveQuestionDataTo(node, 1, false));
  float score = 0;
  ASSERT_TRUE(q.SetStudentAnswer(node, "Q1A=1", &score, nullptr));
  EXPECT_EQ(score, 0.0f);
  // A match keeps its slot number: b3 is chosen with 3 although slot 2 is blank. Ordering differs
  // here, since its places are numbered over the filled items only.
  ASSERT_TRUE(q.SetStudentAnswer(node, "Q1C=3", &score, nullptr));
  EXPECT_EQ(score, 5.0f);
  EXPECT_EQ(score, q.GetPossibleMarks());
}

// Items and pairs named by their place are counted in the record's parts for the filled ones.
TEST(OrderMatchMarks, StatisticsParts) {
  // Slots 1 and 4 are filled. The record has part 0 for the whole question plus one part per
  // filled item, so three parts, and slot 4 is part 2.
  CQuestionOrdering ordering("Question", "one", "", "", "four", "", false, 1, 1.0f);
  auto record = ordering.CreateStatistics(3);
  EXPECT_EQ(record->GetQuestionNumber(), 3);
  // Asserts the count first, since the part texts below are read by index.
  ASSERT_EQ(record->GetPartCount(), 3);
  EXPECT_EQ(record->GetPartText(1), "one");
  EXPECT_EQ(record->GetPartText(2), "four");

  Quiz quiz;
  xml::Node node = quiz.Add();
  ASSERT_TRUE(ordering.SaveQuestionDataTo(node, 1, false));
  float score = 0;
  // Item 4 is the second filled item: its place is 2.
  ASSERT_TRUE(ordering.SetStudentAnswer(node, "Q1D=2", &score, record.get()));
  EXPECT_EQ(record->GetCorrectCount(2), 1);

  ordering.SetMarkAll(true);
  // Under all or nothing only the part for the whole question remains.
  EXPECT_EQ(ordering.CreateStatistics(0)->GetPartCount(), 1);

  CQuestionMatching matching("Question", {"a1", "a2", "a3", "", ""}, {"b1", "", "b3", "", ""}, false, 1, 1.0f);
  auto pairs = matching.CreateStatistics(0);
  // Pair 2 has no match and gets no part, so part 2 holds the text of a3.
  ASSERT_EQ(pairs->GetPartCount(), 3);
  EXPECT_EQ(pairs->GetPartText(2), "a3");
}

// Exam form

TEST(OrderingExamForm, SetAnswersWritesTheFilledItemsInARandomDisplayOrder) {
  // A fixed seed makes the run repeatable. The checks accept any order of the shuffled numbers, so
  // they do not depend on what this seed yields.
  RandomSeed(7);
  Quiz quiz;
  xml::Node node = quiz.Add();
  CQuestionOrdering q("Q", "", "two", "", "four", "five", true, 2, 0.5f);
  ASSERT_TRUE(q.SetAnswers(nullptr, node, "4"));
  xml::Node type = node.LastChild();
  ASSERT_EQ(type.NodeName(), "Ordering");
  // The type element starts with Number, MarkAll, EntireQuestionValue and CorrectAnswerValue at 0
  // to 3, and the answers follow. True is stored as the integer 1, and the value per item as a
  // double.
  EXPECT_EQ(type.ChildNodes().Item(0).Text(), "4");
  EXPECT_EQ(type.ChildNodes().Item(1).NodeTypedValue(), xml::TypedValue(std::int32_t{1}));
  EXPECT_EQ(type.ChildNodes().Item(3).NodeTypedValue(), xml::TypedValue(0.5));
  const xml::NodeList answers = type.GetElementsByTagName("Answer");
  ASSERT_EQ(answers.Length(), 3);
  std::vector<std::string> display;
  const char* texts[] = {"two", "four", "five"};
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(answers.Item(p).Text(), texts[p]);
    // The items stay in their correct order in the document and only DisplayOrder is random. Blank
    // slots are skipped in the numbering, so slots 2, 4 and 5 get CorrectOrder 1, 2 and 3.
    EXPECT_EQ(answers.Item(p).GetAttribute("CorrectOrder"), std::to_string(p + 1));
    display.push_back(answers.Item(p).GetAttribute("DisplayOrder").value_or(""));
  }
  // Sorting turns the check into one for a permutation: 1 to 3 must each occur once, in whatever
  // order they were dealt.
  std::sort(display.begin(), display.end());
  EXPECT_EQ(display, (std::vector<std::string>{"1", "2", "3"}));

  // The exam form reads back with the items numbered 1..n.
  CQuestionOrdering loaded;
  // The gaps are lost on the way through the exam form: "two" moves from slot 2 to 1 and "five"
  // from slot 5 to 3. An index without a question and a null document are refused.
  ASSERT_TRUE(loaded.GetAnswers(quiz.doc.get(), 0));
  EXPECT_EQ(loaded.GetAnswer1(), "two");
  EXPECT_EQ(loaded.GetAnswer3(), "five");
  EXPECT_FALSE(loaded.GetAnswers(quiz.doc.get(), 1));
  EXPECT_FALSE(loaded.GetAnswers(nullptr, 0));

  Quiz bare;
  xml::Node empty = bare.Add();
  // A question without items still succeeds and writes the four leading elements with no answers
  // after them.
  ASSERT_TRUE(CQuestionOrdering().SetAnswers(nullptr, empty, "1"));
  EXPECT_EQ(empty.LastChild().ChildNodes().Length(), 4);
}

TEST(MatchingExamForm, SetAnswersKeepsLeftItemsAndShufflesMatches) {
  RandomSeed(11);
  Quiz quiz;
  xml::Node node = quiz.Add();
  // Pairs 1, 3 and 5 are complete. They are numbered 1 to 3 in the exam form, with the same number
  // on both sides of a pair in CorrectOrder.
  CQuestionMatching q("Q", {"a1", "a2", "a3", "", "a5"}, {"b1", "", "b3", "", "b5"}, true, 1, 1.0f);
  ASSERT_TRUE(q.SetAnswers(nullptr, node, "2"));
  xml::Node type = node.LastChild();
  const xml::NodeList a = type.GetElementsByTagName("AnswerA");
  const xml::NodeList b = type.GetElementsByTagName("AnswerB");
  ASSERT_EQ(a.Length(), 3);
  ASSERT_EQ(b.Length(), 3);
  const char* left[] = {"a1", "a3", "a5"};
  const char* right[] = {"b1", "b3", "b5"};
  std::vector<std::string> display;
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(a.Item(p).Text(), left[p]);
    // The left side is not shuffled, so DisplayOrder equals CorrectOrder there. Only the matches
    // get random display numbers, which the sorted comparison below checks as a permutation.
    EXPECT_EQ(a.Item(p).GetAttribute("DisplayOrder"), std::to_string(p + 1));
    EXPECT_EQ(a.Item(p).GetAttribute("CorrectOrder"), std::to_string(p + 1));
    EXPECT_EQ(b.Item(p).Text(), right[p]);
    EXPECT_EQ(b.Item(p).GetAttribute("CorrectOrder"), std::to_string(p + 1));
    display.push_back(b.Item(p).GetAttribute("DisplayOrder").value_or(""));
  }
  std::sort(display.begin(), display.end());
  EXPECT_EQ(display, (std::vector<std::string>{"1", "2", "3"}));
  // Every AnswerA comes before the first AnswerB.
  EXPECT_EQ(type.ChildNodes().Item(6).NodeName(), "AnswerA");
  // The four leading elements take indexes 0 to 3 and the three left items 4 to 6, so 7 is the
  // first match.
  EXPECT_EQ(type.ChildNodes().Item(7).NodeName(), "AnswerB");

  CQuestionMatching loaded;
  ASSERT_TRUE(loaded.GetAnswers(quiz.doc.get(), 0));
  // Pair 3 comes back as pair 2 on both sides, so the two halves stay together when the blank pair
  // is dropped.
  EXPECT_EQ(loaded.GetAnswerA2(), "a3");
  EXPECT_EQ(loaded.GetAnswerB2(), "b3");

  Quiz bare;
  xml::Node empty = bare.Add();
  ASSERT_TRUE(CQuestionMatching().SetAnswers(nullptr, empty, "1"));
  EXPECT_EQ(empty.LastChild().ChildNodes().Length(), 4);
}

TEST(OrderMatchMarks, RandomizeAnswersShufflesAllButNumber) {
  RandomSeed(3);
  auto doc = Parse(MatchingExam(Marking(0, 1, "1")));
  // Index 0 is the essay that QuizWith puts first, so the Matching question is the second element.
  xml::Node question = doc->GetElementsByTagName("Question").Item(1);
  CQuestionMatching m;
  ASSERT_TRUE(m.RandomizeAnswers(doc.get(), question));
  xml::Node type = question.LastChild();
  EXPECT_EQ(type.ChildNodes().Item(0).NodeName(), "Number");
  // Comparing the sorted texts of all ten children shows that shuffling neither drops nor doubles
  // one, without fixing an order. "2" is Number, while "0", "1" and "1" are the marking values.
  std::vector<std::string> texts;
  for (const xml::Node& child : type.ChildNodes()) texts.push_back(child.Text());
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"0", "1", "1", "2", "a1", "a2", "a3", "b1", "b2", "b3"}));

  TraceCapture traces;
  // Number is the only child, so there is nothing to shuffle: the call returns false and traces an
  // error.
  auto bare = Parse("<Question><Ordering><Number>1</Number></Ordering></Question>");
  CQuestionOrdering o;
  EXPECT_FALSE(o.RandomizeAnswers(bare.get(), bare->DocumentElement()));
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "CQuestionOrdering::RandomizeAnswers()  - Caught error 0x"));
  EXPECT_FALSE(o.RandomizeAnswers(bare.get(), xml::Node()));
  auto childless = Parse("<Question/>");
  // A Question without a type element is refused too, but its absence of children is traced only
  // as information.
  EXPECT_FALSE(o.RandomizeAnswers(childless.get(), childless->DocumentElement()));
  EXPECT_TRUE(traces.Contains(TRACE_INFO, "The question node has no children"));
}
