// The essay question: completeness, its type element, and how marking keeps the student's text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/xml/Xml.h"
#include "questions/Question.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionStatistics.h"
#include "richtext/RTFCtrlUtilities.h"

namespace {

// A document with one empty Question. The node refers into the document, so both are kept
// together, and the document is declared first so that it exists before the node is set.
struct EssayDoc {
  std::unique_ptr<xml::Document> doc = xml::Document::Create();
  xml::Node question;
  EssayDoc() {
    doc->AppendChild(doc->CreateElement("QuestionList"));
    question = doc->DocumentElement().AppendChild(doc->CreateElement("Question"));
  }
  // Looks below the question's last child, so it relies on the type element having been added
  // after everything else.
  std::vector<std::string> StudentAnswers() const {
    std::vector<std::string> out;
    for (const xml::Node& child : question.LastChild().ChildNodes())
      if (child.NodeName() == "StudentAnswer") out.push_back(child.Text());
    return out;
  }
};

}  // namespace

TEST(Essay, CompleteWithTextOrImage) {
  CQuestionEssay none;
  EXPECT_TRUE(none.IsBlank());
  EXPECT_FALSE(none.IsComplete());
  CQuestionEssay image;
  // An image path alone makes the question complete, with no text at all.
  image.SetImagePath("/tmp/x.png");
  EXPECT_FALSE(image.IsBlank());
  EXPECT_TRUE(image.IsComplete());
  EXPECT_TRUE(CQuestionEssay(WrapInDefaultHeader("Why?")).IsComplete());
  EXPECT_EQ(none.GetPossibleMarks(), 0.0f);
  EXPECT_EQ(none.GetTotalMarks(0, nullptr), 0.0f);
  EXPECT_EQ(none.GetIFSTag(), "<ESSAY>");
  EXPECT_EQ(none.GetIFSAns(), "");
  // An essay has no marks to count, so its statistics start with counting switched off.
  EXPECT_FALSE(none.CreateStatistics(3)->IsCountingEnabled());
}

TEST(Essay, TypeElementHoldsOnlyNumber) {
  EssayDoc d;
  CQuestionEssay q(WrapInDefaultHeader("Why?"));
  ASSERT_TRUE(q.SaveQuestionDataTo(d.question, 1, false));
  xml::Node type = d.question.LastChild();
  EXPECT_EQ(type.NodeName(), "Essay");
  ASSERT_EQ(type.ChildNodes().Length(), 1);
  EXPECT_EQ(type.FirstChild().NodeName(), "Number");
  EXPECT_EQ(type.FirstChild().Text(), "1");
  // An element that already holds a question is not written again.
  ASSERT_TRUE(q.SaveQuestionDataTo(d.question, 2, false));
  // The count is still two after a save that returned true, so the second call added nothing and
  // number 2 was not written.
  EXPECT_EQ(d.question.ChildNodes().Length(), 2);
}

TEST(Essay, TaggedTextMakesAnEssay) {
  auto q = CQuestionBase::Disassemble("<ESSAY>", "", WrapInDefaultHeader("Discuss"), nullptr);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->GetType(), Essay);
  EXPECT_TRUE(*q == CQuestionEssay(WrapInDefaultHeader("Discuss")));
}

TEST(Essay, MarkKeepsOneStudentAnswerPerLine) {
  EssayDoc d;
  CQuestionEssay q(WrapInDefaultHeader("Why?"));
  // Mark is handed the document but no question node, so the node and the number "1" must be given
  // beforehand.
  ASSERT_TRUE(q.SetAnswers(nullptr, d.question, "1"));
  bool counted = true;
  // "+" decodes to a space and each %0D%0A ends a line, so the blank line between the two becomes
  // an empty answer of its own. The neighbouring Q2 and Q3 fields are ignored.
  EXPECT_EQ(q.Mark(0, &counted, "Q2=x&Q1=first+line%0D%0A%0D%0Athird&Q3=y", d.doc.get()), 0.0f);
  EXPECT_FALSE(counted);
  EXPECT_EQ(d.StudentAnswers(), (std::vector<std::string>{"first line", "", "third"}));
  // This submission has no Q1 field, so the three lines stored earlier are left as they were.
  EXPECT_EQ(q.Mark(0, &counted, "Q2=x", d.doc.get()), 0.0f);
  EXPECT_EQ(d.StudentAnswers().size(), 3u);
}

TEST(Essay, SetStudentAnswerKeepsOneWholeText) {
  EssayDoc d;
  CQuestionEssay q(WrapInDefaultHeader("Why?"));
  ASSERT_TRUE(q.SaveQuestionDataTo(d.question, 1, false));
  CQuestionStatistics stats(0, 1);
  float score = -1;
  // Unlike Mark, this stores the line break inside one element, and the next call replaces that
  // element instead of adding a second.
  EXPECT_TRUE(q.SetStudentAnswer(d.question, "Q1=one%0D%0Atwo", &score, &stats));
  EXPECT_EQ(score, 0.0f);
  EXPECT_TRUE(q.SetStudentAnswer(d.question, "Q1=again", &score, &stats));
  EXPECT_EQ(d.StudentAnswers(), std::vector<std::string>{"again"});
  // Storing an essay text does not count as an answer in the statistics.
  EXPECT_FALSE(stats.IsAnswered());

  score = -1;
  EssayDoc bare;  // no Essay element
  EXPECT_FALSE(q.SetStudentAnswer(bare.question, "Q1=x", &score, &stats));
  EXPECT_FALSE(q.SetStudentAnswer(d.question, "", &score, &stats));
  // Both refused calls must leave the caller's score alone, and -1 cannot be confused with the 0
  // that a successful call writes.
  EXPECT_EQ(score, -1.0f);
}
