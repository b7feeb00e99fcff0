// Window-free rules of the main frame: help names, style-bar help items and font display, the
// menu and toolbar tables.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "resources/LanguagePack.h"
#include "resources/MainFrameTables.h"
#include "resources/ResourceRegistry.h"
#include "shell/FrameLogic.h"
#include "support/TestEnv.h"

using namespace framelogic;

// Language 0 and 0x0409 use the plain name. Another language gets a folder of four lowercase hex
// digits, so 0x080A becomes "080a/".
TEST(FrameLogic, HelpNameByLanguage) {
  EXPECT_EQ(HelpNameForLanguage(0), "QuizWebHelp");
  EXPECT_EQ(HelpNameForLanguage(0x0409), "QuizWebHelp");
  EXPECT_EQ(HelpNameForLanguage(0x080A), "080a/QuizWebHelp");
}

TEST(FrameLogic, StyleBarHelpItem) {
  // The two flags say that the mouse is over the name or size box and decide by themselves, as
  // index -1 in those rows shows. Without them the item index and x position pick the box area,
  // and then the item's command is the answer. Result 7 stands for the name box, 8 for the size
  // box and 0 for no help item.
  struct Case {
    bool name, size;
    int index, x, command, want;
  };
  const Case cases[] = {
      {true, false, -1, 500, 0, 7},           // over the name box
      {false, true, -1, 500, 0, 8},           // over the size box
      {false, false, 3, 100, 0, 7},           // the name box's area
      {false, false, 10, 161, 0, 0},          // item 10 right of 160 is no box
      {false, false, 12, 300, 32914, 8},      // the size box's area
      {false, false, 16, 300, 32868, 32868},  // a format button
      {false, false, -1, 0, 0, 0},            // nothing under the mouse
  };
  for (const Case& c : cases)
    EXPECT_EQ(StyleBarHelpItem(c.name, c.size, c.index, c.x, c.command), c.want) << c.index << " " << c.x;
}

TEST(FrameLogic, FrameHelpIdPrefersMenuThenToolbarThenStyleBar) {
  // The first argument that is not zero wins, so each following call clears one more source.
  EXPECT_EQ(FrameHelpId(57601, 57600, 8), 57601);
  EXPECT_EQ(FrameHelpId(0, 57600, 8), 57600);
  EXPECT_EQ(FrameHelpId(0, 0, 8), 8);
  EXPECT_EQ(FrameHelpId(0, 0, 0), 0);
}

TEST(FrameLogic, StyleBarFontFromFieldInfo) {
  StyleBarFont invalid = ComputeStyleBarFont(false, "Tahoma", 200, "", "");
  EXPECT_TRUE(invalid.bInvalid);
  // A name of "Invalid" with size -1 is rejected even though the first argument says that the
  // information is valid.
  EXPECT_TRUE(ComputeStyleBarFont(true, "Invalid", -1, "", "").bInvalid);

  // Sizes come in twentieths of a point: 240 / 20 gives "12". The last two arguments are what the
  // boxes show now, and a value is selected only where it differs.
  StyleBarFont f = ComputeStyleBarFont(true, "Tahoma", 240, "Arial", "10");
  EXPECT_FALSE(f.bInvalid);
  EXPECT_EQ(f.csSelectName, "Tahoma");
  EXPECT_EQ(f.csSelectSize, "12");

  StyleBarFont same = ComputeStyleBarFont(true, "Tahoma", 240, "Tahoma", "12");
  EXPECT_TRUE(same.csSelectName.empty());
  EXPECT_TRUE(same.csSelectSize.empty());

  // An empty name and size -1 come from a selection with several fonts. Both boxes must be
  // cleared, since leaving "Tahoma" and "12" would claim one font for all of it.
  StyleBarFont mixed = ComputeStyleBarFont(true, "", -1, "Tahoma", "12");
  EXPECT_TRUE(mixed.bClearName);
  EXPECT_TRUE(mixed.bClearSize);
}

TEST(FrameLogic, FontSizesAndRecentMenuText) {
  ASSERT_EQ(FontSizes().size(), 17u);
  EXPECT_EQ(FontSizes().front(), "8");
  EXPECT_EQ(FontSizes().back(), "72");
  // The index counts from zero but the menu number from one. An ampersand in the path is doubled
  // because a single one would mark a shortcut letter and vanish from the menu.
  EXPECT_EQ(RecentFileMenuText(0, "/q/a&b.vkt"), "&1 /q/a&&b.vkt");
  EXPECT_EQ(RecentFileMenuText(3, "/x.vkt"), "&4 /x.vkt");
}

TEST(FrameTables, MenuAndToolbars) {
  const res::MenuTable& menu = resframe::GetMainMenu();
  ASSERT_EQ(menu.items.size(), 5u);
  EXPECT_EQ(menu.items[0].text, "&File");
  EXPECT_EQ(menu.items[4].text, "&Help");
  const res::MenuItem* pOpen = resframe::FindMenuItem(menu, res::ID_FILE_OPEN);
  ASSERT_NE(pOpen, nullptr);
  EXPECT_EQ(pOpen->text, "&Open...\tCtrl+O");
  ASSERT_NE(resframe::FindMenuItem(menu, res::ID_ALIGN_CENTER), nullptr);  // inside the Alignment pop-up
  // The label loses the ampersand, everything from the tab on, and any space left before the tab,
  // as the second call shows.
  EXPECT_EQ(resframe::MenuTextLabel("&Open...\tCtrl+O"), "Open...");
  EXPECT_EQ(resframe::MenuTextLabel("Previou&s Item \tCtrl+Tab"), "Previous Item");

  EXPECT_EQ(resframe::GetMainToolbar().buttons.size(), 22u);
  EXPECT_EQ(resframe::GetMainToolbar().buttons.back(), static_cast<unsigned>(res::ID_HELP_INDEX));
  EXPECT_EQ(resframe::GetStyleBar().buttons.size(), 30u);
  EXPECT_EQ(resframe::GetStyleBar().buttons[16], static_cast<unsigned>(res::ID_FORMAT_BOLD));
}

// The frame loads its menu from the registry, so a language pack's texts reach it.
TEST(FrameTables, RegisteredMenuTakesTheLanguagePack) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(resframe::RegisterMainFrameResources());
  EXPECT_TRUE(resframe::RegisterMainFrameResources());  // again: harmless
  EXPECT_EQ(resframe::LoadMainMenu(), resframe::GetMainMenu());
  const fs::path folder = TestScratchDir() / "prog-frame";
  // The path comes from the product's own function, so the pack lies where SetResourceDll looks
  // for it under the same folder.
  const fs::path pack = GetLanguagePackPath(0x0407, folder.string());
  fs::create_directories(pack.parent_path());
  // Keys are command ids, or popup.N for the text of a pop-up. The doubled backslash puts a
  // backslash and a t into the file, and loading turns them into a real tab.
  WriteFileBytes(pack, "[pack]\nformat=1\nlanguage=0407\n[menu.103]\npopup.0=&Datei\n57600=&Neu\\tStrg+N\n");
  ASSERT_TRUE(res::SetResourceDll(0x0407, folder.string()));
  const res::MenuTable menu = resframe::LoadMainMenu();
  // Released before the checks, because a failing ASSERT leaves the test at once and would keep
  // the German pack active for later tests.
  res::FreeResourceDll();
  EXPECT_EQ(menu.items[0].text, "&Datei");
  const res::MenuItem* pNew = resframe::FindMenuItem(menu, res::ID_FILE_NEW);
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(pNew->text, "&Neu\tStrg+N");
  EXPECT_EQ(resframe::FindMenuItem(menu, res::ID_FILE_OPEN)->text, "&Open...\tCtrl+O");  // not in the pack
}
