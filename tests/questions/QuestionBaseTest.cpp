/*
 * Checks the behaviour question types share: creation by code or name, reading of tagged text,
 * saving and loading of the XML frame, shuffling and the parsing of answer strings. Factory tests
 * swap the registered classes for doubles that report a chosen type and record their arguments in
 * one global; the fixture puts the earlier entries back afterwards. The other tests build question
 * objects directly and look at the results of the base methods. Shuffle tests assert only what
 * holds for any random order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "platform/xml/Xml.h"
#include "questions/Question.h"
#include "questions/QuestionStatistics.h"
#include "richtext/RTFContainer.h"
#include "services/Random.h"
#include "services/Trace.h"
#include "support/TraceCapture.h"

namespace {

// The position of a name is its type code, so "Essay" at index 5 must create a question of type 5.
// Reordering the list breaks the name test.
const char* const kTypeNames[] = {
    "MultipleChoiceRandom", "MultipleChoiceStatic", "QuestionAndAnswer", "Ordering", "Matching", "Essay"};

// Collects the traces written while it lives.

// A question of any type with nothing but the base behaviour.
class TypedQuestion : public CQuestionBase {
 public:
  explicit TypedQuestion(QuestionType type) : m_Type(type) {}
  // Base methods see this override, so one class can drive the paths that depend on the type, such
  // as the search for the type element or the child count needed for an image.
  QuestionType GetType() const override { return m_Type; }

 private:
  QuestionType m_Type;
};

// What the test readers of tagged text were called with.
struct DisassembleCall {
  // -1 means that no reader was called, since real codes run from 0 to 5.
  int type = -1;
  std::string header;
  std::string rtf;
  // Only compared with the pointer a test passed in, never dereferenced.
  CIFSRTFXMLConverter* converter = nullptr;
};
// The reader doubles are free functions without an object to record into, so the last call lands
// here. Reset it before a call that is to be judged, or the record of an earlier call could
// satisfy the checks.
DisassembleCall g_LastCall;

// The creator takes no arguments, so the type is baked in as a template argument and every code
// gets its own function.
template <int Type>
std::unique_ptr<CQuestionBase> CreateDouble() {
  return std::make_unique<TypedQuestion>(static_cast<QuestionType>(Type));
}

// Records the arguments, then returns a question of the baked-in type holding rtf as its text. The
// result is never null, so a null from Disassemble means that no reader ran.
template <int Type>
std::unique_ptr<CQuestionBase> DisassembleDouble(const std::string& header, const std::string& rtf,
                                                 CIFSRTFXMLConverter* converter) {
  g_LastCall = {Type, header, rtf, converter};
  auto question = std::make_unique<TypedQuestion>(static_cast<QuestionType>(Type));
  question->SetText(rtf);
  return question;
}

// Expands the pack 0..5 into one entry per code, in order. SetUp registers doubles[type] and so
// needs position and code to agree.
template <int... Types>
std::vector<QuestionClassEntry> DoubleEntries(std::integer_sequence<int, Types...>) {
  return {QuestionClassEntry{&CreateDouble<Types>, &DisassembleDouble<Types>}...};
}

// Puts test doubles in place of every registered question class for one test.
class RegisteredDoubles : public ::testing::Test {
 protected:
  // RegisterQuestionClass hands back the entry it replaces. Pushing these in code order makes
  // m_Saved[type] the former entry of that type.
  void SetUp() override {
    const auto doubles = DoubleEntries(std::make_integer_sequence<int, 6>());
    for (int type = 0; type < 6; ++type) m_Saved.push_back(RegisterQuestionClass(type, doubles[type]));
    g_LastCall = {};
  }
  // The registry outlives the test, so the former entries go back. This also undoes changes a test
  // made itself, such as the cleared Essay entry.
  void TearDown() override {
    for (int type = 0; type < 6; ++type) RegisterQuestionClass(type, m_Saved[type]);
  }
  std::vector<QuestionClassEntry> m_Saved;
};

// Both checks count: a TypedQuestion made with Undefined reports the same type but is another
// class. A null pointer gives false, because the cast of null is null.
bool IsUndefinedObject(const CQuestionBase* question) {
  return dynamic_cast<const CQuestionUndefined*>(question) != nullptr && question->GetType() == Undefined;
}

// Names come in document order, so comparing the result checks the number and order of the
// children too.
std::vector<std::string> ChildNames(xml::Node node) {
  std::vector<std::string> names;
  for (const xml::Node& child : node.ChildNodes()) names.push_back(child.NodeName());
  return names;
}

// A Question element in a fresh document; the document lives in the caller's pointer.
xml::Node NewQuestionElement(std::unique_ptr<xml::Document>& doc) {
  doc = xml::Document::Create();
  xml::Node question = doc->CreateElement("Question");
  doc->AppendChild(question);
  return question;
}

}  // namespace

// Factories

TEST_F(RegisteredDoubles, CreateQuestionByTypeGivesTheClassOfEveryCode) {
  for (int type = 0; type < 6; ++type) {
    auto question = CreateQuestionByType(type);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetType(), type);
    // Rules out the fallback object, which the type check alone would not do.
    EXPECT_EQ(dynamic_cast<CQuestionUndefined*>(question.get()), nullptr) << type;
  }
  // 6 is the first code past the registered range. Unknown codes must give an undefined question,
  // not null; null would fail here.
  for (int type : {6, -1, 7, 1000}) EXPECT_TRUE(IsUndefinedObject(CreateQuestionByType(type).get())) << type;
}

TEST_F(RegisteredDoubles, CreateQuestionByNameMatchesNamesExactly) {
  for (int type = 0; type < 6; ++type) EXPECT_EQ(CreateQuestionByName(kTypeNames[type])->GetType(), type);
  // Near misses: other case, a space before or after, and the common start of two real names. None
  // may match, so names are neither trimmed nor case-folded.
  for (const char* name : {"Undefined", "", "essay", "ESSAY", "Essay ", " Matching", "MultipleChoice"}) {
    EXPECT_TRUE(IsUndefinedObject(CreateQuestionByName(name).get())) << name;
  }
}

TEST_F(RegisteredDoubles, TypeWithoutRegisteredClassIsMadeUndefined) {
  // An empty entry has no creator. Both factories must then fall back to the undefined question,
  // though code and name are still known.
  RegisterQuestionClass(Essay, {});
  EXPECT_TRUE(IsUndefinedObject(CreateQuestionByType(Essay).get()));
  EXPECT_TRUE(IsUndefinedObject(CreateQuestionByName("Essay").get()));
  // Registration outside 0..5 is ignored.
  EXPECT_EQ(RegisterQuestionClass(Undefined, {&CreateDouble<2>, nullptr}).create, nullptr);
  // Had the registration above been accepted, a TypedQuestion of type 2 would come back here.
  EXPECT_TRUE(IsUndefinedObject(CreateQuestionByType(Undefined).get()));
}

TEST_F(RegisteredDoubles, DisassembleDispatchesByTypeTag) {
  struct Case {
    const char* tag;
    int type;
  } cases[] = {{"<MULTI>", MultipleChoiceStatic},
               {"<QANDA>", QuestionAndAnswer},
               {"<ORDER>", Ordering},
               {"<MATCH>", Matching},
               {"<ESSAY>", Essay}};
  // An invented address, never dereferenced. Being non-null, it shows that the pointer really
  // reaches the reader.
  auto* converter = reinterpret_cast<CIFSRTFXMLConverter*>(0x10);
  for (const Case& c : cases) {
    // Without this reset, the record of the previous tag would remain if no reader were called.
    g_LastCall = {};
    auto question = CQuestionBase::Disassemble(c.tag, "{\\rtf1 header", "{\\rtf1 question}", converter);
    ASSERT_NE(question, nullptr) << c.tag;
    EXPECT_EQ(question->GetType(), c.type) << c.tag;
    EXPECT_EQ(g_LastCall.type, c.type);
    EXPECT_EQ(g_LastCall.header, "{\\rtf1 header");
    EXPECT_EQ(g_LastCall.rtf, "{\\rtf1 question}");
    EXPECT_EQ(g_LastCall.converter, converter);
  }
  // Unlike the factories, an unknown tag gives null instead of an undefined question. The type
  // left at -1 shows that no reader ran.
  for (const char* tag : {"<UNDEF>", "<multi>", "<MULTI", "", "<Q>"}) {
    g_LastCall = {};
    EXPECT_EQ(CQuestionBase::Disassemble(tag, "h", "q", nullptr), nullptr) << tag;
    EXPECT_EQ(g_LastCall.type, -1) << tag;
  }
}

// Base behaviour

TEST(QuestionBase, BlankWhenTextAndImageAreEmpty) {
  struct Case {
    const char* text;
    const char* image;
    bool blank;
  } cases[] = {{"", "", true}, {"", "/tmp/vkt-1/vkt0/a.jpg", false}, {"{\\rtf1 x}", "", false}};
  for (const Case& c : cases) {
    CQuestionBase question(c.text);
    question.SetImagePath(c.image);
    EXPECT_EQ(question.IsBlank(), c.blank) << c.text << "|" << c.image;
    // Text or an image ends blankness, but neither makes a base question complete.
    EXPECT_FALSE(question.IsComplete());
  }
}

TEST(QuestionBase, EqualityComparesTypeTextAndImage) {
  CQuestionBase plain("{\\rtf1 q}");
  plain.SetImagePath("/t/a.png");
  CQuestionUndefined undefined("{\\rtf1 q}");
  undefined.SetImagePath("/t/a.png");
  // The two objects are of different classes but report the same type, so equality goes by
  // GetType() and not by the C++ class.
  EXPECT_TRUE(plain == undefined);
  EXPECT_FALSE(plain != undefined);

  CQuestionUndefined otherImage = undefined;
  otherImage.SetImagePath("/t/b.png");
  EXPECT_TRUE(plain != otherImage);
  // One extra space in the RTF source is enough to differ: the text is compared as stored, without
  // normalising.
  CQuestionUndefined otherText("{\\rtf1  q}");
  otherText.SetImagePath("/t/a.png");
  EXPECT_TRUE(plain != otherText);
  // Text and image match plain here, leaving the type as the only difference.
  TypedQuestion essay(Essay);
  essay.SetText("{\\rtf1 q}");
  essay.SetImagePath("/t/a.png");
  EXPECT_TRUE(plain != essay);
}

TEST(QuestionBase, CopyFromTakesOnlyTheSameType) {
  CQuestionUndefined target("mine");
  target.SetImagePath("/t/mine.png");
  TypedQuestion essay(Essay);
  essay.SetText("essay");
  // A refused copy returns false and must leave text and image as they were, which the next checks
  // confirm.
  EXPECT_FALSE(target.CopyFrom(nullptr));
  EXPECT_FALSE(target.CopyFrom(&essay));
  EXPECT_EQ(target.GetText(), "mine");
  EXPECT_EQ(target.GetImagePath(), "/t/mine.png");
  // Copying onto itself succeeds and must not lose the text on the way.
  EXPECT_TRUE(target.CopyFrom(&target));
  EXPECT_EQ(target.GetText(), "mine");

  // A plain base object is accepted as a source because it reports the same type as the target.
  CQuestionBase source("theirs");
  source.SetImagePath("/t/theirs.png");
  EXPECT_TRUE(target.CopyFrom(&source));
  EXPECT_EQ(target.GetText(), "theirs");
  EXPECT_EQ(target.GetImagePath(), "/t/theirs.png");
}

TEST(QuestionBase, DefaultsOfTheStudentCopyGroup) {
  CQuestionBase question("q");
  // These start at values other than false and zero, so a method that wrongly cleared its output
  // argument would be noticed.
  bool counted = true;
  float score = 5.0f;
  EXPECT_EQ(question.GetType(), Undefined);
  EXPECT_EQ(question.GetIFSTag(), "<UNDEF>");
  EXPECT_EQ(question.GetIFSAns(), "");
  EXPECT_EQ(question.Mark(0, &counted, "Q1=1", nullptr), 0.0f);
  EXPECT_TRUE(counted);
  EXPECT_FALSE(question.SetStudentAnswer(xml::Node(), "Q1=1", &score, nullptr));
  EXPECT_EQ(score, 5.0f);
  EXPECT_EQ(question.GetPossibleMarks(), 1.0f);
  EXPECT_EQ(question.GetTotalMarks(0, nullptr), 1.0f);
  // With a null document and node, SetAnswers still reports success while RandomizeAnswers reports
  // failure.
  EXPECT_TRUE(question.SetAnswers(nullptr, xml::Node(), "1"));
  EXPECT_FALSE(question.RandomizeAnswers(nullptr, xml::Node()));
}

TEST(QuestionBase, CreateStatisticsHasOnePartForTheQuestionText) {
  CQuestionBase question("{\\rtf1\\ansi Why?}");
  // The question text takes part 0 and fills the only place, so index 1 is out of range and a
  // further part is refused.
  auto statistics = question.CreateStatistics(4);
  ASSERT_NE(statistics, nullptr);
  EXPECT_TRUE(statistics->IncrementCorrect(0));
  EXPECT_FALSE(statistics->IncrementCorrect(1));
  EXPECT_FALSE(statistics->AddPart("{\\rtf1\\ansi more}"));  // room for one part only
}

// The question element frame

TEST(QuestionFrame, RoundTripWithAndWithoutImage) {
  // Name holds what follows the last separator, slash or backslash: "C:\Users\t\Temp\vkt3\old.png"
  // gives "old.png". A path without a separator, "plain.gif", gets no Name attribute at all.
  struct Case {
    const char* image;
    std::vector<std::string> children;
    const char* name;  // nullptr: no Name attribute
  } cases[] = {
      {"", {"Text"}, nullptr},
      {"/tmp/vkt-1000/vkt3/picture.jpg", {"Text", "ImagePath"}, "picture.jpg"},
      {"C:\\Users\\t\\Temp\\vkt3\\old.png", {"Text", "ImagePath"}, "old.png"},
      {"plain.gif", {"Text", "ImagePath"}, nullptr},
  };
  for (const Case& c : cases) {
    CQuestionUndefined original("{\\rtf1\\ansi What is 2+2?\\par}");
    original.SetImagePath(c.image);
    std::unique_ptr<xml::Document> doc;
    xml::Node element = NewQuestionElement(doc);
    ASSERT_TRUE(original.SaveQuestionDataTo(element, 1, false)) << c.image;

    // Type is the only attribute, so the question number passed to the save is not kept as one.
    EXPECT_EQ(element.AttributeNames(), std::vector<std::string>{"Type"});
    EXPECT_EQ(element.GetAttribute("Type"), "Undefined");
    EXPECT_EQ(ChildNames(element), c.children) << c.image;
    EXPECT_EQ(element.FirstChild().Text(), original.GetText());
    if (c.children.size() == 2) {
      xml::Node image = element.LastChild();
      EXPECT_EQ(image.Text(), c.image);
      // Comparing with nullopt demands that the attribute is absent; an empty one would fail.
      EXPECT_EQ(image.GetAttribute("Name"), c.name ? std::optional<std::string>(c.name) : std::nullopt) << c.image;
    }

    CQuestionUndefined loaded;
    ASSERT_TRUE(loaded.LoadQuestionDataFrom(element));
    EXPECT_TRUE(loaded == original) << c.image;
  }
}

TEST(QuestionFrame, HtmlTextAndEmptyText) {
  const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}\\f0 Hello \\b world\\b0\\par}";
  std::string expected;
  // The expected HTML comes from the converter itself, so the test pins that saving uses this
  // conversion, not the markup it produces.
  ASSERT_TRUE(ConvertRTFToHTML(expected, rtf));
  // Empty text must still produce a Text element, with empty content.
  for (const auto& [text, html] : {std::pair<std::string, std::string>{rtf, expected}, {"", ""}}) {
    CQuestionBase question(text);
    std::unique_ptr<xml::Document> doc;
    xml::Node element = NewQuestionElement(doc);
    ASSERT_TRUE(question.SaveQuestionDataTo(element, 1, true));
    ASSERT_EQ(ChildNames(element), std::vector<std::string>{"Text"});
    EXPECT_EQ(element.FirstChild().Text(), html);
  }
}

TEST(QuestionFrame, RefusesNullElementAndNegativeNumber) {
  CQuestionBase question("q");
  std::unique_ptr<xml::Document> doc;
  xml::Node element = NewQuestionElement(doc);
  // The refusal has to come before any writing: the element keeps no children and gets no Type.
  EXPECT_FALSE(question.SaveQuestionDataTo(element, -1, false));
  EXPECT_FALSE(element.HasChildNodes());
  EXPECT_FALSE(element.GetAttribute("Type").has_value());
  EXPECT_FALSE(question.SaveQuestionDataTo(xml::Node(), 1, false));

  TraceCapture traces;
  EXPECT_FALSE(question.LoadQuestionDataFrom(xml::Node()));
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "CQuestionBase::LoadQuestionDataFrom() pQuestionNode is NULL"));
}

TEST(QuestionFrame, ChildCountDecidesWhetherTheImageIsRead) {
  // An undefined question reads the image from two children. A typed one needs three, as its type
  // element takes a place: Essay skips the image with two children and also with four. The last
  // case has Text in second place, and it is still found.
  struct Case {
    const char* xml;
    QuestionType type;
    bool readsImage;
  } cases[] = {
      {"<Question><Text>t</Text><ImagePath>/i.png</ImagePath></Question>", Undefined, true},
      {"<Question><Text>t</Text><ImagePath>/i.png</ImagePath></Question>", Essay, false},
      {"<Question><Text>t</Text><ImagePath>/i.png</ImagePath><Essay><Number>1</Number></Essay></Question>", Essay,
       true},
      {"<Question><ImagePath>/i.png</ImagePath><Text>t</Text><Essay/><Extra/></Question>", Essay, false},
  };
  for (const Case& c : cases) {
    auto doc = xml::Document::Create();
    ASSERT_TRUE(doc->LoadXML(c.xml).ok);
    TypedQuestion question(c.type);
    // A path set beforehand shows the difference between an image left alone and one cleared by
    // the load.
    question.SetImagePath("/kept.png");
    ASSERT_TRUE(question.LoadQuestionDataFrom(doc->DocumentElement())) << c.xml;
    EXPECT_EQ(question.GetText(), "t");
    EXPECT_EQ(question.GetImagePath(), c.readsImage ? "/i.png" : "/kept.png") << c.xml;
  }
}

TEST(QuestionFrame, GetAnswersLoadsTheQuestionAtTheIndex) {
  auto doc = xml::Document::Create();
  ASSERT_TRUE(doc->LoadXML("<Quiz><QuestionList>"
                           "<Question Type=\"Undefined\"><Text>first</Text></Question>"
                           "<Question Type=\"Undefined\"><Text>second</Text><ImagePath>/s.png</ImagePath></Question>"
                           "</QuestionList></Quiz>")
                  .ok);
  CQuestionUndefined question;
  // The index is zero-based, so 1 loads "second". Index 2 is just past the end of the two
  // questions and must fail, as do -1 and a null document.
  EXPECT_TRUE(question.GetAnswers(doc.get(), 1));
  EXPECT_EQ(question.GetText(), "second");
  EXPECT_EQ(question.GetImagePath(), "/s.png");
  EXPECT_FALSE(question.GetAnswers(doc.get(), 2));
  EXPECT_FALSE(question.GetAnswers(doc.get(), -1));
  EXPECT_FALSE(question.GetAnswers(nullptr, 0));
}

// Shuffles

TEST(QuestionShuffle, RandomizeAnswersNeverMovesTheLeadingNumber) {
  auto doc = xml::Document::Create();
  ASSERT_TRUE(doc->LoadXML("<Question Type=\"Ordering\"><Text/><Ordering><Number>1</Number>"
                           "<Answer>a</Answer><Answer>b</Answer><Answer>c</Answer><Answer>d</Answer>"
                           "</Ordering></Question>")
                  .ok);
  TypedQuestion question(Ordering);
  // The seed makes runs repeatable, but no particular order is expected below.
  RandomSeed(7);
  ASSERT_TRUE(question.RandomizeAnswers(doc->DocumentElement()));
  xml::Node type = doc->DocumentElement().LastChild();
  std::vector<std::string> texts;
  for (const xml::Node& child : type.ChildNodes()) texts.push_back(child.Text());
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "1");
  // Sorting all but the first entry hides the shuffled order while showing that no answer was lost
  // or doubled. The number was checked in place before this.
  std::sort(texts.begin() + 1, texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "a", "b", "c", "d"}));
}

TEST(QuestionShuffle, OnlyNumberChildFailsWithTracedXmlError) {
  auto doc = xml::Document::Create();
  ASSERT_TRUE(doc->LoadXML("<Question><Text/><Matching><Number>1</Number></Matching></Question>").ok);
  TypedQuestion question(Matching);
  TraceCapture traces;
  // A lone Number is an error, whereas a type element with no children at all succeeds in the next
  // test. The failed call must leave the element as it was.
  EXPECT_FALSE(question.RandomizeAnswers(doc->DocumentElement()));
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "CQuestionBase::RandomizeAnswers()  - Caught error 0x80004003"));
  EXPECT_EQ(ChildNames(doc->DocumentElement().LastChild()), std::vector<std::string>{"Number"});
}

TEST(QuestionShuffle, MissingTypeElementAndEmptyParents) {
  auto doc = xml::Document::Create();
  ASSERT_TRUE(doc->LoadXML("<Question><Text/><Matching/></Question>").ok);
  {
    // The document holds only a Matching element, so an Ordering question finds no element of its
    // own. The block limits the capture to this failing call.
    TypedQuestion ordering(Ordering);
    TraceCapture traces;
    EXPECT_FALSE(ordering.RandomizeAnswers(doc->DocumentElement()));
    EXPECT_TRUE(traces.Contains(TRACE_ERROR, "pAnswerNode is NULL"));
  }
  // A type element without children: nothing to move and no division by zero.
  TypedQuestion matching(Matching);
  EXPECT_TRUE(matching.RandomizeAnswers(doc->DocumentElement()));
  xml::Node empty = doc->DocumentElement().LastChild();
  matching.ShuffleNodeList(empty.ChildNodes(), doc.get(), empty);
  EXPECT_FALSE(empty.HasChildNodes());
}

TEST(QuestionShuffle, MakeRandomOrderIsAPermutation) {
  std::vector<int> order;
  // One item allows just one order, so the result can be compared exactly without a seed. Values
  // start at 1.
  CQuestionBase::MakeRandomOrder(order, 1, "1");
  EXPECT_EQ(order, std::vector<int>{1});
  RandomSeed(3);
  // The vector still holds the earlier value. The call must replace it, or six values would remain
  // instead of five.
  CQuestionBase::MakeRandomOrder(order, 5, "1");
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
  // Zero items must empty the vector and not leave the five old values.
  CQuestionBase::MakeRandomOrder(order, 0, "1");
  EXPECT_TRUE(order.empty());
}

// Helpers

TEST(QuestionHelpers, AnswerNodeIndexByTypeName) {
  auto doc = xml::Document::Create();
  ASSERT_TRUE(doc->LoadXML("<Question><Text/><Essay/><Ordering/><Ordering/></Question>").ok);
  const xml::NodeList children = doc->DocumentElement().ChildNodes();
  // Indexes count every child from zero, so Text is 0, Essay 1 and the Ordering elements 2 and 3;
  // the first match wins.
  EXPECT_EQ(TypedQuestion(Ordering).GetAnswerNodeIndex(children), 2);
  EXPECT_EQ(TypedQuestion(Essay).GetAnswerNodeIndex(children), 1);
  EXPECT_EQ(TypedQuestion(Matching).GetAnswerNodeIndex(children), -1);
  EXPECT_EQ(TypedQuestion(Matching).GetAnswerNodeIndex(xml::NodeList()), -1);
}

TEST(QuestionHelpers, AnswerEntryValidityAndValue) {
  struct Case {
    const char* entry;
    bool valid;
    const char* value;
  } cases[] = {{"Q1=2", true, "2"}, {"Q1=", false, ""},      {"Q12", false, "Q12"},
               {"", false, ""},     {"Q3=a=b", true, "a=b"}, {"=x", true, "x"}};
  // The value starts after the first "=", so "Q3=a=b" gives "a=b". An entry is valid if something
  // follows that sign, even with nothing before it. Without the sign the whole entry comes back as
  // its value, as with "Q12".
  for (const Case& c : cases) {
    EXPECT_EQ(CQuestionBase::IsAnswerStringValid(c.entry), c.valid) << c.entry;
    EXPECT_EQ(CQuestionBase::GetAnswerEntryValue(c.entry), c.value) << c.entry;
  }
}

TEST(QuestionHelpers, StudentAnswerReader) {
  struct Case {
    const char* answers;
    // Zero-based, while the keys count from 1: 1 looks up Q2.
    int iQNum;
    bool found;
    const char* value;
  } cases[] = {
      {"Q1=3&Q2=1&Q3=4", 1, true, "1"},
      {"Q1=3&Q2=1", 1, true, "1"},
      {"Q1=3", 1, false, ""},
      {"Q1=3&Q2=1&Q3=4", 0, true, "3"},
      {"Q1=3&Q2=&Q3=4", 1, true, ""},
      {"Q12=5&Q2=hello+there", 1, true, "hello+there"},
      {"", 0, false, ""},
  };
  for (const Case& c : cases) {
    // A failed lookup must leave the output alone, which this marker reveals. An entry with
    // nothing after "=", such as "Q2=", counts as found and sets an empty string. A plus sign
    // comes back undecoded.
    std::string value = "unchanged";
    EXPECT_EQ(CQuestionBase::FindStudentAnswer(c.answers, c.iQNum, value), c.found) << c.answers;
    EXPECT_EQ(value, c.found ? c.value : "unchanged") << c.answers;
  }
}
