/*
 * Exercises the rich-text field helpers on an rtf::Document held in memory, with no window:
 * setting and getting RTF, comparing, turning it into plain text, toggling formats and decoding
 * URL escapes. The document tests build their sample with Field, change it through a
 * RichSelection, then check the fields, the EffectsMap string or the RTF written back. A selection
 * is a pair of character positions counted from the start of the document, and a paragraph break
 * takes up one position, so lengthening a sample text shifts the numbers of the selections behind
 * it. The string functions are run from tables of input and expected output. The tests share
 * constant strings but no changing state, so their order does not matter.
 */
#include "richtext/RTFCtrlUtilities.h"

#include <gtest/gtest.h>

#include <string>

#include "richtext/RtfPlainText.h"
#include "richtext/RtfReader.h"
#include "services/Trace.h"
#include "support/TraceCapture.h"

namespace {

// The header leaves its group open and ends in a control word. A body therefore starts with a
// space, which that control word swallows, or with another control word, and it closes the group
// itself with "}".
const std::string kHead = DEFAULT_RTF_HEADER;
// The head as the writer puts it out. It ends in the delimiting space, so text follows it
// directly: kOut + "Hello" has no second space.
const std::string kOut =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs17 ";

// Builds a document from RTF or plain text. It uses EXPECT and not ASSERT because the ASSERT
// macros return without a value, which a function with a result does not allow; a failed load is
// reported with its text and the test goes on.
rtf::Document Field(const std::string& rtf) {
  rtf::Document d;
  EXPECT_TRUE(SetFormattedTextWithDefault(d, rtf)) << rtf;
  return d;
}

// "x" bold, "y" italic ... as a string of the effects of every character: "b", "i", "u", "_", "^" or ".".
std::string EffectsMap(const rtf::Document& d) {
  // Runs are written as text plus effects in brackets, and paragraphs are parted by "|":
  // "H()el(b)" is a plain "H" followed by a bold "el". Strike, font, size and colour do not show
  // here, so a change in those needs its own check.
  std::string out;
  for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
    if (i) out += "|";
    for (const rtf::Run& r : d.paragraphs[i].runs) {
      std::string e;
      if (r.format.bold) e += "b";
      if (r.format.italic) e += "i";
      if (r.format.underline) e += "u";
      if (r.format.vertical == rtf::VerticalPos::Sub) e += "_";
      if (r.format.vertical == rtf::VerticalPos::Super) e += "^";
      out += r.text + "(" + e + ")";
    }
  }
  return out;
}

// The strict setter refuses text that is not RTF, while the other one wraps it in the header
// first. The wrapped text has no \par, yet the written one does: the writer ends the last
// paragraph with it.
TEST(RTFCtrlUtilities, NonRtfTextGetsTheDefaultHeader) {
  rtf::Document d;
  EXPECT_FALSE(SetFormattedText(d, "Hello"));
  ASSERT_TRUE(SetFormattedTextWithDefault(d, "Hello"));
  std::string out;
  ASSERT_TRUE(GetFormattedText(d, out));
  EXPECT_EQ(out, kOut + "Hello\\par\r\n}\r\n");
  EXPECT_EQ(WrapInDefaultHeader("Hello"), kHead + " Hello}");
}

TEST(RTFCtrlUtilities, EmptyTextIsRefusedAndTraced) {
  rtf::Document d = Field(kHead + " keep}");
  const rtf::Document before = d;
  // The capture starts after Field has loaded the sample, so the message found below comes from
  // one of the two refused calls.
  TraceCapture trace;
  EXPECT_FALSE(SetFormattedText(d, ""));
  EXPECT_FALSE(SetFormattedTextWithDefault(d, ""));
  EXPECT_EQ(d, before);
  EXPECT_TRUE(trace.Contains(TRACE_INFO, "SetFormattedText --- tried to stream in a 0 length string"));
}

TEST(RTFCtrlUtilities, GetFormattedTextOfAnEmptyFieldFails) {
  // The string is filled beforehand to prove that a failed call clears it and does not leave the
  // old text behind.
  std::string out = "old";
  EXPECT_FALSE(GetFormattedText(rtf::Document{}, out));
  EXPECT_EQ(out, "");
  out = "old";
  // A single \par gives one empty paragraph, which counts as no text. Two give two empty
  // paragraphs with a break between them, and that break is enough for the call to succeed.
  EXPECT_FALSE(GetFormattedText(Field("{\\rtf1 \\par}"), out));
  EXPECT_EQ(out, "");
  EXPECT_TRUE(GetFormattedText(Field("{\\rtf1 \\par\\par}"), out));  // one line break is text
}

struct CompareCase {
  std::string a, b;
  bool equal;
};

class CompareCases : public ::testing::TestWithParam<CompareCase> {};
TEST_P(CompareCases, Compare) {
  EXPECT_EQ(CompareRTF(GetParam().a, GetParam().b), GetParam().equal) << GetParam().a << " / " << GetParam().b;
  // The same pair is compared the other way round, since the answer must not depend on the order
  // of the arguments.
  EXPECT_EQ(CompareRTF(GetParam().b, GetParam().a), GetParam().equal);
}
// Two texts are equal when they write out alike, not when their bytes match: "{\b x}y" and "\b
// x\b0 y" both hold a bold "x" and a plain "y". Plain text takes part as if wrapped, so "Hello"
// equals the header followed by " Hello}".
INSTANTIATE_TEST_SUITE_P(
    Rtf, CompareCases,
    ::testing::Values(CompareCase{"", "", true}, CompareCase{"", kHead + " x}", false}, CompareCase{"", "x", false},
                      CompareCase{kHead + " x}", kHead + " x}", true},
                      // what the writer normalises: header line ends, control-word order, groups, the final \par
                      CompareCase{kHead + "\\b\\i x\\par}", kOut + "\\i\\b x\\par\r\n}\r\n", true},
                      CompareCase{kHead + " {\\b x}y}", kHead + "\\b x\\b0 y}", true},
                      CompareCase{"Hello", kHead + " Hello}", true}, CompareCase{kHead + " x}", kHead + " y}", false},
                      CompareCase{kHead + " x}", kHead + "\\b x}", false},
                      // texts that hold nothing are compared as they are
                      CompareCase{"{\\rtf1 }", "{\\rtf1 \\par}", false}));

struct PlainCase {
  std::string in, out;
};
class PlainCases : public ::testing::TestWithParam<PlainCase> {};
TEST_P(PlainCases, ConvertRTFToPlainText) {
  std::string s = GetParam().in;
  // The string is converted in place, so the input is copied out of the parameter first.
  ConvertRTFToPlainText(s);
  EXPECT_EQ(s, GetParam().out);
}
// In the third case the raw line end after \par adds nothing; the break in the result comes from
// \par, and the closing \par leaves no line end. The last case shows that text which is not RTF
// loses its outer spaces.
INSTANTIATE_TEST_SUITE_P(Rtf, PlainCases,
                         ::testing::Values(PlainCase{"", ""},                           //
                                           PlainCase{kHead + " Hello\\par}", "Hello"},  //
                                           PlainCase{kHead + " a\\par\r\nb\\tab c\\par\r\n}", "a\r\nb\tc"},
                                           PlainCase{kHead + " caf\\'e9 \\u8730?\\par}", "caf\u00E9 \u221A"},
                                           PlainCase{"  plain  ", "plain"}));

// Wrapping plain text escapes "\", "{" and "}", writes non-ASCII characters and keeps line ends.
struct WrapCase {
  // The field plain is the result of converting text itself, not wrapped. The two differ where
  // line ends are made uniform: "b\nc" comes back as "b\r\nc".
  std::string text, wrapped, plain;
};
class WrapCases : public ::testing::TestWithParam<WrapCase> {};
TEST_P(WrapCases, WrapInDefaultHeader) {
  EXPECT_EQ(WrapInDefaultHeader(GetParam().text), GetParam().wrapped);
  std::string s = GetParam().text;
  ConvertRTFToPlainText(s);
  EXPECT_EQ(s, GetParam().plain);
}
// The path "C:\par\x" contains what looks like a control word; without the doubled backslashes it
// would turn into a paragraph break. In the last case the C++ literal is "t", a tab and "ab", and
// the space after \tab ends the control word so that "ab" is not read as part of its name.
INSTANTIATE_TEST_SUITE_P(Mended, WrapCases,
                         ::testing::Values(WrapCase{"a{b}c", kHead + " a\\{b\\}c}", "a{b}c"},
                                           WrapCase{"C:\\par\\x", kHead + " C:\\\\par\\\\x}", "C:\\par\\x"},
                                           WrapCase{"}{", kHead + " \\}\\{}", "}{"},
                                           WrapCase{"caf\u00E9 \u221A \u4E2D", kHead + " caf\\'e9 \\u8730? \\u20013?}",
                                                    "caf\u00E9 \u221A \u4E2D"},
                                           WrapCase{"a\r\nb\nc", kHead + " a\\par b\\par c}", "a\r\nb\r\nc"},
                                           WrapCase{"t\tab", kHead + " t\\tab ab}", "t\tab"}));

struct EffectCase {
  unsigned long current, value, result;
};
class EffectCases : public ::testing::TestWithParam<EffectCase> {};
TEST_P(EffectCases, ToggledEffects) {
  EXPECT_EQ(ToggledEffects(GetParam().current, GetParam().value), GetParam().result);
}
// An effect that is set goes off and one that is not set goes on, with the others kept: bold and
// italic toggled with bold leaves italic. Subscript and superscript exclude each other, so
// toggling one while the other is set replaces it and never leaves both bits on.
INSTANTIATE_TEST_SUITE_P(
    Rtf, EffectCases,
    ::testing::Values(EffectCase{CFE_SUBSCRIPT, CFE_SUPERSCRIPT, CFE_SUPERSCRIPT},
                      EffectCase{CFE_SUPERSCRIPT, CFE_SUBSCRIPT, CFE_SUBSCRIPT},
                      EffectCase{CFE_BOLD | CFE_ITALIC, CFE_BOLD, CFE_ITALIC}, EffectCase{CFE_BOLD, CFE_BOLD, 0},
                      EffectCase{0, CFE_BOLD, CFE_BOLD}, EffectCase{CFE_ITALIC, CFE_BOLD, CFE_BOLD | CFE_ITALIC},
                      EffectCase{CFE_BOLD | CFE_SUBSCRIPT, CFE_SUPERSCRIPT, CFE_BOLD | CFE_SUPERSCRIPT},
                      EffectCase{CFE_ITALIC | CFE_UNDERLINE, CFE_ITALIC | CFE_UNDERLINE, 0}));

TEST(RTFCtrlUtilities, ToggleEffectsOnASelection) {
  rtf::Document d = Field(kHead + " Hello \\b\\i world\\b0\\i0\\par second\\sub 2\\nosupersub\\par}");
  // "Hello world" fills positions 0 to 10, the paragraph break is 11, and "second2" starts at 12.
  // The end of a selection is exclusive, so 6 to 11 is "world" and 18 to 19 is the "2".
  RichSelection sel{6, 11, {}};  // "world"
  EXPECT_TRUE(IsFormatSet(d, sel, CFE_BOLD, FORMAT_TYPE_EFFECT));
  EXPECT_TRUE(ToggleFormat(d, sel, CFE_BOLD, FORMAT_TYPE_EFFECT));  // bold and italic: italic stays
  EXPECT_EQ(EffectsMap(d), "Hello ()world(i)|second()2(_)");
  sel = RichSelection{1, 3, {}};
  EXPECT_FALSE(IsFormatSet(d, sel, CFE_BOLD, FORMAT_TYPE_EFFECT));
  ToggleFormat(d, sel, CFE_BOLD, FORMAT_TYPE_EFFECT);
  EXPECT_EQ(EffectsMap(d), "H()el(b)lo ()world(i)|second()2(_)");
  // across the paragraph break; "2" is subscript: superscript replaces it
  sel = RichSelection{18, 19, {}};
  ToggleFormat(d, sel, CFE_SUPERSCRIPT, FORMAT_TYPE_EFFECT);
  EXPECT_EQ(EffectsMap(d), "H()el(b)lo ()world(i)|second()2(^)");
  sel = RichSelection{9, 14, {}};  // "ld", the break, "se": mixed, so bold goes on everywhere
  ToggleFormat(d, sel, CFE_BOLD, FORMAT_TYPE_EFFECT);
  // The expected map also has "ld" without its earlier italic: on a mixed selection the toggle
  // leaves bold as the one effect, unlike the uniform "world" above, which kept its italic.
  EXPECT_EQ(EffectsMap(d), "H()el(b)lo ()wor(i)ld(b)|se(b)cond()2(^)");
  // The selection covers the break itself, so the format of the first paragraph's end mark turns
  // bold along with the text.
  EXPECT_TRUE(d.paragraphs[0].endFormat.bold);
  std::string out;
  ASSERT_TRUE(GetFormattedText(d, out));
  EXPECT_EQ(rtf::ToPlainText(Field(out)), "Hello world\r\nsecond2");
}

TEST(RTFCtrlUtilities, ToggleAtACaretSetsTheInsertionFormat) {
  rtf::Document d = Field(kHead + " ab\\b cd}");
  const rtf::Document before = d;
  // A caret is a selection whose start equals its end. It takes its format from the character
  // before it, here the bold "c".
  RichSelection caret{3, 3, {}};  // after "c"
  EXPECT_TRUE(IsFormatSet(d, caret, CFE_BOLD, FORMAT_TYPE_EFFECT));
  EXPECT_TRUE(ToggleFormat(d, caret, CFE_BOLD, FORMAT_TYPE_EFFECT));
  // Toggling at a caret leaves the document alone. The new format waits in the selection's
  // insertionFormat, and the next IsFormatSet answers from there and not from the text.
  EXPECT_EQ(d, before);
  ASSERT_TRUE(caret.insertionFormat);
  EXPECT_FALSE(caret.insertionFormat->bold);
  EXPECT_FALSE(IsFormatSet(d, caret, CFE_BOLD, FORMAT_TYPE_EFFECT));
}

TEST(RTFCtrlUtilities, AlignmentAndBullets) {
  rtf::Document d = Field(kHead + " one\\par two\\par three\\par}");
  // Both paragraphs are just partly selected, but alignment and bullets belong to whole
  // paragraphs, so the second and third change in full and the first stays as it was.
  RichSelection sel{5, 9, {}};  // "wo", break, "t"
  const rtf::Document before = d;
  EXPECT_TRUE(ToggleFormat(d, sel, 0, FORMAT_TYPE_ALIGNMENT));  // unchanged, still true
  EXPECT_EQ(d, before);
  EXPECT_TRUE(IsFormatSet(d, sel, PFA_LEFT, FORMAT_TYPE_ALIGNMENT));
  EXPECT_TRUE(ToggleFormat(d, sel, PFA_CENTER, FORMAT_TYPE_ALIGNMENT));
  EXPECT_EQ(d.paragraphs[0].format.align, rtf::Align::Left);
  EXPECT_EQ(d.paragraphs[1].format.align, rtf::Align::Center);
  EXPECT_EQ(d.paragraphs[2].format.align, rtf::Align::Center);
  EXPECT_TRUE(IsFormatSet(d, sel, PFA_CENTER, FORMAT_TYPE_ALIGNMENT));

  EXPECT_FALSE(IsFormatSet(d, sel, PFN_BULLET, FORMAT_TYPE_BULLET));
  EXPECT_TRUE(ToggleFormat(d, sel, PFN_BULLET, FORMAT_TYPE_BULLET));
  EXPECT_TRUE(IsFormatSet(d, sel, PFN_BULLET, FORMAT_TYPE_BULLET));
  // A bullet brings a hanging indent: the paragraph moves in by 10 and its first line back by 10,
  // which leaves the bullet at the margin. Taking the bullet off sets both back to 0.
  for (int i : {1, 2}) {
    EXPECT_TRUE(d.paragraphs[i].format.bullet);
    EXPECT_EQ(d.paragraphs[i].format.leftIndent, 10);
    EXPECT_EQ(d.paragraphs[i].format.firstIndent, -10);
  }
  EXPECT_FALSE(d.paragraphs[0].format.bullet);
  std::string out;
  ASSERT_TRUE(GetFormattedText(d, out));
  // The bullet groups have to come before the paragraph's own words and text. \f1 is the bullet
  // font, added behind the \f0 of the header.
  EXPECT_NE(
      out.find("{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-10\\li10\\qc two"),
      std::string::npos)
      << out;
  EXPECT_TRUE(ToggleFormat(d, sel, PFN_BULLET, FORMAT_TYPE_BULLET));
  EXPECT_FALSE(d.paragraphs[1].format.bullet);
  EXPECT_EQ(d.paragraphs[1].format.leftIndent, 0);
  EXPECT_EQ(d.paragraphs[1].format.firstIndent, 0);
}

TEST(RTFCtrlUtilities, OtherFormatTypesDoNothing) {
  // The text is bold on purpose: a false answer for CFE_BOLD then shows that the format type, not
  // the text, decided it.
  rtf::Document d = Field(kHead + "\\b x}");
  const rtf::Document before = d;
  RichSelection all{0, 1, {}};
  for (int type : {0, FORMAT_TYPE_CHARFORMAT, 5}) {
    EXPECT_FALSE(IsFormatSet(d, all, CFE_BOLD, type));
    EXPECT_FALSE(ToggleFormat(d, all, CFE_BOLD, type));
    EXPECT_EQ(GetFormat(d, all, type), 0u);
  }
  EXPECT_EQ(d, before);
}

TEST(RTFCtrlUtilities, ApplyCharFormatSetsFaceSizeAndColour) {
  rtf::Document d = Field(kHead + " abc}");
  const int arial = d.FindOrAddFont(rtf::Font{"Arial", 0, "fswiss", -1});
  const int red = d.FindOrAddColor(rtf::Color{255, 0, 0});
  RichSelection sel{1, 2, {}};
  rtf::CharFormat f;
  f.font = arial;
  f.size = 24;
  f.color = red;
  // The mask names the fields of f that count; the rest of f is ignored. In the output "b" alone
  // switches to \cf1\f1\fs24, and the writer switches back before "c". Sizes are in half points,
  // so 24 is 12 point.
  ApplyCharFormat(d, sel, f, CFM_FACE | CFM_SIZE | CFM_COLOR);
  std::string out;
  ASSERT_TRUE(GetFormattedText(d, out));
  EXPECT_NE(out.find("{\\colortbl ;\\red255\\green0\\blue0;}\r\n"), std::string::npos);
  EXPECT_NE(out.find("\\f0\\fs17 a\\cf1\\f1\\fs24 b\\cf0\\f0\\fs17 c\\par"), std::string::npos) << out;
}

struct UrlCase {
  const char* in;
  const char* out;  // UTF-8
};
class UrlCases : public ::testing::TestWithParam<UrlCase> {};
TEST_P(UrlCases, DecodeURLEscapes) {
  std::string s = GetParam().in;
  DecodeURLEscapes(s);
  EXPECT_EQ(s, GetParam().out);
}
// Decoding happens once: "%253A" becomes "%3A" and stops there, and the plus that comes from "%2B"
// is not turned into a space. Escapes for letters, digits and the space stay as they are, as do
// those with lower-case hex digits. A lone "%80" gives U+00C7, not the euro sign that Windows-1252
// has at that byte.
INSTANTIATE_TEST_SUITE_P(
    Rtf, UrlCases,
    ::testing::Values(UrlCase{"a+b%2Bc", "a b+c"}, UrlCase{"%253A", "%3A"}, UrlCase{"%41%3a", "%41%3a"},
                      UrlCase{"%80", "\u00C7"}, UrlCase{"%9F%9D", "\u0192\u00D8"}, UrlCase{"%7F", "\u00A6"},
                      UrlCase{"%0D%0A", "\r\n"}, UrlCase{"%21%2F%3A%40%5B%60%7B%7E", "!/:@[`{~"},
                      UrlCase{"%A0%E9%FF", "\u00A0\u00E9\u00FF"},
                      UrlCase{"%00%09%0B%20%30%39%5A%61", "%00%09%0B%20%30%39%5A%61"}, UrlCase{"100%", "100%"},
                      UrlCase{"%2", "%2"}, UrlCase{"%%41", "%%41"}, UrlCase{"caf\u00E9%21", "caf\u00E9!"},
                      // UTF-8 sent byte by byte is one character; broken sequences fall back per byte.
                      UrlCase{"Zo%C3%AB", "Zo\u00EB"}, UrlCase{"%E2%82%AC+%F0%9F%98%80", "\u20AC \U0001F600"},
                      UrlCase{"%C3", "\u00C3"}, UrlCase{"%C3%41", "\u00C3%41"}, UrlCase{"%C0%AF", "\u00C0\u00AF"},
                      UrlCase{"%E2%82", "\u00E2\u00E9"}));

TEST(RTFCtrlUtilities, LoadStringWithDefaultFallsBack) {
  std::string out;
  // The test relies on no string resource having this id; the given default then fills the output.
  LoadStringWithDefault(out, 0xFFFF0, "fallback");
  EXPECT_EQ(out, "fallback");
}

}  // namespace
