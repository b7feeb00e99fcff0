/*
 * Feeds RTF text to rtf::Read and checks the resulting document, mostly through rtf::ToPlainText
 * and otherwise by looking at runs, paragraph formats, fonts and colours. Short bodies go through
 * PlainOf, which puts them between a fixed header and a closing paragraph, and one test body
 * serves the many tables of such cases. Later tests pass whole documents, among them damaged ones,
 * very deeply nested ones and two sample files from the test data directory. The last test leaves
 * the reader out and gives ToPlainText a document made by hand.
 */
#include "richtext/RtfReader.h"

#include <gtest/gtest.h>

#include <string>

#include "richtext/RtfPlainText.h"
#include "support/TestEnv.h"

namespace {

const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
    "{\\f1\\fnil\\fcharset134 SimSun;}{\\f2\\fnil\\fcharset204 Arial Cyr;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs17 ";

// Reads RTF that must be accepted. A refusal is recorded with the offending text and the document
// is still returned, so a caller that indexes into it has to assert the sizes first.
rtf::Document ReadOk(const std::string& rtf) {
  rtf::Document d;
  EXPECT_TRUE(rtf::Read(rtf, d)) << rtf;
  return d;
}

std::string PlainOf(const std::string& body) { return rtf::ToPlainText(ReadOk(kHead + body + "\\par\r\n}\r\n")); }

struct TextCase {
  const char* body;
  const char* text;  // UTF-8
};

// The tables below all run through this one fixture. Their first macro argument becomes the prefix
// of the test names and has to differ from table to table.
class TextCases : public ::testing::TestWithParam<TextCase> {};
// The body is printed on failure because the generated test names carry just the number of a case.
TEST_P(TextCases, GiveText) { EXPECT_EQ(PlainOf(GetParam().body), GetParam().text) << GetParam().body; }

// \uN of any length and sign, with its \ucN fallback skipped.
INSTANTIATE_TEST_SUITE_P(UnicodeEscapes, TextCases,
                         ::testing::Values(TextCase{"\\u65?", "A"},     //
                                           TextCase{"\\u00065?", "A"},  //
                                           TextCase{"\\u8730?2",
                                                    "\u221A"
                                                    "2"},                                  //
                                           TextCase{"\\u20013?", "\u4E2D"},                //
                                           TextCase{"\\u-3913?", "\uF0B7"},                //
                                           TextCase{"\\u-10179?\\u-8704?", "\U0001F600"},  //
                                           TextCase{"\\u233\\'e9x", "\u00E9x"},            //
                                           TextCase{"\\uc2\\u8730ab c", "\u221A c"},       //
                                           TextCase{"\\uc2\\u8730\\'3f\\'3fc",
                                                    "\u221A"
                                                    "c"},                                     //
                                           TextCase{"\\uc0\\u233 x", "\u00E9x"},              //
                                           TextCase{"{\\uc0\\u233}\\u233?", "\u00E9\u00E9"},  //
                                           TextCase{"\\u-10179?x", "\uFFFDx"}));

// A control word is known by its whole name: longer names, and names that share a known one's
// first eight letters, are other (unknown) words.
INSTANTIATE_TEST_SUITE_P(ControlWordNames, TextCases,
                         ::testing::Values(TextCase{"\\emdash a", "\u2014a"},       //
                                           TextCase{"\\emdashx a", "a"},            //
                                           TextCase{"\\ldblquote a", "\u201Ca"},    //
                                           TextCase{"\\ldblquot a", "a"},           //
                                           TextCase{"\\ldblquotes a", "a"},         //
                                           TextCase{"\\rdblquote\\rquote", "\u201D\u2019"},  //
                                           TextCase{"a\\tabx b", "ab"},             //
                                           TextCase{"\\LDBLQUOTE a", "a"}));

// \'hh through the current font's character set.
INSTANTIATE_TEST_SUITE_P(HexEscapes, TextCases,
                         ::testing::Values(TextCase{"caf\\'e9", "caf\u00E9"},                     //
                                           TextCase{"\\'80\\'97\\'93", "\u20AC\u2014\u201C"},     //
                                           TextCase{"\\f1\\'d6\\'d0\\'ce\\'c4", "\u4E2D\u6587"},  //
                                           TextCase{"\\f1 a\\'d6\\'d0b", "a\u4E2Db"},             //
                                           TextCase{"{\\f1\\'d6}\\'e9", "\u00E9"},                //
                                           TextCase{"\\f1\\'d6!", "!"},                           //
                                           TextCase{"\\f2\\'c0\\'e1", "\u0410\u0431"},            //
                                           TextCase{"\\f0\\'c0", "\u00C0"}));

// Escaped braces and backslashes are text, and text in nested groups is kept.
INSTANTIATE_TEST_SUITE_P(EscapesAndGroups, TextCases,
                         ::testing::Values(TextCase{"a\\{b\\}c\\\\d", "a{b}c\\d"},    //
                                           TextCase{"\\\\f1 \\\\par", "\\f1 \\par"},  //
                                           TextCase{"{a{b{c}d}e}f", "abcdef"},        //
                                           TextCase{"{\\b x{\\i {y}}z}", "xyz"},      //
                                           TextCase{"{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt link}}",
                                                    "link"}));

// Named characters and structure.
INSTANTIATE_TEST_SUITE_P(SpecialCharacters, TextCases,
                         ::testing::Values(TextCase{"a\\emdash b\\endash c",
                                                    "a\u2014"
                                                    "b\u2013"
                                                    "c"},
                                           TextCase{"\\bullet\\lquote\\rquote\\ldblquote\\rdblquote",
                                                    "\u2022\u2018\u2019\u201C\u201D"},
                                           TextCase{"a\\~b\\-c\\_d",
                                                    "a\u00A0"
                                                    "b\u00AD"
                                                    "c\u2011"
                                                    "d"},
                                           TextCase{"a\\tab b\tc", "a\tb\tc"}, TextCase{"a\\line b", "a\r\nb"},
                                           TextCase{"a\\par b", "a\r\nb"}, TextCase{"a\r\nb", "ab"}));

// Destinations that hold no text of the document.
INSTANTIATE_TEST_SUITE_P(SkippedDestinations, TextCases,
                         ::testing::Values(TextCase{"{\\*\\unknown junk{x}}text", "text"},
                                           TextCase{"{\\pict\\pngblip 89504e47{\\*\\blipuid 01}}a", "a"},
                                           TextCase{"{\\object{\\*\\objdata 0102}{\\result r}}a", "a"},
                                           TextCase{"{\\info{\\title T}{\\author A}}a", "a"},
                                           TextCase{"{\\pntext\\f1\\'B7\\tab}a", "a"},
                                           TextCase{"{\\*\\bkmkstart b}a{\\*\\bkmkend b}", "a"},
                                           TextCase{"{\\pict\\bin4 }}}}}a", "a"}));

// What XML 1.0 cannot hold never comes out of the reader: U+FFFE, U+FFFF, controls other than tab,
// and lone surrogates become U+FFFD; line ends and control bytes are no text, as before.
INSTANTIATE_TEST_SUITE_P(XmlUnsafeCharacters, TextCases,
                         ::testing::Values(TextCase{"a\\u-1?b", "a\uFFFDb"},                       //
                                           TextCase{"\\u65535?\\u-2?", "\uFFFD\uFFFD"},            //
                                           TextCase{"\\u1?\\u11?\\u31?x", "\uFFFD\uFFFD\uFFFDx"},  //
                                           TextCase{"\\u9?\\u10?\\u13?x", "\tx"},                  //
                                           TextCase{"a\\u-9216?b", "a\uFFFDb"},                    //
                                           TextCase{"a\\u-10179?\\par b", "a\uFFFD\r\nb"},         //
                                           TextCase{"a\\u-10179?", "a\uFFFD"},                     //
                                           TextCase{"a\\'01\\'1f\x02\x7f\x0b b", "a b"}));

// RTF of other writers: a control word as \uN fallback, \sect, hidden text, footnotes.
INSTANTIATE_TEST_SUITE_P(ForeignWriters, TextCases,
                         ::testing::Values(TextCase{"\\u8217\\rquote s", "\u2019s"},              //
                                           TextCase{"\\uc2\\u8217\\rquote\\'92s", "\u2019s"},     //
                                           TextCase{"\\u8217\\'92 x\\rquote", "\u2019 x\u2019"},  //
                                           TextCase{"a\\sect b", "a\r\nb"},                       //
                                           TextCase{"a\\sect\\sectd b", "a\r\nb"},                //
                                           TextCase{"a{\\v hidden}b", "ab"},                      //
                                           TextCase{"a\\v hid\\v0 b\\v x\\plain c", "abc"},       //
                                           TextCase{"a\\v h\\par\\v0 b", "ab"},                   //
                                           TextCase{
                                               "Text{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Note one.}"
                                               " more\\par Two{\\footnote \\chftn  Note\\par two.}",
                                               "Text1 more\r\nTwo\r\n1 Note one.\r\n2 Note\r\ntwo."},
                                           TextCase{"a{\\footnote x{\\footnote y}z}b", "ab\r\nxz"}));

TEST(RtfReader, RefusesTextThatIsNotRtf) {
  rtf::Document d;
  // The document already has a font but no paragraph, so the check in the loop shows that a
  // refused text leaves no paragraph behind.
  d.fonts.push_back(rtf::DefaultFont());
  for (const char* t : {"", "Hello", "{rtf1}", "\\rtf1", "{\\rt"}) {
    EXPECT_FALSE(rtf::Read(t, d)) << t;
    EXPECT_TRUE(d.paragraphs.empty());
  }
  // White space before the opening brace is skipped.
  EXPECT_TRUE(rtf::Read("  {\\rtf1 x}", d));
  EXPECT_TRUE(rtf::Read("{\\urtf1 x}", d));
}

// The sample turns properties on and off between single letters, so the first paragraph splits
// into five runs, A to E, with a different format from one run to the next.
TEST(RtfReader, ReadsFormatting) {
  const rtf::Document d = ReadOk(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
      "{\\f1\\fswiss\\fprq2\\fcharset0 Arial;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
      "\\viewkind4\\uc1\\pard\\qc\\cf1\\ul\\b\\i\\f1\\fs24 A\\cf2\\ulnone\\b0\\i0\\strike\\f0\\fs17 B\\strike0\\sub C"
      "\\super D\\nosupersub E\\cf0\\par\r\n"
      "\\pard\\fi-10\\li720\\ri360\\sb60\\sa120\\qr F\\par\r\n}\r\n");
  ASSERT_EQ(d.fonts.size(), 2u);
  EXPECT_EQ(d.fonts[1], (rtf::Font{"Arial", 0, "fswiss", 2}));
  // The colour table starts with an empty entry, the automatic colour, which is not stored. Colour
  // numbers in a format therefore count from 1: \cf1 is colors[0], and 0 means automatic.
  ASSERT_EQ(d.colors.size(), 2u);
  EXPECT_EQ(d.colors[0], (rtf::Color{255, 0, 0}));
  ASSERT_EQ(d.paragraphs.size(), 2u);
  const rtf::Paragraph& p = d.paragraphs[0];
  EXPECT_EQ(p.format.align, rtf::Align::Center);
  ASSERT_EQ(p.runs.size(), 5u);
  EXPECT_EQ(p.runs[0].text, "A");
  // The values stand for bold, italic, underline, strike, vertical position, font, size and
  // colour, in that order. "A" has the first three on, font 1, size 24 and colour 1.
  EXPECT_EQ(p.runs[0].format, (rtf::CharFormat{true, true, true, false, rtf::VerticalPos::Normal, 1, 24, 1}));
  EXPECT_EQ(p.runs[1].format, (rtf::CharFormat{false, false, false, true, rtf::VerticalPos::Normal, 0, 17, 2}));
  EXPECT_EQ(p.runs[2].format.vertical, rtf::VerticalPos::Sub);
  EXPECT_EQ(p.runs[3].format.vertical, rtf::VerticalPos::Super);
  EXPECT_EQ(p.runs[4].format.vertical, rtf::VerticalPos::Normal);
  // \cf0 stands after the "E" and before \par, so it changes no text. It shows up in the format of
  // the paragraph mark, which is taken when \par is reached.
  EXPECT_EQ(p.endFormat.color, 0);
  const rtf::ParaFormat& f = d.paragraphs[1].format;
  // The order here is alignment, left indent, right indent, first-line indent, space before, space
  // after and bullet. It differs from the order in the RTF, where \fi-10 comes before \li720.
  EXPECT_EQ(f, (rtf::ParaFormat{rtf::Align::Right, 720, 360, -10, 60, 120, false}));
}

// The closing brace of a group has to bring back the format from before its opening brace. "z" is
// thus bold without the italic of the inner group, and "w", outside both, is italic without the
// bold.
TEST(RtfReader, GroupsRestoreFormattingAndPlainResetsIt) {
  const rtf::Document d = ReadOk(kHead + "{\\b x{\\i y}z}\\i w\\plain v}");
  ASSERT_EQ(d.paragraphs.size(), 1u);
  const auto& r = d.paragraphs[0].runs;
  ASSERT_EQ(r.size(), 5u);
  EXPECT_TRUE(r[0].format.bold && !r[0].format.italic);
  EXPECT_TRUE(r[1].format.bold && r[1].format.italic);
  EXPECT_TRUE(r[2].format.bold && !r[2].format.italic);
  // The size is still 17 for "w": the group ended with the header's \fs17 in force, not with the
  // reader's default size.
  EXPECT_TRUE(!r[3].format.bold && r[3].format.italic && r[3].format.size == 17);
  EXPECT_EQ(r[4].format, rtf::CharFormat{});  // \plain: size 24, the \deff font
}

// RichEdit writes the full bullet description, the \pn group, for the first paragraph of a list.
// The following paragraphs carry only the \pntext group, which holds a ready-made bullet for
// readers that know no lists.
TEST(RtfReader, ReadsTheRichEditBullets) {
  const rtf::Document d = ReadOk(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
      "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n\\viewkind4\\uc1"
      "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-10\\li10\\f0\\fs17 One\\par\r\n"
      "{\\pntext\\f1\\'B7\\tab}Two\\par\r\n\\pard Three\\par\r\n}\r\n");
  ASSERT_EQ(d.paragraphs.size(), 3u);
  EXPECT_TRUE(d.paragraphs[0].format.bullet);
  // "Two" has no \pn group of its own. It is a bullet because paragraph formatting carries over
  // \par until \pard resets it, which is also why "Three" is none.
  EXPECT_TRUE(d.paragraphs[1].format.bullet);
  EXPECT_FALSE(d.paragraphs[2].format.bullet);
  EXPECT_EQ(d.paragraphs[1].format.leftIndent, 10);
  EXPECT_EQ(d.paragraphs[1].format.firstIndent, -10);
  // The bullet and the tab inside \pntext are not text of the document; if they were kept, each
  // item would show them in front of its words.
  EXPECT_EQ(rtf::ToPlainText(d), "One\r\nTwo\r\nThree");
}

TEST(RtfReader, CompletesTheTablesItNeeds) {
  // No font table: the default font; a bullet: a Symbol font; references out of range: font 0, automatic colour.
  const rtf::Document d = ReadOk("{\\rtf1 {\\*\\pn\\pnlvlblt}\\f7\\cf9 x}");
  // The text declares no font, yet there are two: the default font must come first, because index
  // 0 is what the unknown \f7 falls back to, and the bullet's font goes behind it.
  ASSERT_EQ(d.fonts.size(), 2u);
  EXPECT_EQ(d.fonts[0], rtf::DefaultFont());
  EXPECT_EQ(d.fonts[1].name, "Symbol");
  ASSERT_EQ(d.paragraphs.size(), 1u);
  EXPECT_EQ(d.paragraphs[0].runs[0].format.font, 0);
  EXPECT_EQ(d.paragraphs[0].runs[0].format.color, 0);
}

TEST(RtfReader, ParagraphsEndAtParAndTheTextAfterTheLast) {
  // \par ends a paragraph and does not open one. Text after the last \par makes a further
  // paragraph, so "a\par b" has two and "a\par" has one, while "a\par\par" has an empty second
  // one.
  EXPECT_EQ(ReadOk("{\\rtf1 a\\par b}").paragraphs.size(), 2u);
  EXPECT_EQ(ReadOk("{\\rtf1 a\\par}").paragraphs.size(), 1u);
  EXPECT_EQ(ReadOk("{\\rtf1 a\\par\\par}").paragraphs.size(), 2u);
  EXPECT_EQ(ReadOk("{\\rtf1 }").paragraphs.size(), 1u);  // a document always has a paragraph
  // Missing closing braces are tolerated; a stray "}" that closes the document's group early does
  // not end the text.
  EXPECT_EQ(rtf::ToPlainText(ReadOk("{\\rtf1 {\\b a")), "a");
  // The brace after "a" closes the document's group, but "b" is still read and joins the same
  // paragraph, since no \par stands between them.
  EXPECT_EQ(rtf::ToPlainText(ReadOk("{\\rtf1 a}b")), "ab");
  EXPECT_EQ(rtf::ToPlainText(ReadOk("{\\rtf1 a}}\\par b\\par}\r\n")), "a\r\nb");
  EXPECT_EQ(rtf::ToPlainText(ReadOk("{\\rtf1 a\\par}\r\n\0")), "a");
}

// Groups are kept up to some depth that lies above the hundred levels used first; deeper content
// is dropped. The bound matters because input decides how deep the nesting goes, and saved state
// per level would otherwise grow with it.
TEST(RtfReader, DeepNestingIsBounded) {
  std::string s = "{\\rtf1 a";
  // A hundred levels inside the document's group must still be read in full, so "b" has to appear
  // in the result.
  for (int i = 0; i < 100; ++i) s += "{";
  s += "b";
  for (int i = 0; i < 100; ++i) s += "}";
  // These levels go far beyond the bound. The text inside is lost, but the braces must still be
  // counted, or the closing ones would end groups that they do not belong to.
  for (int i = 0; i < 100000; ++i) s += "{";
  s += "lost";
  for (int i = 0; i < 100000; ++i) s += "}";
  // "c" stands after the deep part and back at the document's level. Its presence in "abc" shows
  // that reading goes on normally once the dropped groups are closed.
  s += "c}";
  EXPECT_EQ(rtf::ToPlainText(ReadOk(s)), "abc");
}

TEST(RtfReader, UnsafeCharactersInFontNamesBecomeReplacements) {
  const rtf::Document d = ReadOk("{\\rtf1{\\fonttbl{\\f0\\fnil A\\u-1?B;}}\\f0 x}");
  ASSERT_FALSE(d.fonts.empty());
  EXPECT_EQ(d.fonts[0].name, "A\uFFFDB");
}

TEST(RtfReader, ByteOrderMarkBeforeTheDocument) {
  // The three bytes are the UTF-8 byte order mark. It is stepped over before the test for "{\rtf",
  // but it does not make plain text into RTF, as the last line checks.
  EXPECT_TRUE(rtf::IsRtf("\xEF\xBB\xBF{\\rtf1 x}"));
  EXPECT_EQ(rtf::ToPlainText(ReadOk("\xEF\xBB\xBF{\\rtf1\\ansi caf\\'e9}")), "caf\u00E9");
  EXPECT_FALSE(rtf::IsRtf("\xEF\xBB\xBFHello"));
}

// A font entry without \fcharset takes its character set from \ansicpg. The same byte shows which
// page was used: \'cf is U+041F in code page 1251 and U+00CF in 1252.
TEST(RtfReader, FontWithoutCharsetUsesTheDocumentCodePage) {
  struct Case {
    const char* rtf;
    const char* text;
  };
  const Case cases[] = {
      {"{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
       "\u041F\u0440\u0438\u0432\u0435\u0442"},
      // without a font table, and with a charset of its own
      {"{\\rtf1\\ansi\\ansicpg1251 \\'cf}", "\u041F"},
      {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'cf}", "\u00CF"},
      {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 \\'cf}", "\u00CF"},
      // the font name is in that code page too
      {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 \\'c0;}}\\f0 x}", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtf::ToPlainText(ReadOk(c.rtf)), c.text) << c.rtf;
  // The checks after the loop pick samples by their index in the table, so new cases belong at its
  // end.
  const rtf::Document d = ReadOk(cases[0].rtf);
  EXPECT_EQ(d.fonts[0].charset, 204);  // written back as \fcharset204
  // The name of a font is decoded before the font has a character set from its entry, so it
  // depends on the document's code page as well: \'c0 in 1251 is the Cyrillic U+0410.
  EXPECT_EQ(ReadOk(cases[4].rtf).fonts[0].name, "\u0410");
  EXPECT_EQ(ReadOk(cases[3].rtf).fonts[0].charset, 0);
}

// The sample is a file from another writer, so the expected values below, such as the number of
// paragraphs, the run texts and the indents, are tied to its content. Changing the file means
// changing them.
TEST(RtfReader, ReadsLibreOfficeRtf) {
  const rtf::Document d = ReadOk(ReadFileBytes(std::string(MARNIK_TEST_DATA) + "/rtf/lo_mixed.rtf"));
  ASSERT_EQ(d.paragraphs.size(), 6u);
  const auto& p0 = d.paragraphs[0];
  // 38 characters are the 37 of the first paragraph plus the "\r" of the line end, which shows
  // that nothing else follows "x2" in that paragraph.
  EXPECT_EQ(rtf::ToPlainText(d).substr(0, 38), "Plain bold italic under strike H2O x2\r");
  // Finds the first run whose text matches exactly, or returns null. A match also shows that the
  // word was not split or joined with its neighbours, spaces included. The pointer leads into the
  // paragraph and is valid as long as the document is.
  auto runWith = [](const rtf::Paragraph& p, const std::string& text) -> const rtf::Run* {
    for (const auto& r : p.runs)
      if (r.text == text) return &r;
    return nullptr;
  };
  ASSERT_TRUE(runWith(p0, "bold"));
  EXPECT_TRUE(runWith(p0, "bold")->format.bold);
  EXPECT_TRUE(runWith(p0, "italic")->format.italic);
  EXPECT_TRUE(runWith(p0, "under")->format.underline);
  EXPECT_TRUE(runWith(p0, "strike")->format.strike);
  EXPECT_EQ(d.fonts[runWith(p0, "bold")->format.font].name, "Arial");
  // The comparisons add up as 0 or 1. The paragraph has two runs "2", the lowered one in "H2O" and
  // the raised one in "x2", so a search by text alone could not tell them apart and they are
  // counted by position.
  int sub = 0, super = 0;
  for (const auto& r : p0.runs) {
    sub += r.format.vertical == rtf::VerticalPos::Sub && r.text == "2";
    super += r.format.vertical == rtf::VerticalPos::Super && r.text == "2";
  }
  EXPECT_EQ(sub, 1);
  EXPECT_EQ(super, 1);

  const auto& p1 = d.paragraphs[1];
  EXPECT_EQ(p1.format.align, rtf::Align::Center);
  ASSERT_TRUE(runWith(p1, "Centred red"));
  // Colours in a format count from 1, hence the subtraction. The run needs a colour other than 0
  // here, because 0 is the automatic colour and has no entry.
  EXPECT_EQ(d.colors[runWith(p1, "Centred red")->format.color - 1], (rtf::Color{255, 0, 0}));
  EXPECT_EQ(d.colors[runWith(p1, "blue")->format.color - 1], (rtf::Color{0, 0, 255}));

  EXPECT_EQ(d.paragraphs[2].format.align, rtf::Align::Right);
  // Wraps the one paragraph in a document of its own with empty font and colour tables. The text
  // alone is wanted, and a single paragraph gives no line end to cut off.
  EXPECT_EQ(rtf::ToPlainText(rtf::Document{{}, {}, {d.paragraphs[2]}}),
            "Right: caf\u00E9 \u2014 \u201Cquoted\u201D \u221A"
            "2 \u4E2D {braces} back\\slash");

  for (int i : {3, 4}) {
    EXPECT_TRUE(d.paragraphs[i].format.bullet) << i;
    // Indents are in twips, 1440 to the inch: 709 is about 1.25 cm, and the first line goes back
    // by 283, about 0.5 cm, to make room for the bullet.
    EXPECT_EQ(d.paragraphs[i].format.leftIndent, 709);
    EXPECT_EQ(d.paragraphs[i].format.firstIndent, -283);
  }
  EXPECT_EQ(rtf::ToPlainText(rtf::Document{{}, {}, {d.paragraphs[3]}}), "First bullet");
  EXPECT_FALSE(d.paragraphs[5].format.bullet);
  EXPECT_EQ(d.paragraphs[5].format.leftIndent, 1440);
}

// Bullets turn into a paragraph flag, but there is no such field for numbers. The number and its
// tab therefore stay in the text, or the numbering would be lost.
TEST(RtfReader, KeepsTheNumbersOfNumberedLists) {
  const rtf::Document d = ReadOk(ReadFileBytes(std::string(MARNIK_TEST_DATA) + "/rtf/lo_lists.rtf"));
  const std::string text = rtf::ToPlainText(d);
  EXPECT_NE(text.find("1.\tFirst number\r\n"), std::string::npos) << text;
  // A forced line break inside a paragraph gives the same "\r\n" as the end of a paragraph, so the
  // plain text does not tell the two apart.
  EXPECT_NE(text.find("Large courier and tiny text\r\nafter a line break"), std::string::npos);
  // The line end directly before the words shows that no bullet character was left in the text.
  EXPECT_NE(text.find("\r\nCentred bullet\r\n"), std::string::npos);
  EXPECT_NE(text.find("Tab\tseparated and\u00A0nbsp"), std::string::npos);
  // The loop looks for some paragraph that has both properties at once, without fixing its
  // position in the file.
  bool centredBullet = false;
  for (const auto& p : d.paragraphs)
    centredBullet = centredBullet || (p.format.bullet && p.format.align == rtf::Align::Center);
  EXPECT_TRUE(centredBullet);
}

}  // namespace

// ToPlainText has to filter by itself, because a document may be filled by other code than the
// reader. The runs are therefore made by hand, with bytes that the reader would not let through.
TEST(RtfPlainText, NoCharacterThatXmlCannotHold) {
  rtf::Document d;
  d.paragraphs.resize(2);
  // U+FFFF and the control character 1 become one U+FFFD each, the tab stays, and the vertical tab
  // turns into a line end: "b\vc" comes out as "b\r\nc".
  d.paragraphs[0].runs.push_back(rtf::Run{"a\xEF\xBF\xBF\x01\tb\vc", {}});
  // The first three bytes are a surrogate written as UTF-8, which is not valid, so they are
  // replaced byte by byte. With the genuine U+FFFD behind them that makes four replacement
  // characters, and the line end inside the run is kept.
  d.paragraphs[1].runs.push_back(rtf::Run{"\xED\xA0\x80\xEF\xBF\xBD\r\n", {}});
  EXPECT_EQ(rtf::ToPlainText(d),
            "a\xEF\xBF\xBD\xEF\xBF\xBD\tb\r\nc\r\n"
            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\r\n");
}
