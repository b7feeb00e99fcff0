// Slicing and splicing rich-text documents for a field's clipboard, without windows.
#include "editview/FieldClipboard.h"

#include <gtest/gtest.h>

#include <string>

#include "richtext/RtfPlainText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

namespace {

rtf::Document Doc(const std::string& body) {
  rtf::Document doc;
  EXPECT_TRUE(rtf::Read("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Tahoma;}{\\f1\\fnil Courier;}}{\\colortbl;\\red255\\green0\\blue0;}"
                        "\\pard\\f0\\fs20 " + body + "\\par}",
                        doc));
  return doc;
}

// The text with bold characters in brackets, paragraphs joined by "|".
std::string Marked(const rtf::Document& doc) {
  std::string out;
  for (std::size_t k = 0; k < doc.paragraphs.size(); ++k) {
    if (k) out += "|";
    for (const rtf::Run& r : doc.paragraphs[k].runs) out += r.format.bold ? "[" + r.text + "]" : r.text;
  }
  return out;
}

}  // namespace

TEST(FieldClipboard, SliceKeepsFormatsAndParagraphs) {
  const rtf::Document doc = Doc("ab\\b cd\\b0 e\\par f\\'e9g");  // "abcde|fég", "cd" bold
  struct Case {
    std::size_t from, to;
    const char* marked;
  } const cases[] = {
      {0, 2, "ab"}, {1, 4, "b[cd]"}, {3, 8, "[d]e|fé"}, {5, 6, "|"}, {0, 99, "ab[cd]e|fég"}, {4, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked);
    EXPECT_EQ(Marked(fieldclip::SliceDocument(doc, c.from, c.to)), c.marked);
  }
  // What is written reads back the same.
  const rtf::Document part = fieldclip::SliceDocument(doc, 1, 4);
  rtf::Document back;
  ASSERT_TRUE(rtf::Read(rtf::Write(part), back));
  EXPECT_EQ(Marked(back), "b[cd]");
}

TEST(FieldClipboard, SpliceInsertsAndReplacesWithTheFormatsOfThePiece) {
  const rtf::Document doc = Doc("plain text");
  const rtf::Document piece = Doc("\\b\\f1\\cf1 B\\b0 x");
  std::size_t n = 0;
  rtf::Document out = fieldclip::SpliceDocument(doc, 6, 6, piece, &n);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(Marked(out), "plain [B]xtext");
  // The piece's font and colour were added to the document's tables.
  const rtf::Run& b = out.paragraphs[0].runs[1];
  ASSERT_LT(static_cast<std::size_t>(b.format.font), out.fonts.size());
  EXPECT_EQ(out.fonts[static_cast<std::size_t>(b.format.font)].name, "Courier");
  ASSERT_GT(b.format.color, 0);
  EXPECT_EQ(out.colors[static_cast<std::size_t>(b.format.color - 1)].red, 255);
  // A selection is replaced; an empty piece deletes it; a piece with a break splits the paragraph.
  EXPECT_EQ(Marked(fieldclip::SpliceDocument(doc, 0, 5, piece)), "[B]x text");
  EXPECT_EQ(Marked(fieldclip::SpliceDocument(doc, 0, 6, rtf::Document())), "text");
  EXPECT_EQ(Marked(fieldclip::SpliceDocument(doc, 5, 6, Doc("1\\par 2"))), "plain1|2text");
  EXPECT_EQ(rtf::ToPlainText(fieldclip::SpliceDocument(doc, 99, 99, piece)), rtf::ToPlainText(doc) + "Bx");
}
