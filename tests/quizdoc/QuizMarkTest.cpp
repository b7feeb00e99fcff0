// Marking a quiz: how the entries of an answer string reach their questions, how the scores and
// possible marks add up into the mark text, the student items of the document and the statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "platform/xml/Xml.h"
#include "platform/xml/Xslt.h"
#include "questions/Question.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "questions/QuestionStatistics.h"
#include "questions/XMLHelper.h"
#include "quizdoc/Quiz.h"
#include "quizdoc/QuizDocumentXML.h"
#include "services/Trace.h"
#include "support/TestEnv.h"
#include "support/TraceCapture.h"

namespace {

// The texts of the root's children named tag.
std::vector<std::string> RootItems(CQuizDocumentXML& doc, const std::string& tag) {
  std::vector<std::string> texts;
  for (const xml::Node& child : doc.GetXMLDOM()->DocumentElement().ChildNodes())
    if (child.NodeName() == tag) texts.push_back(child.Text());
  return texts;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// A question with one answer ("Q1=2"), worth m_fWorth when the value is m_iCorrect. It writes the
// value it was given into its element, as the real classes write the student's answer.
class OneAnswerDouble : public CQuestionBase {
 public:
  QuestionType GetType() const override { return MultipleChoiceStatic; }
  bool CopyFrom(const CQuestionBase* pOther) override {
    const auto* other = dynamic_cast<const OneAnswerDouble*>(pOther);
    if (other == nullptr) return false;
    *this = *other;
    return true;
  }
  bool SetStudentAnswer(xml::Node node, const std::string& csEntry, float* pfScore,
                        CQuestionStatistics* pStatistics) override {
    if (node.IsNull() || csEntry.empty()) return false;
    const std::string value = GetAnswerEntryValue(csEntry);
    const bool right = value == std::to_string(m_iCorrect);
    *pfScore = right ? m_fWorth : 0.0f;
    if (pStatistics && right) pStatistics->IncrementCorrect(0);
    node.SetAttribute("StudentAnswer", value);
    return true;
  }
  float GetPossibleMarks() override { return m_fWorth; }

  int m_iCorrect = 1;
  float m_fWorth = 1.0f;
};

// A question marked item by item ("Q2A=1&Q2B=2"), each item right when its value is its own
// letter's place, with a running count of right items that only ResetCorrectCount clears, as the
// Ordering and Matching classes keep. An item or value outside 1..m_iItems is refused.
class ItemDouble : public CQuestionBase {
 public:
  QuestionType GetType() const override { return Ordering; }
  bool CopyFrom(const CQuestionBase* pOther) override {
    const auto* other = dynamic_cast<const ItemDouble*>(pOther);
    if (other == nullptr) return false;
    *this = *other;
    return true;
  }
  bool SetStudentAnswer(xml::Node node, const std::string& csEntry, float* pfScore, CQuestionStatistics*) override {
    const std::size_t eq = csEntry.find('=');
    if (node.IsNull() || eq == std::string::npos || eq == 0) return false;
    const int k = std::tolower(static_cast<unsigned char>(csEntry[eq - 1])) - 'a' + 1;
    const int v = std::atoi(csEntry.c_str() + eq + 1);
    if (k < 1 || k > m_iItems || v < 1 || v > m_iItems) return false;
    if (k == v) m_fCorrectCount += 1.0f;
    *pfScore = m_fCorrectCount * m_fItemValue;
    return true;
  }
  float GetPossibleMarks() override { return static_cast<float>(m_iItems) * m_fItemValue; }
  void ResetCorrectCount() override { m_fCorrectCount = 0.0f; }

  int m_iItems = 3;
  float m_fItemValue = 0.5f;
  float m_fCorrectCount = 0.0f;
};

template <class T>
std::unique_ptr<CQuestionBase> Make() {
  return std::make_unique<T>();
}

class QuizMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Saved[0] = RegisterQuestionClass(MultipleChoiceStatic, {&Make<OneAnswerDouble>, nullptr});
    m_Saved[1] = RegisterQuestionClass(Ordering, {&Make<ItemDouble>, nullptr});
  }
  void TearDown() override {
    RegisterQuestionClass(MultipleChoiceStatic, m_Saved[0]);
    RegisterQuestionClass(Ordering, m_Saved[1]);
  }

  // Q1 one answer (2 is right, worth 1), Q2 three items worth 0.5 each, Q3 blank, Q4 one answer
  // (1 is right, worth 1.5): 4 marks in all.
  static void Fill(CQuiz& quiz) {
    OneAnswerDouble q1;
    q1.SetText("one");
    q1.m_iCorrect = 2;
    ItemDouble q2;
    q2.SetText("items");
    CQuestionUndefined q3;
    OneAnswerDouble q4;
    q4.SetText("four");
    q4.m_fWorth = 1.5f;
    for (const CQuestionBase* q : std::initializer_list<const CQuestionBase*>{&q1, &q2, &q3, &q4})
      ASSERT_TRUE(quiz.AddQuestion(q));
  }

  static void Populate(CQuiz& quiz, CQuizDocumentXML& doc) { ASSERT_TRUE(quiz.PopulateCQuizDocumentXML(&doc, true)); }

  QuestionClassEntry m_Saved[2];
};

}  // namespace

TEST_F(QuizMarkTest, AnswerStringsGiveTheirMarks) {
  struct Case {
    const char* answers;
    const char* mark;  // the StudentMark item
  } cases[] = {
      // everything right; the name and the page's closing field are no answers
      {"Q1=2&Q2A=1&Q2B=2&Q2C=3&Q4=1&StudentName=Bo&End=1", "4.00/4.00"},
      {"Q1=2&Q2A=1&Q2B=2&Q2C=3&Q4=3&", "2.50/4.00"},
      // only the last score of a question counts, and it covers all its items
      {"Q2A=1&Q2B=3&Q2C=3&", "1.00/4.00"},
      // the items of a question need not stand together
      {"Q2A=1&Q1=2&Q2B=2&", "2.00/4.00"},
      // text after the last "&" is no entry
      {"Q1=2", "0.00/4.00"},
      {"Q1=2&Q4=1", "1.00/4.00"},
      // entries that name no question are skipped, the rest is still marked
      {"Q0=&Q1=2&", "1.00/4.00"},
      {"Q9=1&Q1=2&", "1.00/4.00"},
      {"Q99999999999=1&Q-99999999999=1&Q-1=2&Q1&Q1=2&", "1.00/4.00"},
      // an entry its question refuses counts as wrong; the question keeps its other items
      {"Q2A=1&Q2B=9&Q2C=3&", "1.00/4.00"},
      {"Q2D=4&Q1=2&", "1.00/4.00"},
      // a blank question takes no answer
      {"Q3=1&Q1=2&", "1.00/4.00"},
      // an answer given twice is marked once, whatever the letter's case or the number's form
      {"Q2A=1&Q2A=1&Q2a=1&Q02A=1&", "0.50/4.00"},
      {"Q4=1&Q4=2&Q04=1&", "1.50/4.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    CQuiz quiz;
    Fill(quiz);
    CQuizDocumentXML doc;
    Populate(quiz, doc);
    CQuizMarkResult result;
    result.m_csStudentName = "Bo";
    ASSERT_TRUE(quiz.Mark(c.answers, &result, &doc, nullptr));
    EXPECT_EQ(RootItems(doc, "StudentMark"), std::vector<std::string>{c.mark});
    EXPECT_EQ(RootItems(doc, "StudentName"), std::vector<std::string>{"Bo"});
    EXPECT_FLOAT_EQ(result.m_fPossibleMarks, 4.0f);
    EXPECT_TRUE(quiz.IsMarkedBefore());
  }
}

TEST_F(QuizMarkTest, SkippedEntriesAreTraced) {
  CQuiz quiz;
  Fill(quiz);
  CQuizDocumentXML doc;
  Populate(quiz, doc);
  CQuizMarkResult result;
  TraceCapture traces;
  ASSERT_TRUE(quiz.Mark("Q9=1&Q2B=9&Q1=2&Q1=2&", &result, &doc, nullptr));
  EXPECT_TRUE(traces.Contains(TRACE_WARNING, "names no question of the quiz (9)"));
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "Question Type = 3 returned FALSE when marking!"));
  EXPECT_TRUE(traces.Contains(TRACE_WARNING, "repeats an answer to question 1"));
  EXPECT_FLOAT_EQ(result.m_fScore, 1.0f);
}

TEST_F(QuizMarkTest, RefusesWhatItCannotMark) {
  CQuiz quiz;
  Fill(quiz);
  CQuizDocumentXML doc;
  Populate(quiz, doc);
  CQuizMarkResult result;
  result.m_fScore = 7.0f;
  TraceCapture traces;
  EXPECT_FALSE(quiz.Mark("", &result, &doc, nullptr));
  EXPECT_FALSE(traces.Contains(TRACE_ERROR, "PopulateAnswerArray returned FALSE"));
  EXPECT_FALSE(quiz.Mark("Q1=2&", nullptr, &doc, nullptr));
  EXPECT_FALSE(quiz.Mark("Q1=2&", &result, nullptr, nullptr));
  EXPECT_FLOAT_EQ(result.m_fScore, 7.0f);
  EXPECT_TRUE(RootItems(doc, "StudentMark").empty());
  EXPECT_FALSE(quiz.IsMarkedBefore());
}

TEST_F(QuizMarkTest, MarksAddToTheRecord) {
  CQuiz quiz;
  Fill(quiz);
  CQuizDocumentXML doc;
  Populate(quiz, doc);
  CQuizMarkResult result;
  result.m_fScore = 1.0f;
  result.m_fPossibleMarks = 2.0f;
  ASSERT_TRUE(quiz.Mark("Q1=2&", &result, &doc, nullptr));
  EXPECT_FLOAT_EQ(result.m_fScore, 2.0f);
  EXPECT_FLOAT_EQ(result.m_fPossibleMarks, 6.0f);
  EXPECT_EQ(RootItems(doc, "StudentMark"), std::vector<std::string>{"2.00/6.00"});
  // the student's answer went into the question's own element
  const xml::Node q1 = XMLHelper::GetNodeListItem(XMLHelper::GetQuestionNodes(doc.GetXMLDOM()), 0);
  EXPECT_EQ(q1.GetAttribute("StudentAnswer"), "2");
}

TEST_F(QuizMarkTest, BlankQuestionsAreWorthNothing) {
  CQuiz quiz;
  CQuestionUndefined blank;
  ASSERT_TRUE(quiz.AddQuestion(&blank));
  CQuizDocumentXML doc;
  Populate(quiz, doc);
  CQuizMarkResult result;
  ASSERT_TRUE(quiz.Mark("Q1=1&", &result, &doc, nullptr));
  EXPECT_EQ(RootItems(doc, "StudentMark"), std::vector<std::string>{"0.0/0.0"});
}

TEST_F(QuizMarkTest, MarkingAgainStartsFromFreshCountsAndReplacesTheStudentItems) {
  CQuiz quiz;
  Fill(quiz);
  CQuizDocumentXML doc;
  Populate(quiz, doc);
  CQuizMarkResult first;
  first.m_csStudentName = "Ann";
  ASSERT_TRUE(quiz.Mark("Q2A=1&Q2B=2&", &first, &doc, nullptr));
  EXPECT_FLOAT_EQ(first.m_fScore, 1.0f);

  // the same document once more: the running count starts again, one name and one mark remain
  CQuizMarkResult second;
  second.m_csStudentName = "Ben";
  ASSERT_TRUE(quiz.Mark("Q2A=1&", &second, &doc, nullptr));
  EXPECT_FLOAT_EQ(second.m_fScore, 0.5f);
  EXPECT_EQ(RootItems(doc, "StudentName"), std::vector<std::string>{"Ben"});
  EXPECT_EQ(RootItems(doc, "StudentMark"), std::vector<std::string>{"0.50/4.00"});
  // the student items follow the question list
  EXPECT_EQ(doc.GetXMLDOM()->DocumentElement().LastChild().NodeName(), "StudentMark");
}

TEST_F(QuizMarkTest, StatisticsFollowQuestionPositions) {
  CQuiz quiz;
  Fill(quiz);
  QuestionStatisticsArray statistics;
  statistics.push_back(std::make_unique<CQuestionStatistics>(9, 1));
  quiz.BuildQuestionStatistics(&statistics);
  ASSERT_EQ(statistics.size(), 4u);
  EXPECT_EQ(statistics[2], nullptr);  // the blank question
  ASSERT_NE(statistics[3], nullptr);
  EXPECT_EQ(statistics[3]->GetQuestionNumber(), 3);

  CQuizDocumentXML doc;
  Populate(quiz, doc);
  CQuizMarkResult result;
  ASSERT_TRUE(quiz.Mark("Q1=2&Q3=1&", &result, &doc, &statistics));
  EXPECT_EQ(statistics[0]->GetCorrectCount(0), 1);
  EXPECT_EQ(statistics[0]->GetIncorrectCount(0), 0);
  EXPECT_EQ(statistics[3]->GetIncorrectCount(0), 1);  // Q4 was not answered
  for (std::size_t i : {0u, 1u, 3u}) EXPECT_FALSE(statistics[i]->IsAnswered()) << i;

  // an array shorter than the quiz is read only as far as it goes
  statistics.resize(1);
  CQuizMarkResult again;
  ASSERT_TRUE(quiz.Mark("Q1=2&Q4=1&", &again, &doc, &statistics));
  EXPECT_EQ(statistics[0]->GetCorrectCount(0), 2);
  EXPECT_FLOAT_EQ(again.m_fScore, 2.5f);

  quiz.BuildQuestionStatistics(nullptr);  // nothing to fill
}

TEST(QuizMarkAndSave, WritesTheResultPageWithTheStudentsTextsAsText) {
  CQuiz quiz;
  const CQuestionEssay essay("{\\rtf1\\ansi\\deff0 Describe your town.\\par\n}");
  ASSERT_TRUE(quiz.AddQuestion(&essay));
  const std::string page = (TestScratchDir() / "Quiz_Result.htm").string();

  CQuizMarkResult result;
  result.m_csStudentName = "Al <img src=x onerror=alert(1)>";
  EXPECT_FALSE(quiz.MarkAndSaveQuiz("", "Q1=x&", &result, nullptr));
  EXPECT_FALSE(quiz.MarkAndSaveQuiz(page, "", &result, nullptr));
  EXPECT_FALSE(quiz.MarkAndSaveQuiz(page, "Q1=x&", nullptr, nullptr));
  EXPECT_FALSE(std::filesystem::exists(page));

  xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR);
  const bool bSaved = quiz.MarkAndSaveQuiz(page,
                                           "Q1=Quiet+%3Cb%3Estreets%3C%2Fb%3E+%26+%3Cscript%3Ex()%3C%2Fscript%3E&"
                                           "StudentName=ignored&End=1",
                                           &result, nullptr);
  xml::xslt::SetProgramFolder("");
  ASSERT_TRUE(bSaved);
  const std::string html = ReadFileBytes(page);
  EXPECT_NE(html.find("0.0/0.0"), std::string::npos);  // an essay is worth nothing
  EXPECT_NE(html.find("Al &lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_NE(html.find("Quiet &lt;b&gt;streets&lt;/b&gt; &amp; &lt;script&gt;x()&lt;/script&gt;"), std::string::npos);
  for (const char* markup : {"<img", "<b>streets", "<script"})
    EXPECT_EQ(html.find(markup), std::string::npos) << markup;
}

// The result page agrees with the mark for an Ordering question whose items have gaps between
// them: places run 1..n over the filled items, and identical items are interchangeable.
TEST(QuizMarkAndSave, OrderingWithGapsShowsTheMarkedPlaces) {
  const auto rtf = [](const std::string& text) { return "{\\rtf1\\ansi\\deff0 " + text + "\\par\n}"; };
  struct Case {
    const char* name;
    std::array<const char*, 5> items;
    const char* answers;
    const char* mark;
    std::size_t right;
    std::size_t wrong;
    std::vector<std::string> correctPlaces;  // the Correct Order column, item by item
  } cases[] = {
      {"in order", {"Lille", "", "Nice", "", ""}, "Q1A=1&Q1C=2&End=1", "2.00/2.00", 2, 0, {"1", "2"}},
      {"swapped", {"Lille", "", "Nice", "", ""}, "Q1A=2&Q1C=1&End=1", "0.00/2.00", 0, 2, {"1", "2"}},
      {"twins", {"Metz", "", "Lyon", "", "Metz"}, "Q1A=3&Q1C=2&Q1E=1&End=1", "3.00/3.00", 3, 0, {"1", "2", "3"}},
  };
  xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR);
  for (const Case& c : cases) {
    CQuiz quiz;
    CQuestionOrdering ordering;
    ordering.SetText(rtf("Order them"));
    for (int k = 1; k <= 5; ++k)
      if (*c.items[static_cast<std::size_t>(k - 1)] != '\0')
        ordering.SetAnswer(k, rtf(c.items[static_cast<std::size_t>(k - 1)]));
    ASSERT_TRUE(quiz.AddQuestion(&ordering));
    const std::string page = (TestScratchDir() / "Quiz_Ordering_Result.htm").string();
    CQuizMarkResult result;
    ASSERT_TRUE(quiz.MarkAndSaveQuiz(page, c.answers, &result, nullptr)) << c.name;
    const std::string html = ReadFileBytes(page);
    EXPECT_NE(html.find(std::string("<span class=\"student-mark\">") + c.mark + "</span>"), std::string::npos)
        << c.name;
    EXPECT_EQ(Count(html, "class=\"verdict right\""), c.right) << c.name;
    EXPECT_EQ(Count(html, "class=\"verdict wrong\""), c.wrong) << c.name;
    std::vector<std::string> places;
    const std::string cell = "<td class=\"correct num\">";
    for (std::size_t p = html.find(cell); p != std::string::npos; p = html.find(cell, p + 1))
      places.push_back(html.substr(p + cell.size(), html.find('<', p + cell.size()) - p - cell.size()));
    EXPECT_EQ(places, c.correctPlaces) << c.name;
  }
  xml::xslt::SetProgramFolder("");
}

// Marking from the document alone: each question's class marks its entries against the answer key
// the document holds. Q1 static choice (2 right), a blank question, Q3 question and answer
// (auto-marked), Q4 ordering of items 1 and 3, Q5 matching of two pairs, Q6 essay and Q7 question
// and answer marked by hand: 6 marks. After the blank question is removed, the questions are found
// by the numbers the exam page named their fields with.
TEST(QuizDocumentMarkQuiz, MarksEveryQuestionFromTheDocument) {
  const auto rtf = [](const std::string& text) { return "{\\rtf1\\ansi\\deff0 " + text + "\\par\n}"; };
  CQuiz quiz;
  const CQuestionMultipleChoiceStatic q1(rtf("Capital of France?"), rtf("Lyon"), rtf("Paris"), rtf("Nice"), "", "", 2);
  const CQuestionUndefined blank;
  const CQuestionAndAnswer q3(rtf("Capital of Italy?"), 1, "Rome", "", "");
  const CQuestionOrdering q4(rtf("North to south"), rtf("Lille"), "", rtf("Nice"), "", "", false, 1, 1.0f);
  const CQuestionMatching q5(rtf("Capitals"), {rtf("France"), rtf("Italy"), "", "", ""},
                             {rtf("Paris"), rtf("Rome"), "", "", ""}, false, 1, 1.0f);
  const CQuestionEssay q6(rtf("Describe"));
  const CQuestionAndAnswer q7(rtf("Discuss"), 0, "", "", "");
  for (const CQuestionBase* q : std::initializer_list<const CQuestionBase*>{&q1, &blank, &q3, &q4, &q5, &q6, &q7})
    ASSERT_TRUE(quiz.AddQuestion(q));

  struct Case {
    const char* name;
    std::string answers;
    float startScore;  // the record is added to
    const char* mark;
    std::vector<std::string> typed;  // the StudentAnswers written into Q3 and Q7
  } cases[] = {
      {"all right",
       "Q1=2&Q3=ROME&Q4A=1&Q4C=2&Q5A=1&Q5B=2&Q6=Mild&Q7=x&StudentName=Al&End=1",
       0.0f,
       "6.00/6.00",
       {"ROME", "x"}},
      {"one match right", "Q1=1&Q3=Roma&Q4A=2&Q4C=1&Q5A=1&Q5B=1&End=1", 0.0f, "1.00/6.00", {"Roma"}},
      {"added to the record", "Q1=2&End=1", 1.0f, "2.00/7.00", {}},
      {"nothing answered", "", 0.0f, "0.00/6.00", {}},
  };
  for (const Case& c : cases) {
    CQuizDocumentXML doc;
    ASSERT_TRUE(quiz.PopulateCQuizDocumentXML(&doc, false));
    CQuizMarkResult result;
    result.m_csStudentName = "Zoë";
    result.m_fScore = c.startScore;
    result.m_fPossibleMarks = c.startScore;
    ASSERT_TRUE(doc.MarkQuiz(c.answers, &result)) << c.name;
    EXPECT_EQ(doc.GetNumberofQuestions(), 6) << c.name;
    EXPECT_EQ(RootItems(doc, "StudentName"), std::vector<std::string>{"Zoë"}) << c.name;
    EXPECT_EQ(RootItems(doc, "StudentMark"), std::vector<std::string>{c.mark}) << c.name;
    std::vector<std::string> typed;
    for (const xml::Node& n : doc.GetXMLDOM()->GetElementsByTagName("StudentAnswer"))
      if (n.ParentNode().NodeName() == "QuestionAndAnswer") typed.push_back(n.Text());
    EXPECT_EQ(typed, c.typed) << c.name;

    // Marking the document again replaces the student items.
    CQuizMarkResult again;
    ASSERT_TRUE(doc.MarkQuiz(c.answers, &again)) << c.name;
    EXPECT_EQ(RootItems(doc, "StudentMark").size(), 1u) << c.name;
  }

  CQuizMarkResult result;
  EXPECT_FALSE(CQuizDocumentXML().MarkQuiz("Q1=2&", &result));
  CQuizDocumentXML doc;
  ASSERT_TRUE(quiz.PopulateCQuizDocumentXML(&doc, false));
  EXPECT_FALSE(doc.MarkQuiz("Q1=2&", nullptr));
}

// A quiz of blank questions only is worth nothing.
TEST(QuizDocumentMarkQuiz, BlankQuestionsOnlyGiveNoMarks) {
  CQuiz quiz;
  const CQuestionUndefined blank;
  ASSERT_TRUE(quiz.AddQuestion(&blank));
  CQuizDocumentXML doc;
  ASSERT_TRUE(quiz.PopulateCQuizDocumentXML(&doc, false));
  CQuizMarkResult result;
  ASSERT_TRUE(doc.MarkQuiz("Q1=1&", &result));
  EXPECT_EQ(doc.GetNumberofQuestions(), 0);
  const auto marks = doc.GetXMLDOM()->GetElementsByTagName("StudentMark");
  ASSERT_EQ(marks.Length(), 1);
  EXPECT_EQ(marks.Item(0).Text(), "0.0/0.0");
}
