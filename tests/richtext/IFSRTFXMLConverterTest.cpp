/*
 * Checks the converter that recognises an RTF document, brings its font and colour tables into a
 * known form and merges several documents into one. Construction classifies the text and rewrites
 * Word RTF, Parse reads the tables and makes Tahoma font 0, Assimilate takes in a second parsed
 * converter, and GetRTFStream returns the result. Both sides must be parsed before Assimilate,
 * otherwise it changes nothing. Doc builds the input documents, and LookOf reads merged output
 * back through the RTF reader, so most merge checks compare the font and colour a word ends up
 * with instead of raw table numbers.
 */
#include "richtext/IFSRTFXMLConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "richtext/RtfReader.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "support/TestEnv.h"

namespace {

using Kind = CIFSRTFXMLConverter::HeaderKind;

// A complete font table entry with number 0, which is also the exact form Parse must leave in
// first place.
const char* const kTahoma = "{\\f0\\fnil\\fcharset0 Tahoma;}";
const char* const kRed = "\\red255\\green0\\blue0;";
const char* const kBlue = "\\red0\\green0\\blue255;";
const char* const kGreen = "\\red0\\green128\\blue0;";

// A document in the program's own form: font entries, colour entries (none: no colour table)
// and the body from its "\pard".
std::string Doc(const std::string& fonts, const std::string& colors, const std::string& body) {
  // Five control words stand before the second "{", as the header check demands of the program's
  // own form.
  std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl" + fonts + "}\r\n";
  // The lone ";" is the empty entry for the automatic colour, so the first colour passed in is
  // "\cf1", not "\cf0".
  if (!colors.empty()) s += "{\\colortbl ;" + colors + "}\r\n";
  return s + "\\viewkind4\\uc1" + body + "\r\n}\r\n";
}

std::string Merge(const std::vector<std::string>& fragments) { return tagged::MergeRTFFragments(fragments); }

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  // The search resumes one character after each hit and ends when Find gives a negative position.
  for (long long p = str::Find(s, what); p >= 0; p = str::Find(s, what, p + 1)) ++n;
  return n;
}

// Face name and colour ("auto" or "r,g,b") of the run holding the word, as the reader sees it.
struct Look {
  std::string font;
  std::string color;
  bool operator==(const Look&) const = default;
};
// The test framework prints a failed comparison through this operator, for example as
// "Arial/255,0,0".
std::ostream& operator<<(std::ostream& os, const Look& l) { return os << l.font << "/" << l.color; }

// Returns the look of the first run containing the word, so test words must not occur inside
// earlier ones; hence names such as "oneblue" and "twoblue". The results "<not rtf>" and
// "<missing>" match no expected look, so either problem shows up as a failed comparison.
Look LookOf(const std::string& rtfText, const std::string& word) {
  rtf::Document doc;
  if (!rtf::Read(rtfText, doc)) return {"<not rtf>", ""};
  for (const rtf::Paragraph& p : doc.paragraphs) {
    for (const rtf::Run& r : p.runs) {
      if (r.text.find(word) == std::string::npos) continue;
      Look l;
      // The checked access throws if a run refers to a font beyond the table, so a wrong reference
      // fails the test instead of reading past the end.
      l.font = doc.fonts.at(static_cast<std::size_t>(r.format.font)).name;
      if (r.format.color == 0) {
        l.color = "auto";
      } else {
        // Colour numbers count from 1 because 0 means automatic: "\cf2" reads doc.colors[1].
        const rtf::Color& c = doc.colors.at(static_cast<std::size_t>(r.format.color - 1));
        l.color = std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
      }
      return l;
    }
  }
  return {"<missing>", ""};
}

// Joins the runs of all paragraphs with nothing between them, so paragraphs "one" and "two" give
// "onetwo".
std::string PlainOf(const std::string& rtfText) {
  rtf::Document doc;
  // EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
  // that returns a string.
  EXPECT_TRUE(rtf::Read(rtfText, doc));
  std::string all;
  for (const rtf::Paragraph& p : doc.paragraphs)
    for (const rtf::Run& r : p.runs) all += r.text;
  return all;
}

TEST(IFSRTFXMLConverterTest, HeaderCheck) {
  struct Case {
    const char* text;
    Kind kind;
  } cases[] = {
      {"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}", Kind::OwnRTF},
      {"{\\rtf1\\mac\\ansicpg10000\\deff0\\deflang1033{\\fonttbl}", Kind::OwnRTF},
      {"{\\rtf1\\pc\\ansicpg437\\deff0\\deflang1033{", Kind::OwnRTF},
      // only four words before the second "{"
      {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}", Kind::NotRTF},
      {"{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\stshfdbch0{\\fonttbl}", Kind::WordRTF},
      {"{\\rtf1\\ansi\\deff0\\ansicpg1252\\deflang1033{", Kind::NotRTF},
      {"{\\rtf1\\utf8\\ansicpg1252\\deff0\\deflang1033{", Kind::NotRTF},
      {"{\\urtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{", Kind::NotRTF},
      {"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033", Kind::NotRTF},  // no second "{"
      {" {\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{", Kind::NotRTF},
      {"<Q>Hello<ESSAY>", Kind::NotRTF},
      {"", Kind::NotRTF},
  };
  for (const Case& c : cases) EXPECT_EQ(CIFSRTFXMLConverter::ClassifyRTFHeader(c.text), c.kind) << c.text;
}

TEST(IFSRTFXMLConverterTest, BodyOfRTFAndOfPlainText) {
  const std::string own = Doc(kTahoma, "", "\\pard\\f0\\fs17 Hi\\par");
  CIFSRTFXMLConverter rtfText(own);
  EXPECT_TRUE(rtfText.IsRTF());
  // The body starts at "\pard" and loses the closing brace of the document with the line end after
  // it. The added "\plain" resets the character formatting, so it does not run on into a fragment
  // appended later.
  EXPECT_EQ(rtfText.GetBody(), "\\pard\\f0\\fs17 Hi\\par\r\n\\plain");
  EXPECT_EQ(rtfText.GetRTFStream(), own);
  // A text without its closing brace keeps all of its body.
  CIFSRTFXMLConverter open("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl" + std::string(kTahoma) +
                           "}\\viewkind4\\uc1\\pard <Q>x}\\par\\plain\\pard <MULTI>\\par ");
  // The text does not end with a brace, so the "}" after "x" must not be taken for the end of the
  // document.
  EXPECT_EQ(open.GetBody(), "\\pard <Q>x}\\par\\plain\\pard <MULTI>\\par \\plain");

  CIFSRTFXMLConverter plain("<Q>What?<ESSAY>");
  EXPECT_FALSE(plain.IsRTF());
  EXPECT_EQ(plain.GetBody(), "<Q>What?<ESSAY>");
  // Plain text counts as parsed as well, only without fonts.
  plain.Parse();
  EXPECT_TRUE(plain.IsParsed());
  EXPECT_TRUE(plain.GetFonts().empty());

  CIFSRTFXMLConverter empty;
  EXPECT_FALSE(empty.IsRTF());
  EXPECT_EQ(empty.GetRTFStream(), "");
}

TEST(IFSRTFXMLConverterTest, WordRTFIsRewrittenBeforeItIsRead) {
  const std::string word =
      "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\stshfdbch0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
      "{\\f37\\fswiss\\fcharset0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
      "{\\stylesheet{\\ql \\f0 Normal;}}\\pard\\plain \\f37\\cf2 Hello \\f0\\cf0 world\\par}  \r\n";
  // The rewriting happens in the constructor: IsRTF and the new source text are checked before
  // Parse is called.
  CIFSRTFXMLConverter c(word);
  ASSERT_TRUE(c.IsRTF());
  EXPECT_EQ(CIFSRTFXMLConverter::ClassifyRTFHeader(c.GetSourceText()), Kind::OwnRTF);
  c.Parse();
  ASSERT_FALSE(c.GetFonts().empty());
  // The Word document has no Tahoma, so it is put in as font 0. The looks below show that the
  // references were moved along with the table.
  EXPECT_EQ(c.GetFonts()[0].m_csDefinition, kTahoma);
  // "\cf2" is red here because black is the first colour after the empty entry.
  EXPECT_EQ(LookOf(c.GetRTFStream(), "Hello"), (Look{"Arial", "255,0,0"}));
  EXPECT_EQ(LookOf(c.GetRTFStream(), "world"), (Look{"Times New Roman", "auto"}));

  // Word RTF without any text cannot be rewritten and is plain text from then on.
  CIFSRTFXMLConverter blank("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\froman Times;}}\\pard\\par}");
  EXPECT_FALSE(blank.IsRTF());
  // The source text is replaced by this word, so the Word document can no longer be read from
  // GetSourceText.
  EXPECT_EQ(blank.GetSourceText(), "ERRORED");
}

TEST(IFSRTFXMLConverterTest, ParseMakesTahomaFontZero) {
  // In "Tahoma second" fonts 0 and 1 change places, so "\f0" becomes "\f1" and "\f1" becomes
  // "\f0". This has to happen in one pass, or the second replacement would undo the first. "\f10"
  // is not in the table and stays. Without Tahoma a new entry goes in front and the others move up
  // by one, while "\fs20" and "\fi-360" are other control words and stay. With two Tahoma entries
  // "\f2" becomes "\f0" and Arial gets number 2.
  struct Case {
    const char* name;
    std::string fonts;
    std::string body;
    std::vector<std::string> expectFonts;
    std::string expectBody;
  } cases[] = {
      {"only Tahoma", kTahoma, "\\pard\\f0\\fs17 a", {kTahoma}, "\\pard\\f0\\fs17 a"},
      {"Tahoma second",
       "{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Tahoma;}",
       "\\pard\\f0 a \\f1 b \\f10 c",
       {kTahoma, "{\\f1\\fswiss\\fcharset0 Arial;}"},
       "\\pard\\f1 a \\f0 b \\f10 c"},
      {"no Tahoma",
       "{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times;}",
       "\\pard\\f0 a \\f1 b\\fs20\\fi-360",
       {kTahoma, "{\\f1\\fswiss\\fcharset0 Arial;}", "{\\f2\\froman\\fcharset0 Times;}"},
       "\\pard\\f1 a \\f2 b\\fs20\\fi-360"},
      {"Tahoma twice after Arial",
       "{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Tahoma;}{\\f2\\fnil\\fcharset0 Tahoma;}",
       "\\pard\\f2 a",
       {kTahoma, "{\\f1\\fnil\\fcharset0 Tahoma;}", "{\\f2\\fswiss\\fcharset0 Arial;}"},
       "\\pard\\f0 a"},
  };
  for (const Case& c : cases) {
    CIFSRTFXMLConverter conv(Doc(c.fonts, "", c.body));
    conv.Parse();
    std::vector<std::string> fonts;
    for (const CFontInfoEx& f : conv.GetFonts()) fonts.push_back(f.GetRenumberedDefinition());
    EXPECT_EQ(fonts, c.expectFonts) << c.name;
    EXPECT_EQ(conv.GetBody(), c.expectBody + "\r\n\\plain") << c.name;
    // The source text must hold the renumbered table too, since the body already uses the new
    // numbers and both have to agree.
    std::string table;
    for (const std::string& f : c.expectFonts) table += f;
    EXPECT_NE(str::Find(conv.GetSourceText(), "{\\fonttbl" + table + "}"), -1) << c.name;
  }
}

TEST(IFSRTFXMLConverterTest, ParseReadsTheColourTable) {
  // The last colour has no blue part, which is read as 0 and written out as "\blue0".
  CIFSRTFXMLConverter c(Doc(kTahoma, std::string(kRed) + kBlue + "\\red7\\green8;", "\\pard\\cf1 a"));
  c.Parse();
  ASSERT_EQ(c.GetColors().size(), 3u);
  EXPECT_EQ(c.GetColors()[1].GetTableEntry(), kBlue);
  // m_iIndex is the number used in "\cf", one more than the position in the vector: position 1 has
  // index 2, and position 2 has the tag "\cf3".
  EXPECT_EQ(c.GetColors()[1].m_iIndex, 2);
  EXPECT_EQ(c.GetColors()[2].GetTableEntry(), "\\red7\\green8\\blue0;");
  EXPECT_EQ(c.GetColors()[2].GetTag(), "\\cf3");
}

// Each merge: fragments, the merged font and colour tables, and the look of words of each fragment.
TEST(IFSRTFXMLConverterTest, MergeKeepsEachFragmentsFontsAndColours) {
  // The red value equals the position of the colour, 1 to 12, so a mixed-up reference shows which
  // entry was used.
  std::string manyColors;
  for (int i = 1; i <= 12; ++i) manyColors += "\\red" + std::to_string(i) + "\\green0\\blue0;";
  // Equal entries are shared. With blue and red in the first fragment, a second one with red and
  // blue adds no colour, and its "\cf1" and "\cf2" change places. New entries go to the end: in
  // the row with twelve colours green keeps number 1, so "\cf1" becomes "\cf2" and "\cf12" becomes
  // "\cf13". Replacing "\cf1" as a mere prefix would turn "\cf12" into "\cf22".
  struct Case {
    const char* name;
    std::vector<std::string> fragments;
    std::string fontTable;   // expected "{\fonttbl...}" of the merged header
    std::string colorTable;  // expected "{\colortbl ;...}", empty for none
    std::vector<std::pair<std::string, Look>> looks;
  } cases[] = {
      {"both only Tahoma",
       {Doc(kTahoma, "", "\\pard\\f0\\fs17 one\\par"), Doc(kTahoma, "", "\\pard\\f0\\fs17 two\\par")},
       std::string("{\\fonttbl") + kTahoma + "}",
       "",
       {{"one", {"Tahoma", "auto"}}, {"two", {"Tahoma", "auto"}}}},
      {"colours in the other order",
       {Doc(kTahoma, std::string(kBlue) + kRed, "\\pard\\cf1\\f0 oneblue \\cf2 onered\\cf0\\par"),
        Doc(kTahoma, std::string(kRed) + kBlue, "\\pard\\cf1\\f0 twored \\cf2 twoblue\\cf0 twoauto\\par")},
       std::string("{\\fonttbl") + kTahoma + "}",
       std::string("{\\colortbl ;") + kBlue + kRed + "}",
       {{"oneblue", {"Tahoma", "0,0,255"}},
        {"onered", {"Tahoma", "255,0,0"}},
        {"twored", {"Tahoma", "255,0,0"}},
        {"twoblue", {"Tahoma", "0,0,255"}},
        {"twoauto", {"Tahoma", "auto"}}}},
      {"different font tables",
       {Doc("{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Tahoma;}", kGreen,
            "\\pard\\f0 onearial \\cf1\\f1 onetahoma\\par"),
        Doc("{\\f0\\froman\\fcharset0 Times;}{\\f1\\fswiss\\fcharset0 Arial;}", kRed,
            "\\pard\\cf1\\f0 twotimes \\cf0\\f1 twoarial\\par")},
       std::string("{\\fonttbl") + kTahoma + "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\froman\\fcharset0 Times;}}",
       std::string("{\\colortbl ;") + kGreen + kRed + "}",
       {{"onearial", {"Arial", "auto"}},
        {"onetahoma", {"Tahoma", "0,128,0"}},
        {"twotimes", {"Times", "255,0,0"}},
        {"twoarial", {"Arial", "auto"}}}},
      {"twelve colours keep cf12 apart from cf1",
       {Doc(kTahoma, kGreen, "\\pard\\cf1 onegreen\\par"),
        Doc(kTahoma, manyColors, "\\pard\\cf1 twofirst \\cf12 twolast \\cf2 twosecond\\par")},
       std::string("{\\fonttbl") + kTahoma + "}",
       "{\\colortbl ;" + std::string(kGreen) + manyColors + "}",
       {{"onegreen", {"Tahoma", "0,128,0"}},
        {"twofirst", {"Tahoma", "1,0,0"}},
        {"twolast", {"Tahoma", "12,0,0"}},
        {"twosecond", {"Tahoma", "2,0,0"}}}},
      {"first without colour table",
       {Doc(kTahoma, "", "\\pard\\f0 oneplain\\par"), Doc(kTahoma, kRed, "\\pard\\cf1\\f0 twored\\cf0\\par")},
       std::string("{\\fonttbl") + kTahoma + "}",
       std::string("{\\colortbl ;") + kRed + "}",
       {{"oneplain", {"Tahoma", "auto"}}, {"twored", {"Tahoma", "255,0,0"}}}},
  };
  for (const Case& c : cases) {
    const std::string merged = Merge(c.fragments);
    SCOPED_TRACE(std::string(c.name) + "\n" + merged);
    // Compares the header together with the complete font table, so an additional or misplaced
    // font fails here.
    EXPECT_TRUE(str::StartsWith(merged, std::string("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033") + c.fontTable));
    EXPECT_EQ(Count(merged, "\\fonttbl"), 1);
    EXPECT_EQ(Count(merged, "\\rtf1"), 1);
    if (c.colorTable.empty()) {
      EXPECT_EQ(Count(merged, "\\colortbl"), 0);
    } else {
      EXPECT_EQ(Count(merged, "\\colortbl"), 1);
      // a group of its own between the font table group and "\viewkind"
      const long long colors = str::Find(merged, c.colorTable);
      EXPECT_GT(colors, str::Find(merged, c.fontTable));
      EXPECT_LT(colors, str::Find(merged, "\\viewkind"));
    }
    // The merged document ends in exactly one closing brace after the last "\plain", without the
    // line end that Doc writes.
    EXPECT_TRUE(str::EndsWith(merged, "\\plain}"));
    rtf::Document doc;
    ASSERT_TRUE(rtf::Read(merged, doc));
    // Has to stop the test, because the next line reads the first font.
    ASSERT_FALSE(doc.fonts.empty());
    EXPECT_EQ(doc.fonts[0].name, "Tahoma");
    for (const auto& [word, look] : c.looks) EXPECT_EQ(LookOf(merged, word), look) << word;
  }
}

TEST(IFSRTFXMLConverterTest, MergeRenumbersOnlyWholeControlWords) {
  // "\\f1" is a backslash and "f1" in the text; "\fs20", "\fi" and "\cf0" are not references.
  const std::string merged = Merge(
      {Doc(std::string(kTahoma) + "{\\f1\\fswiss\\fcharset0 Arial;}", kGreen, "\\pard\\f1 a\\par"),
       Doc("{\\f0\\froman\\fcharset0 Times;}", kRed, "\\pard\\fi-360\\cf1\\f0\\fs20 x\\\\f1 \\\\\\f0 y\\cf0 z\\par")});
  // Times starts as "\f0", becomes 1 when Parse puts Tahoma in front, and 2 in the merge because
  // Arial already holds 1. Red follows green, so "\cf1" becomes "\cf2", while "\cf0" stays
  // automatic. In "\\\f0" the first two backslashes are one escaped character and the third begins
  // a real reference, so backslashes have to be read in pairs from the left.
  EXPECT_NE(str::Find(merged, "\\pard\\fi-360\\cf2\\f2\\fs20 x\\\\f1 \\\\\\f2 y\\cf0 z\\par"), -1) << merged;
  // The space after "\f2" or "\cf0" only ends the control word and is not part of the text.
  EXPECT_EQ(PlainOf(merged), "ax\\f1 \\yz");

  // Header words typed into the text are text, not tables.
  const std::string typed = Merge({Doc(kTahoma, "", "\\pard\\f0 see \\\\colortbl ;\\\\red1\\\\green2\\\\blue3;\\par"),
                                   Doc(kTahoma, kRed, "\\pard\\cf1\\f0 twored\\par")});
  EXPECT_EQ(PlainOf(typed), "see \\colortbl ;\\red1\\green2\\blue3;twored") << typed;
  // The first fragment has no colour table of its own, so the merge has to create one instead of
  // adding red to the typed words.
  EXPECT_EQ(LookOf(typed, "twored"), (Look{"Tahoma", "255,0,0"})) << typed;
}

TEST(IFSRTFXMLConverterTest, MergeNeedsBothParsed) {
  CIFSRTFXMLConverter first(Doc(kTahoma, "", "\\pard one\\par"));
  CIFSRTFXMLConverter second(Doc(kTahoma, kRed, "\\pard\\cf1 two\\par"));
  first.Parse();
  first.Assimilate(second);  // second not parsed
  EXPECT_FALSE(first.IsModifiedRTF());
  // Tahoma is already font 0 in this document, so parsing and the ignored call leave the text
  // exactly as it was given.
  EXPECT_EQ(first.GetRTFStream(), Doc(kTahoma, "", "\\pard one\\par"));
  second.Parse();
  second.Parse();  // a second call does not read the tables again
  // Reading the table twice would list red two times and shift the numbers of colours after it.
  EXPECT_EQ(second.GetColors().size(), 1u);
  first.Assimilate(second);
  const std::string merged = first.GetRTFStream();
  EXPECT_FALSE(first.IsModifiedRTF());
  // Once the stream has been read the modified flag is off, and reading it again must not add the
  // second fragment another time.
  EXPECT_EQ(first.GetRTFStream(), merged);  // a second call returns the same document
  EXPECT_EQ(PlainOf(merged), "onetwo");
}

TEST(IFSRTFXMLConverterTest, PlainTextFragmentsConcatenate) {
  // Without any RTF among the fragments they are simply joined, and no header is made up for them.
  EXPECT_EQ(Merge({"a <A>", "", "b"}), "a <A>b");
  EXPECT_EQ(Merge({"", "", ""}), "");
}

// Faults of the merge that are mended: each case once.
TEST(IFSRTFXMLConverterTest, MendedMergeCases) {
  // Besides the missing "\pard", this document puts Arial at font 0, so its "\f0" must follow
  // Arial to a new number once Tahoma takes that place.
  const std::string noPard =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
      "\\viewkind4\\uc1\\f0\\fs20 nopard}";
  // Parse swaps the two fonts here even when there is nothing to merge with, so table and body
  // have to be written back together.
  const std::string arialFirst = Doc("{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Tahoma;}", "",
                                     "\\pard\\f0 arialword \\f1 tahomaword\\par");
  struct Case {
    const char* name;
    std::vector<std::string> fragments;
    std::vector<std::pair<std::string, Look>> looks;
  } cases[] = {
      // the body of a document without "\pard" never takes in its header
      {"no pard first",
       {noPard, Doc(kTahoma, "", "\\pard two\\par")},
       {{"nopard", {"Arial", "auto"}}, {"two", {"Tahoma", "auto"}}}},
      {"no pard later",
       {Doc(kTahoma, "", "\\pard one\\par"), noPard},
       {{"one", {"Tahoma", "auto"}}, {"nopard", {"Arial", "auto"}}}},
      // an empty first fragment (an empty first answer) does not lose the header of the others
      {"empty first",
       {"", Doc(kTahoma, kRed, "\\pard\\cf1 twored\\par"), "", Doc(kTahoma, kBlue, "\\pard\\cf1 fourblue\\par")},
       {{"twored", {"Tahoma", "255,0,0"}}, {"fourblue", {"Tahoma", "0,0,255"}}}},
      // a lone fragment whose fonts were reordered keeps its own fonts
      {"lone fragment",
       {arialFirst},
       {{"arialword", {"Arial", "auto"}},
        {"tahomaword", {"Tahoma", "auto"}}}},  // a font name holding an escaped brace is one entry
      {"escaped brace in a font name",
       {Doc(kTahoma, kRed, "\\pard\\cf1 one\\par"),
        Doc("{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 A\\}B;}{\\f2\\fnil\\fcharset0 Tahoma;}", "",
            "\\pard\\f0 arialword \\f1 oddword \\f2 tahomaword\\par")},
       {{"one", {"Tahoma", "255,0,0"}},
        {"arialword", {"Arial", "auto"}},
        {"oddword", {"A}B", "auto"}},
        {"tahomaword", {"Tahoma", "auto"}}}},
      // a font table whose entries have no groups of their own
      {"entries without groups",
       {Doc(kTahoma, "", "\\pard one\\par"),
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl\\f0\\fswiss\\fcharset0 Arial;\\f1\\froman Times;}"
        "\\viewkind4\\uc1\\pard\\f0 arialword \\f1 timesword\\par}"},
       {{"one", {"Tahoma", "auto"}}, {"arialword", {"Arial", "auto"}}, {"timesword", {"Times", "auto"}}}},
      // numbers beyond the int range are no references, and an offset never carries one beyond it
      {"huge numbers in a later fragment",
       {Doc("{\\f0\\fswiss\\fcharset0 Arial;}", kRed, "\\pard\\cf1\\f0 one\\par"),
        Doc(kTahoma, kBlue,
            "\\pard\\cf1\\f0 two\\f99999999999\\cf99999999999 big\\f2147483647\\cf2147483647 max\\par")},
       {{"one", {"Arial", "255,0,0"}},
        {"two", {"Tahoma", "0,0,255"}},
        {"big", {"Tahoma", "auto"}},
        {"max", {"Tahoma", "auto"}}}},
  };
  for (const Case& c : cases) {
    const std::string merged = Merge(c.fragments);
    SCOPED_TRACE(std::string(c.name) + "\n" + merged);
    // Only the start common to all rows is compared, as the fonts differ. It also holds when the
    // first fragment is empty, where the header has to come from a later one.
    EXPECT_TRUE(str::StartsWith(merged, "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl"));
    EXPECT_EQ(Count(merged, "\\rtf1"), 1);
    EXPECT_EQ(Count(merged, "\\fonttbl"), 1);
    // Words from both the early and the later fragments are looked up, so a wrong shift on either
    // side is noticed.
    for (const auto& [word, look] : c.looks) EXPECT_EQ(LookOf(merged, word), look) << word;
  }
}

TEST(IFSRTFXMLConverterTest, HugeNumbersStayAsTheyStand) {
  const std::string merged =
      Merge({Doc(std::string(kTahoma) + "{\\f1\\fswiss\\fcharset0 Arial;}", kRed, "\\pard\\cf1\\f1 a\\par"),
             Doc(kTahoma, kBlue, "\\pard\\f99999999999\\cf99999999999 b\\f2147483647\\cf2147483646 c\\par")});
  // The blue of the second fragment comes after one colour, so its colour numbers move up by 1:
  // "\cf2147483646" becomes "\cf2147483647", the largest 32-bit int. Numbers above that limit are
  // left as written, and "\f2147483647" stays because adding to it would overflow.
  EXPECT_NE(str::Find(merged, "\\f99999999999\\cf99999999999 b\\f2147483647\\cf2147483647 c"), -1) << merged;
}

}  // namespace
