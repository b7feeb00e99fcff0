// The native page functions against the stylesheets' own templates: the same pages, byte for
// byte, for the sample quizzes and for odd and hostile fragments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/xml/Xml.h"
#include "platform/xml/Xslt.h"
#include "support/TestEnv.h"
#include "support/XmlText.h"

namespace fs = std::filesystem;
using xml::xslt::TransformResult;

namespace {

// The marker pair that encloses each tag inside a fragment. S and E must stay above P, which is
// built from them during static initialisation in order of definition.
const std::string S = "<!--RTF_DECLARE_START-->";
const std::string E = "<!--RTF_END-->";
const std::string P = S + "<div ALIGN =\"left\">" + E;  // the converter's paragraph start

std::string Tag(const std::string& tag) { return S + tag + E; }
// Style and colour are inserted as they are, with no escaping. The tests rely on this to put
// quotes, brackets and whole tags inside the attribute values.
std::string FontTag(const std::string& style, const std::string& color = "#000000") {
  return Tag("<font style = \"" + style + "\" color = \"" + color + "\">");
}

using testsupport::XmlEscape;

// Where two outputs part, with some text around it.
std::string Difference(const std::string& a, const std::string& b) {
  // Counts the leading bytes both strings share. When one string is a prefix of the other, this
  // ends at the length of the shorter one.
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  // The test for 60 keeps the unsigned subtraction from wrapping round near the start. With a
  // difference at byte 100, the window begins at 40 and shows up to 160 bytes. The start cannot
  // lie past the end of either string, so substr does not throw.
  const std::size_t from = at < 60 ? 0 : at - 60;
  return "at byte " + std::to_string(at) + "\n native:    " + a.substr(from, 160) +
         "\n templates: " + b.substr(from, 160);
}

// Runs one document through one stylesheet twice, with and without the native functions, and
// compares the results. The program folder and the stylesheet cache are global state, so the cache
// is emptied before and after each test and the folder is reset at the end. Otherwise a later test
// could pick up this one's stylesheets.
class PageFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override { xml::xslt::ClearStylesheetCache(); }
  void TearDown() override {
    xml::xslt::SetProgramFolder("");
    xml::xslt::ClearStylesheetCache();
  }

  // The pageFunctions option is the one thing that differs between the two runs, so a difference
  // in output comes from the native functions.
  static TransformResult Run(const xml::Document& doc, const std::string& sheet, bool native) {
    xml::xslt::TransformOptions options;
    options.pageFunctions = native;
    return xml::xslt::TransformDocument(doc, sheet, options);
  }

  // The page with the native functions and with the templates; both must succeed and be equal.
  static void ExpectSamePage(const xml::Document& doc, const std::string& sheet, const std::string& what) {
    const TransformResult native = Run(doc, sheet, true);
    const TransformResult templates = Run(doc, sheet, false);
    // A failed ASSERT_ leaves this function only, so a caller's loop still goes on to its next
    // sheet or fragment.
    ASSERT_TRUE(native.ok) << what << ": " << native.messages;
    ASSERT_TRUE(templates.ok) << what << ": " << templates.messages;
    // The native run must also be silent: a message that does not fail the transform is still an
    // error here.
    EXPECT_EQ(native.messages, "") << what;
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole pages. Difference runs
    // only when the check fails, and it shows a short window around the first differing byte.
    EXPECT_TRUE(native.output == templates.output) << what << " " << Difference(native.output, templates.output);
  }

  // A scratch program folder with quizcommon.xslt and one stylesheet including it.
  void UseScratchSheet(const std::string& name, const std::string& body) {
    // All tests of this class share this one folder, which is why existing directories are
    // accepted and the copied file is overwritten.
    const fs::path program = TestScratchDir() / "page-functions";
    fs::create_directories(program);
    // The real common stylesheet is copied, not a stand-alone stub, so the templates under
    // comparison are the ones the program uses.
    fs::copy_file(fs::path(MARNIK_PROGRAM_DIR) / "quizcommon.xslt", program / "quizcommon.xslt",
                  fs::copy_options::overwrite_existing);
    // The XML declaration must be the very first thing in the file, so the raw string starts with
    // it directly. The body follows the include as top-level content and can therefore call its
    // named templates and read its global variables. Excluding the page prefix keeps that
    // namespace declaration out of the output.
    WriteFileBytes(program / name, R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:page="urn:marnik:page" exclude-result-prefixes="page">
  <xsl:include href="quizcommon.xslt"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"/>
)" + body + "</xsl:stylesheet>");
    xml::xslt::SetProgramFolder(program.string());
  }
};

// Each fragment is escaped, so its tags and references reach the stylesheet as the text of an f
// element and not as nodes. "a & b" is stored as "a &amp;amp; b" in the XML and string(.) gives "a
// & b" again. An empty list yields a Fragments element with no children.
std::unique_ptr<xml::Document> Fragments(const std::vector<std::string>& html) {
  std::string text = "<Fragments>";
  for (const std::string& h : html) text += "<f>" + XmlEscape(h) + "</f>";
  text += "</Fragments>";
  auto doc = xml::Document::Create();
  const xml::ParseResult r = doc->LoadXML(text);
  EXPECT_TRUE(r.ok) << r.reason;
  return doc;
}

}  // namespace

TEST_F(PageFunctionsTest, SamplePagesAreTheSameEitherWay) {
  xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR);
  // Two samples over three stylesheets make six comparisons, each of two transforms, using the
  // real program folder instead of the scratch one.
  for (const char* sample : {"export-sample.xml", "marked-sample.xml"}) {
    auto doc = xml::Document::Create();
    const xml::ParseResult r = doc->Load((fs::path(MARNIK_TEST_DATA) / "xslt" / sample).string());
    ASSERT_TRUE(r.ok) << sample << ": " << r.reason;
    for (const char* sheet : {"quizpreview.xslt", "quiz.xslt", "quizstudent.xslt"})
      ExpectSamePage(*doc, sheet, std::string(sheet) + " over " + sample);
  }
}

TEST_F(PageFunctionsTest, TheStylesheetsUseTheFunctionsOnlyWhenOffered) {
  // The probe does not define $page-functions, so the variable must come from the included common
  // stylesheet.
  UseScratchSheet("probe.xslt", R"(<xsl:template match="/"><xsl:value-of select="$page-functions"/></xsl:template>)");
  auto doc = Fragments({});
  // The cache is not cleared between the two runs, so the answer has to follow the option of each
  // call and not that of the first one.
  EXPECT_EQ(Run(*doc, "probe.xslt", true).output, "true\n");
  EXPECT_EQ(Run(*doc, "probe.xslt", false).output, "false\n");
}

TEST_F(PageFunctionsTest, FunctionsReturnMarkupThatLivesWithItsVariable) {
  // a result bound to a variable stays valid while other calls come and go
  UseScratchSheet("direct.xslt", R"~(<xsl:template match="/">
    <xsl:for-each select="/Fragments/f">
      <xsl:variable name="rich" select="page:rich(string(.))"/>
      <xsl:variable name="plain" select="page:rich-plain(string(.))"/>
      <xsl:variable name="other" select="page:rich('x')"/>
      <p><xsl:copy-of select="$rich"/>|<xsl:copy-of select="$plain"/>|<xsl:copy-of select="$rich"/></p>
    </xsl:for-each>
  </xsl:template>)~");
  struct Case {
    std::string html;
    std::string page;
  };
  // In the first row the bare "&" becomes "&amp;amp;" while the reference is not escaped a second
  // time. In the second, 12pt becomes 1.2em, and the bold tag starts a new span at y that is
  // resumed after the break. In plain form the break turns into a space, giving "xy z". In the
  // third, the list tag becomes a bullet, which the plain form leaves out.
  const Case cases[] = {
      {"a & b &#233;", "<p>a &amp; b &#233;|a &amp; b &#233;|a &amp; b &#233;</p>\n"},
      {P + FontTag("font-size: 12pt; font-family:Arial;", "#ff0000") + "x" + Tag("<b>") + "y" + Tag("<br>") + "z",
       "<p><span class=\"rtf-p\"><span style=\"font-size: 1.2em; font-family: 'Arial', sans-serif; color: #ff0000;\">x</span>"
       "<span style=\"font-size: 1.2em; font-family: 'Arial', sans-serif; color: #ff0000;\"><b>y</b></span><br>"
       "<span style=\"font-size: 1.2em; font-family: 'Arial', sans-serif; color: #ff0000;\"><b>z</b></span></span>"
       "|xy z|<span class=\"rtf-p\"><span style=\"font-size: 1.2em; font-family: 'Arial', sans-serif; color: #ff0000;\">x</span>"
       "<span style=\"font-size: 1.2em; font-family: 'Arial', sans-serif; color: #ff0000;\"><b>y</b></span><br>"
       "<span style=\"font-size: 1.2em; font-family: 'Arial', sans-serif; color: #ff0000;\"><b>z</b></span></span></p>\n"},
      {S + "<div align=\"center\">" + E + Tag("<li>") + "1 < 2",
       "<p><span class=\"rtf-p\" style=\"text-align: center\"><span class=\"rtf-bullet\">\xE2\x80\xA2</span>1 &lt; 2</span>"
       "|1 &lt; 2|<span class=\"rtf-p\" style=\"text-align: center\"><span class=\"rtf-bullet\">\xE2\x80\xA2</span>1 &lt; 2</span></p>\n"},
  };
  for (const Case& c : cases) {
    auto doc = Fragments({c.html});
    // This sheet calls the functions by name and has no template to fall back on, so it runs in
    // native mode only and is checked against literal pages.
    const TransformResult r = Run(*doc, "direct.xslt", true);
    ASSERT_TRUE(r.ok) << r.messages;
    EXPECT_EQ(r.output, c.page) << c.html;
  }
}

TEST_F(PageFunctionsTest, OddAndHostileFragmentsAreRebuiltTheSameEitherWay) {
  // A named template keeps the caller's context node, so each one works on the current f. The
  // title takes the plain form and the body the rich form, which means one comparison covers both.
  UseScratchSheet("fragments.xslt", R"(<xsl:template match="/">
    <html><head><title><xsl:for-each select="/Fragments/f"><xsl:call-template name="rich-plain"/>|</xsl:for-each></title></head>
    <body><xsl:for-each select="/Fragments/f"><div><xsl:call-template name="rich"/></div></xsl:for-each></body></html>
  </xsl:template>)");

  // One long fragment with each size from 0 to 999 in turn. Four digits, decimals and signs have
  // rows of their own below.
  std::string everySize = P;
  for (int size = 0; size <= 999; ++size)
    everySize += FontTag("font-size: " + std::to_string(size) + "pt; font-family:Tahoma;") + "s" + Tag("</font>");
  // The faces lie on either side of 64 characters: this one has 65, and dropping its first letter
  // gives 64.
  const std::string longFace(65, 'F');
  std::string accents64, accents65;
  // Each accented letter takes two bytes in UTF-8, so 64 of them are 128 bytes. A native length
  // check that counts bytes would part here from XPath, which counts characters.
  for (int k = 0; k < 64; ++k) accents64 += "\xC3\xA9";
  accents65 = accents64 + "\xC3\xA9";

  // No expected pages are given: a row passes when both ways succeed and agree. A new odd input
  // can be added without working out its result, but a change made alike to both sides goes
  // unnoticed here.
  const std::vector<std::string> fragments = {
      // no fragment: plain text, references, bare "&", markup
      "",
      "Hello",
      "a & b",
      "caf&#233; &amp; cr&#232;me &lt;x&gt; &quot;q&quot; &apos;a&apos; &amp &lt & &#",
      "x > y & z",
      "<script>alert(1)</script>Hello",
      "Z\xC3\xBCrich \xE2\x80\x94 \xE2\x82\xAC",
      // unknown, odd and unclosed tags
      P + "Ms. Dupont",
      Tag("<img src=x onerror=alert(1)>") + "Hi",
      Tag("<script>") + "alert(1)",
      Tag("<span style=\"x\">") + "t" + Tag("</span>"),
      Tag("<b>") + "never closed " + S + "<div ALIGN =\"center\">" + E + "&#233;t&#xe9; & co",
      Tag("  <b>\n ") + "spaced" + Tag("< b >") + "odd" + Tag("<B>") + "upper" + Tag("</b >") + "end",
      "text" + E + "more",
      S + "<b>bold",
      S + S + E + E + "x" + S + E,
      Tag("</font>") + Tag("</b>") + "closers",
      // fonts: faces, colours, sizes
      FontTag("font-size: 10pt; font-family:Times \\\"New\\\" 'Roman';") + "quotes",
      FontTag("font-family: \"'><script>alert(1)</script>;") + "script face",
      FontTag("font-family:a(b)c{d}[e]:f,g!h@i*j=k%l#m\\n/o;") + "unsafe",
      FontTag("font-family:  Comic \t Sans\nMS ;") + "spaces",
      FontTag("font-family:" + longFace + ";") + "long",
      FontTag("font-family:" + longFace.substr(1) + ";") + "64",
      FontTag("font-family:" + accents64 + ";") + "64 accents",
      FontTag("font-family:" + accents65 + ";") + "65 accents",
      FontTag("font-family:Tahoma") + "no semicolon",
      FontTag("font-size: 12pt;", "#12345") + "short",
      FontTag("font-size: 12pt;", "#GGGGGG") + "not hex",
      FontTag("font-size: 12pt;", "#12345678") + "long",
      FontTag("font-size: 12pt;", "red") + "named",
      FontTag("font-size: 12pt;", "# 123456") + "space",
      FontTag("font-size: 12pt;", "#abcDEF") + "mixed",
      FontTag("font-size: 12pt;", "#\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9") + "accents",
      Tag("<font color=\"#ff0000\" onmouseover=\"alert(1)\" style=\"color: #00ff00\">") + "two colours",
      FontTag("font-size: 1234pt;") + "4 digits",
      FontTag("font-size: 12.5pt;") + "point",
      FontTag("font-size:  8 pt;") + "spaced",
      FontTag("font-size: -3pt;") + "minus",
      FontTag("font-size: 010pt;") + "010",
      FontTag("font-size: 12px; font-family:Optima;") + "px",
      Tag("<font>") + "bare" + Tag("<fontface>") + "fontface",
      FontTag("font-size: 12pt; font-family:Tahoma;") + "page font",
      everySize,
      // text holding "<", references and bare "&" inside fragments
      P + "a < b" + Tag("<b>") + "c > d",
      P + "&#8212; &#x2014; &amp; &lt;b&gt; &quot;",
      P + "Tom & Jerry && &apos;",
      P + "a\tb\nc",
      P + "   ",
      // paragraphs, alignment, bullets and breaks
      S + "<div align=\"right\">" + E + "r" + S + "<DIV ALIGN=\"CENTER\">" + E + "c",
      "<!--rtf_declare_start--><div align=\"right\"><!--RTF_END-->lower",
      "lead" + P + "para",
      P + Tag("<li>") + P + "after an empty bullet",
      P + Tag("<li>") + "item" + Tag("<br>") + Tag("<li>") + "item 2",
      P + Tag("<br>") + Tag("<br>"),
      P + "a" + Tag("<br>") + "b" + Tag("<br>") + Tag("<br>") + "c" + Tag("<br>"),
      S + "<div ALIGN =\"center\"",
      P + P + P,
      // formatting in force across tags and paragraphs
      P + FontTag("font-size: 14pt; font-family:Arial;", "#ff0000") + "red" + P + "still red" + Tag("</font>") +
          "plain",
      P + Tag("<sup>") + "2" + Tag("</sup></sub>") + " " + Tag("<sub>") + "i" + Tag("</sub>") + Tag("<sup>") +
          Tag("<sub>") + "both" + Tag("</sup>") + "none",
      P + FontTag("font-size: 8pt; font-family:Courier New;", "#0000ff") + Tag("<b>") + Tag("<i>") + Tag("<u>") +
          Tag("<sup>") + "all" + Tag("</b>") + "but bold" + Tag("</i>") + Tag("</u>") + Tag("</sup>") + "font only",
  };
  for (const std::string& f : fragments) {
    // The second fragment follows one that may leave tags open, so formatting carried over on one
    // side alone would show up in it.
    auto doc = Fragments({f, "after"});
    // The label is cut because the fragment with every size runs to over a hundred thousand bytes.
    ExpectSamePage(*doc, "fragments.xslt", f.substr(0, 200));
  }
}
