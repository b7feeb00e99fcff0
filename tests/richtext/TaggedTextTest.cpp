/*
 * Checks the rules by which questions and answers are marked with tags such as <A> and <C> inside
 * RTF text. The first tests cover the searches and cuts on plain strings, where positions are byte
 * offsets and -1 stands for "not found" or "up to the end". The later ones put tags into real
 * documents, merge these and cut them apart again, using rtf::Read through TextOf to see what a
 * reader would show. InsertTagAfterPard, MergeRTFFragments, FindAnswerTag, AnswerTextAfterTag and
 * MakeAnswerRTF form one chain, in that order, which TaggedAnswersSurviveTheMerge runs from end to
 * end.
 */
#include "richtext/TaggedText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RtfReader.h"
#include "services/StrUtil.h"

namespace {

// All text of an RTF document, runs joined without paragraph breaks.
std::string TextOf(const std::string& rtfText) {
  rtf::Document doc;
  // The marker differs from each text the tests expect, so a document that cannot be read fails
  // the comparison instead of passing as empty.
  if (!rtf::Read(rtfText, doc)) return "<not rtf>";
  std::string all;
  for (const rtf::Paragraph& p : doc.paragraphs)
    for (const rtf::Run& r : p.runs) all += r.text;
  return all;
}

// Without a type tag the position is the length of the text, as in "<Q>no type" with 10, even if
// the start lies beyond the end. A tag that begins before the start does not count: from 1,
// "<ESSAY><MATCH>" gives the match tag at 7.
TEST(TaggedTextTest, TypeTagIsTheEarliestAfterStart) {
  struct Case {
    const char* text;
    long long start;
    std::string_view tag;
    long long pos;
  } cases[] = {
      {"<Q>a<ORDER>b<MULTI>c", 1, tagged::kOrder, 4}, {"<Q>a<MULTI>b<ORDER>c", 1, tagged::kMulti, 4},
      {"<Q>a<QANDA>", 1, tagged::kQandA, 4},          {"<ESSAY><MATCH>", 1, tagged::kMatch, 7},
      {"<Q>no type", 1, tagged::kUndef, 10},          {"<Q>a<ESSAY>", 50, tagged::kUndef, 11},
      {"<Q>a<multi>", 1, tagged::kUndef, 11},  // tags are case-sensitive
  };
  for (const Case& c : cases) {
    // None of the cases expects -2, so a call that leaves the position unset is noticed.
    long long pos = -2;
    EXPECT_EQ(tagged::FindTypeTag(c.text, c.start, pos), c.tag) << c.text;
    EXPECT_EQ(pos, c.pos) << c.text;
  }
}

TEST(TaggedTextTest, AnswerTagSearch) {
  const std::string body = "\\pard <A>x < y <M>z <C>w";
  // The tags stand at 6, 15 and 20, and the lone "<" at 11. The flag decides whether "<M>" counts
  // as an answer tag: from 6 the search gives 20 without it and 15 with it. A position of -1 gives
  // -1 again, so the result of a failed search can be passed on.
  const long long a = str::Find(body, "<A>"), m = str::Find(body, "<M>"), c = str::Find(body, "<C>");
  struct Case {
    std::string text;
    long long pos;
    bool acceptMatch;
    long long expected;
  } cases[] = {
      {body, 0, false, a},      {body, a, false, c},  // "< y" and "<M>" are passed over
      {body, a, true, m},                             // "x < y" does not hide the following "<M>"
      {body, c, true, -1},      {body, -1, false, -1}, {body, static_cast<long long>(body.size()) - 1, true, -1},
      {"<A>x<A>", 0, false, 4},  // the search starts after the position
  };
  for (const Case& k : cases)
    EXPECT_EQ(tagged::FindAnswerTag(k.text, k.pos, k.acceptMatch), k.expected) << k.text << " from " << k.pos;
}

// Cutting between tags clamps: adjacent tags give an empty answer, never the rest of the text.
TEST(TaggedTextTest, CuttingBetweenTagsClamps) {
  // The text starts three characters after the tag and stops one character before the next tag. In
  // "<A> x <A>rest" with the next tag at 6 this leaves indices 3 and 4, " x"; with one character
  // between the tags nothing is left. A next position of -1 takes the rest without dropping a
  // character.
  struct Case {
    const char* body;
    long long tag;
    long long next;
    const char* expected;
  } cases[] = {
      {"<A><A>rest", 0, 3, ""}, {"<A>x<A>rest", 0, 4, ""}, {"<A> x <A>rest", 0, 6, " x"},
      {"<A> x", 0, -1, " x"},   {"<A>x", 0, 1, ""},  // a next position inside the tag
      {"<A>x", -1, 3, ""},      {"<A>x", 9, -1, ""},       {"<A>", 0, -1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tagged::AnswerTextAfterTag(c.body, c.tag, c.next), c.expected) << c.body << " " << c.tag << " " << c.next;

  // Here the end is exclusive and nothing is dropped before it. A negative start counts as 0, an
  // end past the text as its length, and an end before the start gives an empty string.
  EXPECT_EQ(tagged::TextBetween("abc", 1, -1), "bc");
  EXPECT_EQ(tagged::TextBetween("abc", 2, 1), "");
  EXPECT_EQ(tagged::TextBetween("abc", 1, 99), "bc");
  EXPECT_EQ(tagged::TextBetween("abc", -5, 2), "ab");
}

// The space is there to end the last control word. It is left out when the piece starts with a
// backslash, which ends the word by itself, and kept for an empty piece. The closing brace matches
// the group the header opens.
TEST(TaggedTextTest, AnswerRTFFromAPiece) {
  const std::string header =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\\viewkind4\\uc1";
  // "<" and ">" are the teacher's characters: they stay as they are (pages escape them)
  EXPECT_EQ(tagged::MakeAnswerRTF(header, "\\f1\\fs24", "a < b"), header + "\\f1\\fs24 a < b}");
  EXPECT_EQ(tagged::MakeAnswerRTF(header, "\\f1\\fs24", "\\b x<b>\\b0"), header + "\\f1\\fs24\\b x<b>\\b0}");
  EXPECT_EQ(tagged::MakeAnswerRTF(header, "", "&lt;"), header + " &lt;}");
  EXPECT_EQ(tagged::MakeAnswerRTF(header, "", ""), header + " }");
}

TEST(TaggedTextTest, TrailingFontTagsAsTheTokenizerReadsThem) {
  struct Case {
    const char* text;
    const char* tags;
  };
  // The last \f and the last \fs win, each on its own, and words that merely begin with "f", such
  // as \fnil, are not taken for them. The tokenizer clamps 99999999999 to 2147483647, so its
  // parameter alone cannot tell the overlong number, which is passed over, from the largest int,
  // which is kept.
  const Case cases[] = {
      {"\\pard\\f1\\fs20 x", "\\f1\\fs20"},
      {"\\fnil\\fcharset0\\f2\\fs20 a \\\\f3 b", "\\f2\\fs20"},
      // an escaped backslash before a font tag, and a brace that is text
      {"\\f1 a\\\\\\f4 b\\}\\fs16", "\\f4\\fs16"},
      {"\\f1 {\\*\\x \\f5}", "\\f5"},
      // numbers beyond the int range are no tags
      {"\\f2\\fs20 \\f99999999999\\fs-4", "\\f2\\fs20"},
      {"\\f2147483647", "\\f2147483647"},
      {"plain", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tagged::TrailingFontTags(c.text), c.tags) << c.text;
}

// The tag goes right after the first "\pard", and never into the header.
TEST(TaggedTextTest, TagLandsAtTheStartOfTheBody) {
  const std::string own =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs17 Paris\\par\r\n}\r\n";
  EXPECT_EQ(tagged::InsertTagAfterPard(own, "<A>"),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
            "\\viewkind4\\uc1\\pard <A>\\f0\\fs17 Paris\\par\r\n}\r\n");
  // An empty answer stays empty and gets neither header nor tag, which the merge test relies on
  // for its unanswered item.
  EXPECT_EQ(tagged::InsertTagAfterPard("", "<A>"), "");

  // The inputs differ in where \pard stands or whether there is one. In the style sheet case the
  // first \pard belongs to a style, where a tag would not be part of the body text.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"own", own},
      {"no pard",
       "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}"
       "\\viewkind4\\uc1\\f0\\fs17 Paris}"},
      {"plain text", "Paris"},
      {"pard in the Word style sheet",
       "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times;}}"
       "{\\stylesheet{\\pard\\plain\\f0 Normal;}}\\pard\\plain\\f0 Paris\\par}"},
      {"foreign header",
       "{\\rtf1\\ansi\\deff3\\adeflang1025{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times;}}"
       "{\\*\\generator Writer}\\pard\\plain \\f0 Paris\\par}"},
  };
  for (const Case& c : cases) {
    const std::string tagged = tagged::InsertTagAfterPard(c.text, "<C>");
    SCOPED_TRACE(std::string(c.name) + "\n" + tagged);
    EXPECT_TRUE(str::StartsWith(tagged, "{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    EXPECT_EQ(CIFSRTFXMLConverter::ClassifyRTFHeader(tagged), CIFSRTFXMLConverter::HeaderKind::OwnRTF);
    // Equality shows that the tag is visible body text directly before the answer and that nothing
    // from the header leaked in.
    EXPECT_EQ(TextOf(tagged), "<C>Paris");
  }
}

// Tagged answers merged into one document read back, answer by answer, through the tag rules.
TEST(TaggedTextTest, TaggedAnswersSurviveTheMerge) {
  // Brings its own font and colour table, and a "<" that must not be mistaken for a tag.
  const std::string red =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\cf1\\f0\\fs20 a < b\\cf0\\par\r\n}\r\n";
  const std::vector<std::string> answers = {tagged::InsertTagAfterPard("one", "<A>"), "",
                                            tagged::InsertTagAfterPard(red, "<C>")};
  const std::string merged = tagged::MergeRTFFragments(answers);

  CIFSRTFXMLConverter reader(merged);
  reader.Parse();
  const std::string body = reader.GetBody();
  // The part before the first \pard holds the font and colour tables of the merged document, so it
  // can head each answer cut from the body.
  const std::string header = str::Left(merged, CIFSRTFXMLConverter::FindFirstPard(merged));
  // The search begins after the given position, so passing the last hit finds the next tag. The
  // empty second answer left no tag behind, which is why "<C>" follows "<A>" directly.
  const long long t1 = tagged::FindAnswerTag(body, 0, false);
  const long long t2 = tagged::FindAnswerTag(body, t1, false);
  // These must stop the test, since the positions are used below to cut the text.
  ASSERT_GE(t1, 0);
  ASSERT_GE(t2, 0);
  EXPECT_EQ(tagged::FindAnswerTag(body, t2, true), -1);
  EXPECT_EQ(str::Mid(body, t1, 3), "<A>");
  EXPECT_EQ(str::Mid(body, t2, 3), "<C>");
  const std::string first =
      tagged::MakeAnswerRTF(header, "", str::TrimWhitespace(tagged::AnswerTextAfterTag(body, t1, t2)));
  const std::string second =
      tagged::MakeAnswerRTF(header, "", str::TrimWhitespace(tagged::AnswerTextAfterTag(body, t2, -1)));
  EXPECT_EQ(TextOf(first), "one");
  EXPECT_EQ(TextOf(second), "a < b");
}

// Empty answers are left out together with their tag, so the number of "<A>" tags is the number of
// answers given, and with none only the header and the closing brace remain.
TEST(TaggedTextTest, QuestionAndAnswerForm) {
  const std::string header = std::string(tagged::kDefaultRTFHeader);
  EXPECT_EQ(tagged::MakeQandAAnswers({"one", "", "two"}),
            header + "\\plain <A>\\f0\\fs17 one\\par\\plain <A>\\f0\\fs17 two\\par}");
  EXPECT_EQ(tagged::MakeQandAAnswers({"", "", ""}), header + "}");
  // Answers are plain text: RTF's special characters and non-ASCII letters are written as RTF text.
  const std::string special = tagged::MakeQandAAnswers({"C:\\temp {x}", "caf\xC3\xA9"});
  EXPECT_EQ(TextOf(special), "<A>C:\\temp {x}<A>caf\xC3\xA9");
}

}  // namespace
