/*
 * Checks how SetResourceDll loads a language pack and how its texts replace the built-in strings,
 * menus and dialogs. The fixture frees a loaded pack, registers a known menu and dialog, and gives
 * each test a folder of its own to act as the program folder. Tests write a pack there, load it
 * and read texts back through the same Load functions the program uses. A rejected pack must leave
 * a trace and change nothing. The loaded pack is shared by the whole process, so it is freed again
 * after each test.
 */
#include "resources/LanguagePack.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "resources/ResourceRegistry.h"
#include "services/ModuleHelper.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "support/TestEnv.h"
#include "support/TraceCapture.h"

namespace fs = std::filesystem;
using namespace res;

namespace {

constexpr WORD kGerman = 0x0407;
constexpr unsigned kMenuId = 128;
constexpr unsigned kDialogId = 100;
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_APP_EXIT = 57665;

// String ids may be hexadecimal or decimal: 0x2711 is 10001. Menu commands are addressed by id,
// pop-ups by their positions, so popup.0.3 is the item at index 3 of the first pop-up. Dialog
// controls use their id or, as in control.2, their index. The doubled backslash puts a backslash
// and a t into the file, which the loader turns into a tab.
const char kGoodPack[] =
    "# German texts\n"
    "[pack]\nformat=1\nlanguage=0407\n"
    "[strings]\n0x2711=Lehrer:\n0xE000=\n10062=Frage %d:\n"
    "[menu.128]\npopup.0=&Datei\npopup.0.3=&Zuletzt\n57600=&Neu\\tStrg+N\n"
    "[dialog.100]\ncaption=Info über\n1=Schließen\ncontrol.2=Lehrer:\n";

void RegisterTestTables() {
  // ID_FILE_NEW stands in both menus so that one pack entry has two items to change. The separator
  // takes up index 2, which puts Recent at index 3.
  ASSERT_TRUE(
      RegisterMenu({kMenuId,
                    {MenuItem::Popup("&File", {MenuItem::Command(ID_FILE_NEW, "&New\tCtrl+N"),
                                               MenuItem::Command(ID_FILE_OPEN, "&Open..."), MenuItem::Separator(),
                                               MenuItem::Popup("Recent", {MenuItem::Command(57616, "Recent File")}),
                                               MenuItem::Command(ID_APP_EXIT, "E&xit")}),
                     MenuItem::Popup("&Edit", {MenuItem::Command(ID_FILE_NEW, "New &again")})}}));
  DialogTemplate dlg;
  dlg.id = kDialogId;
  dlg.caption = "About";
  dlg.w = 200;
  dlg.h = 100;
  // The two labels share IDC_STATIC, so an id cannot tell them apart and the pack has to address
  // them by index.
  dlg.controls = {{IDOK, "BUTTON", "OK", 140, 80, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                  {IDC_STATIC, "STATIC", "Title", 10, 10, 100, 8, WS_CHILD | WS_VISIBLE | SS_LEFT, 0},
                  {IDC_STATIC, "STATIC", "Teacher:", 10, 20, 100, 8, WS_CHILD | WS_VISIBLE | SS_LEFT, 0}};
  ASSERT_TRUE(RegisterDialog(dlg));
}

class LanguagePack : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeResourceDll();
    RegisterTestTables();
    m_folder =
        TestScratchDir() / ("prog-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Removes what an earlier run may have left, as an old pack could make a test for a missing
    // one fail.
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  void TearDown() override { FreeResourceDll(); }

  fs::path PackPath(WORD lang) const { return GetLanguagePackPath(lang, m_folder.string()); }
  // The path comes from GetLanguagePackPath, so the tests follow the program's folder layout; the
  // parent folder is created first because the file cannot be written without it.
  void WritePack(WORD lang, const std::string& text) const {
    fs::create_directories(PackPath(lang).parent_path());
    WriteFileBytes(PackPath(lang), text);
  }
  // Takes one sample each of strings, menus and dialogs to show that no pack text is in effect.
  static void ExpectBuiltinTexts() {
    EXPECT_EQ(LoadStringWithDefault(0x2711, "x"), "Teacher:");
    EXPECT_EQ(LoadMenuTable(kMenuId)->items[0].text, "&File");
    EXPECT_EQ(LoadDialogTemplate(kDialogId)->caption, "About");
  }

  fs::path m_folder;
};

}  // namespace

TEST_F(LanguagePack, GoodPackOverridesStringsMenusAndDialogs) {
  WritePack(kGerman, kGoodPack);
  // Must exist before the load, as it has to catch the trace made during it.
  TraceCapture traces;
  ASSERT_TRUE(SetResourceDll(kGerman, m_folder.string()));
  EXPECT_TRUE(traces.Contains(TRACE_NOTICE, "Setting Resource DLL"));
  ASSERT_TRUE(GetResourceDll());
  EXPECT_EQ(GetResourceDll()->GetLanguage(), kGerman);

  EXPECT_EQ(LoadStringWithDefault(0x2711, "x"), "Lehrer:");
  EXPECT_EQ(LoadStringWithDefault(0x2712, "x"), "Class:");                         // not in the pack: built-in
  EXPECT_EQ(LoadStringWithDefault(0xE000, "Lumivane Marnik"), "Lumivane Marnik");  // empty in the pack
  EXPECT_EQ(LoadStringWithDefault(10062, "x"), "Frage %d:");

  const auto menu = LoadMenuTable(kMenuId);
  ASSERT_TRUE(menu);
  const auto& file = menu->items[0];
  EXPECT_EQ(file.text, "&Datei");
  EXPECT_EQ(file.popup[0].text, "&Neu\tStrg+N");
  EXPECT_EQ(file.popup[1].text, "&Open...");
  EXPECT_TRUE(file.popup[2].separator);
  EXPECT_EQ(file.popup[3].text, "&Zuletzt");
  // The pack renames the pop-up only; an item without an entry inside it keeps its built-in text.
  EXPECT_EQ(file.popup[3].popup[0].text, "Recent File");
  EXPECT_EQ(menu->items[1].text, "&Edit");
  EXPECT_EQ(menu->items[1].popup[0].text, "&Neu\tStrg+N");  // every item with that command id
  EXPECT_EQ(menu->items[1].popup[0].id, ID_FILE_NEW);

  const auto dlg = LoadDialogTemplate(kDialogId);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(dlg->caption, "Info über");
  EXPECT_EQ(dlg->controls[0].text, "Schließen");
  EXPECT_EQ(dlg->controls[1].text, "Title");
  EXPECT_EQ(dlg->controls[2].text, "Lehrer:");
  // Only texts are replaced; the position stays as registered.
  EXPECT_EQ(dlg->controls[2].x, 10);

  FreeResourceDll();
  // Loading did not alter the registered tables, so freeing the pack is enough to bring the
  // built-in texts back.
  ExpectBuiltinTexts();
}

// One bad entry is enough to reject the whole pack. The last cases before the oversized one
// concern string 10062, which contains %d: a text with %s or without a conversion would no longer
// fit the argument it is formatted with. The oversized pack is too large through a comment line
// alone, so the limit applies to the file and not to its texts.
TEST_F(LanguagePack, BrokenPacksFallBackWithATrace) {
  const std::string header = "[pack]\nformat=1\nlanguage=0407\n";
  struct Case {
    const char* what;
    std::string text;
    // A part of the expected message, so that a pack rejected for another reason fails the test.
    const char* trace;
  } cases[] = {
      {"not a key file", "hello\n", "not a UTF-8 key file"},
      {"not UTF-8", header + "[strings]\n10001=Gr\xfc\xdf\n", "not a UTF-8 key file"},
      {"no header", "[strings]\n10001=Lehrer:\n", "no [pack] section"},
      {"other language", "[pack]\nformat=1\nlanguage=040c\n", "[pack]"},
      {"upper-case language", "[pack]\nformat=1\nlanguage=040C\n", "[pack]"},
      {"other format", "[pack]\nformat=2\nlanguage=0407\n", "[pack]"},
      {"unknown section", header + "[code]\nrun=rm -rf /\n", "unknown section [code]"},
      {"bad string id", header + "[strings]\nteacher=Lehrer:\n", "bad string id teacher"},
      {"id out of range", header + "[strings]\n70000=x\n", "bad string id 70000"},
      {"bad menu key", header + "[menu.128]\nfile=Datei\n", "bad key file"},
      {"bad pop-up position", header + "[menu.128]\npopup.0.x=Datei\n", "bad pop-up position"},
      {"bad dialog id", header + "[dialog.about]\ncaption=Info\n", "bad section [dialog.about]"},
      {"negative control id", header + "[dialog.100]\n-1=Text\n", "bad key -1"},
      {"control character", header + "[strings]\n10001=a\\rb\n", "control characters"},
      {"text too long", header + "[strings]\n10001=" + std::string(5000, 'x') + "\n", "too long"},
      {"other conversions", header + "[strings]\n10062=Frage %s:\n", "conversions"},
      {"lost conversion", header + "[strings]\n10062=Frage:\n", "conversions"},
      {"oversized", header + "# " + std::string(1024 * 1024, 'x') + "\n", "larger than 1 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WritePack(kGerman, c.text);
    TraceCapture traces;
    EXPECT_FALSE(SetResourceDll(kGerman, m_folder.string()));
    EXPECT_TRUE(traces.Contains(TRACE_ERROR, c.trace))
        << (traces.Messages().empty() ? "" : traces.Messages().back().second);
    EXPECT_FALSE(GetResourceDll());
    ExpectBuiltinTexts();
  }
}

TEST_F(LanguagePack, MissingPackOrFolderInsteadOfAFile) {
  TraceCapture traces;
  EXPECT_FALSE(SetResourceDll(kGerman, m_folder.string()));
  // A missing pack is an ordinary situation and is traced as information, while a folder in the
  // file's place is an error.
  EXPECT_TRUE(traces.Contains(TRACE_INFO, "No language pack"));
  fs::create_directories(PackPath(kGerman));
  EXPECT_FALSE(SetResourceDll(kGerman, m_folder.string()));
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "not a regular file"));
  ExpectBuiltinTexts();
}

TEST_F(LanguagePack, AFailedSecondLoadKeepsTheFirst) {
  WritePack(kGerman, kGoodPack);
  ASSERT_TRUE(SetResourceDll(kGerman, m_folder.string()));
  // There is no pack for 040c yet. The failed load must keep German active instead of falling back
  // to the built-in texts.
  EXPECT_FALSE(SetResourceDll(0x040c, m_folder.string()));
  ASSERT_TRUE(GetResourceDll());
  EXPECT_EQ(GetResourceDll()->GetLanguage(), kGerman);
  EXPECT_EQ(LoadStringWithDefault(0x2711, "x"), "Lehrer:");

  WritePack(0x040c, "[pack]\nformat=1\nlanguage=040c\n[strings]\n0x2711=Professeur :\n");
  ASSERT_TRUE(SetResourceDll(0x040c, m_folder.string()));
  EXPECT_EQ(LoadStringWithDefault(0x2711, "x"), "Professeur :");
  EXPECT_EQ(LoadMenuTable(kMenuId)->items[0].text, "&File");  // the new pack has no menu texts
}

TEST_F(LanguagePack, OnlyTheProgramFolderIsSearched) {
  // Packs in the current folder, in both layouts, are never read.
  const fs::path cwd = m_folder / "cwd";
  fs::create_directories(cwd / "0407");
  const std::string name = GetModuleBaseFileName() + "0407.res";
  // The same good pack lies directly in the current folder and in a language subfolder, so a
  // search there would succeed and be noticed.
  WriteFileBytes(cwd / name, kGoodPack);
  WriteFileBytes(cwd / "0407" / name, kGoodPack);
  const fs::path saved = fs::current_path();
  fs::current_path(cwd);
  TraceCapture traces;
  // The results are stored and checked only after the current folder is restored, because that
  // folder applies to the whole process.
  const bool empty = SetResourceDll(kGerman, "");
  const bool dot = SetResourceDll(kGerman, ".");
  const bool relative = SetResourceDll(kGerman, "cwd");
  // This folder holds no pack, and the ones in the current folder must not stand in for it.
  const bool programFolder = SetResourceDll(kGerman, (m_folder / "prog").string());
  fs::current_path(saved);
  EXPECT_FALSE(empty);
  EXPECT_FALSE(dot);
  EXPECT_FALSE(relative);
  EXPECT_FALSE(programFolder);
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "only from the program folder"));
  ExpectBuiltinTexts();
}
