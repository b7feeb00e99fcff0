/*
 * Checks the mapping between positions of the Symbol font and the Unicode characters they show,
 * first for single characters, then for UTF-8 text in both directions. The last test goes through
 * ConvertRTFToHTML to see that the mapping is applied to runs in the Symbol font and to no other
 * run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "richtext/RTFContainer.h"
#include "richtext/SymbolFontMap.h"

namespace {

TEST(SymbolFontMapTest, PositionsMeanTheirCharacters) {
  struct Case {
    char32_t position;
    char32_t shown;
  };
  // A result of 0 means that the position shows nothing. 0xF061 is the private-use form of
  // position 0x61 and gives the same alpha, while 0x3B1, already the Unicode alpha, is no
  // position.
  const Case cases[] = {
      {'a', U'\u03B1'}, {'z', U'\u03B6'}, {'A', U'\u0391'},    {'S', U'\u03A3'}, {'P', U'\u03A0'}, {'G', U'\u0393'},
      {'D', U'\u0394'}, {'W', U'\u03A9'}, {163, U'\u2264'},    {179, U'\u2265'}, {165, U'\u221E'}, {187, U'\u2248'},
      {181, U'\u221D'}, {174, U'\u2192'}, {172, U'\u2190'},    {171, U'\u2194'}, {175, U'\u2193'}, {214, U'\u221A'},
      {215, U'\u22C5'}, {219, U'\u21D4'}, {220, U'\u21D0'},    {221, U'\u21D1'}, {222, U'\u21D2'}, {223, U'\u21D3'},
      {229, U'\u2211'}, {242, U'\u222B'}, {0xF061, U'\u03B1'}, {'1', '1'},       {'+', '+'},       {' ', ' '},
      {0x7F, 0},        {0xF0, 0},        {0xFF, 0},           {0x1F, 0},        {0x3B1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<std::uint32_t>(rtf::SymbolToUnicode(c.position)), static_cast<std::uint32_t>(c.shown))
        << std::hex << static_cast<std::uint32_t>(c.position);
}

TEST(SymbolFontMapTest, TextMapsBothWays) {
  EXPECT_EQ(rtf::SymbolTextToUnicode("a\xC2\xA3 b"), "\xCE\xB1\xE2\x89\xA4 \xCE\xB2");
  EXPECT_EQ(rtf::UnicodeTextToSymbol("\xCE\xB1\xE2\x89\xA4 \xCE\xB2"), "a\xC2\xA3 b");
  // A character no position shows, and control characters, stay as they are.
  EXPECT_EQ(rtf::SymbolTextToUnicode("\t\xE4\xB8\xAD"), "\t\xE4\xB8\xAD");
  // No position shows a Latin "x", so it stays as it is, although position "x" itself shows
  // another character.
  EXPECT_EQ(rtf::UnicodeTextToSymbol("x\xE4\xB8\xAD"), "x\xE4\xB8\xAD");
  // Every mapped position comes back from what it shows, except the second copies of (R), (C), TM.
  for (char32_t p = 0x20; p < 0xFF; ++p) {
    const char32_t u = rtf::SymbolToUnicode(p);
    // The reverse map can name only one position for a character, so a second copy cannot come
    // back as itself.
    if (u == 0 || p == 0xE2 || p == 0xE3 || p == 0xE4) continue;
    EXPECT_EQ(static_cast<std::uint32_t>(rtf::UnicodeToSymbol(u)), static_cast<std::uint32_t>(p));
  }
}

// Position 163 becomes &#8804; and "a" becomes &#945; inside the \f1 run, while the same two
// characters in Tahoma stay "a&#163;".
TEST(SymbolFontMapTest, HtmlShowsSymbolRunsAsUnicodeAndLeavesOtherFontsAlone) {
  const std::string head =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
      "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs17 ";
  std::string html;
  ASSERT_TRUE(ConvertRTFToHTML(html, head + "x \\f1\\u0163?a\\f0  a\\u0163?\\par\r\n}\r\n"));
  EXPECT_NE(html.find("Tahoma;\" color = \"#000000\"><!--RTF_END-->x <"), std::string::npos) << html;
  EXPECT_NE(html.find("&#8804;&#945;"), std::string::npos) << html;
  EXPECT_NE(html.find(" a&#163;"), std::string::npos) << html;
  // A face that only contains the name is not the Symbol font.
  const std::string other =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
      "{\\f1\\fnil\\fcharset2 Symbol Sans;}}\r\n\\viewkind4\\uc1\\pard\\f1\\fs17 a\\par\r\n}\r\n";
  // The string still holds the first page, alpha included, so the check below also depends on the
  // conversion replacing the old content.
  ASSERT_TRUE(ConvertRTFToHTML(html, other));
  EXPECT_EQ(html.find("&#945;"), std::string::npos) << html;
}

}  // namespace
