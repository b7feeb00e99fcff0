/*
 * Checks the translation between the document model's character format and the flat RichCharFormat
 * record, both ways and for a selection. In the record a mask bit tells that a field counts. The
 * model instead points into the document's font and colour tables, so writing a record into the
 * model may extend those tables.
 */
#include "platform/wx/RichCharFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

rtf::Document Doc(const std::string& body) {
  rtf::Document d;
  EXPECT_TRUE(SetFormattedText(d, std::string(DEFAULT_RTF_HEADER) + " " + body + "\\par}"));
  return d;
}

TEST(RichCharFormat, RecordOfAModelFormat) {
  rtf::Document d = Doc("x");
  // Colour indexes count from 1, since 0 means the automatic colour, so f.color = 1 below picks
  // this entry.
  d.colors.push_back(rtf::Color{0x12, 0x34, 0x56});
  rtf::CharFormat f;
  f.bold = f.underline = true;
  f.vertical = rtf::VerticalPos::Sub;
  // Model sizes are half-points and record heights twips, 10 to the half-point: 17 becomes 170.
  f.size = 17;
  f.color = 1;
  const RichCharFormat r = ToRecord(d, f);
  EXPECT_EQ(r.mask, CFM_ALL_FIELDS);
  EXPECT_EQ(r.effects, CFE_BOLD | CFE_UNDERLINE | CFE_SUBSCRIPT);
  EXPECT_EQ(r.height, 170);
  // Red sits in the low byte of the record's colour, so 12 34 56 becomes 0x563412.
  EXPECT_EQ(r.color, 0x563412u);
  EXPECT_EQ(r.face, "Tahoma");
  f.color = 0;
  EXPECT_EQ(ToRecord(d, f).effects & CFE_AUTOCOLOR, CFE_AUTOCOLOR);
}

TEST(RichCharFormat, RecordToModelAddsFacesAndColoursOnce) {
  rtf::Document d = Doc("x");
  RichCharFormat r;
  r.mask = CFM_FACE | CFM_CHARSET | CFM_COLOR | CFM_SIZE | CFM_SUBSCRIPT | CFM_ITALIC;
  r.effects = CFE_SUPERSCRIPT | CFE_SUBSCRIPT | CFE_ITALIC;  // both: superscript wins
  r.face = "Arial";
  r.charset = 1;
  r.height = 245;
  r.color = 0x00FF00;
  rtf::CharFormat f;
  // CFM_CHARSET is missing from the result: the charset is no format field of the model but goes
  // into the font entry added for the face.
  EXPECT_EQ(FromRecord(r, d, f), CFM_FACE | CFM_COLOR | CFM_SIZE | CFM_SUBSCRIPT | CFM_ITALIC);
  EXPECT_EQ(f.font, 1);
  EXPECT_EQ(d.fonts[1].charset, 1);
  EXPECT_EQ(f.size, 25);  // 245 twips to the nearest half-point
  EXPECT_EQ(f.color, 1);
  EXPECT_EQ(f.vertical, rtf::VerticalPos::Super);
  EXPECT_TRUE(f.italic);
  rtf::CharFormat again;
  // Faces match regardless of case, so this finds font 1 again and adds nothing.
  r.face = "arial";
  FromRecord(r, d, again);
  EXPECT_EQ(again.font, 1);
  EXPECT_EQ(d.fonts.size(), 2u);
  EXPECT_EQ(d.colors.size(), 1u);
  // The automatic flag wins over the colour value still held in the record.
  r.effects |= CFE_AUTOCOLOR;
  FromRecord(r, d, again);
  EXPECT_EQ(again.color, 0);
  // No face, no size: those fields are not in the mask.
  RichCharFormat empty;
  empty.mask = CFM_FACE | CFM_SIZE;
  EXPECT_EQ(FromRecord(empty, d, again), 0u);
}

TEST(RichCharFormat, SelectionMaskNamesTheFieldsThatHoldThroughout) {
  const rtf::Document d = Doc("\\b bold\\b0  \\b\\i both\\i0\\b0 \\par \\fs30 big");
  struct Case {
    std::size_t start, end;
    unsigned long cleared;  // mask bits expected to be cleared
  };
  const Case cases[] = {
      {0, 4, 0},                                  // "bold"
      {0, 10, CFM_ITALIC | CFM_BOLD},             // "bold both" with the plain space between
      {5, 9, 0},                                  // "both"
      {5, 14, CFM_BOLD | CFM_ITALIC | CFM_SIZE},  // into the next paragraph
      {3, 3, 0},                                  // a caret
  };
  for (const Case& c : cases) {
    const RichCharFormat r = SelectionCharFormat(d, RichSelection{c.start, c.end, {}});
    // A cleared bit means that the field's value varies within the range, so the record's value
    // for it does not describe the whole selection.
    EXPECT_EQ(r.mask, CFM_ALL_FIELDS & ~c.cleared) << c.start << ".." << c.end;
  }
}

}  // namespace
