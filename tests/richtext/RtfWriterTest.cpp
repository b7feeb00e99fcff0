/*
 * Checks the text rtf::Write produces, both against literal strings and by feeding it back to
 * rtf::Read. Documents come either from RTF text through ReadOk or are built in memory by OneRun;
 * the writer's result is then compared whole, or cut down to the character part by BodyOf. The
 * character cases and the round-trip cases also compare the document read back with the one
 * written, so a change to the reader can fail here as well as a change to the writer. Expected
 * strings spell out the \r\n line ends and the spaces after control words, because both are part
 * of what is pinned.
 */
#include "richtext/RtfWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "richtext/RtfPlainText.h"
#include "richtext/RtfReader.h"
#include "support/TestEnv.h"

namespace {

// Fits only a document whose font table holds just the default font and which has no colour table;
// the tests with more fonts or colours spell out their own header.
const std::string kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n";

// EXPECT_TRUE records a failed read but does not stop the test, so the caller then works with
// whatever the reader left in the document.
rtf::Document ReadOk(const std::string& rtf) {
  rtf::Document d;
  EXPECT_TRUE(rtf::Read(rtf, d)) << rtf;
  return d;
}

// The font index picks the character set for the \'xx bytes: 0 is the default font, 1 the GB2312
// one. Size 17 is fixed because BodyOf looks for "\fs17" to find where the text starts.
rtf::Document OneRun(const std::string& text, int font = 0) {
  rtf::Document d;
  d.fonts = {rtf::DefaultFont(), rtf::Font{"SimSun", rtf::kCharsetGb2312, "fnil", -1}};
  rtf::Paragraph p;
  p.runs.push_back(rtf::Run{text, rtf::CharFormat{}});
  p.runs[0].format.font = font;
  p.runs[0].format.size = 17;
  // With the paragraph mark in the same format as the run, the writer has no format change to put
  // between the text and \par, where it would end up in BodyOf's result.
  p.endFormat = p.runs[0].format;
  d.paragraphs.push_back(p);
  return d;
}

// The body between "\fs17" and "\par" of a one-run document.
std::string BodyOf(const rtf::Document& d) {
  // The 5 is the length of "\fs17". The space that ends this control word stays in the result, so
  // "abc" comes back as " abc". If a marker is not found the whole text is returned, which makes
  // the failed comparison show the full output.
  const std::string s = rtf::Write(d);
  const std::size_t a = s.find("\\fs17");
  const std::size_t b = s.rfind("\\par\r\n}");
  return (a == std::string::npos || b == std::string::npos) ? s : s.substr(a + 5, b - a - 5);
}

// The input ends without \par, yet the output has one: the last paragraph is closed on writing.
TEST(RtfWriter, WritesTheControlsDefaultDocument) {
  const rtf::Document d = ReadOk(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}"
      "\\viewkind4\\uc1\\pard\\f0\\fs17 Hello}");
  EXPECT_EQ(rtf::Write(d), kHeader + "\\viewkind4\\uc1\\pard\\f0\\fs17 Hello\\par\r\n}\r\n");
}

TEST(RtfWriter, WritesTheControlsDialect) {
  const std::string canonical =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
      "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
      "\\viewkind4\\uc1\\pard\\qc\\cf1\\b\\f0\\fs17 Title\\cf0\\b0\\par\r\n"
      "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-10\\li10 One\\par\r\n"
      "{\\pntext\\f1\\'B7\\tab}Two \\i x\\super 2\\i0\\nosupersub\\par\r\n"
      "\\pard\\ul caf\\'e9\\ulnone  \\u8730?\\tab\\strike\\{a\\}\\\\\\strike0\\par\r\n"
      "\\par\r\n"
      "}\r\n";
  EXPECT_EQ(rtf::Write(ReadOk(canonical)), canonical);
}

// The default font takes slot 0 when the table is empty, and the bullet adds Symbol as font 1,
// which both \pntext and \pnf1 then refer to. The \fs24 comes from a CharFormat nobody has set.
TEST(RtfWriter, AddsTheFontsItNeeds) {
  rtf::Document d;  // no font table, a bullet paragraph
  d.paragraphs.emplace_back();
  d.paragraphs[0].format.bullet = true;
  d.paragraphs[0].runs.push_back(rtf::Run{"x", {}});
  EXPECT_EQ(rtf::Write(d),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
            "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n\\viewkind4\\uc1\\pard{\\pntext\\f1\\'B7\\tab}"
            "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\f0\\fs24 x\\par\r\n}\r\n");
  // A document without paragraphs is still written with one empty paragraph.
  EXPECT_EQ(rtf::Write(rtf::Document{}), kHeader + "\\viewkind4\\uc1\\pard\\f0\\fs24\\par\r\n}\r\n");
}

struct CharCase {
  const char* text;  // UTF-8
  int font;
  const char* rtf;
};

class WriterChars : public ::testing::TestWithParam<CharCase> {};
TEST_P(WriterChars, WritesCharacters) {
  EXPECT_EQ(BodyOf(OneRun(GetParam().text, GetParam().font)), GetParam().rtf);
  // and reads them back
  const rtf::Document back = ReadOk(rtf::Write(OneRun(GetParam().text, GetParam().font)));
  EXPECT_EQ(back.paragraphs, OneRun(GetParam().text, GetParam().font).paragraphs);
}
INSTANTIATE_TEST_SUITE_P(
    Rtf, WriterChars,
    ::testing::Values(CharCase{"caf\u00E9 \u20AC\u2014", 0, " caf\\'e9 \\'80\\'97"},
                      CharCase{"\u221A"
                               "2",
                               0, "\\u8730?2"},
                      CharCase{"\uF0B7", 0, "\\u-3913?"}, CharCase{"\U0001F600", 0, "\\u-10179?\\u-8704?"},
                      CharCase{"\u4E2D\u6587", 1, "\\'d6\\'d0\\'ce\\'c4"},
                      CharCase{"a\u00E9\u0627", 1, " a\\'a8\\'a6\\u1575?"}, CharCase{"{a}\\b", 0, "\\{a\\}\\\\b"},
                      CharCase{"a\tb\vc", 0, " a\\tab b\\line c"}, CharCase{" lead", 0, "  lead"}));

// U+FFFD is 65533, written as -3. U+FFFF and U+FFFE give one replacement each, while the encoded
// surrogate ED A0 80 gives one for each of its three bytes, which makes five.
TEST(RtfWriter, DropsControlCharactersAndReplacesBadUtf8) {
  // The explicit length keeps the "c" behind the embedded NUL in the test string.
  EXPECT_EQ(BodyOf(OneRun(std::string("a\x01\rb\0c", 6))), " abc");
  EXPECT_EQ(BodyOf(OneRun("a\xFF")), " a\\u-3?");
  // what XML cannot hold is written as U+FFFD
  EXPECT_EQ(BodyOf(OneRun("a\xEF\xBF\xBF\xEF\xBF\xBE\xED\xA0\x80")), " a\\u-3?\\u-3?\\u-3?\\u-3?\\u-3?");
  EXPECT_EQ(rtf::EscapeText("\xEF\xBF\xBF"), "\\u-3?");
}

TEST(RtfWriter, EscapeText) {
  EXPECT_EQ(rtf::EscapeText("a{b}\\c"), "a\\{b\\}\\\\c");
  EXPECT_EQ(rtf::EscapeText("\u00E9t\u00E9 \u221A"), "\\'e9t\\'e9 \\u8730?");
  // The space after \tab is written even at the end of the text, so that whatever is appended to
  // the fragment cannot become part of the control word.
  EXPECT_EQ(rtf::EscapeText("a\tb\t"), "a\\tab b\\tab ");
  EXPECT_EQ(rtf::EscapeText(""), "");
}

// Reading what was written gives the same document; writing it again the same text.
struct RoundTripCase {
  // Used as the gtest parameter name, so it must be unique in the list and made of letters, digits
  // and underscores only.
  const char* name;
  std::string rtf;
};

std::string DataFile(const char* name) { return ReadFileBytes(std::string(MARNIK_TEST_DATA) + "/rtf/" + name); }

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};
// The input may be in a foreign dialect, so it is not compared with the first output. Equal
// documents show that writing lost nothing the reader keeps; equal texts show that the writer's
// output is stable from the first pass on.
TEST_P(RoundTrip, ReachesAFixedPoint) {
  const rtf::Document m1 = ReadOk(GetParam().rtf);
  const std::string t1 = rtf::Write(m1);
  const rtf::Document m2 = ReadOk(t1);
  EXPECT_EQ(m1, m2) << t1;
  EXPECT_EQ(rtf::Write(m2), t1);
  EXPECT_EQ(rtf::ToPlainText(m1), rtf::ToPlainText(m2));
}

INSTANTIATE_TEST_SUITE_P(
    Rtf, RoundTrip,
    ::testing::Values(
        RoundTripCase{"Default", std::string(rtf::kDefaultRtfHeader) + " Hello}"}, RoundTripCase{"Empty", "{\\rtf1 }"},
        RoundTripCase{"Tagged", std::string(rtf::kDefaultRtfHeader) +
                                    "\\plain <Q>\\f0\\fs17  What?\\par\\plain <A>\\f0\\fs17  "
                                    "Yes\\par}"},
        RoundTripCase{"InvalidImport",
                      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}"
                      "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\cf1\\f0\\fs17 Invalid Import "
                      "Formatting, Failed to Import this Quesstion\\cf0\\par}"},
        RoundTripCase{"MathSymbols",
                      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
                      "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fprq12\\fcharset0 Lucida Sans Unicode;}}\r\n"
                      "\\viewkind4\\uc1\\pard\\f0\\fs17 x \\f1\\'a3\\f0  y \\f2\\u8730?\\f0  \\super n\\sub i=0"
                      "\\nosupersub\\par\r\n}\r\n"},
        RoundTripCase{"Chinese",
                      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
                      "{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n\\viewkind4\\uc1\\pard\\f1\\fs17 "
                      "\\'d6\\'d0\\'ce\\'c4 ab\\f0 caf\\'e9\\par\r\n}\r\n"},
        RoundTripCase{"Bullets",
                      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
                      "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n\\viewkind4\\uc1\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn"
                      "\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-10\\li10\\f0\\fs17 One\\par\r\n{\\pntext\\f1"
                      "\\'B7\\tab}Two\\par\r\n\\pard\\qr Three\\par\r\n\\pard\\qc\\b Four\\b0\\par\r\n}\r\n"},
        RoundTripCase{"Foreign",
                      "{\\rtf1\\ansi\\deff5{\\fonttbl{\\f5\\froman Times;}{\\f9 Courier;}}"
                      "{\\colortbl\\red0\\green0\\blue0;\\red10\\green20\\blue30;}"
                      "{\\stylesheet{Normal;}}\\pard\\plain\\cf0 A\\cf1\\f9 B\\u8212\\'97{\\*\\x y}\\par "
                      "\\pard\\qj\\li100\\ri50\\fi20\\sb5\\sa6 C\\line D\\tab E}"},
        RoundTripCase{"FontNameEscapes",
                      "{\\rtf1{\\fonttbl{\\f0\\fnil\\fprq-3 Odd\\'3bName\\u59?\\'09\\tab "
                      "\\u-10179?\\u-8704?\\{x\\};}{\\f1\\fcharset130 \\'d9\\'e2\\'dd\\'3b;}}\\f0 x}"},
        RoundTripCase{"LibreOfficeMixed", DataFile("lo_mixed.rtf")},
        RoundTripCase{"LibreOfficeLists", DataFile("lo_lists.rtf")}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

}  // namespace
