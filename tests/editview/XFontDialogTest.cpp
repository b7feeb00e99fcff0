/*
 * Exercises the state logic behind the font dialog without opening a window. A test builds a
 * character format, turns it into a State with Init, sends list selections or clicks to that State
 * and then looks at the sample format it carries. Result is checked apart from that path, because
 * it takes a format and two script flags instead of a State. Subscript and superscript run through
 * most of the tests: they exclude each other, and their mask bits decide whether a format states
 * them at all.
 */
#include <gtest/gtest.h>

#include "editview/XFontDialog.h"

namespace {

RichCharFormat Format(unsigned long effects) {
  RichCharFormat f;
  f.mask = CFM_ALL_FIELDS;
  f.effects = effects;
  f.height = 200;
  f.face = "Tahoma";
  return f;
}

TEST(XFontDialogTest, TablesBySizeAndColourPosition) {
  // Positions count from 0. Position 17 yields 0, so a caller can tell a missing size from a real
  // one.
  EXPECT_EQ(xfont::SizeAt(13), 32);
  EXPECT_EQ(xfont::SizeAt(0), 8);
  EXPECT_EQ(xfont::SizeAt(16), 72);
  EXPECT_EQ(xfont::SizeAt(17), 0);
  EXPECT_EQ(xfont::ColorAt(9), 0x0000FFu);
  EXPECT_EQ(xfont::ColorAt(14), 0xE1E100u);
  EXPECT_EQ(xfont::ColorAt(16), 0u);
  EXPECT_EQ(xfont::ColorAt(-1), 0u);
  EXPECT_TRUE(xfont::IsSymbolFont("Wingdings"));
  // The font name is matched case-sensitively.
  EXPECT_FALSE(xfont::IsSymbolFont("wingdings"));
}

TEST(XFontDialogTest, InitialStateFromTheSelection) {
  xfont::State sub = xfont::Init(Format(CFE_SUBSCRIPT | CFE_SUPERSCRIPT | CFE_AUTOCOLOR));
  EXPECT_TRUE(sub.bSubscript);
  EXPECT_FALSE(sub.bSuperscript);  // subscript wins
  EXPECT_EQ(sub.cfSample.effects & (CFE_AUTOCOLOR | xfont::kSubSuperMask), 0u);
  EXPECT_EQ(sub.cfSample.mask & xfont::kSubSuperMask, 0u);  // toggled off: the sample end carries it
  xfont::State plain = xfont::Init(Format(CFE_UNDERLINE));
  EXPECT_TRUE(plain.bUnderline);
  EXPECT_EQ(plain.cfSample.mask & xfont::kSubSuperMask, xfont::kSubSuperMask);
  // Unchanged, the returned format keeps subscript.
  const RichCharFormat out = xfont::Result(Format(0), sub.bSubscript, sub.bSuperscript);
  // Both mask bits are set although only subscript is on, so applying the format also turns
  // superscript off.
  EXPECT_EQ(out.mask & xfont::kSubSuperMask, xfont::kSubSuperMask);
  EXPECT_EQ(out.effects & xfont::kSubSuperMask, CFE_SUBSCRIPT);
}

TEST(XFontDialogTest, SuperscriptClearsSubscriptAndTheMaskIsAlwaysStated) {
  xfont::State s = xfont::Init(Format(CFE_SUBSCRIPT));
  xfont::ClickSuperscript(s);
  EXPECT_TRUE(s.bSuperscript);
  EXPECT_FALSE(s.bSubscript);
  xfont::ClickSubscript(s);
  EXPECT_TRUE(s.bSubscript);
  EXPECT_FALSE(s.bSuperscript);
  xfont::ClickSubscript(s);
  EXPECT_FALSE(s.bSubscript);
  // The input has subscript but both flags are off: the effect bits are cleared while the mask
  // stays set, which removes the script instead of leaving it untouched.
  const RichCharFormat none = xfont::Result(Format(CFE_SUBSCRIPT), false, false);
  EXPECT_EQ(none.mask & xfont::kSubSuperMask, xfont::kSubSuperMask);
  EXPECT_EQ(none.effects & xfont::kSubSuperMask, 0u);
  const RichCharFormat super = xfont::Result(Format(0), false, true);
  EXPECT_EQ(super.effects & xfont::kSubSuperMask, CFE_SUPERSCRIPT);
}

TEST(XFontDialogTest, ListChangesUpdateTheSample) {
  xfont::State s = xfont::Init(Format(0));
  xfont::SelChange(s, xfont::IDC_SIZE, 13, {});
  // Heights are in twips, 20 to a point: position 13 is 32 points, and 32 * 20 = 640.
  EXPECT_EQ(s.cfSample.height, 640);  // 32 points
  xfont::SelChange(s, xfont::IDC_FACE, 0, "Wingdings");
  EXPECT_EQ(s.sampleText, "Symbol");
  EXPECT_EQ(s.cfSample.charset, 1);
  xfont::SelChange(s, xfont::IDC_FACE, 0, "DejaVu Sans");
  EXPECT_EQ(s.sampleText, "AaBbYyZz");
  xfont::SelChange(s, xfont::IDC_COLOR, 14, {});
  EXPECT_EQ(s.cfSample.color, 0xE1E100u);
  xfont::SelChange(s, xfont::IDC_STYLE, 3, "Bold Italic");
  EXPECT_EQ(s.cfSample.effects & (CFE_BOLD | CFE_ITALIC), CFE_BOLD | CFE_ITALIC);
  xfont::SelChange(s, xfont::IDC_STYLE, 1, "Italic");
  EXPECT_EQ(s.cfSample.effects & (CFE_BOLD | CFE_ITALIC), CFE_ITALIC);
  // An unknown style leaves bold and italic as the previous selection set them.
  xfont::SelChange(s, xfont::IDC_STYLE, 9, "Oblique");
  EXPECT_EQ(s.cfSample.effects & (CFE_BOLD | CFE_ITALIC), CFE_ITALIC);
  xfont::ClickUnderline(s);
  xfont::ClickSuperscript(s);
  // The sample has two parts: the main text shows the underline without any script, and only the
  // end part is raised.
  EXPECT_EQ(xfont::SampleFormat(s).effects & (CFE_UNDERLINE | xfont::kSubSuperMask), CFE_UNDERLINE);
  EXPECT_EQ(xfont::SampleEndFormat(s).effects & xfont::kSubSuperMask, CFE_SUPERSCRIPT);
}

}  // namespace
