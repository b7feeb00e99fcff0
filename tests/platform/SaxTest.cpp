/*
 * Drives the SAX reader with in-memory documents and a failing stream, and checks both the result
 * code and the events it sends. Recorder turns the content events into one log string, so a whole
 * pass is compared at once, while ErrorRecorder keeps the place of the first fatal error. A test
 * registers its handlers by address before it parses and declares them ahead of the reader, so
 * they outlive it. Text is held back until an end tag, which makes the log independent of how the
 * reader cuts a text run into pieces.
 */
#include "platform/xml/Sax.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "services/StrUtil.h"

using namespace xml::sax;

namespace {

// Writes every event as one line, so a whole pass compares as a string.
class Recorder : public ContentHandler {
 public:
  std::string log;
  std::string stopAt;  // element whose start tag aborts the pass
  // Sums the bytes over all Characters calls, whether or not the text itself is kept.
  std::size_t textBytes = 0;
  // When set, text is counted but not stored, so a run of many megabytes does not pile up in
  // pending.
  bool countOnly = false;

  std::uint32_t StartDocument() override {
    log += "start\n";
    return SAX_S_OK;
  }
  std::uint32_t EndDocument() override {
    log += "end\n";
    return SAX_S_OK;
  }
  std::uint32_t StartElement(std::string_view uri, std::string_view local, std::string_view qName,
                             const Attributes& attrs) override {
    // Returns before anything is logged, so the aborting element leaves no trace. With stopAt left
    // empty no element matches, because an element name is never empty.
    if (qName == stopAt) return SAX_E_ABORT;
    log += "<" + std::string(qName) + " {" + std::string(uri) + "}" + std::string(local);
    for (const Attribute& a : attrs) {
      log += " " + std::string(a.qName) + "{" + std::string(a.uri) + "}=[" + std::string(a.value) + "]";
    }
    log += ">\n";
    return SAX_S_OK;
  }
  std::uint32_t EndElement(std::string_view, std::string_view, std::string_view qName) override {
    // Flushing here and not in StartElement means that text standing before a child's start tag is
    // logged inside the child, ahead of its end tag.
    FlushText();
    log += "</" + std::string(qName) + ">\n";
    return SAX_S_OK;
  }
  std::uint32_t Characters(std::string_view text) override {
    textBytes += text.size();
    // One run of text may arrive in several calls, so the pieces are joined and logged together.
    if (!countOnly) pending += text;
    return SAX_S_OK;
  }
  std::uint32_t ProcessingInstruction(std::string_view target, std::string_view data) override {
    log += "?" + std::string(target) + " [" + std::string(data) + "]\n";
    return SAX_S_OK;
  }

 private:
  void FlushText() {
    if (!pending.empty()) log += "text [" + pending + "]\n";
    pending.clear();
  }
  std::string pending;
};

class ErrorRecorder : public ErrorHandler {
 public:
  int fatal = 0;
  Locator where;
  void FatalError(const Locator& l, std::string_view, std::uint32_t) override {
    // Counts every call but stores only the first place, since later errors may just follow from
    // the first one.
    if (fatal++ == 0) where = l;
  }
};

// Writes each UTF-16 code unit as two bytes in the wanted order. Units are not checked for
// pairing, so a lone surrogate passes through, which the refusal test relies on. For example
// U+00E9 becomes E9 00 in little endian and 00 E9 in big endian.
std::string Utf16(const std::u16string& s, bool bigEndian, bool bom) {
  std::string out;
  if (bom) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : s) {
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

// Packs in what the reader must get right in one pass: entity and character references, a prefixed
// attribute, a character outside the BMP written as a surrogate pair, CDATA and an empty element.
const char16_t* const kDoc16 =
    u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><?xml-stylesheet type='text/xsl' href='quiz.xslt'?>"
    u"<Quiz Version=\"6.0\"><a t=\"x &amp; y &lt; &#38; &quot;\" xmlns:dt=\"urn:d\" dt:dt=\"int\">1 &amp; 2 \u00e9 \U0001F600</a>"
    u"<![CDATA[<raw>]]><b></b></Quiz>";

// The XML declaration yields no event of its own. The xmlns:dt declaration is reported as an
// attribute and comes before t, although the document writes t first.
const char* const kExpected =
    "start\n"
    "?xml-stylesheet [type='text/xsl' href='quiz.xslt']\n"
    "<Quiz {}Quiz Version{}=[6.0]>\n"
    "<a {}a xmlns:dt{}=[urn:d] t{}=[x & y < & \"] dt:dt{urn:d}=[int]>\n"
    "text [1 & 2 \xC3\xA9 \xF0\x9F\x98\x80]\n"
    "</a>\n"
    "<b {}b>\n"
    "text [<raw>]\n"  // the CDATA text is flushed at the next end tag
    "</b>\n"
    "</Quiz>\n"
    "end\n";

}  // namespace

TEST(SaxReader, SameEventsForEveryEncodingAndChunkSize) {
  const std::u16string doc16 = kDoc16;
  // The same document as UTF-8 text, declared as such.
  std::string utf8 = str::Utf16ToUtf8(doc16);
  // Cuts everything up to and including the first "?>", because the old declaration names UTF-16
  // and would contradict the UTF-8 bytes.
  utf8.replace(0, utf8.find("?>") + 2, "<?xml version=\"1.0\"?>");
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"utf8", utf8},
      {"utf16le bom", Utf16(doc16, false, true)},
      {"utf16le no bom", Utf16(doc16, false, false)},
      {"utf16be bom", Utf16(doc16, true, true)},
  };
  for (const Case& c : cases) {
    // The odd sizes 5 and 7 split two-byte units, surrogate pairs and multi-byte UTF-8 sequences
    // across chunks, while 256 KB takes the whole document at once.
    for (std::size_t chunk : {std::size_t{5}, std::size_t{7}, std::size_t{256 * 1024}}) {
      Recorder rec;
      Reader reader;
      reader.SetContentHandler(&rec);
      reader.SetChunkSize(chunk);
      EXPECT_EQ(reader.ParseBytes(c.bytes), SAX_S_OK) << c.name << " " << chunk << ": " << reader.GetErrorText();
      EXPECT_EQ(rec.log, kExpected) << c.name << " " << chunk;
    }
  }
}

TEST(SaxReader, ProgramTextIgnoresTheDeclaredEncoding) {
  Recorder rec;
  Reader reader;
  reader.SetContentHandler(&rec);
  // The declaration claims UTF-16 but the string holds UTF-8; the two bytes C3 A9 must come out
  // unchanged.
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\xC3\xA9</a>";
  EXPECT_EQ(reader.ParseText(text), SAX_S_OK) << reader.GetErrorText();
  EXPECT_EQ(rec.log, "start\n<a {}a>\ntext [\xC3\xA9]\n</a>\nend\n");
}

TEST(SaxReader, HostileAndBrokenInputIsRefused) {
  // Full expansion would give ten times ten copies of "lol", which is 300 characters; the log
  // check for "lollol" below would show even a partial one.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]><lolz>&lol3;</lolz>";
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t code;
  } cases[] = {
      {"doctype with entity", "<!DOCTYPE a [<!ENTITY e \"boom\">]><a>&e;</a>", Reader::E_DTD_REFUSED},
      {"billion laughs", laughs, Reader::E_DTD_REFUSED},
      {"external subset", "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>", Reader::E_DTD_REFUSED},
      {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>", Reader::E_DTD_REFUSED},
      {"undeclared entity", "<a>&x;</a>", Reader::E_PARSE},
      {"truncated", "<a><b>text", Reader::E_PARSE},
      {"two roots", "<a/><b/>", Reader::E_PARSE},
      {"undeclared prefix", "<a p:x=\"1\"/>", Reader::E_PARSE},
      {"empty", "", Reader::E_PARSE},
      {"lone surrogate", Utf16(u"<a>\xD800</a>", false, true), Reader::E_ENCODING},
      {"odd utf16 length", Utf16(u"<a/>", false, true) + "x", Reader::E_ENCODING},
  };
  for (const Case& c : cases) {
    Recorder rec;
    Reader reader;
    reader.SetContentHandler(&rec);
    EXPECT_EQ(reader.ParseBytes(c.bytes), c.code) << c.name;
    EXPECT_FALSE(reader.GetErrorText().empty()) << c.name;
    // A refused document must not be reported as finished, even if some events were sent before
    // the error.
    EXPECT_EQ(rec.log.find("end\n"), std::string::npos) << c.name;
    EXPECT_EQ(rec.log.find("boom"), std::string::npos) << c.name;
    EXPECT_EQ(rec.log.find("lollol"), std::string::npos) << c.name;
  }
}

TEST(SaxReader, HandlerFailureStopsThePassAndIsTheResult) {
  Recorder rec;
  rec.stopAt = "stop";
  Reader reader;
  reader.SetContentHandler(&rec);
  // The result is the handler's own code and not a parse error. The sibling after the stop element
  // and the end of the document are not reported.
  EXPECT_EQ(reader.ParseBytes("<a><b/><stop/><after/></a>"), SAX_E_ABORT);
  EXPECT_EQ(rec.log, "start\n<a {}a>\n<b {}b>\n</b>\n");
}

TEST(SaxReader, FatalErrorsReachTheErrorHandlerWithTheirPlace) {
  Recorder rec;
  ErrorRecorder errors;
  Reader reader;
  reader.SetContentHandler(&rec);
  reader.SetErrorHandler(&errors);
  EXPECT_EQ(reader.ParseBytes("<a>\n<b></c></a>"), Reader::E_PARSE);
  // One mistake may raise more than one fatal error, so only a lower bound is checked.
  EXPECT_GE(errors.fatal, 1);
  EXPECT_EQ(errors.where.line, 2);
  EXPECT_EQ(reader.GetErrorLocation().line, 2);
}

TEST(SaxReader, LongTextStreamsWithoutTheHugeOption) {
  // One text run past libxml2's 10 MB node limit, in UTF-16 as quiz files are.
  std::u16string doc = u"<a><ImageData>";
  // Each letter is one byte in UTF-8 and two in UTF-16, so the input is about 24 MB while the
  // handler must count 12,582,912 bytes of text.
  doc.append(12 * 1024 * 1024, u'A');
  doc += u"</ImageData></a>";
  Recorder rec;
  rec.countOnly = true;
  Reader reader;
  reader.SetContentHandler(&rec);
  EXPECT_EQ(reader.ParseBytes(Utf16(doc, false, true)), SAX_S_OK) << reader.GetErrorText();
  EXPECT_EQ(rec.textBytes, 12u * 1024 * 1024);
}

TEST(SaxReader, StreamFailureIsTheResult) {
  // The first read fills the whole buffer with "<a>" and spaces, which is a valid beginning, and
  // each later read fails. The error can therefore come only from the stream, and the buffer must
  // hold at least three bytes.
  struct Failing : InputStream {
    int calls = 0;
    std::uint32_t Read(void* buffer, std::size_t size, std::size_t* pRead) override {
      if (calls++ > 0) return 0x8007001E;
      std::memset(buffer, ' ', size);
      static_cast<char*>(buffer)[0] = '<';
      static_cast<char*>(buffer)[1] = 'a';
      static_cast<char*>(buffer)[2] = '>';
      *pRead = size;
      return SAX_S_OK;
    }
  } stream;
  Reader reader;
  reader.SetChunkSize(16);
  // The stream's code must come back unchanged, not turned into a parse error for the unclosed
  // element.
  EXPECT_EQ(reader.Parse(stream), 0x8007001Eu);
}
