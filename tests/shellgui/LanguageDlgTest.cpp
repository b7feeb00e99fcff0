/*
 * Checks the language dialog against folders made for each test: which languages it lists, what
 * OnOK stores and says, and where its help request goes. SetUp builds a program folder and a
 * settings folder; the tests choose an entry by its language id through IndexOf, call OnOK without
 * showing the dialog modally, and read the result back with StoredLanguage. Message boxes are
 * caught by the modal hook, so no test waits for a user.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "resources/ResourceTypes.h"
#include "services/RegistryHelper.h"
#include "services/StringTable.h"
#include "shell/ShellDialogs.h"
#include "shellgui/GTestModalHook.h"
#include "support/ScopedEnv.h"
#include "support/TestEnv.h"

using namespace shell;

namespace {

class LanguageDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterShellDialogResources();
    // The test's name is part of both paths because the scratch folder is shared by the whole run;
    // a language stored by one test would otherwise be found by the next.
    m_folder = TestScratchDir() / "program" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(m_folder / "0407");
    // A folder whose name is not a language id. The list test expects two entries, so this one has
    // to be left out.
    std::filesystem::create_directories(m_folder / "help");
    m_config = TestScratchDir() / "config" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(m_config);
    // Held by the fixture and not by a local, so it lasts through the test body.
    m_env = std::make_unique<ScopedEnv>("MARNIK_CONFIG_DIR", m_config.c_str());
  }

  static std::string Name(std::uint16_t id) {
    std::string name;
    GetLanguageName(id, name);
    return name;
  }

  // Gives the position that SetSelection takes, or -1 if the id is not listed. With the sorted
  // list of this fixture, 0x0407 is at 0 and the built-in English, whose id is 0, is at 1.
  static int IndexOf(const CLanguageDlg& dlg, std::uint16_t id) {
    const auto entries = dlg.GetEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].wLanguage == id) return static_cast<int>(i);
    return -1;
  }

  // Folds value and error into one int: a stored 0x0407 comes back as 1031, a failed read as the
  // negated error code. A test can thus tell "never written" from a stored 0.
  static int StoredLanguage() {
    DWORD value = 0xFFFF;
    const int rc =
        RegistryReadDWORD(HKEY_LOCAL_MACHINE, CLanguageDlg::kLanguageKey, CLanguageDlg::kLanguageValue, value);
    return rc == regerr::SUCCESS ? static_cast<int>(value) : -rc;
  }

  std::filesystem::path m_folder;
  std::filesystem::path m_config;
  std::unique_ptr<ScopedEnv> m_env;
};

TEST_F(LanguageDlgTest, ListHoldsEnglishAndTheLanguageFolders) {
  auto* dlg = new CLanguageDlg(nullptr, 0, m_folder.string());
  const auto entries = dlg->GetEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].csName, "Deutsch (Deutschland)");  // sorted by name
  EXPECT_EQ(entries[0].wLanguage, 0x0407);
  EXPECT_EQ(entries[1].csName, Name(0x0409));
  EXPECT_EQ(entries[1].wLanguage, 0);  // the built-in texts
  EXPECT_EQ(dlg->GetSelection(), 1);   // language 0 selects English

  dlg->Show();
  ASSERT_TRUE(marnik::gui::PumpUntil([&] { return dlg->IsShownOnScreen(); }));
  const wxRect combo = dlg->GetCombo()->GetRect();
  const wxSize client = dlg->GetClientSize();
  EXPECT_LE(combo.GetRight(), client.GetWidth());
  for (int id : {res::IDOK, res::IDCANCEL}) {
    const wxRect r = dlg->FindWindow(id)->GetRect();
    EXPECT_GT(r.GetTop(), combo.GetBottom()) << id;  // no overlap with the list
    EXPECT_LE(r.GetBottom(), client.GetHeight()) << id;
  }
  EXPECT_FALSE(marnik::gui::SaveScreenshot(dlg, "LanguageDialog").empty());
  // A top-level window is deleted later, when idle, so the pump has to follow for the dialog to be
  // gone before the next test.
  dlg->Destroy();
  marnik::gui::PumpPending();
}

TEST_F(LanguageDlgTest, CurrentLanguageIsSelected) {
  CLanguageDlg dlg(nullptr, 0x0407, m_folder.string());
  EXPECT_EQ(dlg.GetSelection(), IndexOf(dlg, 0x0407));
}

TEST_F(LanguageDlgTest, SameLanguageWritesNothingAndSaysNothing) {
  CLanguageDlg dlg(nullptr, 0, m_folder.string());
  dlg.SetSelection(IndexOf(dlg, 0));
  {
    GTestModalHook noDialog(__FILE__, __LINE__);  // no message box may appear
    dlg.OnOK();
  }
  EXPECT_EQ(dlg.GetReturnCode(), wxID_OK);
  // The missing value shows that OnOK skipped the write, rather than storing the 0 that was
  // already in use.
  EXPECT_EQ(StoredLanguage(), -regerr::FILE_NOT_FOUND);
}

TEST_F(LanguageDlgTest, OtherLanguageIsStoredForTheNextStart) {
  CLanguageDlg dlg(nullptr, 0, m_folder.string());
  dlg.SetSelection(IndexOf(dlg, 0x0407));
  std::string text;
  wxTEST_DIALOG(dlg.OnOK(), ExpectMessageBox(wxID_OK, &text));
  EXPECT_EQ(text, LoadStringWithDefault(IDS_LANGUAGE_CHANGED, ""));
  EXPECT_EQ(StoredLanguage(), 0x0407);
  EXPECT_EQ(dlg.GetReturnCode(), wxID_OK);
}

TEST_F(LanguageDlgTest, FailedStoreShowsAnError) {
  // A settings folder below a regular file cannot be made.
  WriteFileBytes(m_config / "file", "");
  // Declared after the fixture's setting, so it takes its place for the rest of this test.
  ScopedEnv env("MARNIK_CONFIG_DIR", (m_config / "file" / "config").c_str());
  CLanguageDlg dlg(nullptr, 0, m_folder.string());
  dlg.SetSelection(IndexOf(dlg, 0x0407));
  std::string text;
  wxTEST_DIALOG(dlg.OnOK(), ExpectMessageBox(wxID_OK, &text));
  EXPECT_EQ(text, LoadStringWithDefault(IDS_LANGUAGE_NOT_SAVED, ""));
  EXPECT_EQ(text.find("take effect"), std::string::npos);
  EXPECT_EQ(dlg.GetReturnCode(), wxID_CANCEL);
}

TEST_F(LanguageDlgTest, HelpGoesToTheMainWindow) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
  // The frame is both the dialog's parent and the application's top window here.
  wxTheApp->SetTopWindow(frame);
  int helpId = 0;
  frame->Bind(wxr::EVT_SHOW_HELP_CONTEXT, [&](wxCommandEvent& e) { helpId = e.GetInt(); });
  auto* dlg = new CLanguageDlg(frame, 0, m_folder.string());  // owned by the frame
  wxCommandEvent help(wxEVT_MENU, wxr::ID_DIALOG_HELP);
  dlg->GetEventHandler()->ProcessEvent(help);
  EXPECT_TRUE(marnik::gui::PumpUntil([&] { return helpId != 0; }));
  EXPECT_EQ(helpId, HELP_ID_LANGUAGE);
  // Cleared first, so that the application keeps no pointer to a window being deleted. Destroying
  // the frame takes the dialog with it.
  wxTheApp->SetTopWindow(nullptr);
  frame->Destroy();
  marnik::gui::PumpPending();
}

TEST(LanguageName, NamesAndFallbacks) {
  struct NameCase {
    std::uint16_t id;
    const char* name;
  };
  // An id without a known name falls back to four upper-case hex digits, padded with zeros: 0x0001
  // gives "0001".
  const NameCase cases[] = {
      {0x0407, "Deutsch (Deutschland)"},
      {0x0C0A, "Spanish (Spain, International Sort)"},  // in the system's language
      {0x080A, "Spanish (Mexico)"},
      {0x0001, "0001"},
      {0xBEEF, "BEEF"},
  };
  for (const NameCase& c : cases) {
    std::string name;
    GetLanguageName(c.id, name);
    EXPECT_EQ(name, c.name) << c.id;
  }
}

}  // namespace
