// Parsing: encodings, hostile input, large text nodes.
#include <gtest/gtest.h>

#include "platform/xml/Xml.h"
#include "support/TestEnv.h"

using namespace xml;

namespace {

// Puts a zero high byte after each character, which is correct UTF-16 only for ASCII input.
std::string Utf16Le(std::string_view ascii, bool bom) {
  std::string out = bom ? std::string("\xFF\xFE") : std::string();
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

}  // namespace

TEST(XmlParse, RefusesHostileAndBrokenInput) {
  struct Case {
    const char* what;
    std::string text;
    std::uint32_t code;
  };
  // Any document type declaration is refused with its own code, even one without entities; other
  // failures give XML_E_PARSE. The two UTF-16 strings pass their length because they contain NULs.
  // Both hold a complete <a/> first, so what fails is the tail: a high surrogate without its
  // partner in one, half a code unit in the other.
  const Case cases[] = {
      {"doctype", "<!DOCTYPE Quiz><Quiz/>", XML_E_DTD_REFUSED},
      {"doctype with system id", "<!DOCTYPE Quiz SYSTEM \"http://example.invalid/q.dtd\"><Quiz/>", XML_E_DTD_REFUSED},
      {"billion laughs",
       "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
       "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
       "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]><lolz>&lol3;</lolz>",
       XML_E_DTD_REFUSED},
      {"external entity", "<!DOCTYPE q [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><q>&x;</q>", XML_E_DTD_REFUSED},
      {"parameter entity", "<!DOCTYPE q [<!ENTITY % p SYSTEM \"http://example.invalid/\"> %p;]><q/>",
       XML_E_DTD_REFUSED},
      {"undeclared entity", "<q>&x;</q>", XML_E_PARSE},
      {"truncated", "<Quiz><QuestionList><Question>", XML_E_PARSE},
      {"not xml", "this is not xml", XML_E_PARSE},
      {"empty", "", XML_E_PARSE},
      {"only a declaration", "<?xml version=\"1.0\"?>", XML_E_PARSE},
      {"two roots", "<a/><b/>", XML_E_PARSE},
      {"mismatched tags", "<a></b>", XML_E_PARSE},
      {"undeclared prefix", "<a><dt:x/></a>", XML_E_PARSE},
      {"bad utf-8", "<a>\xC3\x28</a>", XML_E_PARSE},
      {"broken utf-16", std::string("\xFF\xFE<\0a\0/\0>\0\x00\xD8", 12), XML_E_PARSE},
      {"odd utf-16", std::string("\xFF\xFE<\0a\0/\0>\0\0", 11), XML_E_PARSE},
      {"utf-8 labelled utf-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", XML_E_PARSE},
  };
  for (const Case& c : cases) {
    auto doc = Document::Create();
    // Gives the document a root beforehand, so the null check at the end of the loop shows that a
    // failed load also discards the earlier content.
    doc->AppendChild(doc->CreateElement("before"));
    ParseResult r = doc->LoadXML(c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.reason;
    EXPECT_FALSE(r.reason.empty()) << c.what;
    EXPECT_TRUE(doc->DocumentElement().IsNull()) << c.what;  // left empty
  }
}

TEST(XmlParse, DoctypeReasonIsClear) {
  auto doc = Document::Create();
  ParseResult r = doc->LoadXML("<!DOCTYPE Quiz><Quiz/>");
  EXPECT_NE(r.reason.find("document type declaration"), std::string::npos) << r.reason;
  r = doc->LoadXML("<Quiz>\n<a>\n</Quiz>");
  EXPECT_EQ(r.code, XML_E_PARSE);
  // The error is placed where the mismatch is noticed, at </Quiz> on the third line, not at the
  // <a> left open on the second.
  EXPECT_EQ(r.line, 3);
  EXPECT_NE(r.reason.find("well-formed"), std::string::npos) << r.reason;
}

TEST(XmlParse, ReadsUtf16WithByteOrderMarkAndUtf8) {
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Quiz Version=\"6.0\"><QuizName>x</QuizName></Quiz>";
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Big-endian needs the zero byte before each character, the reverse of what Utf16Le writes.
  std::string be = "\xFE\xFF";
  for (char c : body) {
    be += '\0';
    be += c;
  }
  // The declaration in body names UTF-16 without a byte order, so the mark has to settle it. The
  // UTF-8 cases leave the declaration out, because UTF-8 bytes labelled UTF-16 are refused.
  const Case cases[] = {
      {"utf-16le with bom", Utf16Le(body, true)},
      {"utf-16be with bom", be},
      {"utf-8 with bom", "\xEF\xBB\xBF<Quiz Version=\"6.0\"><QuizName>x</QuizName></Quiz>"},
      {"utf-8", "<Quiz Version=\"6.0\"><QuizName>x</QuizName></Quiz>"},
  };
  for (const Case& c : cases) {
    auto doc = Document::Create();
    ParseResult r = doc->LoadXML(c.bytes);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.reason;
    EXPECT_EQ(doc->DocumentElement().GetAttribute("Version"), "6.0") << c.what;
    EXPECT_EQ(doc->DocumentElement().Text(), "x") << c.what;
  }
  // Non-ASCII text comes back as UTF-8.
  const std::string e_acute("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18);
  auto doc = Document::Create();
  // The input is the mark plus eight code units, 18 bytes in all; the single unit 0x00E9 must come
  // back as the two bytes C3 A9.
  ASSERT_TRUE(doc->LoadXML(e_acute).ok);
  EXPECT_EQ(doc->DocumentElement().Text(), "\xC3\xA9");
}

TEST(XmlParse, LoadsAFile) {
  auto path = TestScratchDir() / "quiz.xml";
  // Written as UTF-16 so that Load has to detect the encoding from the bytes, as LoadXML does.
  WriteFileBytes(path, Utf16Le("<Quiz><a>1</a></Quiz>", true));
  auto doc = Document::Create();
  ParseResult r = doc->Load(path.string());
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(doc->DocumentElement().Text(), "1");
  // A missing file is reported through the result, not by an exception, and the reason must name
  // the file.
  r = doc->Load((TestScratchDir() / "missing.xml").string());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("missing.xml"), std::string::npos);
}

TEST(XmlParse, ParsesTextNodesLargerThanTenMegabytes) {
  // A quiz file holds images as base64 text; 20 MB in one node must parse in both encodings.
  std::string big(20 * 1024 * 1024, 'A');
  // Overwrites instead of inserting, so the size stays at 20 MB: 76 characters and a line feed,
  // repeated every 77 bytes.
  for (std::size_t i = 76; i < big.size(); i += 77) big[i] = '\n';
  const std::string xml = "<Quiz><ImageData>" + big + "</ImageData><After/></Quiz>";
  // The UTF-16 pass doubles the input to about 40 MB, while the text read back must have the same
  // size in both passes.
  for (bool utf16 : {false, true}) {
    auto doc = Document::Create();
    ParseResult r = doc->LoadXML(utf16 ? Utf16Le(xml, true) : xml);
    ASSERT_TRUE(r.ok) << r.reason;
    Node data = doc->DocumentElement().FirstChild();
    // The content must arrive as one text node, not split into several at some buffer limit.
    ASSERT_EQ(data.ChildNodes().Length(), 1);
    EXPECT_EQ(data.Text().size(), big.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 20 MB strings on failure.
    EXPECT_TRUE(data.Text() == big);
    EXPECT_EQ(data.NextSibling().NodeName(), "After");
  }
}

TEST(XmlParse, SerialisingDoesNotDependOnTheDeclaredEncoding) {
  const std::string body = "<a b=\"\xC3\xA9\">\xC3\xA9</a>";
  std::string utf16 = "\xFF\xFE";
  // Latin-1 byte values equal the first 256 code points, so adding a zero byte gives valid
  // little-endian UTF-16 for é as well: E9 becomes E9 00.
  for (char c : std::string("<a b=\"\xE9\">\xE9</a>")) {
    utf16 += c;
    utf16 += '\0';
  }
  // The xml field is the expected output for the whole document. A declaration in the input comes
  // back with its version only, and one that was absent stays absent.
  struct Case {
    const char* what;
    std::string bytes;
    std::string xml;
  } cases[] = {
      {"utf-8, no declaration", body, body},
      {"utf-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body, "<?xml version=\"1.0\"?>" + body},
      {"latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xE9\">\xE9</a>",
       "<?xml version=\"1.0\"?>" + body},
      {"utf-16 with mark", utf16, body},
      {"references", "<a b=\"&#xE9;\">&#233;</a>", body},
  };
  for (const Case& c : cases) {
    auto doc = Document::Create();
    ParseResult r = doc->LoadXML(c.bytes);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.reason;
    EXPECT_EQ(doc->Xml(), c.xml) << c.what;
    // Writing a single element leaves the declaration out, so every case gives the same body
    // whatever its input encoding was.
    EXPECT_EQ(doc->DocumentElement().Xml(), body) << c.what;
    // What the text parses to gives the same text again.
    auto again = Document::Create();
    // The output is UTF-8 with no encoding label, which a parser assumes by default; writing it a
    // second time must change nothing.
    ASSERT_TRUE(again->LoadXML(doc->Xml()).ok) << c.what;
    EXPECT_EQ(again->Xml(), doc->Xml()) << c.what;
  }
}
