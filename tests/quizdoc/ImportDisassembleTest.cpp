// Tagged questions turned into question XML by the question classes, alone and after a whole quiz
// was imported from plain text or from RTF written by LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/xml/Xml.h"
#include "quizdoc/TaggedImport.h"
#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RTFContainer.h"
#include "richtext/RTFCtrlUtilities.h"
#include "services/StrUtil.h"
#include "support/TestEnv.h"

namespace {

// What a Question element holds, as plain text.
struct QuestionSummary {
  std::string type;
  std::string text;
  // Kept as plain text, so RTF wrapping in the XML plays no part in comparisons.
  std::vector<std::string> answers;  // non-empty answer elements in document order
  int correct = 0;                   // position (from 1) of the answer marked correct
  std::string rawText;               // the Text element as stored
};

// Values may be plain text or RTF, so the header decides whether a conversion runs. Trimming comes
// last because converted text can end in white space, such as a line break from \par.
std::string Plain(const std::string& text) {
  std::string s = text;
  if (CIFSRTFXMLConverter::ClassifyRTFHeader(s) != CIFSRTFXMLConverter::HeaderKind::NotRTF) ConvertRTFToPlainText(s);
  return str::TrimWhitespace(s);
}

// Reads the type before the children, because the loop finds the answers by comparing child names
// with it. Returns false for text that is not well-formed XML, such as the bare UNDEF marker, or
// whose root is not Question. Answers are appended, so callers pass a fresh summary.
bool Summarise(const std::string& xmlText, QuestionSummary& out) {
  auto doc = xml::Document::Create();
  if (!doc->LoadXML(xmlText).ok) return false;
  xml::Node question = doc->DocumentElement();
  if (question.IsNull() || question.NodeName() != "Question") return false;
  out.type = question.GetAttribute("Type").value_or("");
  for (xml::Node child : question.ChildNodes()) {
    if (child.NodeName() == "Text") {
      out.rawText = child.Text();
      out.text = Plain(out.rawText);
    }
    if (child.NodeName() != out.type) continue;
    for (xml::Node answer : child.ChildNodes()) {
      const std::string name = answer.NodeName();
      // rfind from position 0 tests the prefix, so an element qualifies if its name starts with
      // Answer. Skipping the empty ones before the push keeps them out of the position count too.
      if (name.rfind("Answer", 0) != 0 || answer.Text().empty()) continue;
      out.answers.push_back(Plain(answer.Text()));
      // The attribute's presence is enough; its value is not read. The size after the push is the
      // position from 1: with Milan, Rome, Naples and Rome marked, it is 2. Should several be
      // marked, the last one wins.
      if (answer.GetAttribute("CorrectAnswer")) out.correct = static_cast<int>(out.answers.size());
    }
  }
  return true;
}

std::string Disassemble(const std::string& text) {
  CIFSRTFXMLConverter converter(text);
  converter.Parse();
  return DisassembleTaggedQuestion(converter);
}

}  // namespace

TEST(ImportDisassemble, EachTypeTagGivesItsQuestion) {
  struct Case {
    const char* text;
    const char* type;
    const char* questionText;
    std::vector<std::string> answers;
    int correct;
  };
  // The C tag marks the right choice, so Rome gives 2, while kinds without a marked answer give 0.
  // Matching stores both A items before both M items, hence the expected order x < y, p, z, q
  // instead of the order typed.
  const Case cases[] = {
      {"<Q>What?<ESSAY>", "Essay", "What?", {}, 0},
      {"<Q>Capital?<MULTI> <A>Milan <C>Rome <A>Naples",
       "MultipleChoiceStatic",
       "Capital?",
       {"Milan", "Rome", "Naples"},
       2},
      {"<Q>Order<ORDER> <A>a <A>b", "Ordering", "Order", {"a", "b"}, 0},
      // the "<" of an item does not hide the "<M>" after it
      {"<Q>Match<MATCH> <A>x < y <M>z <A>p <M>q", "Matching", "Match", {"x < y", "p", "z", "q"}, 0},
      {"<Q>Name it<QANDA> <A>Paris", "QuestionAndAnswer", "Name it", {"Paris"}, 0},
      {"<Q>a < b<ESSAY>", "Essay", "a < b", {}, 0},
      {"<Q>Two tags<ORDER><MULTI> <A>1", "Ordering", "Two tags", {"1"}, 0},
  };
  for (const Case& c : cases) {
    QuestionSummary q;
    const std::string xmlText = Disassemble(c.text);
    ASSERT_TRUE(Summarise(xmlText, q)) << c.text << ": " << xmlText;
    EXPECT_EQ(q.type, c.type) << c.text;
    EXPECT_EQ(q.text, c.questionText) << c.text;
    EXPECT_EQ(q.answers, c.answers) << c.text;
    EXPECT_EQ(q.correct, c.correct) << c.text;
  }
}

TEST(ImportDisassemble, TagCharactersReachThePageEscapedOnce) {
  QuestionSummary q;
  ASSERT_TRUE(Summarise(Disassemble("<Q>Is 2 < 3 > 1?<QANDA> <A>a < b"), q));
  EXPECT_EQ(q.text, "Is 2 < 3 > 1?");
  EXPECT_EQ(q.answers, std::vector<std::string>{"a < b"});
  std::string html;
  ASSERT_TRUE(ConvertRTFToHTML(html, q.rawText));
  EXPECT_NE(html.find("Is 2 &lt; 3 &gt; 1?"), std::string::npos) << html;
  // A second escape would also escape the ampersand of the first, so finding no escaped ampersand
  // shows that there was one pass.
  EXPECT_EQ(html.find("&amp;"), std::string::npos) << html;
}

TEST(ImportDisassemble, QuestionXmlHoldsNoCharacterThatXmlCannotHold) {
  const std::string own =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}"
      "\\viewkind4\\uc1\\pard\\f0\\fs17 ";
  const std::string texts[] = {
      own + "<Q>a\\u-1?b<QANDA> <A>c\\u-2?d\\par}",
      own +
          "<Q>a\xEF\xBF\xBF\x01"
          "b<QANDA> <A>c\xEF\xBF\xBE"
          "d\\par}",
      "<Q>a\xEF\xBF\xBF\x01"
      "b<QANDA> <A>c\xEF\xBF\xBE"
      "d",
  };
  for (const std::string& text : texts) {
    const std::string xmlText = Disassemble(text);
    EXPECT_TRUE(rtf::IsXmlSafeText(xmlText)) << xmlText;
    QuestionSummary q;
    ASSERT_TRUE(Summarise(xmlText, q)) << xmlText;
    // Each forbidden code point becomes U+FFFD while the control byte 0x01 disappears, so the
    // three sources end with the same text.
    EXPECT_EQ(q.text,
              "a\xEF\xBF\xBD"
              "b")
        << text;
    EXPECT_EQ(q.answers, std::vector<std::string>{"c\xEF\xBF\xBD"
                                                  "d"})
        << text;
  }
}

// The result here is a plain marker and not XML, so it is compared as a string. It answers a
// missing type tag, the UNDEF type tag, a type tag without a Q tag, and empty input.
TEST(ImportDisassemble, NoQuestionGivesUndef) {
  for (const char* text : {"<Q>no type tag", "<Q>x<UNDEF>", "<ESSAY> without a question tag", ""})
    EXPECT_EQ(Disassemble(text), "<UNDEF>") << text;
}

TEST(ImportDisassemble, ASecondCallGivesTheSameXml) {
  CIFSRTFXMLConverter converter(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\\viewkind4\\uc1"
      "\\pard\\f0\\fs24 <Q>Name the capital\\par <ESSAY>\\par}");
  converter.Parse();
  const std::string first = DisassembleTaggedQuestion(converter);
  QuestionSummary q;
  ASSERT_TRUE(Summarise(first, q)) << first;
  // The font and size from the source must still stand before the question text, so formatting
  // travels with the question.
  EXPECT_NE(q.rawText.find("\\f0\\fs24 Name the capital"), std::string::npos) << q.rawText;
  // The converter was parsed once, so an equal second result shows that disassembling does not use
  // up what it reads.
  EXPECT_EQ(DisassembleTaggedQuestion(converter), first);
}

TEST(ImportDisassemble, ImportedQuizzesBecomeQuestions) {
  struct Expected {
    const char* type;
    const char* text;
    std::vector<std::string> answers;
    int correct;
  };
  struct Case {
    std::string source;
    std::vector<Expected> questions;
  };
  const std::filesystem::path data = std::filesystem::path(MARNIK_TEST_DATA) / "import";
  const Case cases[] = {
      {ReadFileBytes(data / "lo-tagged-html.rtf"),
       {{"Essay", "Name the capital of France.", {}, 0},
        {"MultipleChoiceStatic", "Which city is the capital of Italy?", {"Milan", "Rome", "Naples"}, 2},
        {"Ordering", "Put these in order from north to south.", {"Oslo", "Paris", "Madrid"}, 0}}},
      {ReadFileBytes(data / "lo-tagged-text.rtf"),
       {{"Essay", "Name the capital of France.", {}, 0},
        {"MultipleChoiceStatic", "Which city is the capital of Italy?", {"Milan", "Rome"}, 2},
        {"QuestionAndAnswer", "What is the capital of Spain?", {"Madrid"}, 0}}},
      {"<Quiz><Title>T<Class>C<Teacher>P<Instructions>I\n<Q>Caf\xC3\xA9?<ESSAY>\n<Q>Pick<MULTI>\n<A>\xC3\xA9t\xC3\xA9\n<C>hiver\n",
       {{"Essay", "Caf\xC3\xA9?", {}, 0}, {"MultipleChoiceStatic", "Pick", {"\xC3\xA9t\xC3\xA9", "hiver"}, 2}}},
  };
  for (const Case& c : cases) {
    CIFSRTFXMLConverter quiz(c.source);
    quiz.Parse();
    std::vector<std::string> entries;
    ASSERT_TRUE(quiz.Import(entries));
    // Four entries precede the questions, so question i is entry 4 + i; the first source has three
    // questions and must give seven entries. ASSERT is needed because the loop indexes up to that
    // size.
    ASSERT_EQ(entries.size(), 4 + c.questions.size());
    for (std::size_t i = 0; i < c.questions.size(); ++i) {
      const Expected& e = c.questions[i];
      QuestionSummary q;
      const std::string xmlText = Disassemble(entries[4 + i]);
      ASSERT_TRUE(Summarise(xmlText, q)) << e.text << ": " << xmlText;
      EXPECT_EQ(q.type, e.type) << e.text;
      EXPECT_EQ(q.text, e.text);
      EXPECT_EQ(q.answers, e.answers) << e.text;
      EXPECT_EQ(q.correct, e.correct) << e.text;
    }
  }
}
