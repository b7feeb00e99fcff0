/*
 * Runs the quiz file chooser and the save prompt with no user present: dialogs are caught by a
 * modal hook and answered in the order in which a test lists its expectations. A test then
 * compares the return code, the path and name outputs and the text of the message boxes. The order
 * is part of what is checked, since a refused choice must lead to a message and then to a second
 * chooser.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/filedlg.h>

#include "platform/wx/GuiTestSupport.h"
#include "services/StringTable.h"
#include "shell/ShellDialogs.h"
#include "shellgui/GTestModalHook.h"
#include "support/TestEnv.h"

using namespace shell;

namespace {

wxString P(const std::filesystem::path& p) { return wxString::FromUTF8(p.string()); }

// The chooser answered with a path (or Cancel). GTK's chooser queues work of its own when it is made;
// it is let run while the chooser still exists.
class ExpectChooser : public wxExpectModalBase<wxFileDialog, ExpectChooser> {
 public:
  explicit ExpectChooser(const std::filesystem::path& p, int id = wxID_OK) : m_path(P(p)), m_id(id) {}

 protected:
  // The returned id takes the place of ShowModal's result, and the path set here is what the
  // caller then reads from the dialog.
  int OnInvoked(wxFileDialog* dlg) const override {
    marnik::gui::PumpPending();
    dlg->SetPath(m_path);
    return m_id;
  }

 private:
  wxString m_path;
  int m_id;
};

class FileChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder for each test name, so a week3.vkt written by one test cannot set off the replace
    // question in another.
    m_dir = TestScratchDir() / "quizzes" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(m_dir);
  }
  std::filesystem::path m_dir;
  // A start value that no chosen file yields, so an output left alone can be told from one that
  // was written.
  std::string m_path = "unchanged";
  std::string m_name = "unchanged";
};

TEST_F(FileChooserTest, HashIsRefusedAndTheChooserRunsAgain) {
  std::string text;
  int rc = 0;
  // The first path is refused for its '#', the message is answered, and the second choice "test"
  // comes back as test.vkt.
  wxTEST_DIALOG(rc = GetFileNameFromUser(m_path, m_name, false, nullptr), ExpectChooser(m_dir / "week#2.vkt"),
                ExpectMessageBox(wxID_OK, &text), ExpectChooser(m_dir / "test"));
  EXPECT_EQ(rc, IDOK);
  EXPECT_EQ(text, LoadStringWithDefault(IDS_QUIZ_FILENAME_HASH, ""));
  EXPECT_EQ(m_path, (m_dir / "test.vkt").string());
  EXPECT_EQ(m_name, "test.vkt");
}

TEST_F(FileChooserTest, ExtensionAddedOnlyWhenTheFileNameLacksIt) {
  // The folder's own name ends in .vkt, so looking for the extension anywhere in the path would
  // leave "quiz" without one. The other case shows that .VKT counts as the extension and keeps its
  // capitals.
  std::filesystem::create_directories(m_dir / "a.vkt");
  struct Case {
    std::filesystem::path chosen;
    std::filesystem::path path;
  };
  for (const Case& c :
       {Case{m_dir / "test.VKT", m_dir / "test.VKT"}, Case{m_dir / "a.vkt" / "quiz", m_dir / "a.vkt" / "quiz.vkt"}}) {
    int rc = 0;
    wxTEST_DIALOG(rc = GetFileNameFromUser(m_path, m_name, false, nullptr), ExpectChooser(c.chosen));
    EXPECT_EQ(rc, IDOK);
    EXPECT_EQ(m_path, c.path.string());
    EXPECT_EQ(m_name, c.path.filename().string());
  }
}

TEST_F(FileChooserTest, SaveAsAsksBeforeReplacing) {
  WriteFileBytes(m_dir / "week3.vkt", "old");
  std::string first, second;
  int rc = 0;
  // "week3" becomes week3.vkt, which exists: No runs the chooser again, Yes takes it.
  wxTEST_DIALOG(rc = GetFileNameFromUser(m_path, m_name, false, nullptr), ExpectChooser(m_dir / "week3"),
                ExpectMessageBox(wxID_NO, &first), ExpectChooser(m_dir / "week3.vkt"),
                ExpectMessageBox(wxID_YES, &second));
  EXPECT_EQ(rc, IDOK);
  EXPECT_NE(first.find("week3.vkt already exists."), std::string::npos) << first;
  // Typed with or without the extension, the choice leads to the same file and so to the same
  // question.
  EXPECT_EQ(second, first);
  EXPECT_EQ(m_path, (m_dir / "week3.vkt").string());
  EXPECT_EQ(ReadFileBytes(m_dir / "week3.vkt"), "old");  // the chooser itself writes nothing
}

TEST_F(FileChooserTest, OpenAsksNothing) {
  WriteFileBytes(m_dir / "week3.vkt", "old");
  int rc = 0;
  // With true as the third argument an existing file is taken at once; no message box is listed,
  // so one that appeared would fail the test.
  wxTEST_DIALOG(rc = GetFileNameFromUser(m_path, m_name, true, nullptr), ExpectChooser(m_dir / "week3.vkt"));
  EXPECT_EQ(rc, IDOK);
  EXPECT_EQ(m_name, "week3.vkt");
}

TEST_F(FileChooserTest, CancelLeavesTheOutputs) {
  int rc = 0;
  // The chooser holds a path even though it is cancelled, so the outputs stay unchanged only if
  // the path is ignored.
  wxTEST_DIALOG(rc = GetFileNameFromUser(m_path, m_name, true, nullptr), ExpectChooser(m_dir / "x.vkt", wxID_CANCEL));
  EXPECT_EQ(rc, IDCANCEL);
  EXPECT_EQ(m_path, "unchanged");
  EXPECT_EQ(m_name, "unchanged");
}

TEST(QuizFileFilter, NameAndPattern) {
  std::string filter, pattern;
  EXPECT_TRUE(GetQuizFileFilter(filter, pattern));
  EXPECT_EQ(filter, "Lumivane(TM) Quiz Files (*.vkt)|*.vkt");
  EXPECT_EQ(pattern, "*.vkt");
}

TEST(SavePrompt, NothingToSaveGivesMinusOne) {
  {
    // The block ends this hook before wxTEST_DIALOG below installs its own.
    GTestModalHook noDialog(__FILE__, __LINE__);
    // With false there is nothing to save, and -1 cannot be mistaken for a button's result.
    EXPECT_EQ(PromptSaveChanges(false, "Week 3.vkt", MB_YESNOCANCEL | MB_ICONQUESTION), -1);
  }
  std::string text;
  int rc = 0;
  wxTEST_DIALOG(rc = PromptSaveChanges(true, "Week 3.vkt", MB_YESNOCANCEL | MB_ICONQUESTION),
                ExpectMessageBox(wxID_CANCEL, &text));
  EXPECT_EQ(rc, IDCANCEL);
  EXPECT_EQ(text, "Save changes to Week 3.vkt?");
}

}  // namespace
