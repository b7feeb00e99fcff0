#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/ShellDialogLayout.h"
#include "support/TestEnv.h"

using namespace shell;

namespace {

// For a refused path the last two fields are not compared, so they stay empty in the table.
struct FileCase {
  const char* chosen;
  bool refused;
  const char* path;
  const char* fileName;
};

TEST(QuizFileRules, ChosenPathBecomesQuizPath) {
  // A # anywhere refuses the path, in a folder name too. The extension is matched without regard
  // to case and kept as typed, and only the end of the last part counts: a.vkt/quiz and
  // notes.vkt.bak both still get .vkt added.
  const FileCase cases[] = {
      {"/home/t/week#2.vkt", true, "", ""},
      {"/home/t/#old/quiz.vkt", true, "", ""},
      {"/home/t/test", false, "/home/t/test.vkt", "test.vkt"},
      {"/home/t/test.vkt", false, "/home/t/test.vkt", "test.vkt"},
      {"/home/t/test.VKT", false, "/home/t/test.VKT", "test.VKT"},
      {"/home/t/a.vkt/quiz", false, "/home/t/a.vkt/quiz.vkt", "quiz.vkt"},
      {"/home/t/notes.vkt.bak", false, "/home/t/notes.vkt.bak.vkt", "notes.vkt.bak.vkt"},
      {"/home/t/Week 3", false, "/home/t/Week 3.vkt", "Week 3.vkt"},
  };
  for (const FileCase& c : cases) {
    const QuizFileChoice got = ApplyQuizFileRules(c.chosen, ".vkt");
    EXPECT_EQ(got.bRefused, c.refused) << c.chosen;
    // A refused choice has no path to compare.
    if (c.refused) continue;
    EXPECT_EQ(got.csPath, c.path) << c.chosen;
    EXPECT_EQ(got.csFileName, c.fileName) << c.chosen;
  }
}

TEST(QuizFileRules, LastPathPart) {
  EXPECT_EQ(LastPathPart("/a/b/c.vkt"), "c.vkt");
  // A slash at the end is dropped first, so a folder path gives the folder's own name. The root
  // has no name and gives an empty string.
  EXPECT_EQ(LastPathPart("/a/b/"), "b");
  EXPECT_EQ(LastPathPart("c.vkt"), "c.vkt");
  EXPECT_EQ(LastPathPart("/"), "");
}

// The labels are text widths. A button needs its label plus 15 and at least 80, so 100 gives 115
// and 40 gives 80. An empty rectangle in buttons means that its place is not checked.
struct LayoutCase {
  const char* name;
  int textHeight;
  std::array<int, 3> labels;
  std::array<bool, 3> has;
  int clientHeight;
  int buttonHeight;
  std::array<BoxRect, 3> buttons;
  std::array<bool, 3> created;
};

TEST(MessageBoxLayout, ButtonWidthsAndPositions) {
  // Buttons stand 6 apart in a width of 426, which leaves 420 for two and 414 for three. Three of
  // 115 take 345; half of the spare 69, rounded down, is 34, and the left edge of 12 makes 46. The
  // next ones follow at 46 + 115 + 6 = 167 and at 288.
  const LayoutCase cases[] = {
      // Two labels of 300: the room of 420 shared, two-line buttons.
      {"two wide",
       13,
       {300, 300, 0},
       {true, true, false},
       116,
       48,
       {{{12, 55, 210, 48}, {228, 55, 210, 48}, {}}},
       {true, true, false}},
      // 100 and 40: 115 and 80, the spare 225 halved (remainder dropped) plus 12.
      {"wide and narrow",
       13,
       {100, 40, 0},
       {true, true, false},
       92,
       24,
       {{{124, 55, 115, 24}, {245, 55, 80, 24}, {}}},
       {true, true, false}},
      // One button: room 426.
      {"one button", 13, {50, 0, 0}, {true, false, false}, 92, 24, {{{185, 55, 80, 24}, {}, {}}}, {true, false, false}},
      {"three buttons",
       13,
       {100, 100, 100},
       {true, true, true},
       92,
       24,
       {{{46, 55, 115, 24}, {167, 55, 115, 24}, {288, 55, 115, 24}}},
       {true, true, true}},
      // Overflow: the narrow one keeps 80, the wide one takes the rest of 420.
      {"overflow with a narrow one",
       13,
       {400, 40, 0},
       {true, true, false},
       116,
       48,
       {{{12, 55, 340, 48}, {358, 55, 80, 48}, {}}},
       {true, true, false}},
      // Exactly filling the room also gives two-line buttons.
      {"exact fit",
       13,
       {195, 195, 0},
       {true, true, false},
       116,
       48,
       {{{12, 55, 210, 48}, {228, 55, 210, 48}, {}}},
       {true, true, false}},
      // A tall text moves the buttons down.
      {"tall text",
       52,
       {100, 40, 0},
       {true, true, false},
       112,
       24,
       {{{124, 75, 115, 24}, {245, 75, 80, 24}, {}}},
       {true, true, false}},
      // An empty first label still takes its room but is not created.
      {"empty first",
       13,
       {0, 40, 0},
       {false, true, false},
       92,
       24,
       {{{142, 55, 80, 24}, {228, 55, 80, 24}, {}}},
       {false, true, false}},
  };
  for (const LayoutCase& c : cases) {
    const MessageBoxLayout got = ComputeMessageBoxLayout(c.textHeight, c.labels, c.has);
    EXPECT_EQ(got.iClientHeight, c.clientHeight) << c.name;
    EXPECT_EQ(got.iButtonHeight, c.buttonHeight) << c.name;
    for (int b = 0; b < 3; ++b) {
      EXPECT_EQ(got.bCreated[b], c.created[b]) << c.name << " button " << b;
      // Skips places that the table leaves empty. In the "empty first" row the first button is not
      // created but has a rectangle, so its reserved place is still compared.
      if (c.buttons[b].width > 0) {
        EXPECT_EQ(got.buttons[b], c.buttons[b]) << c.name << " button " << b;
      }
    }
  }
}

TEST(MessageBoxLayout, IconAndTextPlaces) {
  struct TextCase {
    int h;
    BoxRect text;
  };
  // The icon covers 10 to 42. A text of 13 moves down by (32 - 13) / 2 = 9 to 19 and gets the
  // height 23, so its rectangle still ends at 42. From 32 upwards it starts at 10 with its own
  // height.
  const TextCase cases[] = {
      {13, {52, 19, 386, 23}},  // short text centred against the icon
      {26, {52, 13, 386, 29}},
      {32, {52, 10, 386, 32}},
      {52, {52, 10, 386, 52}},  // taller than the icon: from the top, its own height
  };
  for (const TextCase& c : cases) {
    const MessageBoxLayout got = ComputeMessageBoxLayout(c.h, {100, 40, 0}, {true, true, false});
    EXPECT_EQ(got.text, c.text) << c.h;
    EXPECT_EQ(got.icon, (BoxRect{10, 10, 32, 32}));
  }
}

// Six pixels per byte.
int Measure(const std::string& s) { return static_cast<int>(s.size()) * 6; }

TEST(MessageBoxLayout, WrapText) {
  struct WrapCase {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  // At six pixels a byte, a width of 60 holds 10 bytes: "three four" fits exactly, "one two three"
  // does not. Spaces at a break are dropped, even two of them. The three umlauts take two bytes
  // each, so 24 pixels hold two. Empty text still gives one empty line.
  const WrapCase cases[] = {
      {"Save changes to Week 3.vkt?", 386, {"Save changes to Week 3.vkt?"}},
      {"one two three four", 60, {"one two", "three four"}},
      {"one two  three", 48, {"one two", "three"}},
      {"first\nsecond line", 386, {"first", "second line"}},
      {"abcdefghij", 24, {"abcd", "efgh", "ij"}},                          // a word wider than the line
      {"\xC3\xA4\xC3\xB6\xC3\xBC", 24, {"\xC3\xA4\xC3\xB6", "\xC3\xBC"}},  // broken between characters
      {"", 386, {""}},
  };
  for (const WrapCase& c : cases) EXPECT_EQ(WrapText(c.text, c.width, Measure), c.lines) << c.text;
}

TEST(LanguageFolders, HexNamesOfAtMostFourCharacters) {
  const std::filesystem::path dir = TestScratchDir() / "program";
  std::filesystem::create_directories(dir);
  // Of these, help and xslt are not hex, 00000 is too long, and 0 gives the number 0, which is no
  // language folder. Upper and lower case digits both count.
  for (const char* sub : {"0407", "help", "0", "00000", "040C", "xslt", "abcd"})
    std::filesystem::create_directories(dir / sub);
  WriteFileBytes(dir / "0410", "");  // a file counts as well
  // The result is in ascending order, whatever order the folder listing has.
  EXPECT_EQ(FindLanguageFolders(dir.string()), (std::vector<std::uint16_t>{0x0407, 0x040C, 0x0410, 0xABCD}));
  EXPECT_TRUE(FindLanguageFolders((dir / "missing").string()).empty());
  // 0 is the answer for "not a language": the x is no hex digit, although the name has just four
  // characters. Shorter names such as 409 are accepted.
  EXPECT_EQ(LanguageFromFolderName("0x01"), 0);
  EXPECT_EQ(LanguageFromFolderName("409"), 0x409);
  EXPECT_EQ(LanguageFromFolderName(""), 0);
}

}  // namespace
