/*
 * Tests how a document turns questions into XML, tagged text and back, and how it imports a whole
 * quiz. Questions go from a stored object through GetQuestionNode to XML, then to tagged RTF and
 * plain text, and return through ConvertIFSToXML and SetQuestionXMLAtIndex. Text that cannot be
 * converted is reported as "<UNDEF>", while a refused write or import leaves the document as it
 * was. Observers count updates, so the tests also see whether a change was announced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DocFakes.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "services/StrUtil.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The XML of question 0 of a document holding only q.
std::string XmlOf(CQuestionBase& q) {
  CPellowenDoc doc;
  doc.GetQuiz()->AddQuestion(&q);
  // The expectation does not stop the function; a null node gives an empty string, which the
  // conversion treats as unreadable input.
  QuestionNode node;
  EXPECT_TRUE(doc.GetQuestionNode(node, 0));
  return node.node.IsNull() ? std::string() : node.node.Xml();
}

// A complete question whose right answer is not the first. Answers count from one, so 2 means
// Rome.
CQuestionMultipleChoiceStatic Capitals() {
  CQuestionMultipleChoiceStatic q;
  q.SetText(WrapInDefaultHeader("Which city is the capital of Italy?"));
  q.SetAnswer1(WrapInDefaultHeader("Milan"));
  q.SetAnswer2(WrapInDefaultHeader("Rome"));
  q.SetCorrectAnswer(2);
  return q;
}

}  // namespace

TEST(PellowenDocConvert, QuestionNodeOutlivesTheCallAndIsNullOutsideTheList) {
  CPellowenDoc doc;
  CQuestionMultipleChoiceStatic a = Capitals();
  doc.GetQuiz()->AddQuestion(&a);
  QuestionNode node;
  ASSERT_TRUE(doc.GetQuestionNode(node, 0));
  EXPECT_EQ(node.node.NodeName(), "Question");
  EXPECT_EQ(node.node.GetAttribute("Type").value_or(""), "MultipleChoiceStatic");
  // The node still holds question 0 here. A failed call must reset it to null, so that a caller
  // cannot go on using the previous question.
  EXPECT_FALSE(doc.GetQuestionNode(node, 1));
  EXPECT_TRUE(node.node.IsNull());
}

TEST(PellowenDocConvert, MultipleChoiceToTaggedText) {
  CQuestionMultipleChoiceStatic q = Capitals();
  CPellowenDoc doc;
  std::string rtf, plain;
  doc.ConvertXMLToIFS(XmlOf(q), rtf, &plain);
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
  // The conversion adds a paragraph reset and end after the closing brace of the RTF group, so the
  // result does not end in the brace itself.
  EXPECT_TRUE(str::EndsWith(rtf, "}\\pard\\par")) << rtf;
  const long long q0 = str::Find(plain, "<Q>"), multi = str::Find(plain, "<MULTI>"), a = str::Find(plain, "<A>"),
                  c = str::Find(plain, "<C>");
  // The tags must come in the order question, type, answer, correct answer, with <Q> at the very
  // start. Comparing positions also catches a missing tag that Find reports as a negative number.
  EXPECT_EQ(q0, 0) << plain;
  EXPECT_TRUE(q0 < multi && multi < a && a < c) << plain;
  EXPECT_TRUE(Contains(plain, "<Q>Which city is the capital of Italy?<MULTI>")) << plain;
  EXPECT_TRUE(Contains(plain, "Rome")) << plain;
  EXPECT_TRUE(str::EndsWith(plain, "\r\n"));

  // Read back through the paste road, the question is the same.
  std::string xml;
  doc.ConvertIFSToXML(xml, rtf);
  ASSERT_NE(xml, "<UNDEF>");
  // SetQuestionXMLAtIndex replaces an existing entry and does not append, so a blank question
  // takes index 0 first.
  CQuestionBase blank;
  doc.GetQuiz()->AddQuestion(&blank);
  ASSERT_TRUE(doc.SetQuestionXMLAtIndex(0, xml));
  // The cast shows that the blank base object was replaced by one of the type named in the XML.
  const auto* pasted = dynamic_cast<const CQuestionMultipleChoiceStatic*>(doc.GetQuestion(0));
  ASSERT_NE(pasted, nullptr);
  EXPECT_TRUE(pasted->IsComplete());
  EXPECT_EQ(QuestionTextPlain(doc, 0), "Which city is the capital of Italy?");
}

TEST(PellowenDocConvert, BlankOrUnreadableQuestionGivesUndefInBothForms) {
  CQuestionBase blank;
  CPellowenDoc doc;
  // In order: a question without a type, XML without its closing tag, text that is no XML, and
  // nothing at all.
  const std::string cases[] = {XmlOf(blank), "<Question Type=\"Essay\"><Text>x</Text>", "not xml at all", ""};
  for (const std::string& xml : cases) {
    // Both outputs start with old text to show that a failed conversion overwrites them and does
    // not leave the previous question in place.
    std::string rtf = "old", plain = "old";
    doc.ConvertXMLToIFS(xml, rtf, &plain);
    EXPECT_EQ(rtf, "<UNDEF>") << xml;
    EXPECT_EQ(plain, "<UNDEF>") << xml;
  }
  std::string rtf;
  // The plain text output is optional; null asks for the RTF form alone.
  doc.ConvertXMLToIFS(cases[0], rtf, nullptr);
  EXPECT_EQ(rtf, "<UNDEF>");
  std::string xml;
  doc.ConvertIFSToXML(xml, "<Q>A question without a type tag");
  EXPECT_EQ(xml, "<UNDEF>");
}

TEST(PellowenDocConvert, QuestionTagNeverGoesInsideTheRtfHeaderWhenPardIsMissing) {
  // Neither text contains \pard, the usual mark for where the question body begins. The first is
  // RTF without it and the second has no RTF at all. The <Q> tag must then still land in front of
  // the text, with the opening {\rtf1\ansi unbroken.
  const std::string texts[] = {
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\\f0\\fs17 No para}",
      "plain question text",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    CQuestionEssay essay(text);
    CPellowenDoc doc;
    std::string rtf, plain;
    doc.ConvertXMLToIFS(XmlOf(essay), rtf, &plain);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u) << rtf;
    EXPECT_FALSE(Contains(rtf, "{\\rt <Q>")) << rtf;
    EXPECT_EQ(str::Find(plain, "<Q>"), 0) << plain;
    EXPECT_TRUE(Contains(plain, "<ESSAY>")) << plain;
    EXPECT_TRUE(Contains(plain, text.find("No para") != std::string::npos ? "No para" : "plain question text"));
  }
}

TEST(PellowenDocConvert, FailedReadLeavesTheStoredQuestionUnchanged) {
  // Spaces alone already exceed the limit by one byte, so the XML around them cannot bring the
  // question back under it.
  const std::string big(CPellowenDoc::kMaxQuestionXMLBytes + 1, ' ');
  // In order: XML cut off before its end, a document type that declares an external entity, an
  // oversized text, and well-formed XML that lacks the element named after its type.
  const std::string cases[] = {
      "<Question Type=\"Essay\"><Text>broken",
      "<!DOCTYPE Question [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Question Type=\"Essay\"><Text>&e;</Text>"
      "</Question>",
      "<Question Type=\"Essay\"><Text>" + big + "</Text></Question>",
      "<Question Type=\"MultipleChoiceStatic\"><Text>no type element</Text></Question>",
  };
  for (const std::string& xml : cases) {
    // Only the first 60 characters are shown, as the oversized case would otherwise flood the
    // output.
    SCOPED_TRACE(xml.substr(0, 60));
    CPellowenDoc doc;
    CountingObserver view;
    doc.AddObserver(&view);
    CQuestionMultipleChoiceStatic kept = Capitals();
    doc.GetQuiz()->AddQuestion(&kept);
    // Clears the flag after the setup, so a set flag at the end can only come from the refused
    // write.
    doc.SetQuizModified(false);
    EXPECT_FALSE(doc.SetQuestionXMLAtIndex(0, xml));
    ASSERT_NE(doc.GetQuestion(0), nullptr);
    EXPECT_TRUE(*doc.GetQuestion(0) == kept);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.updates, 0);
  }
}

TEST(PellowenDocConvert, StoredXmlOfAnUnknownTypeIsAnUndefinedQuestion) {
  CPellowenDoc doc;
  CountingObserver view;
  doc.AddObserver(&view);
  // Creates the entry that the next call fills. The total of one update below covers this call and
  // the successful write together.
  doc.AddQuestion(-1, false);
  // Unlike the refused case above, this XML does have the element named after its type. The
  // unknown name then costs only the type: the question text is kept.
  ASSERT_TRUE(doc.SetQuestionXMLAtIndex(
      0, "<Question Type=\"Riddle\"><Text>" + WrapInDefaultHeader("why") + "</Text><Riddle/></Question>"));
  EXPECT_EQ(doc.GetQuestion(0)->GetType(), Undefined);
  EXPECT_EQ(QuestionTextPlain(doc, 0), "why");
  EXPECT_EQ(view.updates, 1);
  EXPECT_FALSE(doc.SetQuestionXMLAtIndex(1, "<Question Type=\"Essay\"><Text>x</Text><Essay/></Question>"));
  // Only the opening tag is given, so the type name can be read without a complete XML document.
  EXPECT_EQ(CPellowenDoc::GetTypeNameFromXML("<Question Type=\"Essay\">"), "Essay");
  EXPECT_EQ(CPellowenDoc::GetTypeNameFromXML("<Question>"), "");
}

TEST(PellowenDocConvert, FindTypeTag) {
  std::string tag;
  long long pos = 0;
  // The earliest type tag in the text wins, so <ORDER> is found although <MULTI> follows. Position
  // 4 is the offset just after "<Q>x".
  CPellowenDoc::FindIFSTypeTag(tag, "<Q>x<ORDER> <MULTI>", 0, pos);
  EXPECT_EQ(tag, "<ORDER>");
  EXPECT_EQ(pos, 4);
  CPellowenDoc::FindIFSTypeTag(tag, "<Q>x", 0, pos);
  EXPECT_EQ(tag, "<UNDEF>");
  EXPECT_EQ(pos, 4);
}

// --- import ------------------------------------------------------------------------------------

TEST(PellowenDocImport, TaggedTextFileReplacesTheQuizAndClearsThePath) {
  const std::string text = ReadFileBytes(fs::path(MARNIK_TEST_DATA) / "import" / "lo-tagged-text.txt");
  ASSERT_FALSE(text.empty());
  CPellowenDoc doc;
  CountingObserver view;
  doc.AddObserver(&view);
  CQuestionEssay old(WrapInDefaultHeader("old question"));
  doc.GetQuiz()->AddQuestion(&old);
  // The document starts with a path of its own. Import must drop it, or the next save would write
  // the imported quiz over last week's file.
  doc.SetPathName((TestScratchDir() / "last-week.vkt").string(), false);
  doc.SetTitle("last-week.vkt");

  ASSERT_TRUE(doc.Import(text));
  // One update announces the whole import, not one for each question or heading.
  EXPECT_EQ(view.updates, 1);
  EXPECT_EQ(doc.GetPathName(), "");
  EXPECT_EQ(doc.GetTitle(), "Untitled");
  EXPECT_TRUE(doc.IsModified());
  // The parameter is taken by value because the conversion changes its string in place.
  const auto plain = [](std::string rtf) {
    ConvertRTFToPlainText(rtf);
    return str::TrimWhitespace(rtf);
  };
  EXPECT_EQ(plain(doc.GetQuizName()), "Capitals of Europe");
  EXPECT_EQ(plain(doc.GetClass()), "Grade 8");
  EXPECT_EQ(plain(doc.GetTeacher()), "Ms. Dupont");
  EXPECT_EQ(plain(doc.GetQuizInstructions()), "Answer every question.");
  ASSERT_EQ(doc.GetQuestionCount(true), 4);
  EXPECT_EQ(doc.GetQuestion(0)->GetType(), Essay);
  EXPECT_EQ(doc.GetQuestion(1)->GetType(), MultipleChoiceStatic);
  EXPECT_EQ(doc.GetQuestion(2)->GetType(), QuestionAndAnswer);
  EXPECT_TRUE(doc.GetQuestion(3)->IsBlank());
  EXPECT_TRUE(doc.IsQuestionComplete(1));
  EXPECT_EQ(QuestionTextPlain(doc, 1), "Which city is the capital of Italy?");

  // Save has no path to write over: the prompt's Yes without a view cannot save.
  FakePrompts prompts;
  doc.SetPrompts(&prompts);
  prompts.replies = {CDocumentPrompts::kYes};
  EXPECT_FALSE(doc.SaveModified());
  EXPECT_FALSE(fs::exists(TestScratchDir() / "last-week.vkt"));
}

TEST(PellowenDocImport, EntryThatMakesNoQuestionBecomesTheRedInvalidQuestion) {
  CPellowenDoc doc;
  // The second entry has no type tag. Import still succeeds and puts a visible placeholder at that
  // position, so one bad entry does not cost the rest of the quiz.
  ASSERT_TRUE(
      doc.Import("<Quiz>\n<Title>T\n<Class>C\n<Teacher>Te\n<Instructions>I\n"
                 "<Q>Ok?<ESSAY>\n<Q>No type here\n"));
  ASSERT_EQ(doc.GetQuestionCount(true), 3);
  EXPECT_EQ(doc.GetQuestion(0)->GetType(), Essay);
  EXPECT_EQ(doc.GetQuestion(1)->GetType(), Undefined);
  EXPECT_EQ(QuestionTextPlain(doc, 1), "Invalid Import Formatting, Failed to Import this Quesstion");
  EXPECT_TRUE(Contains(doc.GetQuestion(1)->GetText(), "\\red255\\green0\\blue0;"));
}

TEST(PellowenDocImport, TextWithoutAQuizChangesNothing) {
  CPellowenDoc doc;
  CountingObserver view;
  doc.AddObserver(&view);
  CQuestionEssay old(WrapInDefaultHeader("old question"));
  doc.GetQuiz()->AddQuestion(&old);
  doc.SetPathName((TestScratchDir() / "kept.vkt").string(), false);
  // The question itself is well formed, but there is no <Quiz> tag. Import must refuse before it
  // touches the questions or the path, and no observer is called.
  EXPECT_FALSE(doc.Import("<Q>A question without a quiz<ESSAY>\n"));
  EXPECT_EQ(doc.GetQuestionCount(true), 1);
  EXPECT_EQ(doc.GetPathName(), (TestScratchDir() / "kept.vkt").string());
  EXPECT_EQ(view.updates, 0);
}
