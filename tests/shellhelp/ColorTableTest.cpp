// The colour menu's table and its item ids, without a window.
#include <gtest/gtest.h>

#include <string>

#include "services/StringTable.h"
#include "shell/ColorMenu.h"

// The expected rows are matched by position, so moving a table entry fails here even when its
// colour is right.
TEST(ColorTable, SeventeenItemsInMenuOrderWithThePaletteColours) {
  struct Expect {
    const char* name;
    int r, g, b;
  } expected[] = {
      {"Black", 0, 0, 0},        {"Maroon", 128, 0, 0},    {"Green", 0, 128, 0},  {"Olive", 128, 128, 0},
      {"Navy", 0, 0, 128},       {"Purple", 128, 0, 128},  {"Teal", 0, 128, 128}, {"Gray", 128, 128, 128},
      {"Silver", 192, 192, 192}, {"Red", 255, 0, 0},       {"Lime", 0, 255, 0},   {"Yellow", 255, 255, 0},
      {"Blue", 0, 0, 255},       {"Fuchsia", 255, 0, 255}, {"Aqua", 0, 255, 255}, {"White", 255, 255, 255},
      {"Automatic", 0, 0, 0},
  };
  const auto& table = colormenu::ColorTable();
  ASSERT_EQ(table.size(), 17u);
  for (size_t i = 0; i < table.size(); ++i) {
    const colormenu::ColorEntry& e = table[i];
    // Ids run without gaps in menu order: Black at index 0 is 32893 and Automatic at index 16 is
    // 32909.
    EXPECT_EQ(e.id, 32893 + static_cast<int>(i));
    EXPECT_STREQ(e.name, expected[i].name);
    // The string table must hold the same name under the item's id. The default "?" equals none of
    // the names, so a missing string fails.
    EXPECT_EQ(LoadStringWithDefault(static_cast<unsigned int>(e.id), "?"), expected[i].name);
    // Automatic has no palette entry, so its red, green and blue are not compared and the zeros in
    // its expected row are never used.
    if (e.id == colormenu::ID_COLOR_AUTOMATIC) {
      EXPECT_EQ(e.paletteEntry, -1);
      continue;
    }
    EXPECT_GE(e.paletteEntry, 0);
    EXPECT_EQ(e.red, expected[i].r) << e.name;
    EXPECT_EQ(e.green, expected[i].g) << e.name;
    EXPECT_EQ(e.blue, expected[i].b) << e.name;
  }
  // The ids just before the first item and just after the last find nothing.
  EXPECT_FALSE(colormenu::FindColorEntry(32892));
  EXPECT_FALSE(colormenu::FindColorEntry(32910));
}

// The command ids lie above 32767, the top of the id range wx accepts, so the menu uses shifted
// ids and turns the chosen one back into its command.
TEST(ColorTable, MenuIdsStayInWxRangeAndMapBack) {
  for (int id = 32893; id <= 32909; ++id) {
    const int menuId = CColorMenu::MenuIdFromCommand(id);
    EXPECT_LT(menuId, 0x7FFF);
    EXPECT_GT(menuId, 0);
    EXPECT_EQ(CColorMenu::CommandFromMenuId(menuId), id);
  }
  // Zero stands for no command: it is the answer for a dismissed menu's wxID_NONE and for the
  // neighbours on both sides of the mapped range.
  EXPECT_EQ(CColorMenu::CommandFromMenuId(wxID_NONE), 0);
  EXPECT_EQ(CColorMenu::CommandFromMenuId(CColorMenu::MenuIdFromCommand(32909) + 1), 0);
  EXPECT_EQ(CColorMenu::CommandFromMenuId(CColorMenu::MenuIdFromCommand(32893) - 1), 0);
}
