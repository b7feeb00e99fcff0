// XML DOM helpers: child lookup, typed values as strings, question lists, question types.
#include <gtest/gtest.h>

#include <vector>

#include "platform/log/LogKit.h"
#include "questions/QuestionType.h"
#include "questions/XMLHelper.h"
#include "services/Trace.h"

namespace {

// Each test runs on a fresh instance of this fixture, so errors starts empty. While a test runs,
// error messages from the code under test land there, which lets a test check both the returned
// value and whether a failure was reported.
class XMLHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook captures this, so it must be taken out again in TearDown. Left in place, the next
    // log message would write into a fixture that no longer exists.
    logkit::SetDeliverHook([this](std::string_view, int, int level, std::string_view m) {
      // Messages of other levels are dropped, so an empty errors list means that no error was
      // logged, not that nothing was logged.
      if (level == TRACE_ERROR) errors.emplace_back(m);
    });
  }
  void TearDown() override { logkit::SetDeliverHook(nullptr); }

  // A failed parse is recorded with EXPECT and not ASSERT, because a fatal assertion needs a
  // function that returns void. The test therefore goes on with the document it gets. Callers keep
  // the returned pointer for as long as they use its nodes.
  std::unique_ptr<xml::Document> Parse(std::string_view text) {
    auto doc = xml::Document::Create();
    xml::ParseResult r = doc->LoadXML(text);
    EXPECT_TRUE(r.ok) << r.reason;
    return doc;
  }

  std::vector<std::string> errors;
};

// The order matters: the lower-case answer comes first and also has DisplayOrder 3, the first
// Answer has no DisplayOrder, two Answers share the value 3, and the last one carries the
// attribute with an empty value.
const char* const kAnswers =
    "<Question><answer DisplayOrder='3'>lower</answer><!--c--><Answer>none</Answer>"
    "<Answer DisplayOrder='1'>one</Answer><Answer DisplayOrder='3'>three</Answer>"
    "<Answer DisplayOrder='3'>second three</Answer><Answer DisplayOrder=''>empty</Answer></Question>";

}  // namespace

TEST_F(XMLHelperTest, GetChildNodeByNameIsExactAndTakesTheFirst) {
  auto doc = Parse(kAnswers);
  xml::Node q = doc->DocumentElement();
  struct Case {
    const char* name;
    const char* text;  // nullptr: no node
  };
  // Names are compared by exact case, so "answer" and "Answer" find different nodes and "ANSWER"
  // finds none. The comment is found under its DOM node name, so the lookup is not limited to
  // elements.
  const Case cases[] = {{"Answer", "none"}, {"answer", "lower"}, {"ANSWER", nullptr}, {"", nullptr}, {"#comment", "c"}};
  for (const Case& c : cases) {
    xml::Node n = XMLHelper::GetChildNodeByName(q, c.name);
    if (c.text == nullptr) {
      EXPECT_TRUE(n.IsNull()) << c.name;
    } else {
      ASSERT_FALSE(n.IsNull()) << c.name;
      EXPECT_EQ(n.Text(), c.text) << c.name;
    }
  }
  // A null parent gives a null node and counts as a normal miss: neither this call nor the misses
  // above may log an error.
  EXPECT_TRUE(XMLHelper::GetChildNodeByName(xml::Node(), "Answer").IsNull());
  EXPECT_TRUE(errors.empty());
}

TEST_F(XMLHelperTest, GetChildNodeByNameWithAnAttribute) {
  auto doc = Parse(kAnswers);
  xml::Node q = doc->DocumentElement();
  struct Case {
    const char* child;
    const char* attribute;
    const char* value;
    const char* text;  // nullptr: no node
  };
  // An empty value matches whatever the attribute holds, as long as the attribute is there. For
  // "Answer" with DisplayOrder and "", the search passes "none", which lacks it, and stops at
  // "one". The attribute's name is case-sensitive too.
  const Case cases[] = {
      {"Answer", "DisplayOrder", "3", "three"},  // first with the value, case-sensitive name
      {"Answer", "DisplayOrder", "", "one"},     // first that carries it; "none" has none
      {"Answer", "DisplayOrder", "2", nullptr},
      {"Answer", "displayorder", "", nullptr},
      {"answer", "DisplayOrder", "3", "lower"},
      {"#comment", "DisplayOrder", "", nullptr},  // not an element: no attributes
      {"Answer", "", "", nullptr},
      {"", "DisplayOrder", "", nullptr},
  };
  for (const Case& c : cases) {
    xml::Node n = XMLHelper::GetChildNodeByName(q, c.child, c.attribute, c.value);
    SCOPED_TRACE(std::string(c.child) + "/" + c.attribute + "=" + c.value);
    if (c.text == nullptr) {
      EXPECT_TRUE(n.IsNull());
    } else {
      ASSERT_FALSE(n.IsNull());
      EXPECT_EQ(n.Text(), c.text);
    }
  }
  EXPECT_TRUE(XMLHelper::GetChildNodeByName(xml::Node(), "Answer", "DisplayOrder", "").IsNull());
}

TEST_F(XMLHelperTest, GetNodeTypedValueAsStringOnlyGivesStrings) {
  // The dt:dt attributes give the i, f and b nodes a typed value that is a number or bytes, and
  // for those the helper returns an empty string instead of converting. "five" is no int, and that
  // must also end in an empty string, not in an exception.
  auto doc = Parse(
      "<r xmlns:dt='urn:schemas-microsoft-com:datatypes'><s>text</s><i dt:dt='int'>5</i><f dt:dt='float'>1.5</f>"
      "<b dt:dt='bin.base64'>aGk=</b><bad dt:dt='int'>five</bad><e/></r>");
  xml::Node r = doc->DocumentElement();
  struct Case {
    const char* child;
    const char* expected;
  };
  const Case cases[] = {{"s", "text"}, {"i", ""}, {"f", ""}, {"b", ""}, {"bad", ""}, {"e", ""}};
  for (const Case& c : cases) {
    // A null node gives an empty string as well, so the child names in the table have to match the
    // elements above exactly; a misspelt one would still compare equal to "".
    EXPECT_EQ(XMLHelper::GetNodeTypedValueAsString(XMLHelper::GetChildNodeByName(r, c.child)), c.expected) << c.child;
  }
  EXPECT_EQ(XMLHelper::GetNodeTypedValueAsString(xml::Node()), "");
}

TEST_F(XMLHelperTest, QuestionListsAndItems) {
  // Two questions stand inside the list and one directly under Quiz. The expected count of 3 shows
  // that questions are collected at either depth, not just from the list.
  auto doc = Parse("<Quiz><QuestionList><Question/><Question/></QuestionList><Question/></Quiz>");
  xml::NodeList lists = XMLHelper::GetQuestionListNodes(doc.get());
  EXPECT_EQ(lists.Length(), 1);
  xml::NodeList questions = XMLHelper::GetQuestionNodes(doc.get());
  ASSERT_EQ(questions.Length(), 3);
  EXPECT_EQ(XMLHelper::GetNodeListItem(questions, 2), questions.Item(2));
  EXPECT_FALSE(XMLHelper::GetNodeListItem(questions, 0).IsNull());
  // Three questions make 0 to 2 the valid indexes; one past the end and a negative index both give
  // a null node.
  EXPECT_TRUE(XMLHelper::GetNodeListItem(questions, 3).IsNull());  // index equal to the length
  EXPECT_TRUE(XMLHelper::GetNodeListItem(questions, -1).IsNull());
  // A null document gives an empty list that can still be asked for its length and items, so
  // callers need no check of their own.
  EXPECT_EQ(XMLHelper::GetQuestionListNodes(nullptr).Length(), 0);
  EXPECT_EQ(XMLHelper::GetQuestionNodes(nullptr).Length(), 0);
  EXPECT_TRUE(XMLHelper::GetNodeListItem(XMLHelper::GetQuestionListNodes(nullptr), 0).IsNull());
}

TEST_F(XMLHelperTest, GetQuestionTypeReadsTheLastElementChild) {
  struct Case {
    const char* xml;
    int type;
    bool traced;
  };
  // Comments, white space and processing instructions after the last element are skipped. The last
  // element alone decides: Essay followed by Number is Undefined, with no step back to Essay. An
  // error is traced when the question has content but no known type, while an empty Question is
  // Undefined without a trace.
  const Case cases[] = {
      {"<Question><Text/><Ordering/></Question>", Ordering, false},
      {"<Question><Text/><MultipleChoiceRandom/></Question>", MultipleChoiceRandom, false},
      {"<Question><Text/><MultipleChoiceStatic/></Question>", MultipleChoiceStatic, false},
      {"<Question><Text/><QuestionAndAnswer/></Question>", QuestionAndAnswer, false},
      {"<Question><Text/><Matching/></Question>", Matching, false},
      {"<Question><Essay/></Question>", Essay, false},
      {"<Question><Text/><Essay/><!-- saved by hand --></Question>", Essay, false},
      {"<Question><Text/><Essay/>\n  \n</Question>", Essay, false},
      {"<Question><Text/><Matching/><?pi x?></Question>", Matching, false},
      {"<Question><Essay/><Number/></Question>", Undefined, true},
      {"<Question><Text/><essay/></Question>", Undefined, true},
      {"<Question><Text/><Undefined/></Question>", Undefined, true},
      {"<Question>only text</Question>", Undefined, true},
      {"<Question/>", Undefined, false},
  };
  for (const Case& c : cases) {
    errors.clear();
    auto doc = Parse(c.xml);
    EXPECT_EQ(XMLHelper::GetQuestionType(doc->DocumentElement()), c.type) << c.xml;
    EXPECT_EQ(!errors.empty(), c.traced) << c.xml;
  }
  EXPECT_EQ(XMLHelper::GetQuestionType(xml::Node()), Undefined);

  errors.clear();
  auto doc = Parse("<Question><Number/></Question>");
  XMLHelper::GetQuestionType(doc->DocumentElement());
  // Exactly one message is expected, and its text is compared whole, trailing space included, so a
  // change of wording in the helper has to be repeated here.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "GetQuestionType has encountered an error of a question undefineded. We received this question Number but "
            "were unable to find a type for it ");
}

TEST_F(XMLHelperTest, TypeNamesAndCodes) {
  // The position in this array is the type code, so the order must follow the enum, and a new type
  // needs its name here before QUESTION_TYPE_COUNT grows.
  const char* names[] = {"MultipleChoiceRandom",
                         "MultipleChoiceStatic",
                         "QuestionAndAnswer",
                         "Ordering",
                         "Matching",
                         "Essay",
                         "Undefined"};
  for (int type = 0; type < QUESTION_TYPE_COUNT; ++type) {
    EXPECT_EQ(XMLHelper::GetQuestionTypeName(type), names[type]);
    EXPECT_EQ(XMLHelper::GetQuestionTypeByName(names[type]), type);
  }
  EXPECT_EQ(XMLHelper::GetQuestionTypeName(7), "Undefined");
  EXPECT_EQ(XMLHelper::GetQuestionTypeName(-1), "Undefined");
  EXPECT_EQ(XMLHelper::GetQuestionTypeByName("essay"), Undefined);
  EXPECT_EQ(XMLHelper::GetQuestionTypeByName(""), Undefined);
}

TEST_F(XMLHelperTest, CreateElementNodeAndDocumentElementChild) {
  auto doc = xml::Document::Create();
  EXPECT_TRUE(XMLHelper::CreateElementNode(nullptr, "Quiz").IsNull());
  xml::Node quiz = XMLHelper::CreateElementNode(doc.get(), "Quiz");
  ASSERT_FALSE(quiz.IsNull());
  EXPECT_TRUE(quiz.ParentNode().IsNull());
  // An empty name throws here, while CreateDocumentElementChildHelper below turns its failures
  // into false and a logged error.
  EXPECT_THROW(XMLHelper::CreateElementNode(doc.get(), ""), xml::XmlError);

  // No document element yet: the append fails and is reported.
  EXPECT_FALSE(XMLHelper::CreateDocumentElementChildHelper(doc.get(), "QuizName", "x"));
  // The count of one also shows that the null document and the empty name above were not logged.
  ASSERT_EQ(errors.size(), 1u);
  // Searching backwards from position 0 is a starts-with test; the description inside the
  // parentheses is left open.
  EXPECT_EQ(errors[0].rfind("XMLHelper::CreateDocumentElementChildHelper() - Caught error 0x80004003 (", 0), 0u)
      << errors[0];

  doc->AppendChild(quiz);
  EXPECT_TRUE(XMLHelper::CreateDocumentElementChildHelper(doc.get(), "QuizName", "a < b & c"));
  EXPECT_TRUE(XMLHelper::CreateDocumentElementChildHelper(doc.get(), "Teacher", ""));
  // Markup characters in the text are escaped when the document is written out, and an empty text
  // gives an element without content.
  EXPECT_EQ(doc->Xml(), "<Quiz><QuizName>a &lt; b &amp; c</QuizName><Teacher/></Quiz>");

  errors.clear();
  EXPECT_FALSE(XMLHelper::CreateDocumentElementChildHelper(nullptr, "QuizName", "x"));
  EXPECT_FALSE(XMLHelper::CreateDocumentElementChildHelper(doc.get(), "", "x"));
  EXPECT_FALSE(XMLHelper::CreateDocumentElementChildHelper(doc.get(), "bad name", "x"));
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "XMLHelper::CreateDocumentElementChildHelper() pXMLDOM is NULL ");
  EXPECT_EQ(errors[1], "XMLHelper::CreateDocumentElementChildHelper() csTag is empty ");
  // The three failed calls must leave the tree as it was, with just QuizName and Teacher under
  // Quiz.
  EXPECT_EQ(doc->DocumentElement().ChildNodes().Length(), 2);
}
