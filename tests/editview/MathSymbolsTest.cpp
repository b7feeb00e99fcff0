/*
 * Checks how a cell of the symbol strips becomes RTF at the marker in a field's text. SymbolSteps
 * gives the steps of a cell and ApplySteps carries them out on the string, using up the marker.
 * Where a font is needed, InsertWithFont finds or adds its entry in the font table, switches to it
 * and goes back to the font in force before the marker. AllCells holds the expected text, which is
 * compared with the whole string, header included. Further tests cover the cell labels, the font
 * table scan, and the hit test and arrow keys of the cell grid.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editview/MathSymbols.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/RtfModel.h"

namespace {

using mathsym::kMarker;

// Kept as a string of its own so that tests can find it in the header and swap in a table with
// added entries. It must stay above kHead, which is built from it: globals in one file are
// initialised from top to bottom.
const std::string kTable = "{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}";
const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033" + kTable + "\r\n\\viewkind4\\uc1\\pard\\f0\\fs17 ";
std::string Field(const std::string& body) { return kHead + body + "\\par\r\n}\r\n"; }
// Both entries carry \f1, since the default table holds only \f0 and the first font added gets the
// next number. A cell that adds two fonts needs its second entry written out with \f2.
const std::string kSymbolEntry = "{\\f1\\fnil\\fcharset2 Symbol;}";
const std::string kLucidaEntry = "{\\f1\\fnil\\fprq12\\fcharset0 Lucida Sans Unicode;}";

// What one font step puts in front of the marker in an empty field of the default header.
std::string F(const std::string& rtf, int n = 1) { return "\\f" + std::to_string(n) + rtf + "\\f0  "; }

// The marker stands between "x" and "y" in the field, so the result must read "x", inserted, "y"
// with the marker gone; fonts goes in before the closing brace of the table.
struct CellCase {
  int strip;
  int cell;
  std::string inserted;  // the RTF in front of the marker
  std::string fonts;     // entries added to the font table
};

// Lists the irregular cells one by one and appends the regular ones in loops. The order of the
// rows is free, but each cell must appear once, because the rows of a strip are counted against
// the size of that strip.
std::vector<CellCase> AllCells() {
  const std::string S = kSymbolEntry, L = kLucidaEntry;
  std::vector<CellCase> c = {
      {1070, 0, "= ", ""},
      {1070, 1, F("\\u0163?"), S},
      {1070, 2, F("\\u0179?"), S},
      {1070, 3, "< ", ""},
      {1070, 4, "> ", ""},
      {1070, 5, F("\\u8800?"), L},
      {1070, 6, F("\\u0187?"), S},
      {1070, 7, F("\\u8773?"), L},
      {1070, 8, F("\\u0181?"), S},
      {1070, 9, F("\\u8883?"), L},
      {1070, 10, F("\\u8882?"), L},
      {1070, 11, F("\\u8880?"), L},
      {1070, 12, F("\\u8881?"), L},
      {1051, 0, "\\super a\\nosupersub \\u8725/\\sub b\\nosupersub  ", ""},
      {1051, 1, "\\u247? ", ""},
      {1051, 2, "\\u215? ", ""},
      {1051, 3, F("\\u8901?"), L},
      {1051, 4, "+ ", ""},
      {1051, 5, "- ", ""},
      {1051, 6, F("\\u0214?"), S},
      {1051, 7, "\\super a\\nosupersub  " + F("\\u0214?"), S},
      {1051, 8, "X\\super ^a\\nosupersub  ", ""},
      {1071, 24, "EXP( ) ", ""},
      {1071, 25, "ln( ) ", ""},
      {1071, 26, "log\\sub 2 \\nosupersub ( ) ", ""},
      {1071, 27, "log\\sub 10 \\nosupersub ( ) ", ""},
      {1071, 28, "log\\sub a \\nosupersub (b) ", ""},
      {1071, 29, F("G") + "( ) ", S},
      {1071, 30, "lim" + F("\\sub n\\u8594?\\nosupersub") + F("\\sub\\u0165?\\nosupersub", 2) + "( ) ",
       L + "{\\f2\\fnil\\fcharset2 Symbol;}"},
      {1071, 31, "\\sub n\\nosupersub C\\sub k\\nosupersub  ", ""},
      {1071, 32, "\\sub n\\nosupersub P\\sub k\\nosupersub  ", ""},
      {1071, 33, "f(x) ", ""},
      {1071, 34, "g(x) ", ""},
      {1071, 35, "h(x) ", ""},
      {1071, 36, "(n)! ", ""},
      {1071, 37, "*10\\super ^b\\nosupersub  ", ""},
      {1071, 38, "E[ ] ", ""},
      {1071, 39, F("\\u8968? \\u8969?"), L},
      {1071, 40, F("\\u8970? \\u8971?"), L},
      {1072, 0, F("\\u0174?"), S},
      {1072, 1, F("\\u0172?"), S},
      {1072, 2, F("\\u0171?"), S},
      {1072, 3, F("\\u8593?"), L},
      {1072, 4, F("\\u0175?"), S},
      {1072, 5, F("\\u8597?"), L},
      {1072, 6, F("\\u0222?"), S},
      {1072, 7, F("\\u0220?"), S},
      {1072, 8, F("\\u0219?"), S},
      {1072, 9, F("\\u0221?"), S},
      {1072, 10, F("\\u0223?"), S},
      {1072, 11, F("\\u8661?"), L},
      {1083, 15, "# ", ""},
      {1078, 0, "\\super d\\nosupersub\\u8725/\\sub dt\\nosupersub  ", ""},
      {1078, 1, F("\\super\\u8706?\\nosupersub\\u8725/\\sub\\u8706?t\\nosupersub  "), L},
      {1078, 2, F("\\u8711?\\u0773? \\u0215?"), L},
      {1078, 3, F("\\u8711?\\u0773? \\u8901?"), L},
      {1078, 4, F("\\u8711?\\u0773? "), L},
      {1078, 5, F("\\u8710?"), L},
      {1078, 6, F("\\u8242'"), L},
      {1078, 7, F("\\u8242'\\u8242'"), L},
      {1078, 8, F("\\u8242'\\u8242'\\u8242'"), L},
      {1081, 0, F("S") + "\\super n\\sub i=0\\nosupersub  ", S},
      {1081, 1, F("S") + "\\sub i=0\\nosupersub  ", S},
      {1081, 2, F("S"), S},
      {1082, 0, F("P") + "\\super n\\sub i=1\\nosupersub  ", S},
      {1082, 1, F("P") + "\\sub i=1\\nosupersub  ", S},
      {1082, 2, F("P"), S},
      {1084, 0, F("\\u0165?"), S},
  };
  const char* trig[] = {"sin", "cos", "tan", "csc", "sec", "cot"};
  // Four blocks of six cells: plain, inverse, hyperbolic and inverse hyperbolic. For "cos", i = 1,
  // these are cells 1, 7, 13 and 19; the rows listed above go on from cell 24.
  for (int i = 0; i < 6; ++i) {
    c.push_back({1071, i, std::string(trig[i]) + "( ) ", ""});
    c.push_back({1071, 6 + i, std::string(trig[i]) + "\\super -1\\nosupersub ( ) ", ""});
    c.push_back({1071, 12 + i, std::string(trig[i]) + "h( ) ", ""});
    c.push_back({1071, 18 + i, std::string(trig[i]) + "h\\super -1\\nosupersub ( ) ", ""});
  }
  const char* logic[] = {"8756", "8757", "8803", "8743", "8744", "8891", "8707", "8708",
                         "8704", "0172", "8866", "8872", "8876", "8877", "8788"};
  for (int i = 0; i < 15; ++i) c.push_back({1073, i, F(std::string("\\u") + logic[i] + "?"), L});
  const char* ints[] = {"\\u8747?", "\\u8748?", "\\u8749?"};
  const std::string a = "\\sub a\\nosupersub  ", b = "\\super b\\nosupersub  ";
  // i / 3 picks the single, double or triple sign and i % 3 the limits: none, lower, or both. Cell
  // 5 is thus the double sign with "a" in front and "b" behind, followed by "dx".
  for (int i = 0; i < 9; ++i) {
    const std::string sign = F(ints[i / 3]);
    c.push_back({1074, i, i % 3 == 0 ? sign + "dx " : i % 3 == 1 ? a + sign + "dx " : a + sign + b + "dx ", L});
  }
  const char* sets[] = {"8745", "8746", "8835", "8839", "8841", "8837", "8709", "8836",
                        "8840", "8838", "8834", "8712", "8713", "8716", "8715"};
  // Fills cells 0 to 14; cell 15, the "#", needs no font and is listed above.
  for (int i = 0; i < 15; ++i) c.push_back({1083, i, F(std::string("\\u") + sets[i] + "?"), L});
  // The Symbol font shows Latin letters as Greek ones, so the plain letter is inserted and only
  // the font makes "a" an alpha.
  for (int i = 0; i < 26; ++i) {
    c.push_back({1079, i, F(std::string(1, static_cast<char>('A' + i))), S});
    c.push_back({1080, i, F(std::string(1, static_cast<char>('a' + i))), S});
  }
  const char* misc[] = {"8735", "8736", "8869", "8741", "8742", "0177", "0176",
                        "8943", "8230", "8942", "8945", "8944", "8462"};
  // Starts at cell 1, because cell 0 takes its sign from the Symbol font and is listed above.
  for (int i = 0; i < 13; ++i) c.push_back({1084, 1 + i, F(std::string("\\u") + misc[i] + "?"), L});
  return c;
}

TEST(MathSymbolsTest, StripTableHasTheThirteenButtons) {
  ASSERT_EQ(mathsym::Strips().size(), 13u);
  int total = 0;
  for (const mathsym::Strip& s : mathsym::Strips()) total += s.count;
  // The sum is 196 cells. How they are spread over the strips is checked against the rows of
  // AllCells in the next test.
  EXPECT_EQ(total, 13 + 9 + 41 + 12 + 15 + 9 + 16 + 9 + 26 + 26 + 3 + 3 + 14);
  const mathsym::Strip* misc = mathsym::FindStrip(1084);
  ASSERT_NE(misc, nullptr);
  EXPECT_STREQ(misc->caption, "Misc");
  EXPECT_EQ(misc->cellHeight, 18);
  EXPECT_EQ(mathsym::FindStrip(1069), nullptr);
  // An unknown strip or a cell out of range gives no steps. Strip 1081 has cells 0 to 2, so 3 is
  // the first index past its end.
  EXPECT_TRUE(mathsym::SymbolSteps(1069, 0).empty());
  EXPECT_TRUE(mathsym::SymbolSteps(1081, 3).empty());
  EXPECT_TRUE(mathsym::SymbolSteps(1070, -1).empty());
}

TEST(MathSymbolsTest, EveryCellInsertsItsRtfIntoTheFieldText) {
  const std::vector<CellCase> cases = AllCells();
  std::map<int, int> perStrip;
  for (const CellCase& c : cases) ++perStrip[c.strip];
  // A strip that gains a cell without a row in AllCells fails here; a strip with no rows at all
  // counts as 0.
  for (const mathsym::Strip& s : mathsym::Strips()) EXPECT_EQ(perStrip[s.id], s.count) << s.id;
  for (const CellCase& c : cases) {
    std::string rtf = Field(std::string("x") + std::string(kMarker) + "y");
    ASSERT_TRUE(mathsym::ApplySteps(rtf, mathsym::SymbolSteps(c.strip, c.cell))) << c.strip << ":" << c.cell;
    std::string expected = Field("x" + c.inserted + "y");
    // With no added fonts the replacement equals kTable, so this also checks that a cell needing
    // no font leaves the table alone.
    expected.replace(expected.find(kTable), kTable.size(), "{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}" + c.fonts + "}");
    EXPECT_EQ(rtf, expected) << c.strip << ":" << c.cell;
    rtf::Document doc;
    // The result must also load as a document, not just match as text.
    EXPECT_TRUE(SetFormattedText(doc, rtf)) << c.strip << ":" << c.cell;
    EXPECT_FALSE(mathsym::CellLabel(c.strip, c.cell).empty());
  }
}

// Labels are UTF-8 without the RTF commands. Symbol font codes are translated, so 163 becomes
// U+2264, and the space that ends the inserted text is dropped, as in "sin( )".
TEST(MathSymbolsTest, CellLabelsShowTheSymbols) {
  EXPECT_EQ(mathsym::CellLabel(1070, 1), "\xE2\x89\xA4");  // Symbol 163
  EXPECT_EQ(mathsym::CellLabel(1080, 0), "\xCE\xB1");      // Symbol "a"
  EXPECT_EQ(mathsym::CellLabel(1081, 0), "\xCE\xA3ni=0");  // Symbol "S" and the limits
  EXPECT_EQ(mathsym::CellLabel(1070, 5), "\xE2\x89\xA0");  // U+2260
  EXPECT_EQ(mathsym::CellLabel(1071, 0), "sin( )");
}

TEST(MathSymbolsTest, FontEntriesAreCountedAndReused) {
  // The Symbol entry holds a nested group, which must neither count as a font nor hide the name
  // behind it.
  const std::string three =
      "{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}{\\f1\\fnil{\\*\\panose 02}\\fcharset2 Symbol;}"
      "{\\f2\\fnil\\fprq12\\fcharset0 Lucida Sans Unicode;}}\\viewkind4\\pard\\f0 a}";
  EXPECT_EQ(mathsym::CountFontEntries(three), 3);
  EXPECT_EQ(mathsym::FindFontEntry(three, "Symbol"), 1);
  EXPECT_EQ(mathsym::FindFontEntry(three, "Lucida Sans Unicode"), 2);
  // The whole name has to match; the start of one is not enough.
  EXPECT_EQ(mathsym::FindFontEntry(three, "Lucida"), -1);
  EXPECT_EQ(mathsym::CountFontEntries("{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}"), 2);  // unclosed table
  EXPECT_EQ(mathsym::CountFontEntries("{\\rtf1 no table}"), 0);

  // Three Lucida symbols in a row: one entry, used three times.
  std::string rtf = Field(std::string(kMarker));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(mathsym::InsertWithFont(rtf, mathsym::StepKind::Lucida, "\\u8800?"));
    const std::size_t end = rtf.rfind("\\par\r\n");
    // The insertion used up the marker, so the next round gets a new one at the end of the
    // paragraph. The last round leaves one over, which is why the expected text ends in a marker.
    rtf.insert(end, kMarker);
  }
  EXPECT_EQ(mathsym::CountFontEntries(rtf), 2);
  EXPECT_EQ(rtf, Field(F("\\u8800?") + F("\\u8800?") + F("\\u8800?") + std::string(kMarker))
                     .replace(kHead.find(kTable), kTable.size(),
                              "{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}" + kLucidaEntry + "}"));
  // A table with a gap in its numbers: the new entry takes the next free number.
  std::string gap = "{\\rtf1{\\fonttbl{\\f0 A;}{\\f5 B;}}\\viewkind4\\pard\\f5 x" + std::string(kMarker) + "}";
  // The table has two entries but its highest number is 5, so the new one becomes \f6; a number
  // taken from the count could collide in such a table. The way back goes to \f5, the font at the
  // marker.
  ASSERT_TRUE(mathsym::InsertWithFont(gap, mathsym::StepKind::Symbol, "a"));
  EXPECT_EQ(gap,
            "{\\rtf1{\\fonttbl{\\f0 A;}{\\f5 B;}{\\f6\\fnil\\fcharset2 Symbol;}}\\viewkind4\\pard\\f5 x\\f6a\\f5  }");
}

TEST(MathSymbolsTest, TheFontAtTheMarkerIsFoundWithAndWithoutViewkind) {
  const std::string m(kMarker);
  // Position 60 lies past the end of this text, so all of it is searched and the last change, \f0,
  // counts.
  EXPECT_EQ(mathsym::CurrentFontAt("{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\viewkind4\\f1\\fs20 a\\f0 b", 60), "\\f0");
  const std::string noView = "{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\pard\\f1\\fs20 a" + m + "\\f0 b}";
  // The \f0 behind the marker does not count, and \fs20 is a size, not a font.
  EXPECT_EQ(mathsym::CurrentFontAt(noView, noView.find(m)), "\\f1");
  // The table's own "\f1" is not a font change of the text; an escaped backslash is no control word.
  const std::string tableOnly = "{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\pard a\\\\f1 " + m + "}";
  EXPECT_EQ(mathsym::CurrentFontAt(tableOnly, tableOnly.find(m)), "");
  std::string rtf = noView;
  ASSERT_TRUE(mathsym::InsertWithFont(rtf, mathsym::StepKind::Symbol, "\\u0163?"));
  EXPECT_EQ(rtf,
            "{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}{\\f2\\fnil\\fcharset2 Symbol;}}\\pard\\f1\\fs20 a"
            "\\f2\\u0163?\\f1  \\f0 b}");
  std::string none = "{\\rtf1 plain}";
  // This text has neither a font table nor a marker: both calls report failure and leave it as it
  // was.
  EXPECT_FALSE(mathsym::InsertWithFont(none, mathsym::StepKind::Symbol, "a"));
  EXPECT_FALSE(mathsym::ApplySteps(none, mathsym::SymbolSteps(1070, 0)));
  EXPECT_EQ(none, "{\\rtf1 plain}");
}

TEST(MathSymbolsTest, GridHitTestAndKeyboardMovesStayInsideTheCells) {
  // 13 cells in 2 columns: 7 rows, the last row holds one cell.
  EXPECT_EQ(mathsym::GridRows(13, 2), 7);
  EXPECT_EQ(mathsym::GridRows(9, 3), 3);
  EXPECT_EQ(mathsym::CellAt(0, 0, 22, 21, 2, 13), 0);
  // Column 23 / 22 = 1 and row 22 / 21 = 1, so the cell is 1 * 2 + 1 = 3.
  EXPECT_EQ(mathsym::CellAt(23, 22, 22, 21, 2, 13), 3);
  EXPECT_EQ(mathsym::CellAt(23, 6 * 21 + 2, 22, 21, 2, 13), -1);  // past the last cell
  EXPECT_EQ(mathsym::CellAt(45, 0, 22, 21, 2, 13), -1);           // right of the grid
  // Needs a check of its own, since integer division would round -1 / 22 to column 0.
  EXPECT_EQ(mathsym::CellAt(-1, 0, 22, 21, 2, 13), -1);
  using mathsym::Arrow;
  struct Move {
    int from;
    Arrow arrow;
    int columns, count, to;
  };
  // Left and Right wrap within the row, Up and Down within the column, passing over places without
  // a cell. With 13 cells in 2 columns, Up from 1 gives 11, as there is no cell 13, and 12 is
  // alone in its row, so Left and Right stay there. A start outside the cells, such as -1 or 50,
  // goes to cell 0.
  const Move moves[] = {
      {-1, Arrow::Left, 2, 13, 0},  {-1, Arrow::Down, 3, 9, 0},    {0, Arrow::Right, 2, 13, 1},
      {1, Arrow::Right, 2, 13, 0},  {0, Arrow::Left, 2, 13, 1},    {12, Arrow::Right, 2, 13, 12},
      {12, Arrow::Left, 2, 13, 12}, {12, Arrow::Down, 2, 13, 0},   {0, Arrow::Up, 2, 13, 12},
      {1, Arrow::Up, 2, 13, 11},    {11, Arrow::Down, 2, 13, 1},   {0, Arrow::Down, 3, 3, 0},
      {2, Arrow::Right, 3, 3, 0},   {40, Arrow::Right, 6, 41, 36}, {36, Arrow::Left, 6, 41, 40},
      {5, Arrow::Down, 6, 41, 11},  {35, Arrow::Down, 6, 41, 5},   {5, Arrow::Up, 6, 41, 35},
      {7, Arrow::Up, 3, 9, 4},      {50, Arrow::Right, 3, 9, 0},
  };
  for (const Move& m : moves)
    EXPECT_EQ(mathsym::MoveSelection(m.from, m.arrow, m.columns, m.count), m.to)
        << m.from << " " << static_cast<int>(m.arrow) << " " << m.columns << "x" << m.count;
}

TEST(MathSymbolsTest, NonAsciiIsEscaped) {
  EXPECT_EQ(mathsym::EscapeNonAscii("a\xE2\x8B\x85 b"), "a\\u8901? b");
  EXPECT_EQ(mathsym::EscapeNonAscii("\xEF\xBF\xBD"), "\\u-3?");
}

}  // namespace
