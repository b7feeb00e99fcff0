// Marking end to end: a quiz with every question type goes out as the student's exam page, a
// headless browser fills in the form and serialises it as it would submit it, and that string is
// marked and written as the result page.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "browser/BrowserHelper.h"
#include "platform/xml/Xslt.h"
#include "questions/Question.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "questions/QuestionStatistics.h"
#include "quizdoc/MarkerHelper.h"
#include "quizdoc/Quiz.h"
#include "richtext/RTFCtrlUtilities.h"
#include "services/Random.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// Plain text as the rich-edit control stores it.
std::string Rtf(const std::string& text) {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}"
         "\\viewkind4\\uc1\\pard\\f0\\fs17 " +
         text + "\\par\n}\n";
}

// Q1 static choice (2 right), Q2 random choice (answer 1 right, sent as its DisplayOrder), Q3
// question and answer, Q4 ordering and Q5 matching of three items worth 1 each, Q6 essay, and the
// blank question the editor keeps at the end. 9 marks in all.
void FillQuiz(CQuiz& quiz) {
  quiz.SetQuizName(Rtf("Geography"));
  quiz.SetTeacher(Rtf("Ms. Dupont"));
  const CQuestionMultipleChoiceStatic q1(Rtf("Which city is the capital of France?"), Rtf("Lyon"), Rtf("Paris"),
                                         Rtf("Marseille"), "", "", 2);
  const CQuestionMultipleChoiceRandom q2(Rtf("Which of these is a river?"), Rtf("The Seine"), Rtf("The Alps"),
                                         Rtf("The Sahara"), "", "");
  const CQuestionAndAnswer q3(Rtf("Name the capital of Italy."), 1, "Rome", "Roma", "");
  const CQuestionOrdering q4(Rtf("Order from north to south."), Rtf("Lille"), Rtf("Paris"), Rtf("Nice"), "", "", false,
                             0, 1.0f);
  const CQuestionMatching q5(Rtf("Match each country with its capital."),
                             {Rtf("France"), Rtf("Italy"), Rtf("Spain"), "", ""},
                             {Rtf("Paris"), Rtf("Rome"), Rtf("Madrid"), "", ""}, false, 0, 1.0f);
  const CQuestionEssay q6(Rtf("Describe the climate of your town."));
  const CQuestionUndefined blank;
  for (const CQuestionBase* q : std::initializer_list<const CQuestionBase*>{&q1, &q2, &q3, &q4, &q5, &q6, &blank})
    ASSERT_TRUE(quiz.AddQuestion(q));
}

// The decoded value of the entry key in a submitted string, as the marking reads values.
std::string EntryValue(const std::string& submitted, const std::string& key) {
  std::vector<std::string> entries;
  MarkerHelper::PopulateAnswerArray(submitted, entries);
  for (const std::string& entry : entries) {
    if (entry.rfind(key + "=", 0) != 0) continue;
    std::string value = entry.substr(key.size() + 1);
    DecodeURLEscapes(value);
    return value;
  }
  return {};
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

class MarkingEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!browser::ChromiumAvailable()) GTEST_SKIP() << "no browser at " << browser::kChromiumPath;
    xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR);
  }
  void TearDown() override { xml::xslt::SetProgramFolder(""); }
};

}  // namespace

TEST_F(MarkingEndToEndTest, SubmittedExamIsMarkedIntoTheResultPage) {
  const fs::path dir = TestScratchDir() / "marking";
  fs::create_directories(dir);

  CQuiz quiz;
  FillQuiz(quiz);
  // The student's copy: questions and answers shuffled; the fields keep their questions' numbers.
  RandomSeed(20240611);
  quiz.SetRandomizeQuestions();
  const fs::path exam = dir / "Quiz_Exam.htm";
  ASSERT_TRUE(quiz.SaveQuizAsHTML(exam.string(), 0));

  // Q1 and Q2 right, Q3 wrong, one item of Q4 in its place, one right match in Q5, Q6 not marked.
  const std::map<std::string, std::string> answers = {
      {"Q1", "2"},
      {"Q2", "1"},
      {"Q3", "Lyon"},
      {"Q4A", "1"},
      {"Q4B", "3"},
      {"Q4C", "2"},
      {"Q5A", "1"},
      {"Q5B", "3"},
      {"Q5C", "2"},
      {"Q6", "Hot <b>summers</b>\nmild & <i>windy</i> winters"},
      {"StudentName", "Zo\u00EB <script>alert(1)</script>"},
  };
  std::string error;
  const std::optional<std::string> submitted = browser::FillAndSerialiseForm(exam, answers, &error);
  ASSERT_TRUE(submitted) << error;
  for (const char* entry : {"Q1=2&", "Q2=1&", "Q3=Lyon&", "Q4A=1&", "Q4B=3&", "Q5C=2&", "Q6=Hot+%3Cb%3Esummers"})
    EXPECT_NE(submitted->find(entry), std::string::npos) << entry << " in " << *submitted;
  EXPECT_NE(submitted->find("&StudentName=Zo%C3%AB+%3Cscript%3Ealert%281%29%3C%2Fscript%3E&End=1"), std::string::npos)
      << *submitted;

  CQuizMarkResult result;
  result.m_csStudentName = EntryValue(*submitted, "StudentName");
  QuestionStatisticsArray statistics;
  quiz.BuildQuestionStatistics(&statistics);
  const fs::path page = dir / "Quiz_Result.htm";
  ASSERT_TRUE(quiz.MarkAndSaveQuiz(page.string(), *submitted, &result, &statistics));
  EXPECT_FLOAT_EQ(result.m_fScore, 4.0f);
  EXPECT_FLOAT_EQ(result.m_fPossibleMarks, 9.0f);
  ASSERT_EQ(statistics.size(), 7u);
  EXPECT_EQ(statistics[3]->GetCorrectCount(1), 1);  // Lille in its place
  EXPECT_EQ(statistics[3]->GetIncorrectCount(2), 1);

  const std::string html = ReadFileBytes(page);
  ASSERT_EQ(html.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_NE(html.find("<span class=\"student-mark\">4.00/9.00</span>"), std::string::npos);
  // right: both choices, Lille's place, France's match; wrong: Q3, two places, two matches
  EXPECT_EQ(Count(html, "class=\"verdict right\""), 4u);
  EXPECT_EQ(Count(html, "class=\"verdict wrong\""), 5u);
  EXPECT_NE(html.find("<span class=\"plain\">lyon</span>"), std::string::npos);
  // what the student typed is text on the page, never markup
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<b>summers"), std::string::npos);
  EXPECT_NE(html.find("Zo\u00EB &lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(html.find("Hot &lt;b&gt;summers&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(html.find("&lt;i&gt;windy&lt;/i&gt;"), std::string::npos);
}
