// Window-free rules of the main frame: help names, style-bar help items and font display, the
// menu and toolbar tables, the recent-file list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "resources/MainFrameTables.h"
#include "shell/FrameLogic.h"
#include "shell/StartupServices.h"
#include "support/TestEnv.h"

using namespace framelogic;

TEST(FrameLogic, HelpNameByLanguage) {
  EXPECT_EQ(HelpNameForLanguage(0), "QuizWebHelp");
  EXPECT_EQ(HelpNameForLanguage(0x0409), "QuizWebHelp");
  EXPECT_EQ(HelpNameForLanguage(0x080A), "080a/QuizWebHelp");
}

TEST(FrameLogic, StyleBarHelpItem) {
  struct Case { bool name, size; int index, x, command, want; };
  const Case cases[] = {
      {true, false, -1, 500, 0, 7},            // over the name box
      {false, true, -1, 500, 0, 8},            // over the size box
      {false, false, 3, 100, 0, 7},            // the name box's area
      {false, false, 10, 161, 0, 0},           // item 10 right of 160 is no box
      {false, false, 12, 300, 32914, 8},       // the size box's area
      {false, false, 16, 300, 32868, 32868},   // a format button
      {false, false, -1, 0, 0, 0},             // nothing under the mouse
  };
  for (const Case& c : cases)
    EXPECT_EQ(StyleBarHelpItem(c.name, c.size, c.index, c.x, c.command), c.want) << c.index << " " << c.x;
}

TEST(FrameLogic, FrameHelpIdPrefersMenuThenToolbarThenStyleBar) {
  EXPECT_EQ(FrameHelpId(57601, 57600, 8), 57601);
  EXPECT_EQ(FrameHelpId(0, 57600, 8), 57600);
  EXPECT_EQ(FrameHelpId(0, 0, 8), 8);
  EXPECT_EQ(FrameHelpId(0, 0, 0), 0);
}

TEST(FrameLogic, StyleBarFontFromFieldInfo) {
  StyleBarFont invalid = ComputeStyleBarFont(false, "Tahoma", 200, "", "");
  EXPECT_TRUE(invalid.bInvalid);
  EXPECT_TRUE(ComputeStyleBarFont(true, "Invalid", -1, "", "").bInvalid);

  StyleBarFont f = ComputeStyleBarFont(true, "Tahoma", 240, "Arial", "10");
  EXPECT_FALSE(f.bInvalid);
  EXPECT_EQ(f.csSelectName, "Tahoma");
  EXPECT_EQ(f.csSelectSize, "12");

  StyleBarFont same = ComputeStyleBarFont(true, "Tahoma", 240, "Tahoma", "12");
  EXPECT_TRUE(same.csSelectName.empty());
  EXPECT_TRUE(same.csSelectSize.empty());

  StyleBarFont mixed = ComputeStyleBarFont(true, "", -1, "Tahoma", "12");
  EXPECT_TRUE(mixed.bClearName);
  EXPECT_TRUE(mixed.bClearSize);
}

TEST(FrameLogic, FontSizesAndRecentMenuText) {
  ASSERT_EQ(FontSizes().size(), 17u);
  EXPECT_EQ(FontSizes().front(), "8");
  EXPECT_EQ(FontSizes().back(), "72");
  EXPECT_EQ(RecentFileMenuText(0, "/q/a&b.vkt"), "&1 /q/a&&b.vkt");
  EXPECT_EQ(RecentFileMenuText(3, "/x.vkt"), "&4 /x.vkt");
}

TEST(FrameTables, MenuAndToolbars) {
  const resframe::MenuTable& menu = resframe::GetMainMenu();
  ASSERT_EQ(menu.items.size(), 5u);
  EXPECT_EQ(menu.items[0].text, "&File");
  EXPECT_EQ(menu.items[4].text, "&Help");
  const resframe::MenuItem* pOpen = resframe::FindMenuItem(menu, res::ID_FILE_OPEN);
  ASSERT_NE(pOpen, nullptr);
  EXPECT_EQ(pOpen->text, "&Open...\tCtrl+O");
  ASSERT_NE(resframe::FindMenuItem(menu, res::ID_ALIGN_CENTER), nullptr);  // inside the Alignment pop-up
  EXPECT_EQ(resframe::MenuTextLabel("&Open...\tCtrl+O"), "Open...");
  EXPECT_EQ(resframe::MenuTextLabel("Previou&s Item \tCtrl+Tab"), "Previous Item");

  EXPECT_EQ(resframe::GetMainToolbar().buttons.size(), 22u);
  EXPECT_EQ(resframe::GetMainToolbar().buttons.back(), res::ID_HELP_INDEX);
  EXPECT_EQ(resframe::GetStyleBar().buttons.size(), 30u);
  EXPECT_EQ(resframe::GetStyleBar().buttons[16], res::ID_FORMAT_BOLD);
}

TEST(RecentFiles, RoundTripAndPrune) {
  namespace fs = std::filesystem;
  fs::path dir = TestScratchDir() / "recent";
  fs::create_directories(dir);
  fs::path a = dir / "a.vkt", b = dir / "b.vkt", gone = dir / "gone.vkt", unreadable = dir / "locked.vkt";
  for (const fs::path& p : {a, b, gone, unreadable}) WriteFileBytes(p, "x");
  fs::create_directories(dir / "folder.vkt");

  startup::CRecentFileList list(4);
  list.Add(a.string());
  list.Add(gone.string());
  list.Add((dir / "folder.vkt").string());
  list.Add(b.string());
  list.Add(a.string());  // moves to the front, the list keeps 4
  ASSERT_EQ(list.GetEntries().size(), 4u);
  EXPECT_EQ(list.GetEntries()[0], a.string());
  ASSERT_TRUE(list.WriteList());

  startup::CRecentFileList read(4);
  ASSERT_TRUE(read.ReadList());
  EXPECT_EQ(read.GetEntries(), list.GetEntries());

  fs::remove(gone);
  EXPECT_TRUE(read.Prune());
  // The deleted file and the folder go; the others keep their order.
  EXPECT_EQ(read.GetEntries(), (std::vector<std::string>{a.string(), b.string()}));
  EXPECT_FALSE(read.Prune());
}

TEST(StartupPaths, HelpAndLicencePaths) {
  EXPECT_EQ(startup::HelpFilePathFor(0x0804, "/opt/m", "marnik"), "/opt/m/0804/marnik.hlp");
  EXPECT_EQ(startup::HelpFilePathFor(0, "/opt/m", "marnik"), "/opt/m/marnik.hlp");
  EXPECT_EQ(startup::GetLicenseFilePath(0, "/opt/m"), "/opt/m/license.txt");
  EXPECT_EQ(startup::GetLicenseFilePath(0x0407, "/opt/m"), "/opt/m/0407/license0407.txt");
}
