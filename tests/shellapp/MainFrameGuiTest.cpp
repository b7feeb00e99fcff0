// Window tests of the start-up, the main frame, its commands, the view switch and help.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/toolbar.h>

#include <filesystem>

#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "questions/QuestionEssay.h"
#include "quizdoc/Quiz.h"
#include "resources/MainFrameIds.h"
#include "shell/InterimView.h"
#include "shell/PellowenApp.h"
#include "shell/StyleBar.h"
#include "shellapp/ShellAppSupport.h"
#include "support/TestEnv.h"

using namespace res;
using shellgui::PumpUntil;

namespace {

struct FakePrompts : CShellPrompts {
  std::vector<std::string> errors, messages;
  int saveAnswer = kCancel;
  int saveAsked = 0;
  void ShowErrorMessage(const std::string& t) override { errors.push_back(t); }
  void ShowMessage(const std::string& t) override { messages.push_back(t); }
  int AskSaveChanges(const std::string&) override {
    ++saveAsked;
    return saveAnswer;
  }
};

struct FakeHelp : CHelpLauncher {
  struct Call { std::string name, arg; unsigned long data; int cmd; };
  std::vector<Call> calls;
  int result = 1;
  int LaunchHelp(const std::string& n, const std::string& a, unsigned long d, int c) override {
    calls.push_back({n, a, d, c});
    return result;
  }
};

CPellowenApp& App() { return *static_cast<CPellowenApp*>(wxTheApp); }

class ShellGui : public ::testing::Test {
 protected:
  void SetUp() override {
    App().SetPrompts(&prompts);
    App().SetHelpLauncher(&help);
    App().SetViewFactories({Counting(ID_VIEW_EDIT), Counting(ID_VIEW_PREVIEW)});
  }
  void TearDown() override {
    App().ExitInstance();
    PumpUntil([] { return wxTopLevelWindows.empty(); });
  }
  FrameViewFactory Counting(int id) {
    return [this, id](wxWindow* p, CShellDocument& d) -> CFrameView* {
      ++made[id];
      if (failing == id) return nullptr;
      return CInterimQuizView::Factory(id)(p, d);
    };
  }
  CMainFrame* Start(const std::vector<std::string>& args = {}) {
    if (!App().InitInstance(args)) return nullptr;
    CMainFrame* f = App().GetMainFrame();
    EXPECT_TRUE(PumpUntil([&] { return f->IsShownOnScreen(); }));
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));  // let the bars paint
    return f;
  }
  static bool Enabled(int id) { return wxr::GetCommandRouter().Query(id).bEnabled; }
  static int Checked(int id) { return wxr::GetCommandRouter().Query(id).iCheck; }
  static CInterimQuizView* View(CMainFrame* f) { return dynamic_cast<CInterimQuizView*>(f->GetActiveView()); }

  FakePrompts prompts;
  FakeHelp help;
  std::map<int, int> made;
  int failing = 0;
};

std::string WriteQuiz(const std::string& name, const std::string& title, int questions) {
  CQuiz quiz;
  quiz.SetQuizName(title);
  for (int i = 0; i < questions; ++i) {
    CQuestionEssay essay("{\\rtf1\\ansi Question " + std::to_string(i + 1) + "}");
    quiz.AddQuestion(&essay);
  }
  std::string path = (TestScratchDir() / name).string();
  EXPECT_TRUE(quiz.SaveQuiz(path));
  return path;
}

}  // namespace

TEST_F(ShellGui, StartupWithoutFile) {
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(g_pMainFrame, f);
  EXPECT_EQ(f->GetCurrentViewID(), ID_VIEW_EDIT);
  EXPECT_EQ(f->GetTitle().utf8_string(), "Untitled - Lumivane(TM) Marnik");
  EXPECT_EQ(App().GetApplicationName(), "Lumivane(TM) Marnik");
  EXPECT_EQ(f->GetStatusBar()->GetFieldsCount(), 4);
  EXPECT_EQ(f->GetMenuBar()->GetMenuCount(), 5u);
  EXPECT_EQ(&App().GetClipboardFormat(CPellowenApp::kQuestionFormatName),
            &App().GetClipboardFormat(CPellowenApp::kQuestionFormatName));
  EXPECT_NE(&App().GetClipboardFormat(CPellowenApp::kQuestionFormatName), &App().GetClipboardFormat("MarnikQuestion2"));
  EXPECT_EQ(App().GetClipboardFormat(CPellowenApp::kQuestionFormatName).GetId(), "MarnikQuestion");
  EXPECT_FALSE(shellgui::SaveScreenshot(f, "MainFrame_Edit").empty());
}

TEST_F(ShellGui, StartupWithGoodFileOpensIt) {
  std::string path = WriteQuiz("Week3.vkt", "Week 3 Fractions", 3);
  CMainFrame* f = Start({path});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetTitle().utf8_string(), "Week3.vkt - Lumivane(TM) Marnik");
  ASSERT_NE(View(f), nullptr);
  EXPECT_EQ(View(f)->GetTitleText(), "Week 3 Fractions");
  EXPECT_EQ(View(f)->GetCountText(), "3 questions");
  EXPECT_EQ(View(f)->GetShownTitle(), "Week 3 Fractions");
  EXPECT_TRUE(prompts.errors.empty());
  ASSERT_FALSE(App().GetRecentFileList().GetEntries().empty());
  EXPECT_EQ(App().GetRecentFileList().GetEntries()[0], path);
  shellgui::SaveScreenshot(f, "MainFrame_GoodFile");
}

TEST_F(ShellGui, StartupWithRefusedFileReportsAndEnds) {
  std::string path = (TestScratchDir() / "notaquiz.vkt").string();
  WriteFileBytes(path, "this is not a quiz file");
  EXPECT_FALSE(App().InitInstance({path}));
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("Unable to load the quiz file '" + path + "' due to an internal error ("),
            std::string::npos)
      << prompts.errors[0];
  EXPECT_EQ(prompts.errors[0].find("()"), std::string::npos) << "the cause is named: " << prompts.errors[0];
  EXPECT_EQ(App().GetMainFrame(), nullptr);
  EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
}

TEST_F(ShellGui, MenuAndToolbarStatesInEachView) {
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  // The editing view: its view item is checked; commands nobody handles yet are disabled.
  EXPECT_EQ(Checked(ID_VIEW_EDIT), 1);
  EXPECT_EQ(Checked(ID_VIEW_PREVIEW), 0);
  EXPECT_TRUE(Enabled(ID_VIEW_PREVIEW));
  EXPECT_TRUE(Enabled(ID_HELP_INDEX));
  EXPECT_TRUE(Enabled(ID_APP_ABOUT));
  EXPECT_TRUE(Enabled(ID_APP_EXIT));
  EXPECT_FALSE(Enabled(ID_FILE_SAVE));
  EXPECT_FALSE(Enabled(ID_FONT_COLOR));  // no editable field
  EXPECT_FALSE(Enabled(ID_FORMAT_FONT));
  EXPECT_FALSE(Enabled(ID_MATH_SYMBOLS));
  EXPECT_FALSE(Enabled(32912));  // the style bar's placeholders have no command

  // The menu and toolbar show the same states.
  f->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  shellgui::PumpPending();
  wxMenuBar* bar = f->GetMenuBar();
  EXPECT_TRUE(bar->IsChecked(wxr::WxIdFromCommand(ID_VIEW_EDIT)));
  EXPECT_FALSE(bar->IsEnabled(wxr::WxIdFromCommand(ID_FILE_SAVE)));
  EXPECT_TRUE(bar->IsEnabled(wxr::WxIdFromCommand(ID_APP_ABOUT)));
  EXPECT_TRUE(f->GetMainToolBar()->GetToolEnabled(wxr::WxIdFromCommand(ID_HELP_INDEX)));
  EXPECT_FALSE(f->GetMainToolBar()->GetToolEnabled(wxr::WxIdFromCommand(ID_FILE_NEW)));

  // A handler registered later (a view's) enables its command.
  int saved = 0;
  wxr::GetCommandRouter().Register(wxr::CommandTarget::View, this, ID_FILE_SAVE, [&] { ++saved; });
  EXPECT_TRUE(Enabled(ID_FILE_SAVE));
  EXPECT_TRUE(wxr::GetCommandRouter().Execute(ID_FILE_SAVE));
  EXPECT_EQ(saved, 1);
  wxr::GetCommandRouter().Unregister(this);

  // The preview.
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(ID_VIEW_PREVIEW));
  EXPECT_EQ(Checked(ID_VIEW_PREVIEW), 1);
  EXPECT_EQ(Checked(ID_VIEW_EDIT), 0);
  EXPECT_FALSE(Enabled(ID_FONT_COLOR));
  EXPECT_FALSE(Enabled(ID_FORMAT_FONT));
  EXPECT_FALSE(f->GetStyleBar()->IsControlsEnabled());
  EXPECT_FALSE(f->GetStyleBar()->GetFontNames()->IsEnabled());
  EXPECT_FALSE(f->GetStyleBar()->GetFontSizes()->IsEnabled());
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  shellgui::SaveScreenshot(f, "MainFrame_Preview");
}

TEST_F(ShellGui, ViewSwitchBothWaysAndTwice) {
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(made[ID_VIEW_EDIT], 1);
  f->OnViewChange(ID_VIEW_PREVIEW);
  f->OnViewChange(ID_VIEW_PREVIEW);  // the second choice does nothing
  EXPECT_EQ(made[ID_VIEW_PREVIEW], 1);
  EXPECT_EQ(f->GetCurrentViewID(), ID_VIEW_PREVIEW);
  ASSERT_NE(View(f), nullptr);
  EXPECT_EQ(View(f)->GetViewID(), ID_VIEW_PREVIEW);
  EXPECT_EQ(View(f)->GetParent(), f);
  f->OnViewChange(ID_VIEW_EDIT);
  EXPECT_EQ(made[ID_VIEW_EDIT], 2);
  EXPECT_EQ(View(f)->GetViewID(), ID_VIEW_EDIT);
  EXPECT_TRUE(f->GetStyleBar()->IsControlsEnabled());
  // Only the current view is left as the frame's pane.
  EXPECT_TRUE(PumpUntil([&] {
    int views = 0;
    for (wxWindow* c : f->GetChildren()) views += dynamic_cast<CInterimQuizView*>(c) ? 1 : 0;
    return views == 1;
  }));
}

// A view that cannot be made leaves the old view and every frame state as they were.
TEST_F(ShellGui, FailedViewSwitchChangesNothing) {
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  CFrameView* before = f->GetActiveView();
  wxSize size = before->GetWindow()->GetSize();
  failing = ID_VIEW_PREVIEW;
  f->OnViewChange(ID_VIEW_PREVIEW);
  EXPECT_EQ(made[ID_VIEW_PREVIEW], 1);
  EXPECT_EQ(f->GetActiveView(), before);
  EXPECT_EQ(f->GetCurrentViewID(), ID_VIEW_EDIT);
  EXPECT_EQ(Checked(ID_VIEW_EDIT), 1);
  EXPECT_TRUE(f->GetStyleBar()->IsControlsEnabled());
  EXPECT_TRUE(before->GetWindow()->IsShown());
  EXPECT_EQ(before->GetWindow()->GetSize(), size);
  // It works once the view can be made again, and the formatting state flips exactly once.
  failing = 0;
  f->OnViewChange(ID_VIEW_PREVIEW);
  EXPECT_EQ(f->GetCurrentViewID(), ID_VIEW_PREVIEW);
  EXPECT_FALSE(f->GetStyleBar()->IsControlsEnabled());
}

TEST_F(ShellGui, CloseFromPreviewReturnsToEditingViewAndCancelKeepsIt) {
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  App().GetDocument()->GetQuiz()->SetModified(true);
  f->OnViewChange(ID_VIEW_PREVIEW);
  prompts.saveAnswer = CShellPrompts::kCancel;
  EXPECT_FALSE(f->CloseFrame());
  EXPECT_EQ(prompts.saveAsked, 1);
  EXPECT_EQ(f->GetCurrentViewID(), ID_VIEW_EDIT);
  EXPECT_EQ(App().GetMainFrame(), f);
  prompts.saveAnswer = CShellPrompts::kNo;
  EXPECT_TRUE(wxr::GetCommandRouter().Execute(ID_APP_EXIT));
  EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
  EXPECT_EQ(g_pMainFrame, nullptr);
}

TEST_F(ShellGui, HelpRequests) {
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(ID_HELP_INDEX));
  ASSERT_EQ(help.calls.size(), 1u);
  EXPECT_EQ(help.calls[0].name, "QuizWebHelp");
  EXPECT_EQ(help.calls[0].arg, "Quiz.htm>Lumivane Marnik");
  EXPECT_EQ(help.calls[0].cmd, CHelpLauncher::HH_DISPLAY_TOC);

  // F1 with a menu item highlighted asks for that command's topic.
  wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, wxr::WxIdFromCommand(ID_FILE_OPEN));
  f->ProcessWindowEvent(highlight);
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(ID_HELP));
  ASSERT_EQ(help.calls.size(), 2u);
  EXPECT_EQ(help.calls[1].data, static_cast<unsigned long>(ID_FILE_OPEN));
  EXPECT_EQ(help.calls[1].cmd, CHelpLauncher::HH_HELP_CONTEXT);

  // A dialog's help context; 0 is ignored.
  EXPECT_TRUE(wxr::SendEditorEvent(f, wxr::EVT_SHOW_HELP_CONTEXT, 8));
  EXPECT_EQ(f->OnShowHelpContext(0), 0);
  ASSERT_EQ(help.calls.size(), 3u);
  EXPECT_EQ(help.calls[2].data, 8u);

  // A launch that fails says so.
  help.result = 0;
  f->HtmlHelp(5, CHelpLauncher::HH_HELP_CONTEXT);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], "Failed to launch help.");
}

TEST_F(ShellGui, RecentFilesArePrunedWhenTheFileMenuOpens) {
  std::string a = WriteQuiz("A.vkt", "A", 1), b = WriteQuiz("B.vkt", "B", 1), c = WriteQuiz("C.vkt", "C", 1);
  CMainFrame* f = Start({a});
  ASSERT_NE(f, nullptr);
  startup::CRecentFileList& list = App().GetRecentFileList();
  while (!list.GetEntries().empty()) list.Remove(0);  // what earlier tests left
  list.Add(a);
  list.Add(b);
  list.Add(c);
  std::filesystem::remove(b);
  f->RefreshRecentFiles();
  EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{c, a}));
  wxMenu* file = f->GetMenuBar()->GetMenu(0);
  wxMenuItem* first = file->FindItem(wxr::WxIdFromCommand(ID_FILE_MRU_FILE1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetItemLabel().utf8_string(), "&1 " + c);
  EXPECT_NE(file->FindItem(wxr::WxIdFromCommand(ID_FILE_MRU_FILE1 + 1)), nullptr);
  EXPECT_EQ(file->FindItem(wxr::WxIdFromCommand(ID_FILE_MRU_FILE1 + 2)), nullptr);
  // The pruned list is what the settings keep.
  startup::CRecentFileList stored(4);
  ASSERT_TRUE(stored.ReadList());
  EXPECT_EQ(stored.GetEntries(), list.GetEntries());
  // Opening recent file 2 loads it.
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(ID_FILE_MRU_FILE1 + 1));
  EXPECT_EQ(App().GetDocument()->GetPathName(), a);
}
