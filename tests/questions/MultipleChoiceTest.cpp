// The two multiple-choice questions: tests, equality, carry-over between them, their type
// elements, tagged text, and the student copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/xml/Xml.h"
#include "questions/Question.h"
#include "questions/QuestionCommon.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionStatistics.h"
#include "questions/XMLHelper.h"
#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/TaggedText.h"
#include "services/Random.h"
#include "services/StrUtil.h"

namespace {

// Rich text as the editor's field gives it.
std::string Rtf(const std::string& text) {
  // Answers are kept in the RTF spelling that the converter writes, not as the bare wrapped text.
  std::string own;
  CIFSRTFXMLConverter::RewriteInOwnForm(WrapInDefaultHeader(text), own, true);
  return own;
}

// Takes a copy because the conversion works in place. Trimming lets texts that differ only in a
// trailing line end compare equal.
std::string Plain(std::string rtf) {
  ConvertRTFToPlainText(rtf);
  return str::TrimWhitespace(rtf);
}

// The header leaves its outer brace open; PlainAnswer adds the text and the closing brace.
const std::string kHeader(tagged::kDefaultRTFHeader);

// A document holding QuestionList and one empty Question element.
struct QuestionDoc {
  // Declared ahead of question so that it is built first and destroyed last, which keeps the tree
  // alive for as long as the node is held.
  std::unique_ptr<xml::Document> doc = xml::Document::Create();
  xml::Node question;
  QuestionDoc() {
    doc->AppendChild(doc->CreateElement("QuestionList"));
    question = doc->DocumentElement().AppendChild(doc->CreateElement("Question"));
  }
  // The type element is taken to be the last child, so this is meaningful only after
  // SaveQuestionDataTo or SetAnswers has appended one.
  xml::Node Type() const { return question.LastChild(); }
  // Reads the tree afresh on each call, in document order, so it shows what a later shuffle or
  // marking has changed. Number is left out by its name.
  std::vector<xml::Node> Answers() const {
    std::vector<xml::Node> out;
    for (const xml::Node& child : Type().ChildNodes())
      if (child.NodeName() == "Answer") out.push_back(child);
    return out;
  }
};

std::string Attr(const xml::Node& node, const char* name) { return node.GetAttribute(name).value_or("<none>"); }

// One question in the tagged form that the clipboard carries: the question text with " <Q>" after
// its first "\pard" (its last two characters cut), the type tag, then the answers merged in.
struct Tagged {
  // Held by pointer so that a Tagged can be returned by value while the converter itself stays
  // where it is.
  std::unique_ptr<CIFSRTFXMLConverter> converter;
  std::string header;
};

Tagged TaggedFromQuestion(CQuestionBase& q) {
  std::string text = str::TrimWhitespace(q.GetText());
  // The closing brace comes off so that the tag line can be added inside the question's RTF
  // document; the merge then joins the answers to it.
  if (str::EndsWith(text, "}")) text.pop_back();
  std::string first = tagged::InsertTagAfterPard(text, "<Q>");
  first += "\\plain\\pard " + q.GetIFSTag() + "\\par";
  const std::string whole = tagged::MergeRTFFragments({first, q.GetIFSAns()}) + "\\pard\\par";
  // The header is cut from the merged text, up to its first "\pard", because that is the text the
  // converter holds. Parse runs before the converter is handed out, so callers can pass it
  // straight to Disassemble.
  Tagged t{std::make_unique<CIFSRTFXMLConverter>(whole), str::Left(whole, CIFSRTFXMLConverter::FindFirstPard(whole))};
  t.converter->Parse();
  return t;
}

// A tagged question given as plain text; its answers are rebuilt in the default header.
std::unique_ptr<CQuestionMultipleChoiceStatic> DisassemblePlain(const std::string& text) {
  CIFSRTFXMLConverter converter(text);
  converter.Parse();
  // The question's text is passed in separately, so what stands behind "<Q>" in the tagged text
  // only has to keep its place.
  auto q = CQuestionBase::Disassemble("<MULTI>", kHeader, Rtf("Q"), &converter);
  return std::unique_ptr<CQuestionMultipleChoiceStatic>(dynamic_cast<CQuestionMultipleChoiceStatic*>(q.release()));
}

// An answer of a plain tagged text as Disassemble builds it.
std::string PlainAnswer(const std::string& piece) { return kHeader + " " + piece + "}"; }

// Bit k-1 of mask fills answer k, so 0b00101 gives answers 1 and 3. The correct number is a slot
// number and is set whether or not that slot is filled, which some tests rely on.
CQuestionMultipleChoiceStatic MakeStatic(int mask, int correct) {
  CQuestionMultipleChoiceStatic q;
  q.SetText(Rtf("Which?"));
  // Between them the texts hold characters special to HTML, braces special to RTF and a letter
  // outside ASCII, so every conversion has something to escape.
  const char* texts[] = {"Alpha", "Beta & co", "Gamma < 3", "D\xC3\xA9lta", "Eps {x}"};
  for (int k = 1; k <= 5; ++k)
    if ((mask >> (k - 1)) & 1) q.SetAnswer(k, Rtf(texts[k - 1]));
  q.SetCorrectAnswer(correct);
  return q;
}

}  // namespace

// --- static: editing ---------------------------------------------------------------------------

TEST(MultipleChoiceStatic, BlankAndComplete) {
  // Choosing no correct answer (0) still counts as complete, but a number that points at an empty
  // slot does not: mask 0b00101 with 2 fails. An image alone makes the question non-blank, though
  // not complete, and a correct number alone leaves it blank.
  struct Case {
    const char* name;
    bool text;
    bool image;
    int mask;
    int correct;
    bool blank;
    bool complete;
  } cases[] = {
      {"answers 1 and 3, correct 3", true, false, 0b00101, 3, false, true},
      {"no correct chosen", true, false, 0b00011, 0, false, true},
      {"correct answer empty", true, false, 0b00101, 2, false, false},
      {"one answer", true, false, 0b00001, 1, false, false},
      {"no text", false, false, 0b00011, 1, false, false},
      {"image only", false, true, 0, 0, false, false},
      {"nothing, correct set", false, false, 0, 3, true, false},
  };
  for (const Case& c : cases) {
    CQuestionMultipleChoiceStatic q = MakeStatic(c.mask, c.correct);
    // MakeStatic always sets a text, so rows without one take it away again here.
    if (!c.text) q.SetText("");
    if (c.image) q.SetImagePath("/tmp/a.png");
    EXPECT_EQ(q.IsBlank(), c.blank) << c.name;
    EXPECT_EQ(q.IsComplete(), c.complete) << c.name;
  }
}

TEST(MultipleChoiceStatic, EqualityLooksAtAnswersCorrectNumberAndClass) {
  const CQuestionMultipleChoiceStatic a = MakeStatic(0b111, 2);
  for (int k = 1; k <= 5; ++k) {
    CQuestionMultipleChoiceStatic b = a;
    // Slots 4 and 5 are empty in a and become "x" here, so empty slots take part in the comparison
    // as well.
    b.SetAnswer(k, b.GetAnswer(k) + "x");
    EXPECT_FALSE(a == b) << k;
  }
  CQuestionMultipleChoiceStatic other = a;
  other.SetCorrectAnswer(3);
  EXPECT_TRUE(a != other);
  other = a;
  EXPECT_TRUE(a == other);
  // Every number outside 1 to 5 means no correct answer.
  CQuestionMultipleChoiceStatic none = MakeStatic(0b111, 0), unread = MakeStatic(0b111, -1);
  EXPECT_TRUE(none == unread);
  CQuestionMultipleChoiceRandom random;
  // The random question now has the same texts, with the correct one moved to the front, and must
  // still count as a different question.
  EXPECT_TRUE(random.CopyFrom(&a));
  EXPECT_FALSE(a == static_cast<const CQuestionBase&>(random));
}

TEST(MultipleChoiceStatic, CopyFrom) {
  CQuestionMultipleChoiceRandom random(Rtf("Q"), "A", "B", "C", "", "");
  random.SetImagePath("/tmp/i.png");
  // The target starts with all five slots filled and answer 4 correct, so anything the copy failed
  // to overwrite would show. Afterwards slots 4 and 5 must be empty and the correct number must be
  // 1, since a random question keeps its correct answer first.
  CQuestionMultipleChoiceStatic q = MakeStatic(0b11111, 4);
  ASSERT_TRUE(q.CopyFrom(&random));
  CQuestionMultipleChoiceStatic expected(Rtf("Q"), "A", "B", "C", "", "", 1);
  expected.SetImagePath("/tmp/i.png");
  EXPECT_EQ(q, expected);

  // One snapshot serves three calls: two refused sources and a copy onto itself, which succeeds.
  // None of them may change the question.
  const CQuestionMultipleChoiceStatic before = q;
  CQuestionEssay essay(Rtf("E"));
  EXPECT_FALSE(q.CopyFrom(&essay));
  EXPECT_FALSE(q.CopyFrom(nullptr));
  EXPECT_TRUE(q.CopyFrom(&q));
  EXPECT_EQ(q, before);

  CQuestionMultipleChoiceStatic copy;
  const CQuestionMultipleChoiceStatic source = MakeStatic(0b10110, 5);
  EXPECT_TRUE(copy.CopyFrom(&source));
  EXPECT_EQ(copy, source);
}

TEST(MultipleChoiceStatic, SavesFiveAnswersWithTheCorrectOneMarked) {
  QuestionDoc d;
  const CQuestionMultipleChoiceStatic q = MakeStatic(0b00101, 3);
  // A temporary copy is saved, which leaves the const q as the reference for the checks that
  // follow.
  ASSERT_TRUE(CQuestionMultipleChoiceStatic(q).SaveQuestionDataTo(d.question, 7, false));
  EXPECT_EQ(Attr(d.question, "Type"), "MultipleChoiceStatic");
  EXPECT_EQ(d.Type().NodeName(), "MultipleChoiceStatic");
  EXPECT_EQ(d.Type().FirstChild().NodeName(), "Number");
  EXPECT_EQ(d.Type().FirstChild().Text(), "7");
  const auto answers = d.Answers();
  // A static question writes all five slots, the empty ones too, so a slot number and a position
  // always agree. Here 2, 4 and 5 are written without text.
  ASSERT_EQ(answers.size(), 5u);
  for (int k = 1; k <= 5; ++k) {
    const xml::Node& a = answers[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(Attr(a, "DisplayOrder"), std::to_string(k));
    // The mark holds the answer's own number and is absent from the other answers, not set to 0 or
    // left empty.
    EXPECT_EQ(Attr(a, "CorrectAnswer"), k == 3 ? "3" : "<none>");
    EXPECT_EQ(a.Text(), q.GetAnswer(k));
  }
  // The HTML form converts the answers; empty ones stay empty.
  QuestionDoc h;
  ASSERT_TRUE(CQuestionMultipleChoiceStatic(q).SaveQuestionDataTo(h.question, 1, true));
  EXPECT_EQ(h.Answers()[1].Text(), "");
  // Text() has already undone the XML escaping, so the "&lt;" found here belongs to the HTML
  // itself.
  EXPECT_NE(h.Answers()[2].Text().find("Gamma &lt; 3"), std::string::npos) << h.Answers()[2].Text();
}

TEST(MultipleChoiceStatic, LoadMatchesAnswersByDisplayOrder) {
  auto doc = xml::Document::Create();
  ASSERT_TRUE(
      doc->LoadXML("<QuestionList><Question Type='MultipleChoiceStatic'><Text>T</Text>"
                   "<ImagePath>/tmp/p.png</ImagePath><MultipleChoiceStatic><Number>1</Number>"
                   "<Answer DisplayOrder='3'>three</Answer><Answer DisplayOrder='1' CorrectAnswer='1'>one</Answer>"
                   "<Answer DisplayOrder='2'>two</Answer><Answer DisplayOrder='4' CorrectAnswer='x'>four</Answer>"
                   "<Answer DisplayOrder='5'>five</Answer><Answer DisplayOrder='6'>six</Answer>"
                   "</MultipleChoiceStatic></Question></QuestionList>")
          .ok);
  CQuestionMultipleChoiceStatic q;
  // The index counts from 0, so this reads the first Question in the list.
  ASSERT_TRUE(q.GetAnswers(doc.get(), 0));
  // The answers are placed by DisplayOrder, and the sixth has no slot and is dropped. The correct
  // number comes from the marked answer's DisplayOrder and not from the mark's value: 'x' on
  // answer 4 gives 4.
  CQuestionMultipleChoiceStatic expected("T", "one", "two", "three", "four", "five", 4);  // the later one wins
  expected.SetImagePath("/tmp/p.png");
  EXPECT_EQ(q, expected);
}

TEST(MultipleChoiceStatic, LoadWithoutCorrectAnswerKeepsTheRestAndFails) {
  QuestionDoc d;
  CQuestionMultipleChoiceStatic source = MakeStatic(0b011, 0);
  source.SetImagePath("/tmp/p.png");
  ASSERT_TRUE(source.SaveQuestionDataTo(d.question, 1, false));
  // With 0 as the correct number no answer carries the mark, which is what makes the load below
  // fail.
  for (const xml::Node& a : d.Answers()) EXPECT_FALSE(a.GetAttribute("CorrectAnswer"));
  CQuestionMultipleChoiceStatic q;
  // False does not mean that nothing was read: the text, image and answers are filled in all the
  // same. The correct number ends at -1, not at the 0 that was saved, and both mean that there is
  // none.
  EXPECT_FALSE(q.LoadQuestionDataFrom(d.question));
  EXPECT_EQ(q.GetCorrectAnswer(), -1);
  EXPECT_EQ(q.GetText(), source.GetText());
  EXPECT_EQ(q.GetImagePath(), "/tmp/p.png");
  EXPECT_EQ(q.GetAnswer(2), source.GetAnswer(2));
}

// --- static: tagged text ------------------------------------------------------------------------

TEST(MultipleChoiceStatic, TaggedTextGivesTheQuestionBack) {
  // Tagged text has no place for an empty slot, so the filled answers close up on the way back.
  // Mask 0b11010 fills 2, 4 and 5, which return as 1, 2 and 3, and the correct number 4 returns as
  // 2.
  struct Case {
    int mask;
    int correct;
  } cases[] = {{0b00011, 1}, {0b00111, 2}, {0b11111, 5}, {0b10101, 3}, {0b11010, 4}, {0b00110, 0}};
  for (const Case& c : cases) {
    CQuestionMultipleChoiceStatic q = MakeStatic(c.mask, c.correct);
    Tagged t = TaggedFromQuestion(q);
    auto back = CQuestionBase::Disassemble("<MULTI>", t.header, q.GetText(), t.converter.get());
    auto* s = dynamic_cast<CQuestionMultipleChoiceStatic*>(back.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetText(), q.GetText());
    // The filled answers come back in order, their "<" and ">" as they were; without a "<C>" in
    // front of an answer 1 is the correct one.
    const std::vector<std::string> filled = [&] {
      std::vector<std::string> v;
      // Gathers the filled answers in slot order as plain text, since the RTF around them may be
      // spelled differently after the trip.
      for (int k = 1; k <= 5; ++k)
        if (!q.GetAnswer(k).empty()) v.push_back(Plain(q.GetAnswer(k)));
      return v;
    }();
    for (int k = 1; k <= 5; ++k) {
      const std::size_t i = static_cast<std::size_t>(k - 1);
      EXPECT_EQ(Plain(s->GetAnswer(k)), i < filled.size() ? filled[i] : "") << c.mask << " answer " << k;
    }
    // n counts the filled answers up to slot k, which is the number that answer k will have after
    // closing up. For mask 0b10101 with 3 correct, n is 2 when k is 3. With 0 correct the test
    // inside the loop is never met and the result stays 1.
    int expected = 1;
    for (int k = 1, n = 0; k <= 5; ++k) {
      if (q.GetAnswer(k).empty()) continue;
      ++n;
      if (k == c.correct) expected = n;
    }
    EXPECT_EQ(s->GetCorrectAnswer(), expected) << c.mask;
  }
}

TEST(MultipleChoiceStatic, DisassembleEdgeCases) {
  // Pieces as Disassemble rebuilds them in the default header; nullptr for no answer.
  struct Case {
    const char* name;
    const char* text;
    // An empty string stands for a tag with nothing behind it, which still takes up a slot and
    // gives an RTF document without text. A nullptr stands for a slot that no tag reached, which
    // must be an empty string.
    std::vector<const char*> answers;
    // The first "<C>" decides and later ones are ignored; with none, answer 1 is correct. Tags
    // beyond the fifth stay in the last answer as text, as in "5 <A>6", and so does "<M>", which
    // is no answer tag here.
    int correct;
  } cases[] = {
      {"three tags", "<Q>Q<MULTI> <A>one <C>two <A>three", {"one", "two", "three", nullptr, nullptr}, 2},
      {"no <C>", "<Q>Q<MULTI> <A>one <A>two", {"one", "two", nullptr, nullptr, nullptr}, 1},
      {"two <C>", "<Q>Q<MULTI> <C>one <C>two", {"one", "two", nullptr, nullptr, nullptr}, 1},
      {"adjacent tags", "<Q>Q<MULTI> <A><C>two", {"", "two", nullptr, nullptr, nullptr}, 2},
      {"<A><A><M>", "<Q>Q<MULTI> <A><A><M>", {"", "<M>", nullptr, nullptr, nullptr}, 1},
      {"sixth tag stays in five", "<Q>Q<MULTI> <A>1 <A>2 <A>3 <A>4 <C>5 <A>6 ", {"1", "2", "3", "4", "5 <A>6"}, 5},
      {"tag characters in a text", "<Q>Q<MULTI> <A>a < b > c <C>d", {"a < b > c", "d", nullptr, nullptr, nullptr}, 2},
  };
  for (const Case& c : cases) {
    auto q = DisassemblePlain(c.text);
    ASSERT_NE(q, nullptr) << c.name;
    for (int k = 1; k <= 5; ++k) {
      const char* piece = c.answers[static_cast<std::size_t>(k - 1)];
      // PlainAnswer puts no blanks around the piece beyond the one after the header, so this also
      // checks that the blanks before the next tag were trimmed.
      EXPECT_EQ(q->GetAnswer(k), piece ? PlainAnswer(piece) : "") << c.name << " answer " << k;
    }
    EXPECT_EQ(q->GetCorrectAnswer(), c.correct) << c.name;
  }
}

TEST(MultipleChoiceStatic, DisassembleOfPlainTextWritesRtfText) {
  // Backslash and braces would be read as RTF control characters if they were copied as they
  // stand; reading the answers back as plain text shows that they were escaped.
  auto q = DisassemblePlain("<Q>Q<MULTI> <A>C:\\dir {x} <C>caf\xC3\xA9");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(Plain(q->GetAnswer(1)), "C:\\dir {x}");
  EXPECT_EQ(Plain(q->GetAnswer(2)), "caf\xC3\xA9");
}

TEST(MultipleChoiceStatic, DisassembleCarriesTheFontInForce) {
  const std::string header =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
      "{\\f1\\fswiss\\fcharset0 Arial;}}\\viewkind4\\uc1";
  // The font and size are set once, ahead of "<Q>", and neither answer repeats them. Each answer
  // becomes a document of its own, so "\f1\fs24" has to be carried into both or they would fall
  // back to the header's default font.
  CIFSRTFXMLConverter converter(header + "\\pard\\f1\\fs24 <Q>Q\\par <MULTI>\\par <A>one\\par <C>\\b two\\b0\\par}");
  converter.Parse();
  auto q = CQuestionMultipleChoiceStatic::Disassemble(header, Rtf("Q"), &converter);
  auto* s = dynamic_cast<CQuestionMultipleChoiceStatic*>(q.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetAnswer(1), header + "\\f1\\fs24 one\\par}");
  // Only the start is compared: the carried font tags must come before the answer's own "\b".
  EXPECT_TRUE(str::StartsWith(s->GetAnswer(2), header + "\\f1\\fs24\\b two")) << s->GetAnswer(2);
  EXPECT_EQ(s->GetCorrectAnswer(), 2);
  // Only a font number and a size count. "\fnil" and "\fcharset0" begin with "\f" but are not font
  // numbers, and the doubled backslash before "f3" is an escaped character followed by plain text.
  EXPECT_EQ(qcommon::TrailingFontTags("\\fnil\\fcharset0\\f2\\fs20 a \\\\f3 b", true), "\\f2\\fs20");
  // With false as the second argument nothing is picked out, even though the text begins with
  // "\f2".
  EXPECT_EQ(qcommon::TrailingFontTags("\\f2 plain", false), "");
}

TEST(MultipleChoiceStatic, GetIFSAnsTagsEveryFilledAnswerAfterItsPard) {
  // The three answers differ in form: rewritten RTF, RTF without a "\pard", and plain text. The
  // merge has to turn them into one document with one tag each.
  CQuestionMultipleChoiceStatic q;
  q.SetAnswer(1, Rtf("one"));
  // No "\pard" at all, and plain text: the tag still lands in the body, never inside "{\rtf1".
  q.SetAnswer(
      3, "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\\f0\\fs17 three}");
  q.SetAnswer(4, "four & more");
  q.SetCorrectAnswer(3);
  const std::string rtf = q.GetIFSAns();
  EXPECT_TRUE(str::StartsWith(rtf, "{\\rtf1\\ansi")) << rtf;
  CIFSRTFXMLConverter converter(rtf);
  const std::string body = converter.GetBody();
  // Counting in the body alone proves that no tag ended up in the header.
  EXPECT_EQ(qcommon::FindAnswerTags(body, 5, false).size(), 3u) << body;
  std::string plain = rtf;
  ConvertRTFToPlainText(plain);
  // Slot 2 is empty and leaves no line behind. Only the correct answer has "<C>", and the
  // ampersand comes through unchanged.
  EXPECT_EQ(plain, "<A>one\r\n<C>three\r\n<A>four & more");
  // With no answers the result is an empty string and not an RTF document without text.
  EXPECT_EQ(CQuestionMultipleChoiceStatic().GetIFSAns(), "");
}

// --- static: student copy ----------------------------------------------------------------------

TEST(MultipleChoiceStatic, StudentCopy) {
  QuestionDoc d;
  CQuestionMultipleChoiceStatic q = MakeStatic(0b1111, 3);
  // Writes the student's copy, here as question number 1. All five slots are present, although
  // only four are filled.
  ASSERT_TRUE(q.SetAnswers(nullptr, d.question, "1"));
  ASSERT_EQ(d.Answers().size(), 5u);
  EXPECT_EQ(d.Answers()[2].Text(), q.GetAnswer(3));  // RTF, not HTML
  EXPECT_EQ(Attr(d.Answers()[2], "CorrectAnswer"), "3");
  // The order of a static question is fixed, so a request to shuffle it returns false.
  EXPECT_FALSE(q.RandomizeAnswers(d.question));

  bool counted = true;
  // The index counts from 0 and the reply names from 1, so index 0 reads "Q1". Its value 2 is not
  // the correct 3, and the 3 given for Q2 must not be picked up instead.
  EXPECT_EQ(q.Mark(0, &counted, "Q1=2&Q2=3", d.doc.get()), 0.0f);
  // The choice is recorded on the correct answer's element, even when the student chose another
  // one, and each later marking overwrites it.
  EXPECT_EQ(Attr(d.Answers()[2], "StudentAnswer"), "2");
  EXPECT_EQ(q.Mark(0, &counted, "Q2=1&Q1=3", d.doc.get()), 1.0f);
  EXPECT_EQ(Attr(d.Answers()[2], "StudentAnswer"), "3");
  // A reply without Q1 scores 0 but the question still counts, as the next check shows.
  EXPECT_EQ(q.Mark(0, &counted, "Q2=3", d.doc.get()), 0.0f);
  EXPECT_TRUE(counted);
  EXPECT_EQ(q.Mark(5, &counted, "Q6=3", d.doc.get()), 0.0f);  // no such question

  CQuestionStatistics stats(0, 1);
  stats.AddPart(q.GetText());
  // Starts at a value that is no score, so the 1 checked below must have been written by the call.
  float score = -1;
  EXPECT_TRUE(q.SetStudentAnswer(d.question, "Q1=3", &score, &stats));
  EXPECT_EQ(score, 1.0f);
  EXPECT_EQ(stats.GetCorrectCount(0), 1);
  EXPECT_TRUE(q.SetStudentAnswer(d.question, "Q1=4", &score, &stats));
  EXPECT_EQ(score, 0.0f);
  EXPECT_EQ(Attr(d.Answers()[2], "StudentAnswer"), "4");
  // An answer left open is accepted and scores 0. Neither this reply nor the wrong one before it
  // changes the statistics, which stay at one correct and none incorrect.
  EXPECT_TRUE(q.SetStudentAnswer(d.question, "Q1=", &score, &stats));
  EXPECT_EQ(score, 0.0f);
  EXPECT_EQ(stats.GetCorrectCount(0), 1);
  EXPECT_EQ(stats.GetIncorrectCount(0), 0);
  // A reply that does not name the question at all is refused, unlike one that names it with an
  // empty value.
  EXPECT_FALSE(q.SetStudentAnswer(d.question, "", &score, &stats));
}

TEST(MultipleChoiceStatic, MarkWithoutAnswersIsNotCounted) {
  QuestionDoc d;
  CQuestionEssay essay(Rtf("E"));
  ASSERT_TRUE(essay.SaveQuestionDataTo(d.question, 1, false));
  // Starts as true, so the false seen afterwards must come from Mark. The document holds an essay,
  // so there are no choices to compare the reply with and the zero has to be told apart from a
  // wrong answer.
  bool counted = true;
  EXPECT_EQ(MakeStatic(0b11, 1).Mark(0, &counted, "Q1=1", d.doc.get()), 0.0f);
  EXPECT_FALSE(counted);
}

// --- random: editing ------------------------------------------------------------------------

TEST(MultipleChoiceRandom, BlankAndComplete) {
  // Slot 1 is the correct answer and slots 2 to 5 are the distractors. Being complete takes a
  // text, slot 1 and at least one distractor in whichever slot; the first row uses slot 5.
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> answers;
    bool blank;
    bool complete;
  } cases[] = {
      {"correct and one distractor", "Q", {"a", "", "", "", "e"}, false, true},
      {"no correct answer", "Q", {"", "b", "c", "", ""}, false, false},
      {"no distractor", "Q", {"a", "", "", "", ""}, false, false},
      {"no text", "", {"a", "b", "", "", ""}, false, false},
      {"nothing", "", {"", "", "", "", ""}, true, false},
  };
  for (const Case& c : cases) {
    CQuestionMultipleChoiceRandom q(c.text, c.answers[0], c.answers[1], c.answers[2], c.answers[3], c.answers[4]);
    EXPECT_EQ(q.IsBlank(), c.blank) << c.name;
    EXPECT_EQ(q.IsComplete(), c.complete) << c.name;
  }
}

TEST(MultipleChoiceRandom, CopyFromStaticPutsTheCorrectAnswerFirst) {
  struct Case {
    int correct;
    // The five one-letter answers joined in slot order. The correct one moves to the front and the
    // rest keep their order, so 3 turns ABCDE into CABDE. Without a valid number nothing moves,
    // and A takes the place of the correct answer.
    const char* order;
  } cases[] = {{1, "ABCDE"}, {2, "BACDE"}, {3, "CABDE"}, {4, "DABCE"}, {5, "EABCD"}, {0, "ABCDE"}, {-1, "ABCDE"}};
  for (const Case& c : cases) {
    CQuestionMultipleChoiceStatic s("T", "A", "B", "C", "D", "E", c.correct);
    s.SetImagePath("/tmp/i.png");
    CQuestionMultipleChoiceRandom q;
    ASSERT_TRUE(q.CopyFrom(&s));
    std::string got;
    for (int k = 1; k <= 5; ++k) got += q.GetAnswer(k);
    EXPECT_EQ(got, c.order) << c.correct;
    EXPECT_EQ(q.GetText(), "T");
    EXPECT_EQ(q.GetImagePath(), "/tmp/i.png");
  }
  CQuestionMultipleChoiceRandom q(Rtf("Q"), "a", "b", "", "", "");
  CQuestionEssay essay;
  // As with the static question, a source that is not multiple choice is refused.
  EXPECT_FALSE(q.CopyFrom(&essay));
  CQuestionMultipleChoiceRandom copy;
  EXPECT_TRUE(copy.CopyFrom(&q));
  EXPECT_EQ(copy, q);
}

TEST(MultipleChoiceRandom, CompactAnswers) {
  CQuestionMultipleChoiceRandom q("T", "", "two", "", "", "five");
  // Moves the filled answers to the front of a work array that counts from 0: slots 2 and 5 become
  // entries 0 and 1. The slots themselves keep their places.
  EXPECT_EQ(q.CompactAnswers(), 2);
  EXPECT_EQ(q.GetCompactAnswer(0), "two");
  EXPECT_EQ(q.GetCompactAnswer(1), "five");
  CQuestionMultipleChoiceRandom copy(q);
  EXPECT_EQ(copy.GetCompactAnswer(0), "");  // the work array is not copied
}

TEST(MultipleChoiceRandom, SavesFilledAnswersWithTheirSlotNumbers) {
  QuestionDoc d;
  CQuestionMultipleChoiceRandom q(Rtf("Q"), "one", "two", "", "four", "");
  ASSERT_TRUE(q.SaveQuestionDataTo(d.question, 2, false));
  const auto answers = d.Answers();
  // Empty slots are left out here, where a static question writes all five. DisplayOrder keeps the
  // slot number, so the third element says 4, and a load can restore the gap at slot 3.
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(Attr(answers[0], "DisplayOrder"), "1");
  EXPECT_EQ(Attr(answers[0], "CorrectAnswer"), "1");
  EXPECT_EQ(Attr(answers[1], "DisplayOrder"), "2");
  EXPECT_EQ(Attr(answers[2], "DisplayOrder"), "4");
  EXPECT_EQ(Attr(answers[2], "CorrectAnswer"), "<none>");
}

// An empty first answer must not turn a distractor into the correct answer.
TEST(MultipleChoiceRandom, EmptyFirstAnswerStaysEmptyThroughSaveAndLoad) {
  QuestionDoc d;
  const CQuestionMultipleChoiceRandom q(Rtf("Q"), "", "wrong one", "", "wrong two", "");
  ASSERT_TRUE(CQuestionMultipleChoiceRandom(q).SaveQuestionDataTo(d.question, 1, false));
  for (const xml::Node& a : d.Answers()) EXPECT_FALSE(a.GetAttribute("CorrectAnswer"));
  CQuestionMultipleChoiceRandom loaded;
  // A missing mark does not make this load fail, as it does for a static question; the first slot
  // simply stays empty.
  ASSERT_TRUE(loaded.LoadQuestionDataFrom(d.question));
  EXPECT_EQ(loaded, q);
  EXPECT_EQ(loaded.GetAnswer(1), "");
  EXPECT_FALSE(loaded.IsComplete());
}

TEST(MultipleChoiceRandom, LoadReadsOtherFormsByPosition) {
  struct Case {
    const char* name;
    const char* answers;
    // In the first row DisplayOrder is a shuffled place and not a slot: the marked answer goes to
    // slot 1 although its number is 3, and the others follow it. In the last row the numbers are
    // slots, so d stays in slot 4 with the gap before it. Without attributes the position alone
    // decides.
    std::vector<std::string> expected;
  } cases[] = {
      {"exam form, shuffled",
       "<Answer DisplayOrder='3' CorrectAnswer='3'>right</Answer><Answer DisplayOrder='1'>b</Answer>"
       "<Answer DisplayOrder='2'>c</Answer>",
       {"right", "b", "c", "", ""}},
      {"no attributes", "<Answer>right</Answer><Answer>b</Answer>", {"right", "b", "", "", ""}},
      {"slot numbers",
       "<Answer DisplayOrder='1' CorrectAnswer='1'>right</Answer><Answer DisplayOrder='4'>d</Answer>",
       {"right", "", "", "d", ""}},
  };
  for (const Case& c : cases) {
    auto doc = xml::Document::Create();
    ASSERT_TRUE(doc->LoadXML(std::string("<Question><Text>T</Text><MultipleChoiceRandom><Number>1</Number>") +
                             c.answers + "</MultipleChoiceRandom></Question>")
                    .ok);
    CQuestionMultipleChoiceRandom q;
    ASSERT_TRUE(q.LoadQuestionDataFrom(doc->DocumentElement())) << c.name;
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(q.GetAnswer(k), c.expected[static_cast<std::size_t>(k - 1)]) << c.name << k;
  }
  auto doc = xml::Document::Create();
  ASSERT_TRUE(
      doc->LoadXML("<Question><Text>T</Text><MultipleChoiceStatic><Number>1</Number></MultipleChoiceStatic></Question>")
          .ok);
  CQuestionMultipleChoiceRandom q;
  // A type element of the static question is not accepted in place of the random one.
  EXPECT_FALSE(q.LoadQuestionDataFrom(doc->DocumentElement()));
}

TEST(MultipleChoiceRandom, TaggedTextReadsBackAsStaticWithTheFirstAnswerCorrect) {
  CQuestionMultipleChoiceRandom q(Rtf("Q"), Rtf("right"), "", Rtf("wrong"), "", Rtf("also wrong"));
  Tagged t = TaggedFromQuestion(q);
  // The random question's own tag leads back to a static question: in tagged text the two look
  // alike, and the order of the answers is no longer meant to be shuffled.
  auto back = CQuestionBase::Disassemble(q.GetIFSTag(), t.header, q.GetText(), t.converter.get());
  auto* s = dynamic_cast<CQuestionMultipleChoiceStatic*>(back.get());
  ASSERT_NE(s, nullptr);
  // Slots 1, 3 and 5 close up to 1, 2 and 3, so the correct answer keeps its number only because
  // it stands first.
  EXPECT_EQ(s->GetCorrectAnswer(), 1);
  EXPECT_EQ(Plain(s->GetAnswer(1)), "right");
  EXPECT_EQ(Plain(s->GetAnswer(2)), "wrong");
  EXPECT_EQ(Plain(s->GetAnswer(3)), "also wrong");
  EXPECT_EQ(s->GetAnswer(4), "");

  // Without a correct answer the merge still gives one RTF document.
  CQuestionMultipleChoiceRandom noCorrect(Rtf("Q"), "", Rtf("b"), Rtf("c"), "", "");
  EXPECT_TRUE(str::StartsWith(noCorrect.GetIFSAns(), "{\\rtf1")) << noCorrect.GetIFSAns();
}

// --- random: student copy ------------------------------------------------------------------------

TEST(MultipleChoiceRandom, ExamFormShufflesDisplayOrderOnly) {
  for (unsigned seed : {1u, 2u, 3u, 77u}) {
    // A fixed seed makes each run repeatable. The checks below hold for every permutation, so they
    // do not depend on which order a seed gives.
    RandomSeed(seed);
    QuestionDoc d;
    CQuestionMultipleChoiceRandom q(Rtf("Q"), "right", "", "b", "c", "");
    ASSERT_TRUE(q.SetAnswers(nullptr, d.question, "4"));
    EXPECT_EQ(d.Type().FirstChild().Text(), "4");
    const auto answers = d.Answers();
    ASSERT_EQ(answers.size(), 3u);
    std::vector<std::string> orders, texts;
    for (const xml::Node& a : answers) {
      orders.push_back(Attr(a, "DisplayOrder"));
      texts.push_back(a.Text());
    }
    // The elements stay in slot order with the empty slots left out; only the numbers on them are
    // shuffled.
    EXPECT_EQ(texts, (std::vector<std::string>{"right", "b", "c"}));
    // The mark repeats the answer's shuffled number, which is the value a student's reply is
    // compared with.
    EXPECT_EQ(Attr(answers[0], "CorrectAnswer"), orders[0]);
    std::sort(orders.begin(), orders.end());
    // Sorted, the numbers must run from 1 to 3 without a gap or a repeat, although the filled
    // slots are 1, 3 and 4.
    EXPECT_EQ(orders, (std::vector<std::string>{"1", "2", "3"}));
  }
  // Without answer 1 the filled answers are all written and none is marked correct.
  QuestionDoc d;
  CQuestionMultipleChoiceRandom q(Rtf("Q"), "", "b", "c", "", "");
  ASSERT_TRUE(q.SetAnswers(nullptr, d.question, "1"));
  ASSERT_EQ(d.Answers().size(), 2u);
  EXPECT_EQ(d.Answers()[0].Text(), "b");
  EXPECT_EQ(d.Answers()[1].Text(), "c");
  for (const xml::Node& a : d.Answers()) EXPECT_FALSE(a.GetAttribute("CorrectAnswer"));
  bool counted = true;
  // With no answer marked there is nothing a reply could match, so it scores 0, and there is no
  // element on which to record the choice.
  EXPECT_EQ(q.Mark(0, &counted, "Q1=1", d.doc.get()), 0.0f);
  for (const xml::Node& a : d.Answers()) EXPECT_FALSE(a.GetAttribute("StudentAnswer"));
}

TEST(MultipleChoiceRandom, MarkAndSetStudentAnswer) {
  RandomSeed(5);
  QuestionDoc exam;
  CQuestionMultipleChoiceRandom q(Rtf("Q"), Rtf("right"), Rtf("wrong"), Rtf("other"), "", "");
  ASSERT_TRUE(q.SetAnswers(nullptr, exam.question, "1"));
  // The shuffled numbers are known only once SetAnswers has run, so both replies are built from
  // the document. Element 0 is the correct answer because the elements keep their slot order.
  const std::string correct = Attr(exam.Answers()[0], "DisplayOrder");
  const std::string wrong = Attr(exam.Answers()[1], "DisplayOrder");
  bool counted = true;
  EXPECT_EQ(q.Mark(0, &counted, "Q1=" + wrong, exam.doc.get()), 0.0f);
  EXPECT_EQ(q.Mark(0, &counted, "Q1=" + correct, exam.doc.get()), 1.0f);
  // The right reply came second and replaced the wrong one recorded before it.
  EXPECT_EQ(Attr(exam.Answers()[0], "StudentAnswer"), correct);
  EXPECT_TRUE(counted);

  // The marking document holds HTML answers in slot order.
  QuestionDoc d;
  // This form is not shuffled, so DisplayOrder equals the slot and 1 is the right reply.
  ASSERT_TRUE(q.SaveQuestionDataTo(d.question, 1, true));
  CQuestionStatistics stats(0, 1);
  stats.AddPart(q.GetText());
  float score = -1;
  EXPECT_TRUE(q.SetStudentAnswer(d.question, "Q1=1", &score, &stats));
  EXPECT_EQ(score, 1.0f);
  EXPECT_EQ(stats.GetCorrectCount(0), 1);
  EXPECT_TRUE(q.SetStudentAnswer(d.question, "Q1=2", &score, &stats));
  EXPECT_EQ(score, 0.0f);
  EXPECT_EQ(stats.GetCorrectCount(0), 1);
  // As in the static question, a wrong choice is noted on the correct answer's element.
  EXPECT_EQ(Attr(d.Answers()[0], "StudentAnswer"), "2");
  score = -1;
  // No answer has the number 9, so the reply is refused and the score keeps the -1 set just
  // before.
  EXPECT_FALSE(q.SetStudentAnswer(d.question, "Q1=9", &score, &stats));
  EXPECT_EQ(score, -1.0f);
}

TEST(MultipleChoiceRandom, RandomizeAnswersKeepsNumberFirst) {
  RandomSeed(11);
  QuestionDoc d;
  CQuestionMultipleChoiceRandom q(Rtf("Q"), "a", "b", "c", "d", "e");
  ASSERT_TRUE(q.SaveQuestionDataTo(d.question, 1, false));
  // This overload reorders the answer elements of a document that is already saved; Number has to
  // stay in front, since it is read as the first child.
  ASSERT_TRUE(q.RandomizeAnswers(d.doc.get(), d.question));
  EXPECT_EQ(d.Type().FirstChild().NodeName(), "Number");
  std::vector<std::string> texts;
  for (const xml::Node& a : d.Answers()) texts.push_back(a.Text());
  // Sorting takes the order out of the comparison: what matters is that no answer was lost or
  // doubled by the move.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  // A type element with only Number cannot be shuffled; the error stays inside.
  QuestionDoc empty;
  ASSERT_TRUE(CQuestionMultipleChoiceRandom(Rtf("Q"), "", "", "", "", "").SaveQuestionDataTo(empty.question, 1, false));
  EXPECT_FALSE(q.RandomizeAnswers(empty.doc.get(), empty.question));
  // The overload without a document returns false for this element as well.
  EXPECT_FALSE(q.RandomizeAnswers(empty.question));
}
