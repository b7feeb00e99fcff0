// Reading tagged question text: a whole quiz cut into its title fields and questions, one question
// taken out for the question classes, and the tag searches.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "support/TestEnv.h"

namespace {

const std::string kHeader(tagged::kDefaultRTFHeader);
// Stands directly after the header in an entry whose tag was not found, without the space that
// comes before text that was found.
const std::string kMissing(CIFSRTFXMLConverter::kImportFieldMissing);
// Leaves the document group open, so each imported text built on it brings its own closing brace.
// It ends in a control word with no space after it, so what is appended has to start with a
// backslash. Two fonts are declared, so a switch from \f1 to \f0 shows in the results.
const std::string kOwnHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
    "{\\f1\\fswiss\\fcharset0 Arial;}}\r\n\\viewkind4\\uc1";

// Parse has to run before Import, which refuses an unparsed converter. An empty optional means
// that the import was refused, which keeps that apart from an import with wrong entries.
std::optional<std::vector<std::string>> ImportText(const std::string& text) {
  CIFSRTFXMLConverter converter(text);
  converter.Parse();
  std::vector<std::string> entries;
  if (!converter.Import(entries)) return std::nullopt;
  return entries;
}

// Takes its argument by value because the conversion overwrites the string it is given. Trimming
// removes the break left by a final paragraph mark, and line ends become a single newline, so
// expectations need not spell out either.
std::string PlainOf(std::string rtf) {
  ConvertRTFToPlainText(rtf);
  std::string out = str::TrimWhitespace(rtf);
  str::ReplaceAll(out, "\r\n", "\n");
  return out;
}

std::string Data(const std::string& name) {
  return ReadFileBytes(std::filesystem::path(MARNIK_TEST_DATA) / "import" / name);
}

}  // namespace

TEST(Import, PlainTextQuizGivesTheFourFieldsAndItsQuestion) {
  auto entries = ImportText("<Quiz><Title>T<Class>C<Teacher>P<Instructions>I<Q>What?<ESSAY>");
  ASSERT_TRUE(entries);
  // The order is fixed: title, class, teacher, instructions, then the questions. A field becomes a
  // closed document with a space after the header and a brace at the end; the question starts with
  // its own tag right after the header and gets no closing brace.
  const std::vector<std::string> expected = {kHeader + " T}", kHeader + " C}", kHeader + " P}", kHeader + " I}",
                                             kHeader + "<Q>What?<ESSAY>"};
  EXPECT_EQ(*entries, expected);
}

// A missing field keeps its place in the list, so the first question stands at index 4 whether or
// not the fields before it were found.
TEST(Import, MissingHeaderFieldsReadTheFailureText) {
  struct Case {
    const char* text;
    std::vector<std::string> fields;  // title, class, teacher, instructions
  };
  // A field ends at the next field tag that was found: in the first case the title runs up to the
  // teacher tag because there is no class tag. In the last case the class is searched for only
  // behind the title, so the earlier C is in no entry.
  const Case cases[] = {
      {"<Quiz><Title>T<Teacher>P<Instructions>I<Q>Q1<ESSAY>", {" T", kMissing, " P", " I"}},
      {"<Quiz><Class>C<Teacher>P<Instructions>I<Q>Q1<ESSAY>", {kMissing, " C", " P", " I"}},
      {"<Quiz><Title>T<Class>C<Teacher>P<Q>Q1<ESSAY>", {" T", " C", " P", kMissing}},
      {"<Quiz><Q>Q1<ESSAY>", {kMissing, kMissing, kMissing, kMissing}},
      // a tag found only before the one it must follow does not count
      {"<Quiz><Class>C<Title>T<Teacher>P<Instructions>I<Q>Q1<ESSAY>", {" T", kMissing, " P", " I"}},
  };
  for (const Case& c : cases) {
    auto entries = ImportText(c.text);
    ASSERT_TRUE(entries) << c.text;
    ASSERT_EQ(entries->size(), 5u) << c.text;
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_EQ((*entries)[i], kHeader + c.fields[i] + "}") << c.text << " field " << i;
    EXPECT_EQ((*entries)[4], kHeader + "<Q>Q1<ESSAY>") << c.text;
  }
}

TEST(Import, TheLastFieldRunsToTheEndWithoutAQuestion) {
  struct Case {
    const char* text;
    std::vector<std::string> fields;  // title, class, teacher, instructions
  };
  // Without a question tag nothing ends the last field that was found, so it takes the rest of the
  // text. In the third case that is the title, and the other three read the failure text.
  const Case cases[] = {
      {"<Quiz><Title>T<Class>C<Teacher>P<Instructions>Read all.", {" T", " C", " P", " Read all."}},
      {"<Quiz><Title>T<Class>C<Teacher>P", {" T", " C", " P", kMissing}},
      {"<Quiz><Title>T", {" T", kMissing, kMissing, kMissing}},
  };
  for (const Case& c : cases) {
    auto entries = ImportText(c.text);
    ASSERT_TRUE(entries) << c.text;
    ASSERT_EQ(entries->size(), 4u) << c.text;
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_EQ((*entries)[i], kHeader + c.fields[i] + "}") << c.text << " field " << i;
  }
  // RTF: the instructions keep their text and formatting
  auto rtf = ImportText(kOwnHeader + "\\pard\\f1\\fs24 <Quiz><Title>T\\par <Instructions>\\b Go\\b0\\par\r\n}\r\n");
  ASSERT_TRUE(rtf);
  ASSERT_EQ(rtf->size(), 4u);
  EXPECT_EQ(PlainOf((*rtf)[3]), "Go");
}

TEST(Import, StrayClosingBraceDoesNotEndTheQuiz) {
  // foreign RTF is read through the reader; a "}" that closes the document early loses nothing
  const std::string foreign =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}}\n"
      "\\pard\\plain <Quiz><Title>T<Class>C<Teacher>P<Instructions>I\\par <Q>One?<ESSAY>\\par}}"
      "\\pard <Q>Two?<ESSAY>\\par <Q>Three?<QANDA>\\par <A>yes\\par }";
  // NotRTF says only that the header is not in the program's own form; the text is still RTF.
  // Asserting it makes sure that the import goes through the reader.
  ASSERT_EQ(CIFSRTFXMLConverter::ClassifyRTFHeader(foreign), CIFSRTFXMLConverter::HeaderKind::NotRTF);
  auto entries = ImportText(foreign);
  ASSERT_TRUE(entries);
  // Four fields and three questions. The first brace of the doubled pair already closes the group
  // opened by \rtf1, so the second is surplus and questions two and three stand outside the
  // document group.
  ASSERT_EQ(entries->size(), 7u);
  EXPECT_EQ(PlainOf((*entries)[4]), "<Q>One?<ESSAY>");
  EXPECT_EQ(PlainOf((*entries)[5]), "<Q>Two?<ESSAY>");
  EXPECT_EQ(PlainOf((*entries)[6]), "<Q>Three?<QANDA>\n<A>yes");
}

TEST(Import, ByteOrderMarkBeforeRtf) {
  const std::string rtf =
      "\xEF\xBB\xBF" + kOwnHeader +
      "\\pard\\f1\\fs24 <Quiz><Title>Caf\\'e9<Class>C<Teacher>P<Instructions>I<Q>One<ESSAY>\\par\r\n}\r\n";
  CIFSRTFXMLConverter converter(rtf);
  EXPECT_TRUE(converter.IsRTF());
  auto entries = ImportText(rtf);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 5u);
  // The escape \'e9 is one byte in code page 1252 and comes back as the two UTF-8 bytes C3 A9.
  EXPECT_EQ(PlainOf((*entries)[0]), "Caf\xC3\xA9");
  EXPECT_EQ(CIFSRTFXMLConverter::ClassifyRTFHeader((*entries)[4]), CIFSRTFXMLConverter::HeaderKind::OwnRTF);
}

TEST(Import, EntriesHoldNoCharacterThatXmlCannotHold) {
  const std::string texts[] = {
      // plain text with U+FFFF, U+FFFE and a control character
      "<Quiz><Title>a\xEF\xBF\xBF\x01"
      "b<Class>C<Teacher>P<Instructions>I<Q>x\xEF\xBF\xBEy<ESSAY>",
      // RTF with the same written raw, and as \u escapes
      kOwnHeader +
          "\\pard\\f0 <Quiz><Title>a\xEF\xBF\xBF\x01"
          "b<Class>C<Teacher>P<Instructions>I"
          "<Q>x\xEF\xBF\xBEy\\u-1?<ESSAY>\\par}",
  };
  for (const std::string& text : texts) {
    auto entries = ImportText(text);
    ASSERT_TRUE(entries) << text;
    ASSERT_EQ(entries->size(), 5u) << text;
    for (const std::string& e : *entries) {
      EXPECT_TRUE(rtf::IsXmlSafeText(e)) << e;
      EXPECT_TRUE(rtf::IsXmlSafeText(PlainOf(e))) << e;
    }
    // U+FFFF and the control character behind it leave a single U+FFFD between a and b.
    EXPECT_EQ(PlainOf((*entries)[0]),
              "a\xEF\xBF\xBD"
              "b");
  }
}

TEST(Import, NothingWithoutQuizTagOrParse) {
  // Filled beforehand to show that a refused import leaves the caller's list alone instead of
  // emptying it.
  std::vector<std::string> entries = {"kept"};
  CIFSRTFXMLConverter noQuiz("<Title>T<Class>C<Teacher>P<Instructions>I<Q>What?<ESSAY>");
  noQuiz.Parse();
  EXPECT_FALSE(noQuiz.Import(entries));
  CIFSRTFXMLConverter notParsed("<Quiz><Title>T<Q>What?<ESSAY>");
  EXPECT_FALSE(notParsed.Import(entries));
  EXPECT_EQ(entries, std::vector<std::string>{"kept"});
}

TEST(Import, ElevenQuestionsGiveFifteenEntries) {
  std::string text = "<Quiz><Title>T<Class>C<Teacher>P<Instructions>I";
  for (int i = 1; i <= 11; ++i) text += "<Q>Question " + std::to_string(i) + "?<ESSAY>";
  auto entries = ImportText(text);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 15u);
  for (int i = 1; i <= 11; ++i)
    EXPECT_EQ((*entries)[3 + i], kHeader + "<Q>Question " + std::to_string(i) + "?<ESSAY>") << i;
}

TEST(Import, TextBeforeTheFirstQuestionIsNoQuestion) {
  // a question before "<Quiz>" is not imported; text after the instructions belongs to them
  auto entries = ImportText(
      "Notes <Q>draft<ESSAY>\n<Quiz><Title>T<Class>C<Teacher>P<Instructions>Read this.\nAll of it.<Q>One<ESSAY><Q>Two<QANDA><A>x");
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 6u);
  EXPECT_EQ((*entries)[3], kHeader + " Read this.\\par All of it.}");
  EXPECT_EQ((*entries)[4], kHeader + "<Q>One<ESSAY>");
  // An answer tag does not end a question, so the answer stays in the entry of its question.
  EXPECT_EQ((*entries)[5], kHeader + "<Q>Two<QANDA><A>x");
}

TEST(Import, PlainTextIsEscapedAsRtfText) {
  // non-ASCII characters, braces and backslashes survive the trip into RTF; line breaks inside a
  // field become paragraphs, those that only separate the tags go
  auto entries = ImportText(
      "<Quiz>\r\n<Title>\xC3\x89t\xC3\xA9 {1} \\ 2\r\n<Class>C\r\n<Teacher>Line 1\r\nLine 2\r\n"
      "<Instructions>I\r\n<Q>Caf\xC3\xA9?<ESSAY>\r\n");
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 5u);
  // Characters outside ASCII become \'hh escapes, here c9 and e9, and braces and the backslash get
  // a backslash in front. The line end before the class tag leaves no \par.
  EXPECT_EQ((*entries)[0], kHeader + " \\'c9t\\'e9 \\{1\\} \\\\ 2}");
  EXPECT_EQ(PlainOf((*entries)[0]), "\xC3\x89t\xC3\xA9 {1} \\ 2");
  EXPECT_EQ(PlainOf((*entries)[2]), "Line 1\nLine 2");
  EXPECT_EQ(PlainOf((*entries)[4]), "<Q>Caf\xC3\xA9?<ESSAY>");
}

TEST(Import, OwnRtfCarriesFontTagsIntoEveryEntry) {
  const std::string rtf =
      kOwnHeader +
      "\\pard\\f1\\fs24 <Quiz>\\par\r\n<Title>My Quiz\\par\r\n<Class>8B\\par\r\n\\fs20 <Teacher>Ms. D\\par\r\n"
      "<Instructions>Go\\par\r\n<Q>Name the capital\\par\r\n<ESSAY>\\par\r\n\\f0 <Q>Second<ESSAY>\\par\r\n}\r\n";
  auto entries = ImportText(rtf);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 6u);
  // Each entry repeats the source's header and \pard, followed by the font and size in force where
  // its text begins, so the text keeps its look when it is taken out of the quiz.
  const std::string prefix = kOwnHeader + "\\pard";
  EXPECT_EQ((*entries)[0], prefix + "\\f1\\fs24 My Quiz\\par\r\n}");
  // The \fs20 stands before the teacher tag, so it still belongs to the text of the class; the
  // teacher's entry then opens with it.
  EXPECT_EQ((*entries)[1], prefix + "\\f1\\fs24 8B\\par\r\n\\fs20 }");
  EXPECT_EQ((*entries)[2], prefix + "\\f1\\fs20 Ms. D\\par\r\n}");
  EXPECT_EQ((*entries)[3], prefix + "\\f1\\fs20 Go\\par\r\n}");
  EXPECT_EQ((*entries)[4], prefix + "\\f1\\fs20<Q>Name the capital\\par\r\n<ESSAY>\\par\r\n\\f0 ");
  // The \f0 comes from just before this question and \fs20 from further back; font is written
  // before size whatever their order in the source. At the end \plain stands where the document's
  // closing brace was.
  EXPECT_EQ((*entries)[5], prefix + "\\f0\\fs20<Q>Second<ESSAY>\\par\r\n\\plain");
  EXPECT_EQ(PlainOf((*entries)[4]), "<Q>Name the capital\n<ESSAY>");
}

TEST(Import, LibreOfficeRtfIsNormalisedBeforeTheTagSearch) {
  struct Case {
    const char* file;
    std::vector<std::string> fields;
    std::vector<std::string> questions;  // plain text of each question entry
  };
  const Case cases[] = {
      {"lo-tagged-html.rtf",
       {"Capitals of Europe", "Grade 8 \xE2\x80\x93 Room 12", "Ms. Dupont",
        "Answer every question. \xC3\x89t\xC3\xA9 comes first."},
       {"<Q>Name the capital of France.<ESSAY>",
        "<Q>Which city is the capital of Italy?<MULTI>\n<A>Milan\n<C>Rome\n<A>Naples",
        "<Q>Put these in order from north to south.<ORDER>\n<A>Oslo\n<A>Paris\n<A>Madrid"}},
      {"lo-tagged-text.rtf",
       {"Capitals of Europe", "Grade 8", "Ms. Dupont", "Answer every question."},
       {"<Q>Name the capital of France.<ESSAY>", "<Q>Which city is the capital of Italy?<MULTI>\n<A>Milan\n<C>Rome",
        "<Q>What is the capital of Spain?<QANDA>\n<A>Madrid"}},
  };
  for (const Case& c : cases) {
    const std::string text = Data(c.file);
    ASSERT_FALSE(text.empty()) << c.file;
    ASSERT_EQ(CIFSRTFXMLConverter::ClassifyRTFHeader(text), CIFSRTFXMLConverter::HeaderKind::NotRTF) << c.file;
    auto entries = ImportText(text);
    ASSERT_TRUE(entries) << c.file;
    ASSERT_EQ(entries->size(), 4 + c.questions.size()) << c.file;
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(CIFSRTFXMLConverter::ClassifyRTFHeader((*entries)[i]), CIFSRTFXMLConverter::HeaderKind::OwnRTF);
      EXPECT_EQ(PlainOf((*entries)[i]), c.fields[i]) << c.file << " field " << i;
    }
    for (std::size_t i = 0; i < c.questions.size(); ++i)
      EXPECT_EQ(PlainOf((*entries)[4 + i]), c.questions[i]) << c.file << " question " << i;
  }
}

TEST(TaggedSearch, TrailingFontTags) {
  CIFSRTFXMLConverter rtf(kOwnHeader + "\\pard\\f1 x\\par}");
  CIFSRTFXMLConverter plain("<Q>x<ESSAY>");
  struct Case {
    const char* text;
    const char* tags;
  };
  // The last font and the last size win, and the font comes first in the answer: \fs24 followed by
  // \f2 gives \f2\fs24. Control words that merely start with f, an \fs without a number and an f1
  // behind an escaped backslash do not count.
  const Case cases[] = {
      {"\\pard\\f1\\fs20 x", "\\f1\\fs20"},    {"\\fs24 a\\f2 b", "\\f2\\fs24"}, {"\\f1 a\\f12 b\\f3", "\\f3"},
      {"{\\fnil\\fcharset0 Tahoma;}\\fs", ""}, {"text \\\\f1 escaped", ""},      {"\\fs18", "\\fs18"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtf.GetTrailingFontTags(c.text), c.tags) << c.text;
  EXPECT_EQ(plain.GetTrailingFontTags("\\f1\\fs20"), "");
}

TEST(TaggedSearch, NextQuestionAndTypeTags) {
  CIFSRTFXMLConverter converter("<Q>a<ESSAY><Q>b<ESSAY>");
  converter.Parse();
  // The question tag takes 0 to 2, the letter 3 and the type tag 4 to 10, so the second question
  // starts at 11. The search begins behind the given position, otherwise a question would find
  // itself.
  EXPECT_EQ(converter.FindNextQuestionTag(0), 11);
  EXPECT_EQ(converter.FindNextQuestionTag(11), -1);
  EXPECT_EQ(converter.FindNextQuestionTag(-1), -1);
  EXPECT_EQ(converter.FindNextQuestionTag(21), -1);  // the last character

  CIFSRTFXMLConverter matching("<Q>m<MATCH><A>x < y <M>z");
  // The flag lets the M tag count as an answer tag too. The lone less-than sign at 16 is passed
  // over, and the tag at 20 is the first behind position 11.
  EXPECT_EQ(matching.FindNextAnswerTag(11, true), 20);
  EXPECT_EQ(matching.FindNextAnswerTag(11, false), -1);

  long long pos = 0;
  EXPECT_EQ(CIFSRTFXMLConverter::FindQuestionTypeTag("<Q>x<ORDER><MULTI>", 1, pos), "<ORDER>");
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(CIFSRTFXMLConverter::FindQuestionTypeTag("<Q>x", 1, pos), "<UNDEF>");
  EXPECT_EQ(pos, 4);
}

TEST(TaggedSearch, StripRTFTags) {
  struct Case {
    std::string text;
    std::string plain;
  };
  // The result is trimmed and then ends in one line end, whether or not the input had one. The
  // braces in the last case stay because that text is not RTF.
  const Case cases[] = {
      {"<Q>Hi<ESSAY>", "<Q>Hi<ESSAY>\r\n"},
      {"  <Q>Hi<ESSAY>\r\n", "<Q>Hi<ESSAY>\r\n"},
      {kHeader + " <Q>Hi\\par\r\n\\plain\\pard <ESSAY>\\par\r\n}", "<Q>Hi\r\n<ESSAY>\r\n"},
      {"Caf\xC3\xA9 {x}", "Caf\xC3\xA9 {x}\r\n"},
  };
  for (Case c : cases) {
    std::string text = c.text;
    CIFSRTFXMLConverter::StripRTFTags(text);
    EXPECT_EQ(text, c.plain) << c.text;
  }
}

namespace {

struct BuilderCall {
  std::string tag, header, questionRTF, body;
  int calls = 0;
};

// The returned function holds a reference to the record, so the record has to outlive it.
CIFSRTFXMLConverter::QuestionXMLBuilder Recorder(BuilderCall& call, std::optional<std::string> result) {
  return [&call, result](const std::string& tag, const std::string& header, const std::string& questionRTF,
                         CIFSRTFXMLConverter* converter) {
    ++call.calls;
    call.tag = tag;
    call.header = header;
    call.questionRTF = questionRTF;
    // Read during the call, since a successful Disassemble leaves the body empty afterwards.
    call.body = converter->GetBody();
    return result;
  };
}

}  // namespace

TEST(Disassemble, QuestionTextGoesToTheBuilderWithItsFontTags) {
  struct Case {
    std::string text;
    std::string tag;
    std::string questionRTF;
  };
  const std::string own = kOwnHeader + "\\pard";
  // The question text lies between the question tag and the first type tag, and gets a header,
  // font tags and a closing brace. A tag that names no type, such as b, stays in the text. A space
  // follows the font tags only where text comes next, not before a control word such as \b.
  // Without a type tag the text runs to the end.
  const Case cases[] = {
      {own + "\\f1\\fs24 <Q>Name the capital\\par <ESSAY>\\par}", "<ESSAY>",
       kOwnHeader + "\\f1\\fs24 Name the capital\\par }"},
      {own + "\\f1\\fs24 <Q>Use <b> here<ESSAY>}", "<ESSAY>", kOwnHeader + "\\f1\\fs24 Use <b> here}"},
      {own + "\\f1 <Q>\\b Bold\\b0<ORDER><A>x<MULTI>}", "<ORDER>", kOwnHeader + "\\f1\\b Bold\\b0}"},
      {"<Q>a < b<QANDA><A>yes", "<QANDA>", kHeader + " a < b}"},
      {"<Q>Caf\xC3\xA9 {1}<ESSAY>", "<ESSAY>", kHeader + " Caf\\'e9 \\{1\\}}"},
      {"<Q>no type", "<UNDEF>", kHeader + " no type}"},
  };
  for (const Case& c : cases) {
    CIFSRTFXMLConverter converter(c.text);
    converter.Parse();
    BuilderCall call;
    // The builder declines here, so the answer is the undefined tag even where a type tag was
    // found and handed over.
    EXPECT_EQ(converter.Disassemble(Recorder(call, std::nullopt)), "<UNDEF>") << c.text;
    EXPECT_EQ(call.calls, 1) << c.text;
    EXPECT_EQ(call.tag, c.tag) << c.text;
    EXPECT_EQ(call.questionRTF, c.questionRTF) << c.text;
    EXPECT_EQ(call.body, converter.GetBody()) << c.text;
    // no question: the converter is unchanged
    EXPECT_TRUE(converter.IsParsed());
    EXPECT_EQ(converter.GetSourceText(), c.text);
  }
}

TEST(Disassemble, TheXmlReplacesTheText) {
  CIFSRTFXMLConverter converter("<Q>What?<ESSAY>");
  converter.Parse();
  BuilderCall call;
  EXPECT_EQ(converter.Disassemble(Recorder(call, std::string("<Question Type=\"Essay\"/>"))),
            "<Question Type=\"Essay\"/>");
  // The XML is now the converter's text and has not been parsed, which is why the next call
  // returns it as it stands.
  EXPECT_FALSE(converter.IsParsed());
  EXPECT_TRUE(converter.GetBody().empty());
  // a second call gives the XML again without building anything
  EXPECT_EQ(converter.Disassemble(Recorder(call, std::string("other"))), "<Question Type=\"Essay\"/>");
  EXPECT_EQ(call.calls, 1);
}

TEST(Disassemble, NoQuestionWithoutParseOrQuestionTag) {
  BuilderCall call;
  CIFSRTFXMLConverter notParsed("<Q>What?<ESSAY>");
  EXPECT_EQ(notParsed.Disassemble(Recorder(call, std::string("x"))), "<Q>What?<ESSAY>");
  CIFSRTFXMLConverter noQuestion("What?<ESSAY>");
  noQuestion.Parse();
  // A type tag alone does not make a question: without a question tag the builder is not called.
  EXPECT_EQ(noQuestion.Disassemble(Recorder(call, std::string("x"))), "<UNDEF>");
  EXPECT_EQ(call.calls, 0);
}

TEST(Disassemble, ForeignRtfReachesTheBuilderInTheProgramsOwnForm) {
  // LibreOffice's form: no \ansicpg, every paragraph's text in a group of its own
  const std::string foreign =
      "{\\rtf1\\ansi\\deff0\\adeflang1025{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Liberation Serif;}}\n"
      "\\pard\\plain{\\loch\n<Q>Which city is the capital of Italy?<MULTI>}\n\\par \\pard\\plain{\\loch\n<A>Milan}\n"
      "\\par \\pard\\plain{\\loch\\b\\loch\n<C>Rome}\n\\par }";
  ASSERT_EQ(CIFSRTFXMLConverter::ClassifyRTFHeader(foreign), CIFSRTFXMLConverter::HeaderKind::NotRTF);
  CIFSRTFXMLConverter converter(foreign);
  converter.Parse();
  BuilderCall call;
  converter.Disassemble(Recorder(call, std::nullopt));
  ASSERT_EQ(call.calls, 1);
  EXPECT_EQ(call.tag, "<MULTI>");
  EXPECT_EQ(CIFSRTFXMLConverter::ClassifyRTFHeader(call.questionRTF), CIFSRTFXMLConverter::HeaderKind::OwnRTF);
  EXPECT_EQ(PlainOf(call.questionRTF), "Which city is the capital of Italy?");
  // The body handed to the builder still holds the answers, now without the foreign control words.
  EXPECT_NE(call.body.find("<C>Rome"), std::string::npos);
  EXPECT_EQ(call.body.find("\\loch"), std::string::npos);
  EXPECT_EQ(converter.GetFonts().at(0).m_csDefinition, std::string(CIFSRTFXMLConverter::kTahomaFont));
}
