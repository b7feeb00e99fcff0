/*
 * Exercises CQuizDocumentXML on documents held in memory, either fresh from InitializeDocument or
 * parsed by LoadQuiz from a body placed in a Quiz root. A test changes the document through the
 * class and reads it back through the getters or straight from GetXMLDOM, since both work on the
 * same tree. Failures show up as an empty or false result with an error trace, so a TraceCapture
 * has to be in place before the failing call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "platform/xml/Xml.h"
#include "questions/Question.h"
#include "quizdoc/QuizDocumentXML.h"
#include "services/Random.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "support/TestEnv.h"
#include "support/TraceCapture.h"

namespace {

std::vector<std::string> ChildNames(xml::Node node) {
  std::vector<std::string> names;
  for (const xml::Node& child : node.ChildNodes()) names.push_back(child.NodeName());
  return names;
}

// A document whose root holds the given XML.
void LoadQuiz(CQuizDocumentXML& doc, const std::string& body) {
  // The instance comes first, because GetXMLDOM is dereferenced right after. A failed ASSERT here
  // leaves this helper and not the calling test.
  ASSERT_TRUE(doc.CreateXMLInstance());
  ASSERT_TRUE(doc.GetXMLDOM()->LoadXML("<Quiz Version=\"6.0\">" + body + "</Quiz>").ok);
}

std::string QuestionXml(const char* type, const char* text) {
  return std::string("<Question Type=\"") + type + "\"><Text>" + text + "</Text></Question>";
}

std::vector<std::string> QuestionTexts(const CQuizDocumentXML& doc) {
  std::vector<std::string> texts;
  for (int i = 0; i < doc.GetNumberofQuestions(); ++i) texts.push_back(doc.GetQuestionText(i));
  return texts;
}

// Overrides GetType alone, so that shuffling can run without the real question classes.
class TypedQuestion : public CQuestionBase {
 public:
  explicit TypedQuestion(QuestionType type) : m_Type(type) {}
  QuestionType GetType() const override { return m_Type; }

 private:
  QuestionType m_Type;
};

// The type is a template argument so that the factory needs no parameter: MakeTyped<3> and
// MakeTyped<5> are separate functions, and each can be put into a registry entry by its address.
template <int Type>
std::unique_ptr<CQuestionBase> MakeTyped() {
  return std::make_unique<TypedQuestion>(static_cast<QuestionType>(Type));
}

}  // namespace

TEST(QuizDocumentXML, FreshDocumentMatchesTheGoldenText) {
  CQuizDocumentXML doc;
  ASSERT_TRUE(doc.InitializeDocument());
  const std::string golden = ReadFileBytes(std::string(MARNIK_TEST_DATA) + "/quizdoc/fresh-document.xml");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(doc.GetXMLDOM()->Xml(), golden);

  xml::Node root = doc.GetXMLDOM()->DocumentElement();
  const std::vector<std::string> names = ChildNames(root);
  ASSERT_EQ(names.size(), 24u);
  EXPECT_EQ(names[18], "QuizResultsDisplay");
  // Five content elements fill indexes 19 to 23, so 24 - 5 = 19 elements stand before them, and
  // QuestionList comes last.
  EXPECT_EQ(std::vector<std::string>(names.begin() + 19, names.end()),
            (std::vector<std::string>{"Teacher", "Class", "QuizName", "QuizInstructions", "QuestionList"}));
  EXPECT_EQ(doc.GetQuizSummaryItem("PointsDisplay"), " point(s).");
  EXPECT_EQ(doc.GetQuizSummaryItem("StudentMarkDisplay"), "Mark:");
}

TEST(QuizDocumentXML, LabelsComeFromTheLanguagePackFirst) {
  // Answers for one id; nullopt for the others makes the document fall back to its built-in text,
  // which is why the class label is still English.
  SetStringTableLookup([](unsigned int id) -> std::optional<std::string> {
    if (id == 10001) return std::string("Lehrer:");
    return std::nullopt;
  });
  CQuizDocumentXML doc;
  const bool ok = doc.InitializeDocument();
  // The lookup is global, so it is cleared before the ASSERT, which could leave the test early.
  SetStringTableLookup(nullptr);
  ASSERT_TRUE(ok);
  EXPECT_EQ(doc.GetQuizSummaryItem("TeacherDisplay"), "Lehrer:");
  EXPECT_EQ(doc.GetQuizSummaryItem("ClassDisplay"), "Class:");
}

TEST(QuizDocumentXML, CreateDisplayTagsCompletesMissingLabels) {
  CQuizDocumentXML doc;
  LoadQuiz(doc,
           "<QuizNameDisplay>Name?</QuizNameDisplay><QuizInstructionsDisplay/>"
           "<TeacherDisplay>Teacher:</TeacherDisplay><QuestionList/>");
  ASSERT_TRUE(doc.CreateDisplayTags());
  const std::vector<std::string> names = ChildNames(doc.GetXMLDOM()->DocumentElement());
  // The body has four children and 16 labels are appended, 20 in all. An empty label counts as
  // missing: a filled QuizInstructionsDisplay is added at index 4, after QuestionList, while the
  // empty one remains at index 1.
  ASSERT_EQ(names.size(), 4u + 16u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
            (std::vector<std::string>{"QuizNameDisplay", "QuizInstructionsDisplay", "TeacherDisplay", "QuestionList",
                                      "QuizInstructionsDisplay"}));
  EXPECT_EQ(names[5], "ClassDisplay");
  EXPECT_EQ(names.back(), "CorrectAnswerValueDisplay");
  // A label that is present keeps its text; an empty one stays first and empty.
  EXPECT_EQ(doc.GetQuizSummaryItem("QuizNameDisplay"), "Name?");
  // The lookup takes the first element of that name, so the empty one hides the filled one behind
  // it.
  EXPECT_EQ(doc.GetQuizSummaryItem("QuizInstructionsDisplay"), "");
  EXPECT_EQ(doc.GetXMLDOM()->DocumentElement().LastChild().Text(), "Each correct answer is worth ");
  // Complete labels are left alone.
  const std::string before = doc.GetXMLDOM()->Xml();
  // The first QuizInstructionsDisplay is still empty, so this call appends another filled one; the
  // expected growth is the length of just that element.
  ASSERT_TRUE(doc.CreateDisplayTags());
  EXPECT_EQ(doc.GetXMLDOM()->Xml().size(),
            before.size() + std::string("<QuizInstructionsDisplay>Instructions:</QuizInstructionsDisplay>").size());
}

TEST(QuizDocumentXML, TitleItems) {
  CQuizDocumentXML doc;
  ASSERT_TRUE(doc.InitializeDocument());
  doc.SetQuizName("{\\rtf1 Name}");
  doc.SetTeacher("T");
  doc.SetClass("C");
  doc.SetQuizInstructions("I");
  EXPECT_EQ(doc.GetQuizName(), "{\\rtf1 Name}");
  EXPECT_EQ(doc.GetTeacher() + doc.GetClass() + doc.GetQuizInstructions(), "TCI");

  const std::string before = doc.GetXMLDOM()->Xml();
  // Setting an unknown name does not create an element. The lookup also tells upper from lower
  // case, so teacher does not find Teacher.
  doc.SetQuizSummaryItem("NoSuchItem", "x");
  EXPECT_EQ(doc.GetXMLDOM()->Xml(), before);
  EXPECT_EQ(doc.GetQuizSummaryItem("NoSuchItem"), "");
  EXPECT_EQ(doc.GetQuizSummaryItem("teacher"), "");
}

TEST(QuizDocumentXML, OperationsWithoutADocumentTraceAndFail) {
  CQuizDocumentXML doc;
  // CreateXMLInstance was not called, so there is no tree to work on. The error must not reach the
  // caller as an exception; the trace names the method that caught it.
  TraceCapture traces;
  EXPECT_EQ(doc.GetQuizName(), "");
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "CQuizDocumentXML::GetQuizSummaryItem() - Caught error 0x80004003"));
  EXPECT_FALSE(doc.CreateQuestionList());
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "CQuizDocumentXML::CreateQuestionList() - Caught error 0x80004003"));
  EXPECT_EQ(doc.GetNumberofQuestions(), 0);
}

TEST(QuizDocumentXML, NullQuestionNodeErrorIsCaughtAndTraced) {
  CQuizDocumentXML doc;
  LoadQuiz(doc, "<QuestionList>" + QuestionXml("Essay", "a") + "</QuestionList>");
  EXPECT_EQ(doc.GetQuestionType(0), "Essay");
  EXPECT_EQ(doc.GetQuestionType(1), "Undefined");  // the index just past the end
  // Capturing starts after the two calls that succeed. Index 1 is still answered although there is
  // just one question, while index 2 takes the error path and gives an empty string.
  TraceCapture traces;
  EXPECT_EQ(doc.GetQuestionType(2), "");
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "CQuizDocumentXML::GetQuestionType() - Caught error 0x80004003"));
  EXPECT_EQ(doc.GetQuestionText(5), "");
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "CQuizDocumentXML::GetQuestionText() - Caught error 0x80004003"));
}

TEST(QuizDocumentXML, RemoveUndefinedQuestionsKeepsQuestionsWithContent) {
  CQuizDocumentXML doc;
  LoadQuiz(doc, "<QuestionList>" + QuestionXml("Undefined", "") + QuestionXml("Undefined", "x") +
                    QuestionXml("Essay", "") + QuestionXml("Undefined", "") + "<Question Type=\"Undefined\"/>" +
                    QuestionXml("Essay", "last") + "</QuestionList>");
  // Being Undefined is not enough; the text must be empty or absent as well. Of the six questions
  // the first, fourth and fifth go, leaving x, the empty essay and last.
  doc.RemoveUndefinedQuestions();
  ASSERT_EQ(doc.GetNumberofQuestions(), 3);
  EXPECT_EQ(doc.GetQuestionType(0), "Undefined");
  EXPECT_EQ(doc.GetQuestionType(1), "Essay");
  EXPECT_EQ(QuestionTexts(doc), (std::vector<std::string>{"x", "", "last"}));
}

TEST(QuizDocumentXML, FindRemoveRenumberAndMoveQuestions) {
  CQuizDocumentXML doc;
  // The three numbers start as 7, so reading 123 after one move shows that the whole list is
  // renumbered, not just the two questions that changed places.
  LoadQuiz(doc,
           "<QuestionList>"
           "<Question Type=\"Essay\"><Text>a</Text><Essay><Number>7</Number></Essay></Question>"
           "<Question Type=\"Essay\"><Text>b</Text><Essay><Number>7</Number></Essay></Question>"
           "<Question Type=\"Essay\"><Text>c</Text><Essay><Number>7</Number></Essay></Question>"
           "</QuestionList>");
  // Index 3 is just past the end; like -1 it is ignored.
  doc.RemoveQuestion(3);
  doc.RemoveQuestion(-1);
  EXPECT_EQ(doc.GetNumberofQuestions(), 3);

  // True moves a question one place towards the start: a, b, c becomes a, c, b. False moves it
  // towards the end, so index 0 then gives c, a, b.
  doc.MoveQuestion(2, true);
  EXPECT_EQ(QuestionTexts(doc), (std::vector<std::string>{"a", "c", "b"}));
  const xml::NodeList numbers = doc.GetXMLDOM()->GetElementsByTagName("Number");
  EXPECT_EQ(numbers.Item(0).Text() + numbers.Item(1).Text() + numbers.Item(2).Text(), "123");
  doc.MoveQuestion(0, false);
  EXPECT_EQ(QuestionTexts(doc), (std::vector<std::string>{"c", "a", "b"}));
  // At either end there is no neighbour to change places with, so the order stays.
  doc.MoveQuestion(0, true);
  doc.MoveQuestion(2, false);
  EXPECT_EQ(QuestionTexts(doc), (std::vector<std::string>{"c", "a", "b"}));

  doc.RemoveQuestion(1);
  EXPECT_EQ(QuestionTexts(doc), (std::vector<std::string>{"c", "b"}));
}

TEST(QuizDocumentXML, AddNewAndRemoveLastBlankQuestion) {
  CQuizDocumentXML doc;
  LoadQuiz(doc, "<QuestionList>" + QuestionXml("Essay", "c") + QuestionXml("Essay", "b") + "</QuestionList>");
  // Index 0 inserts before the first question and -1 appends, which gives blank, c, b, blank.
  doc.AddNewQuestion(0);
  doc.AddNewQuestion(-1);
  EXPECT_EQ(doc.GetNumberofQuestions(), 4);
  EXPECT_EQ(doc.GetQuestionType(0), "Undefined");
  EXPECT_EQ(doc.GetQuestionType(3), "Undefined");
  doc.RemoveLastQuestion();
  doc.RemoveLastQuestion();  // the last one now holds "b"
  EXPECT_EQ(QuestionTexts(doc), (std::vector<std::string>{"", "c", "b"}));
}

TEST(QuizDocumentXML, SetQuestionTypeAndNumberAppendsTheTypeElement) {
  CQuizDocumentXML doc;
  LoadQuiz(doc, "<QuestionList><Question Type=\"Ordering\"><Text>t</Text></Question></QuestionList>");
  xml::Node question = doc.GetXMLDOM()->GetElementsByTagName("Question").Item(0);
  xml::Node type;
  ASSERT_TRUE(doc.SetQuestionTypeAndNumber(question, "Ordering", "4", type));
  ASSERT_FALSE(type.IsNull());
  EXPECT_EQ(question.LastChild().Xml(), "<Ordering><Number>4</Number></Ordering>");
  EXPECT_EQ(type, question.LastChild());

  TraceCapture traces;
  EXPECT_FALSE(doc.SetQuestionTypeAndNumber(xml::Node(), "Ordering", "1", type));
  // The variable still held the element from the first call, so a null node here shows that
  // failure resets it.
  EXPECT_TRUE(type.IsNull());
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "CQuizDocumentXML::SetQuestionTypeAndNumber() - Caught error"));
}

TEST(QuizDocumentXML, RandomizeQuestionsKeepsEveryQuestionAndLeadingNumbers) {
  // RegisterQuestionClass hands back the entry it replaces. The three are saved in the order of
  // types 0, 3 and 5, and the loop after the shuffle relies on that order to restore them.
  QuestionClassEntry saved[3] = {RegisterQuestionClass(MultipleChoiceRandom, {&MakeTyped<0>, nullptr}),
                                 RegisterQuestionClass(Ordering, {&MakeTyped<3>, nullptr}),
                                 RegisterQuestionClass(Essay, {&MakeTyped<5>, nullptr})};
  std::string body = "<QuestionList>";
  for (int i = 1; i <= 6; ++i) {
    const char* type = i % 3 == 0 ? "Essay" : (i % 3 == 1 ? "MultipleChoiceRandom" : "Ordering");
    body += std::string("<Question Type=\"") + type + "\"><Text>" + std::to_string(i) + "</Text><" + type +
            "><Number>" + std::to_string(i) + "</Number><Answer>a</Answer><Answer>b</Answer><Answer>c</Answer></" +
            type + "></Question>";
  }
  body += "</QuestionList>";
  CQuizDocumentXML doc;
  LoadQuiz(doc, body);
  // A fixed seed makes a failure repeatable; the checks below hold for any order.
  RandomSeed(11);
  doc.RandomizeQuestions(true);
  for (int i = 0; i < 3; ++i) RegisterQuestionClass(i == 0 ? 0 : (i == 1 ? 3 : 5), saved[i]);

  std::vector<std::string> texts = QuestionTexts(doc);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  for (const xml::Node& question : doc.GetXMLDOM()->GetElementsByTagName("Question")) {
    xml::Node type = question.LastChild();
    // Number must remain first when the answers are shuffled; it and the three answers make four
    // children.
    EXPECT_EQ(type.FirstChild().NodeName(), "Number");
    EXPECT_EQ(type.ChildNodes().Length(), 4);
  }
  // Essays are never shuffled.
  for (const xml::Node& essay : doc.GetXMLDOM()->GetElementsByTagName("Essay")) {
    // The element text runs the number and the answers together, as in 3abc. Dropping one
    // character removes the number, which has a single digit as there are six questions.
    EXPECT_EQ(essay.Text().substr(1), "abc");
  }
}

TEST(QuizDocumentXML, CopyXMLDOMGivesAnEqualDocument) {
  CQuizDocumentXML doc;
  ASSERT_TRUE(doc.InitializeDocument());
  doc.SetQuizName("Ä & <b>");
  std::unique_ptr<CQuizDocumentXML> copy;
  ASSERT_TRUE(doc.CopyXMLDOM(copy));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetXMLDOM()->Xml(), doc.GetXMLDOM()->Xml());
  EXPECT_EQ(copy->GetQuizName(), "Ä & <b>");
}

TEST(QuizDocumentXML, TracedDocumentTextIsCapped) {
  EXPECT_EQ(CQuizDocumentXML::TraceExcerpt("<Quiz/>"), "<Quiz/>");
  // The x run ends one byte short of the limit, so the two bytes of the next character lie on
  // either side of it and a plain cut would split the character.
  std::string big(CQuizDocumentXML::kMaxTracedText - 1, 'x');
  big += "\xC3\xA4";  // a two-byte character across the limit
  big += std::string(60000, 'y');
  const std::string excerpt = CQuizDocumentXML::TraceExcerpt(big);
  EXPECT_LT(excerpt.size(), CQuizDocumentXML::kMaxTracedText + 64);
  EXPECT_EQ(excerpt.substr(0, CQuizDocumentXML::kMaxTracedText - 1),
            big.substr(0, CQuizDocumentXML::kMaxTracedText - 1));
  EXPECT_EQ(excerpt[CQuizDocumentXML::kMaxTracedText - 1], '.');  // the cut falls before the character
  EXPECT_NE(excerpt.find(std::to_string(big.size())), std::string::npos);
}
