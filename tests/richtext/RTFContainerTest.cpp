/*
 * Checks how RTF fields become HTML fragments, comparing whole strings that small helpers put
 * together from the expected tags. ConvertRTFToHTML asks a process-wide cache first and stores
 * what it converts from RTF, up to a size bound, so a test that wants the converter to run has to
 * empty the cache beforehand. The fixture empties it around each test, restores its size limit and
 * collects trace messages through a log hook. The later tests also call the converter directly,
 * past the cache, and compare fragments written while reading with those written from a complete
 * document model or stored on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/LogKit.h"
#include "richtext/RTFContainer.h"
#include "richtext/RtfReader.h"
#include "services/Trace.h"

namespace {

// Markup is wrapped in these two marks one piece at a time and text is not, so a tag written
// without them fails the comparison.
std::string Tag(const std::string& tag) { return "<!--RTF_DECLARE_START-->" + tag + "<!--RTF_END-->"; }
// The size is the one written to the HTML: \fs17 is 17 half-points, 17 / 2 = 8 in whole numbers,
// plus 2 gives 10. The spacing around the equals signs is part of the comparison.
std::string Font(const std::string& size, const std::string& face, const std::string& color) {
  return Tag("<font style = \"font-size: " + size + "pt; font-family:" + face + ";\" color = \"" + color + "\">");
}
const std::string kLeft = Tag("<div ALIGN =\"left\">");
const std::string kCentre = Tag("<div ALIGN =\"center\">");
const std::string kRight = Tag("<div ALIGN =\"right\">");
const std::string kBr = Tag("<br>");
const std::string kFontEnd = Tag("</font>");
const std::string kTahoma10 = Font("10", "Tahoma", "#000000");

// What the rich edit writes around a field's text.
const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs17 ";
// The \par added here gives no break in the HTML, since the last break of a fragment is dropped.
std::string Field(const std::string& body) { return kHead + body + "\\par\r\n}\r\n"; }

struct Case {
  const char* name;
  std::string rtf;
  std::string html;
};

class RTFContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cache is one object for the whole process; an entry left by an earlier test would answer
    // in place of the converter.
    Cache().RemoveAll();
    // The hook captures this, so it must be taken out before the fixture is destroyed, as TearDown
    // does.
    logkit::SetDeliverHook([this](std::string_view, int, int level, std::string_view message) {
      traces.emplace_back(level, std::string(message));
    });
  }
  void TearDown() override {
    logkit::SetDeliverHook(nullptr);
    // Some tests shrink the limit, one of them to zero, and it would stay that way for the tests
    // after them.
    Cache().SetMaxBytes(CRTFConversionContainer::kDefaultMaxBytes);
    Cache().RemoveAll();
  }
  static CRTFConversionContainer& Cache() { return CRTFConversionContainer::GetInstance(); }
  static std::string Convert(const std::string& rtf) {
    std::string html = "unset";
    EXPECT_TRUE(ConvertRTFToHTML(html, rtf)) << rtf;
    return html;
  }
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      Cache().RemoveAll();
      EXPECT_EQ(Convert(c.rtf), c.html) << c.name;
    }
  }
  std::vector<std::pair<int, std::string>> traces;
};

TEST_F(RTFContainerTest, EmptyTextIsRefused) {
  std::string html = "kept";
  EXPECT_FALSE(ConvertRTFToHTML(html, ""));
  EXPECT_FALSE(ConvertRTFToHTMLCached(html, ""));
  EXPECT_EQ(html, "kept");
  EXPECT_EQ(Cache().GetCount(), 0u);
}

TEST_F(RTFContainerTest, ConvertsTheRichEditDialect) {
  // The table's first entry is empty and stands for the automatic colour, written as black, so
  // \cf1 is red and \cf2 is 0, 128, 255 or #0080ff. After \cf0 the first of the two spaces ends
  // the control word and the second is text.
  const std::string kColours =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}\r\n"
      "\\viewkind4\\uc1\\pard\\cf1\\f0\\fs17 red\\cf0  auto\\cf2  blue\\cf0\\par\r\n}\r\n";
  // The \pntext group holds a bullet for readers that know no lists and puts nothing into the
  // fragment. The \pn group starts the bullets, the second paragraph gets one without such a group
  // of its own, and \pard ends them.
  const std::string kBullets =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
      "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
      "\\viewkind4\\uc1\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
      "\\fi-10\\li10\\f0\\fs17 one\\par\r\n{\\pntext\\f1\\'B7\\tab}two\\par\r\n\\pard three\\par\r\n}\r\n";
  // The two escapes d6 and d0 are the bytes of a single character in charset 134, U+4E2D or 20013.
  const std::string kChinese =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
      "{\\f1\\fnil\\fcharset134 SimSun;}}\r\n\\viewkind4\\uc1\\pard\\f1\\fs17\\'d6\\'d0\\par\r\n}\r\n";
  // Open effects are closed before a font change or a paragraph end and opened again behind it, so
  // the tags stay nested. \nosupersub writes the closing tags of both superscript and subscript,
  // whichever was open.
  RunCases({
      {"plain field", Field("Hello"), kLeft + kTahoma10 + "Hello"},
      {"colour table and automatic colour", kColours,
       kLeft + Font("10", "Tahoma", "#ff0000") + "red" + kFontEnd + kTahoma10 + " auto" + kFontEnd +
           Font("10", "Tahoma", "#0080ff") + " blue"},
      {"size is half-points / 2 + 2", Field("\\fs20 x\\fs24 y"),
       kLeft + Font("12", "Tahoma", "#000000") + "x" + kFontEnd + Font("14", "Tahoma", "#000000") + "y"},
      {"escaped backslash and braces", Field("a\\\\b \\{c\\}"), kLeft + kTahoma10 + "a\\b {c}"},
      {"centred title, last break dropped", kHead + "\\qc Title\\par\r\n}", kCentre + kTahoma10 + "Title"},
      {"right, then left again", Field("\\qr r\\par\r\n\\pard l"), kRight + kTahoma10 + "r" + kBr + kLeft + "l"},
      {"every break but the last", Field("a\\par b\\par c"), kLeft + kTahoma10 + "a" + kBr + "b" + kBr + "c"},
      {"empty paragraphs", Field("a\\par\\par b"), kLeft + kTahoma10 + "a" + kBr + kBr + "b"},
      {"line break inside a paragraph", Field("a\\line b"), kLeft + kTahoma10 + "a" + kBr + "b"},
      {"bullets", kBullets,
       kLeft + kTahoma10 + Tag("<li>") + "one" + kBr + Tag("<li>") + "two" + kBr + kLeft + "three"},
      {"effects", Field("\\b\\i bi\\i0  b\\b0  \\ul u\\ulnone  x\\sub 2\\nosupersub  y\\super 3\\nosupersub"),
       kLeft + kTahoma10 + Tag("<b>") + Tag("<i>") + "bi" + Tag("</i>") + " b" + Tag("</b>") + " " + Tag("<u>") + "u" +
           Tag("</u>") + " x" + Tag("<sub>") + "2" + Tag("</sup></sub>") + " y" + Tag("<sup>") + "3" +
           Tag("</sup></sub>")},
      {"effects close at the paragraph end and reopen", Field("\\b one\\par two\\b0"),
       kLeft + kTahoma10 + Tag("<b>") + "one" + Tag("</b>") + kBr + Tag("<b>") + "two" + Tag("</b>")},
      {"a font change closes and reopens the effects", Field("\\b a\\fs24 b\\b0"),
       kLeft + kTahoma10 + Tag("<b>") + "a" + Tag("</b>") + kFontEnd + Font("14", "Tahoma", "#000000") + Tag("<b>") +
           "b" + Tag("</b>")},
      {"character escapes", Field("caf\\'e9 \\u8730?x \\'93q\\'94"),
       kLeft + kTahoma10 + "caf&#233; &#8730;x &#8220;q&#8221;"},
      {"tab", Field("a\\tab b"), kLeft + kTahoma10 + "a" + std::string(CHTMLTabElement::kTabText) + "b"},
      {"double-byte escape of a Chinese font", kChinese, kLeft + Font("10", "SimSun", "#000000") + "&#20013;"},
      // Without font words the model's defaults apply: font 0 (Tahoma when the document has no
      // font table) at 12 points, written as 14.
      {"no font table, no font words", "{\\rtf1\\pard Hello \\b world\\b0\\par}",
       kLeft + Font("14", "Tahoma", "#000000") + "Hello " + Tag("<b>") + "world" + Tag("</b>")},
      {"unicode rtf opening", "{\\urtf1\\pard\\f0\\fs17 u\\par}", kLeft + kTahoma10 + "u"},
  });
}

TEST_F(RTFContainerTest, LineEndsAfterTheDocumentAndTextsThatAreNotRtf) {
  RunCases({
      {"CR LF after the closing brace", kHead + "x\\par}\r\n", kLeft + kTahoma10 + "x"},
      {"LF CR after the closing brace", kHead + "x\\par}\n\r", kLeft + kTahoma10 + "x"},
      {"no closing brace: the text itself", kHead + "x\\par", kHead + "x\\par"},
      {"not RTF", "Hello", "Hello"},
      {"too short", "{\\rtf1", "{\\rtf1"},
      {"other version", "{\\rtf2 x}", "{\\rtf2 x}"},
  });
  EXPECT_EQ(Cache().GetCount(), 0u);

  CRTF_HTMLConverter converter;
  converter.SetRTF(Field("x"));
  converter.Convert();
  EXPECT_EQ(converter.GetHTML(), kLeft + kTahoma10 + "x");
  // The converter itself gives nothing for text that is not RTF and drops its earlier fragment;
  // handing the text back is done by ConvertRTFToHTML.
  converter.SetRTF("Hello");
  converter.Convert();
  EXPECT_EQ(converter.GetHTML(), "");
}

TEST_F(RTFContainerTest, MendedEscaping) {
  // The quotes in the face name would end the style attribute early if they were written as they
  // stand.
  const std::string kOddFace =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 A&B <x> \"q\";}}\r\n\\pard\\f0\\fs17 t\\par\r\n}";
  // Here the name itself is double-byte: cb ce and cc e5 are two characters, 23435 and 20307.
  const std::string kChineseFace =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
      "\\pard\\f0\\fs17 t\\par\r\n}";
  RunCases({
      {"plain text is escaped, not passed through", "<b>x</b> & \"y\"", "&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;"},
      {"RTF that is cut off is escaped too", "{\\rtf1 <b>x", "{\\rtf1 &lt;b&gt;x"},
      {"text of an RTF field", Field("a & b <c> \"d\" &amp;"),
       kLeft + kTahoma10 + "a &amp; b &lt;c&gt; &quot;d&quot; &amp;amp;"},
      {"font name in the style attribute", kOddFace,
       kLeft + Font("10", "A&amp;B &lt;x&gt; &quot;q&quot;", "#000000") + "t"},
      {"font name outside ASCII", kChineseFace, kLeft + Font("10", "&#23435;&#20307;", "#000000") + "t"},
      {"five-digit and negative unicode escapes are whole", Field("\\u20013?\\u-3913?"),
       kLeft + kTahoma10 + "&#20013;&#61623;"},
  });
}

// The fragment is written into the caller's string: what it held goes, the room it has is used.
TEST_F(RTFContainerTest, WritesIntoTheRoomOfTheCallersString) {
  // Makes a buffer of at least 4096 bytes; the shorter assign keeps it, so an unchanged data
  // pointer shows that the fragment was written without a new allocation.
  std::string html(4096, 'x');
  html.assign("old text");
  const char* room = html.data();
  ASSERT_TRUE(ConvertRTFToHTML(html, Field("new")));
  EXPECT_EQ(html, kLeft + kTahoma10 + "new");
  EXPECT_EQ(html.data(), room);
  // A text that is not RTF replaces the old text too.
  ASSERT_TRUE(ConvertRTFToHTML(html, std::string("a < b")));
  EXPECT_EQ(html, "a &lt; b");
}

// Every character that is not written as it stands is found wherever it stands in the text (the
// writer scans eight bytes at a time).
TEST_F(RTFContainerTest, EscapesAtEveryPosition) {
  // Twenty-one letters span more than two blocks of eight, so each special character meets each
  // offset within a block as well as the tail.
  const std::string text = "abcdefghijklmnopqrstu";
  const std::vector<std::pair<std::string, std::string>> specials = {
      {"&", "&amp;"},          {"<", "&lt;"},        {">", "&gt;"},
      {"\"", "&quot;"},        {"\\'e9", "&#233;"}, {"\\u8730?", "&#8730;"},
      {"\\tab ", std::string(CHTMLTabElement::kTabText)}, {"\xe9", "&#233;"}};
  for (std::size_t at = 0; at <= text.size(); ++at) {
    for (const auto& [rtf, html] : specials) {
      Cache().RemoveAll();
      EXPECT_EQ(Convert(Field(text.substr(0, at) + rtf + text.substr(at))),
                kLeft + kTahoma10 + text.substr(0, at) + html + text.substr(at))
          << at << " " << rtf;
    }
  }
}

TEST_F(RTFContainerTest, NoCharacterThatXmlCannotHold) {
  RunCases({
      {"plain text", "a\xEF\xBF\xBF\x01\xEF\xBF\xBE\tb\xED\xA0\x80",
       "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\tb\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"text of an RTF field", Field("a\\u-1?b\\u-2?\\u1?c"), kLeft + kTahoma10 + "a&#65533;b&#65533;&#65533;c"},
      {"font name", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 A\\u-1?;}}\\pard\\f0\\fs17 t\\par}",
       kLeft + Font("10", "A&#65533;", "#000000") + "t"},
  });
}

TEST_F(RTFContainerTest, ConvertsInPlaceWhenHtmlAndRtfAreOneString) {
  for (const std::string& text : {Field("x &"), std::string("a < b")}) {
    const std::string expected = Convert(text);
    std::string s = text;
    // Source and target are one object, so the target must not be cleared or written while the RTF
    // is still needed, and that includes its use as the cache key.
    EXPECT_TRUE(ConvertRTFToHTML(s, s));
    EXPECT_EQ(s, expected);
    s = text;
    EXPECT_TRUE(ConvertRTFToHTML(s, s));  // from the cache this time, for the RTF
    EXPECT_EQ(s, expected);
  }
  std::string found;
  EXPECT_TRUE(Cache().Lookup(Field("x &"), found));
  EXPECT_EQ(found, kLeft + kTahoma10 + "x &amp;");
}

TEST_F(RTFContainerTest, ResultsAreCachedOnce) {
  const std::string rtf = Field("cached");
  std::string html;
  ASSERT_TRUE(ConvertRTFToHTMLCached(html, rtf));
  EXPECT_EQ(html, kLeft + kTahoma10 + "cached");
  std::string found;
  EXPECT_TRUE(Cache().Lookup(rtf, found));
  EXPECT_EQ(found, html);
  EXPECT_EQ(Cache().GetCount(), 1u);

  // A cached entry is returned as it stands: the converter does not run again.
  Cache().AddString(rtf, "from cache");
  // The planted text could not come from the converter, so seeing it proves a cache hit.
  EXPECT_EQ(Convert(rtf), "from cache");

  // Texts that are not RTF are not cached.
  EXPECT_EQ(Convert("Hello"), "Hello");
  EXPECT_FALSE(Cache().Lookup("Hello", found));
  EXPECT_EQ(Cache().GetCount(), 1u);
}

TEST_F(RTFContainerTest, AddStringAndGetConvertedStringTrace) {
  Cache().AddString("r", "");
  EXPECT_EQ(Cache().GetCount(), 0u);
  EXPECT_TRUE(traces.empty());

  Cache().AddString("r", "h1");
  Cache().AddString("r", "h1");
  EXPECT_TRUE(traces.empty());
  // A different HTML for a known key is reported as an error, yet the new one still takes the old
  // one's place.
  Cache().AddString("r", "h2");
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].first, TRACE_ERROR);
  EXPECT_EQ(traces[0].second,
            "CRTFConversionContainer::AddString --- We're trying to add string to the map, but the rtf string is "
            "already there but the html strings are differnt! ");
  std::string html;
  EXPECT_TRUE(Cache().GetConvertedString("r", html));
  EXPECT_EQ(html, "h2");
  // Key and HTML both count: 1 byte for r and 2 for h2; the replaced h1 is no longer in the sum.
  EXPECT_EQ(Cache().GetByteSize(), 3u);

  traces.clear();
  html = "kept";
  EXPECT_FALSE(Cache().GetConvertedString("missing", html));
  EXPECT_EQ(html, "kept");
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].first, TRACE_INFO);
  EXPECT_EQ(traces[0].second, "CRTFConversionContainer::GetConvertedString() --- Could not find missing ");
}

TEST_F(RTFContainerTest, CacheIsBoundedAndDropsTheLeastRecentlyUsed) {
  // Three entries take 39 bytes and a fourth would make 52, so one has to go.
  Cache().SetMaxBytes(40);  // room for three entries of 10 + 3 bytes
  const auto key = [](int i) { return "rtf-key-0" + std::to_string(i); };
  for (int i = 0; i < 3; ++i) Cache().AddString(key(i), "h" + std::to_string(i) + "!");
  EXPECT_EQ(Cache().GetCount(), 3u);
  std::string html;
  EXPECT_TRUE(Cache().Lookup(key(0), html));  // 0 becomes the most recent
  Cache().AddString(key(3), "h3!");
  EXPECT_EQ(Cache().GetCount(), 3u);
  EXPECT_LE(Cache().GetByteSize(), 40u);
  // With key 0 looked up again, key 1 is the least recently used, although it was added later.
  EXPECT_FALSE(Cache().Lookup(key(1), html));
  for (int i : {0, 2, 3}) {
    EXPECT_TRUE(Cache().Lookup(key(i), html)) << i;
    EXPECT_EQ(html, "h" + std::to_string(i) + "!");
  }
  Cache().AddString(std::string(50, 'x'), "too big for the cache");
  EXPECT_LE(Cache().GetByteSize(), 40u);
  EXPECT_EQ(Cache().GetCount(), 3u);  // an entry too large to keep does not push the others out
  EXPECT_FALSE(Cache().Lookup(std::string(50, 'x'), html));
  // Zero is a limit like any other, not a sign for no limit, and lowering the limit evicts at
  // once.
  Cache().SetMaxBytes(0);
  EXPECT_EQ(Cache().GetCount(), 0u);
  EXPECT_EQ(Cache().GetByteSize(), 0u);
}

// A field above the entry bound converts as any other but stays out of the cache.
TEST_F(RTFContainerTest, LargeResultsAreNotCached) {
  const std::string small = Field("small");
  const std::string expectedSmall = Convert(small);
  // Grown until the RTF alone reaches the entry bound; the HTML is longer still, so the entry is
  // over it however its size is counted.
  std::string body;
  while (body.size() < CRTFConversionContainer::kMaxEntryBytes) body += "\\b word\\b0  & \\par\r\n";
  const std::string large = Field(body);
  std::string html;
  ASSERT_TRUE(ConvertRTFToHTML(html, large));
  EXPECT_TRUE(html.starts_with(kLeft + kTahoma10 + "<!--RTF_DECLARE_START--><b><!--RTF_END-->word"));
  EXPECT_GT(html.size(), large.size());
  std::string found;
  EXPECT_FALSE(Cache().Lookup(large, found));
  // The one entry is the small field; the large text neither went in nor pushed it out.
  EXPECT_EQ(Cache().GetCount(), 1u);
  EXPECT_TRUE(Cache().Lookup(small, found));
  EXPECT_EQ(found, expectedSmall);
  std::string again;
  ASSERT_TRUE(ConvertRTFToHTML(again, large));
  EXPECT_EQ(again, html);
}

TEST_F(RTFContainerTest, ConcurrentConversionsGiveTheSameResults) {
  std::vector<std::string> fields;
  std::vector<std::string> expected;
  for (int i = 0; i < 24; ++i) {
    fields.push_back(Field("\\b item " + std::to_string(i) + "\\b0  & more"));
    expected.push_back(kLeft + kTahoma10 + Tag("<b>") + "item " + std::to_string(i) + Tag("</b>") + " &amp; more");
  }
  Cache().SetMaxBytes(2000);  // small enough that threads evict each other's entries
  // One slot for each thread, so the threads count failures without a lock and share no element.
  std::vector<int> failures(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < 300; ++n) {
        // 7 and 24 have no common factor, so a thread visits all 24 fields before it repeats one:
        // thread 0 takes 0, 7, 14, 21, 4. The offset t starts each thread on another field.
        const std::size_t i = static_cast<std::size_t>((n * 7 + t) % 24);
        std::string html;
        if (!ConvertRTFToHTML(html, fields[i]) || html != expected[i]) ++failures[static_cast<std::size_t>(t)];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0) << t;
  EXPECT_LE(Cache().GetByteSize(), 2000u);
}

}  // namespace

namespace {

// The fragment written from the whole document model, read first.
std::string ModelHtml(const std::string& rtf) {
  rtf::Document doc;
  CRTF_HTMLConverter converter;
  // If the text is not RTF or cannot be read, nothing is converted and the fragment is that of an
  // unused converter.
  if (CRTF_HTMLConverter::IsRTFDocument(rtf) && rtf::Read(rtf, doc)) converter.ConvertDocument(doc);
  return converter.GetHTML();
}

std::string StreamedHtml(const std::string& rtf) {
  CRTF_HTMLConverter converter;
  converter.Convert(rtf);
  return converter.GetHTML();
}

std::string FileBytes(const std::filesystem::path& path) {
  // Binary mode keeps CR LF as stored, which a byte-for-byte comparison needs. A file that cannot
  // be opened gives an empty string, so callers that need the content check for that.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Writing each paragraph as the reader ends it gives the fragment of the whole model, also where
// text comes before the font table, a font entry is left open, or footnotes and bullets follow.
TEST_F(RTFContainerTest, StreamedFragmentEqualsTheModelsFragment) {
  std::vector<std::string> inputs = {
      Field("\\b bold\\b0  \\i it\\i0\\par\\pard\\qc centre{\\*\\pn\\pnlvlblt}\\fi-10\\li10 item\\par\\pard end"),
      "{\\rtf1 before\\par{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}\\f1 after\\par}",
      "{\\rtf1{\\fonttbl{\\f0 Ari}\\*\\x}\\f0 open entry\\par more\\par}",
      "{\\rtf1{\\fonttbl{\\f0 Ari}{\\*\\y}}\\f0 hi\\par{\\fonttbl{\\f1 Late;}}\\f1 late\\par}",
      "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 text{\\footnote\\pard note\\par two}after\\par}",
      "{\\rtf1 no table at all\\par second}",
      "{\\rtf1 }",
      "{\\rtf1\\pard{\\*\\pn\\pnlvlblt}\\fi-10\\li10 bullet\\par\\pard plain}"};
  for (const char* dir : {"/rtf", "/../../fuzz/corpus/fuzz_rtf_reader"}) {
    const std::filesystem::path folder = std::string(MARNIK_TEST_DATA) + dir;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".rtf") inputs.push_back(FileBytes(entry.path()));
  }
  // Eight inputs are written out above, so more than 12 means that at least five came from the
  // folders.
  ASSERT_GT(inputs.size(), 12u);
  for (const std::string& rtf : inputs) EXPECT_EQ(StreamedHtml(rtf), ModelHtml(rtf)) << rtf.substr(0, 200);
  // Two empty fragments would compare equal as well; this makes sure that the first input gives
  // text.
  EXPECT_FALSE(StreamedHtml(inputs.front()).empty());
}

// Texts of a megabyte and more are written on a second thread in batches: the same fragment as the
// model's, also where text comes before the font table, a font table comes late, an entry is left
// open, footnotes follow, or a paragraph is larger than a batch.
TEST_F(RTFContainerTest, LargeTextsGiveTheModelsFragment) {
  // Adds whole pieces until the size is reached, so no control word is cut and the result may be a
  // little longer.
  const auto repeat = [](const std::string& piece, std::size_t nBytes) {
    std::string out;
    while (out.size() < nBytes) out += piece;
    return out;
  };
  // Each piece returns to font 0, size 17 and colour 0, turns its effects off and ends in \pard
  // with a space, so the next copy starts from the same state.
  const std::string mixed =
      "\\b bold\\b0  \\i it\\i0 \\ul u\\ulnone  caf\\'e9 \\u8730?x & < \\tab t\\line l "
      "\\f1\\fs28\\cf1 big\\f0\\fs17\\cf0  H\\sub 2\\nosupersub O\\par\\pard\\qc centre\\par\\pard"
      "{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'B7}}\\fi-10\\li10 item\\par\\pard ";
  const std::string head =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}{\\f1\\fswiss Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\pard\\f0\\fs17 ";
  // 1 << 20 is 1048576 bytes, and the 1000 on top put each text past the size at which the second
  // thread is used.
  const std::size_t nLarge = (1u << 20) + 1000;
  // The third text has more than a megabyte both before and after its late font table. The last
  // has no \par in its repeated part, which makes it one paragraph larger than a batch.
  const std::vector<std::string> inputs = {
      head + repeat(mixed, nLarge) + "}",
      "{\\rtf1 before\\par{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}" + repeat("\\f1 after \\b x\\b0\\par\\f0 y\\par", nLarge) +
          "}",
      "{\\rtf1{\\fonttbl{\\f0 Ari;}}" + repeat("\\f0 a \\i b\\i0\\par", nLarge) + "{\\fonttbl{\\f1 Late;}}" +
          repeat("\\f1 late \\b c\\b0\\par", nLarge) + "}",
      "{\\rtf1{\\fonttbl{\\f0 Ari}\\*\\x}\\f0 open entry\\par" + repeat("more \\b x\\b0\\par", nLarge) + "}",
      "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}" + repeat("\\cf1 text{\\footnote\\pard note\\par two}after\\par", nLarge) +
          "}",
      Field(repeat("\\b one long paragraph\\b0  ", nLarge))};
  for (const std::string& rtf : inputs) {
    ASSERT_GE(rtf.size(), nLarge);
    const std::string expected = ModelHtml(rtf);
    ASSERT_FALSE(expected.empty()) << rtf.substr(0, 200);
    // Compared inside EXPECT_TRUE so that a difference does not print megabytes; the first 200
    // bytes tell which text failed.
    EXPECT_TRUE(StreamedHtml(rtf) == expected) << rtf.substr(0, 200);
  }
}

// The whole fragment of varied documents, byte for byte, against the HTML stored beside them: text
// escaping, faces, sizes, colours, effects and their nesting, sub- and superscript, \uN and \'hh in
// several code pages, the Symbol font, bullets of both kinds, alignment, hidden text, footnotes and
// a generated stretch of the rich edit's dialect.
TEST_F(RTFContainerTest, FragmentsEqualTheStoredHtml) {
  for (const char* stem : {"html_varied", "html_lists", "html_mixed"}) {
    const std::string folder = std::string(MARNIK_TEST_DATA) + "/rtf/";
    const std::string rtf = FileBytes(folder + stem + ".rtf");
    const std::string expected = FileBytes(folder + stem + ".html");
    ASSERT_FALSE(rtf.empty()) << stem;
    ASSERT_FALSE(expected.empty()) << stem;
    Cache().RemoveAll();
    EXPECT_EQ(Convert(rtf), expected) << stem;
    // The same through a converter that already wrote another fragment.
    CRTF_HTMLConverter converter;
    // Leaves a finished fragment in the converter, none of which may show in the next one.
    converter.Convert(Field("first"));
    converter.Convert(rtf);
    EXPECT_EQ(converter.GetHTML(), expected) << stem;
  }
}
