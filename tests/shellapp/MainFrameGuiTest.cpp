// Window tests of the start-up, the main frame, its commands, the view switch, help, the file
// commands and the settings. The editor's application class is the running wx application; the
// document asks through the real shell prompts, answered with wxTEST_DIALOG.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/menu.h>
#include <wx/toolbar.h>

#include <deque>
#include <filesystem>

#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/xml/Xslt.h"
#include "questions/QuestionEssay.h"
#include "quizdoc/Quiz.h"
#include "resources/LanguagePack.h"
#include "resources/MainFrameIds.h"
#include "services/ModuleHelper.h"
#include "services/RegistryHelper.h"
#include "services/ResourcePaths.h"
#include "shell/InterimView.h"
#include "shell/PellowenApp.h"
#include "shell/QuizHTMLPreview.h"
#include "shell/ShellDialogs.h"
#include "shell/StyleBar.h"
#include "shellgui/GTestModalHook.h"
#include "support/TestEnv.h"

using namespace res;
using marnik::gui::PumpUntil;
namespace fs = std::filesystem;

namespace {

// The editor's application without its own start-up: each test runs InitInstance itself.
class CTestApp : public CPellowenApp {
 public:
  // Returning true lets wx go on without building a frame, which leaves the start to each test.
  bool OnInit() override { return true; }
};
// Initialised before main runs, so the factory is in place when the test program creates its wx
// application. The constant itself is not used again.
const bool kTestApp = marnik::gui::SetGuiTestAppFactory([]() -> wxApp* { return new CTestApp; });

// Stands in for the help viewer: it keeps the arguments of each launch in order and returns
// result, where 0 plays a failed launch.
struct FakeHelp : CHelpLauncher {
  struct Call {
    std::string name, arg;
    unsigned long data;
    int cmd;
  };
  std::vector<Call> calls;
  int result = 1;
  int LaunchHelp(const std::string& n, const std::string& a, unsigned long d, int c) override {
    calls.push_back({n, a, d, c});
    return result;
  }
};

// The cast holds because the factory above makes the running application a CTestApp.
CPellowenApp& App() { return *static_cast<CPellowenApp*>(wxTheApp); }

// The setting is read when the application starts, so a test has to call this before Start or
// InitInstance.
void SetLanguageSetting(DWORD value) {
  ASSERT_TRUE(SetRegistryDWORD(HKEY_LOCAL_MACHINE, shell::CLanguageDlg::kLanguageKey,
                               shell::CLanguageDlg::kLanguageValue, value));
}

class ShellGui : public ::testing::Test {
 protected:
  // Everything here must be set before InitInstance, which already builds the first view. The
  // handlers refer to this fixture, and TearDown ends the application while the fixture still
  // exists.
  void SetUp() override {
    App().SetHelpLauncher(&help);
    App().SetViewFactories({Counting(ID_VIEW_EDIT), Counting(ID_VIEW_PREVIEW)});
    // Answers the file dialog from the queue in chosen: one path for each call, and Cancel once it
    // is empty. The call is recorded before that, so cancelled ones count too.
    App().SetFileChooser([this](std::string& path, std::string& name, bool bOpen, wxWindow*) {
      chooserOpen.push_back(bOpen);
      if (chosen.empty()) return shell::IDCANCEL;
      path = chosen.front();
      chosen.pop_front();
      name = fs::path(path).filename().string();
      return shell::IDOK;
    });
  }
  void TearDown() override {
    // All tests share one application, so each must end what it started. wx destroys closed frames
    // later, in its event loop; without the pumping the next test could still find the old window.
    App().ExitInstance();
    PumpUntil([] { return wxTopLevelWindows.empty(); });
    // Puts the language back to the built-in texts, for this program and in the stored settings,
    // so a language test does not colour the next one.
    SetLanguageSetting(0);
    FreeResourceDll();
  }
  // Wraps the simple view's factory. The count goes up before the failure check, so made holds
  // attempts and not views, and a failed switch still shows as 1.
  FrameViewFactory Counting(int id) {
    return [this, id](wxWindow* p, CPellowenDoc& d) -> CFrameView* {
      ++made[id];
      if (failing == id) return nullptr;
      return CInterimQuizView::Factory(id)(p, d);
    };
  }
  // Runs the start-up as the program would, with args as its command line. It gives null if the
  // start is refused, so callers check the result before using the frame.
  CMainFrame* Start(const std::vector<std::string>& args = {}) {
    if (!App().InitInstance(args)) return nullptr;
    CMainFrame* f = App().GetMainFrame();
    EXPECT_TRUE(PumpUntil([&] { return f->IsShownOnScreen(); }));
    return f;
  }
  // Removes the first entry until none is left, then writes the empty list, since the next start
  // reads it back from the settings.
  static void ClearRecentFiles() {
    CRecentFileList* list = App().GetRecentFileList();
    while (!list->GetEntries().empty()) list->Remove(0);
    ASSERT_TRUE(list->WriteList());
  }
  // Asks the command router directly. Menus and toolbar get these states only with the next update
  // of the window.
  static bool Enabled(int id) { return wxr::GetCommandRouter().Query(id).bEnabled; }
  static int Checked(int id) { return wxr::GetCommandRouter().Query(id).iCheck; }
  // Null if the active view is of another class, as with the real preview page.
  static CInterimQuizView* View(CMainFrame* f) { return dynamic_cast<CInterimQuizView*>(f->GetActiveView()); }
  // The frame with its bars painted, saved under artifacts/.
  static void Screenshot(CMainFrame* f, const std::string& name) {
    // Asks for a repaint and then waits until a capture shows something, since a frame just shown
    // can still be blank.
    f->Refresh();
    f->Update();
    PumpUntil([&] { return !marnik::gui::IsBlankImage(marnik::gui::CaptureWindow(f)); });
    EXPECT_FALSE(marnik::gui::SaveScreenshot(f, name).empty());
  }

  FakeHelp help;
  // Attempts to make a view, by view ID.
  std::map<int, int> made;
  // The ID of the view whose factory shall fail. With 0 both views can be made.
  int failing = 0;
  std::deque<std::string> chosen;
  // One entry for each call of the file chooser, true for Open. Its size tells whether the chooser
  // was reached at all.
  std::vector<bool> chooserOpen;
};

// Saves a quiz with the given number of short essay questions in the scratch folder and returns
// its path, for tests that need a file that loads.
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

std::string WriteRefusedFile(const std::string& name) {
  std::string path = (TestScratchDir() / name).string();
  WriteFileBytes(path, "this is not a quiz file");
  return path;
}

// Message 10027 names the file and, in the brackets, a cause.
void ExpectLoadFailedText(const std::string& text, const std::string& path) {
  // The path is part of the expected start, so a message that names another file fails.
  const std::string head = "Unable to load the quiz file '" + path + "' due to an internal error";
  EXPECT_EQ(text.rfind(head, 0), 0u) << text;
  // The search starts behind the known text, so a bracket in the path cannot be taken for the one
  // before the cause.
  const std::size_t open = text.find('(', head.size());
  ASSERT_NE(open, std::string::npos) << text;
  EXPECT_NE(text[open + 1], ')') << "the cause is named: " << text;
}

// What the screen shows over the frame (menus that pop up over it included).
bool SaveScreenArea(wxWindow* w, const std::string& name) {
  const wxRect r = w->GetScreenRect();
  // Read from the root window because an open menu is a window of its own and would be missing
  // from a picture of the frame. The caller owns the image, hence the unref below.
  GdkPixbuf* pb = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.x, r.y, r.width, r.height);
  if (!pb) return false;
  const std::string path = marnik::gui::ArtifactDir() + "/" + name + ".png";
  const bool ok = gdk_pixbuf_save(pb, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(pb);
  return ok;
}

// The language dialog, cancelled; its list goes to *pEntries.
class ExpectLanguageDlg : public wxExpectModalBase<shell::CLanguageDlg, ExpectLanguageDlg> {
 public:
  explicit ExpectLanguageDlg(std::vector<shell::CLanguageDlg::Entry>* pEntries) : m_pEntries(pEntries) {}

 protected:
  // Runs in place of showing the dialog. It is const, so the entries go out through the pointer,
  // and Cancel leaves the language setting alone.
  int OnInvoked(shell::CLanguageDlg* dlg) const override {
    *m_pEntries = dlg->GetEntries();
    return wxID_CANCEL;
  }

 private:
  std::vector<shell::CLanguageDlg::Entry>* m_pEntries;
};

}  // namespace

TEST_F(ShellGui, StartupWithoutFile) {
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  // The global pointer and the application must name the same frame.
  EXPECT_EQ(g_pMainFrame, f);
  EXPECT_EQ(f->GetCurrentViewID(), ID_VIEW_EDIT);
  EXPECT_EQ(f->GetTitle().utf8_string(), "Untitled - Lumivane(TM) Marnik");
  EXPECT_EQ(App().GetApplicationName(), "Lumivane(TM) Marnik");
  EXPECT_EQ(f->GetStatusBar()->GetFieldsCount(), 4);
  EXPECT_TRUE(f->GetStatusBar()->IsShownOnScreen());
  EXPECT_GT(f->GetStatusBar()->GetSize().y, 10);
  EXPECT_EQ(f->GetMenuBar()->GetMenuCount(), 5u);
  // Addresses are compared: asking twice for one name must give the same object, and another name
  // a different one.
  EXPECT_EQ(&App().GetClipboardFormat(CPellowenApp::kQuestionFormatName),
            &App().GetClipboardFormat(CPellowenApp::kQuestionFormatName));
  EXPECT_NE(&App().GetClipboardFormat(CPellowenApp::kQuestionFormatName), &App().GetClipboardFormat("MarnikQuestion2"));
  EXPECT_EQ(App().GetClipboardFormat(CPellowenApp::kQuestionFormatName).GetId(), "MarnikQuestion");
  // Nothing of the style bar is cut off: its last control ends inside the bar.
  CStyleBar* bar = f->GetStyleBar();
  // The rectangle is relative to the bar, so its bottom edge can be compared with the bar's client
  // height.
  const wxRect sizes = bar->GetFontSizes()->GetRect();
  EXPECT_LE(sizes.GetBottom(), bar->GetClientSize().y);
  EXPECT_GE(bar->GetClientSize().y, bar->GetFontNames()->GetSize().y);
  // The keyboard is in the view, so the style bar follows it (no field: both boxes disabled).
  EXPECT_TRUE(PumpUntil([&] { return !bar->GetFontNames()->IsEnabled() && !bar->GetFontSizes()->IsEnabled(); }));
  Screenshot(f, "MainFrame_Edit");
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
  ASSERT_FALSE(App().GetRecentFileList()->GetEntries().empty());
  // The file just opened stands first. Older entries from other tests may follow, so the length is
  // not checked.
  EXPECT_EQ(App().GetRecentFileList()->GetEntries()[0], path);
  Screenshot(f, "MainFrame_GoodFile");
}

TEST_F(ShellGui, StartupWithRefusedFileReportsAndEnds) {
  std::string path = WriteRefusedFile("notaquiz.vkt");
  std::string text;
  bool bStarted = true;
  // The message box is modal inside InitInstance, so the expected answer has to be set up around
  // the call.
  wxTEST_DIALOG(bStarted = App().InitInstance({path}), ExpectMessageBox(wxID_OK, &text));
  EXPECT_FALSE(bStarted);
  ExpectLoadFailedText(text, path);
  EXPECT_EQ(App().GetMainFrame(), nullptr);
  // A refused start must not leave a window behind, not even one waiting to be destroyed.
  EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
}

TEST_F(ShellGui, MenuAndToolbarStatesInEachView) {
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  // The editing view: its view item is checked; New and Open are the application's; commands
  // nobody handles yet are disabled.
  EXPECT_EQ(Checked(ID_VIEW_EDIT), 1);
  EXPECT_EQ(Checked(ID_VIEW_PREVIEW), 0);
  for (int id : {ID_VIEW_PREVIEW, ID_HELP_INDEX, ID_APP_ABOUT, ID_APP_EXIT, ID_FILE_NEW, ID_FILE_OPEN})
    EXPECT_TRUE(Enabled(id)) << id;
  for (int id : {ID_FILE_SAVE, ID_FONT_COLOR, ID_FORMAT_FONT, ID_MATH_SYMBOLS, 32912}) EXPECT_FALSE(Enabled(id)) << id;

  // The menu and toolbar show the same states.
  f->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  marnik::gui::PumpPending();
  wxMenuBar* bar = f->GetMenuBar();
  EXPECT_TRUE(bar->IsChecked(wxr::WxIdFromCommand(ID_VIEW_EDIT)));
  EXPECT_FALSE(bar->IsEnabled(wxr::WxIdFromCommand(ID_FILE_SAVE)));
  EXPECT_TRUE(bar->IsEnabled(wxr::WxIdFromCommand(ID_APP_ABOUT)));
  EXPECT_TRUE(bar->IsEnabled(wxr::WxIdFromCommand(ID_FILE_NEW)));
  EXPECT_TRUE(bar->IsEnabled(wxr::WxIdFromCommand(ID_FILE_OPEN)));
  EXPECT_TRUE(f->GetMainToolBar()->GetToolEnabled(wxr::WxIdFromCommand(ID_HELP_INDEX)));
  EXPECT_TRUE(f->GetMainToolBar()->GetToolEnabled(wxr::WxIdFromCommand(ID_FILE_NEW)));
  EXPECT_TRUE(f->GetMainToolBar()->GetToolEnabled(wxr::WxIdFromCommand(ID_FILE_OPEN)));
  EXPECT_FALSE(f->GetMainToolBar()->GetToolEnabled(wxr::WxIdFromCommand(ID_FILE_SAVE)));

  // A handler registered later (a view's) enables its command.
  int saved = 0;
  // The fixture's address serves as the owner, by which Unregister finds the handler again. The
  // handler refers to the local counter, so it must be removed before the test ends.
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
  // The preview has no text to format, so the style bar is off as a whole and both of its boxes
  // with it.
  EXPECT_FALSE(f->GetStyleBar()->IsControlsEnabled());
  EXPECT_FALSE(f->GetStyleBar()->GetFontNames()->IsEnabled());
  EXPECT_FALSE(f->GetStyleBar()->GetFontSizes()->IsEnabled());
  f->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  Screenshot(f, "MainFrame_Preview");
}

// The File menu open over the frame, with its recent files.
TEST_F(ShellGui, FileMenuOpen) {
  std::string a = WriteQuiz("Menu A.vkt", "A", 1);
  CMainFrame* f = Start({a});
  ASSERT_NE(f, nullptr);
  // The picture is taken from the screen, so the frame must not be covered by another window.
  f->Raise();
  f->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  GtkWidget* shell = f->GetMenuBar()->GetHandle();
  ASSERT_TRUE(shell && GTK_IS_MENU_SHELL(shell));
  // The list belongs to the caller, but the widgets in it stay with the menu bar. That is why only
  // the list is freed.
  GList* items = gtk_container_get_children(GTK_CONTAINER(shell));
  ASSERT_NE(items, nullptr);
  GtkWidget* fileItem = GTK_WIDGET(items->data);
  g_list_free(items);
  GtkWidget* fileMenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(fileItem));
  ASSERT_NE(fileMenu, nullptr);
  gtk_menu_shell_select_item(GTK_MENU_SHELL(shell), fileItem);
  // Selecting the item normally opens its menu. If it is not up within a second, it is opened
  // directly, and the next line checks both ways.
  if (!PumpUntil([&] { return gtk_widget_get_mapped(fileMenu); }, std::chrono::milliseconds(1000)))
    gtk_menu_popup_at_widget(GTK_MENU(fileMenu), fileItem, GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(fileMenu); }));
  // The condition is never true, so this simply keeps events running for 300 ms.
  PumpUntil([] { return false; }, std::chrono::milliseconds(300));  // the menu's own drawing
  EXPECT_TRUE(SaveScreenArea(f, "MainFrame_FileMenu"));
  // The recent file is listed.
  wxMenuItem* first = f->GetMenuBar()->GetMenu(0)->FindItem(wxr::WxIdFromCommand(ID_FILE_MRU_FILE1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetItemLabel().utf8_string(), "&1 " + a);
  // Closes the menu and waits until it is gone, so that it does not hang over the teardown.
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(shell));
  gtk_menu_popdown(GTK_MENU(fileMenu));
  EXPECT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(fileMenu); }));
}

TEST_F(ShellGui, ViewSwitchBothWaysAndTwice) {
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(made[ID_VIEW_EDIT], 1);
  f->OnViewChange(ID_VIEW_PREVIEW);
  f->OnViewChange(ID_VIEW_PREVIEW);  // the second choice does nothing
  // Still 1 after two calls: choosing the view already shown makes no new one.
  EXPECT_EQ(made[ID_VIEW_PREVIEW], 1);
  EXPECT_EQ(f->GetCurrentViewID(), ID_VIEW_PREVIEW);
  ASSERT_NE(View(f), nullptr);
  EXPECT_EQ(View(f)->GetViewID(), ID_VIEW_PREVIEW);
  EXPECT_EQ(View(f)->GetParent(), f);
  f->OnViewChange(ID_VIEW_EDIT);
  // The start made the first editing view and the way back a second, so a view is built anew at
  // each switch and not kept.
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
  // From here the preview's factory returns null, as if the window could not be made.
  failing = ID_VIEW_PREVIEW;
  f->OnViewChange(ID_VIEW_PREVIEW);
  // The factory was asked, so the switch was really tried before it was given up.
  EXPECT_EQ(made[ID_VIEW_PREVIEW], 1);
  EXPECT_EQ(f->GetActiveView(), before);
  EXPECT_EQ(f->GetCurrentViewID(), ID_VIEW_EDIT);
  EXPECT_EQ(Checked(ID_VIEW_EDIT), 1);
  EXPECT_TRUE(f->GetStyleBar()->IsControlsEnabled());
  EXPECT_TRUE(before->GetWindow()->IsShown());
  // The old view keeps its size too, so the failed try has not disturbed the frame's layout.
  EXPECT_EQ(before->GetWindow()->GetSize(), size);
  // It works once the view can be made again, and the formatting state flips exactly once.
  failing = 0;
  f->OnViewChange(ID_VIEW_PREVIEW);
  EXPECT_EQ(f->GetCurrentViewID(), ID_VIEW_PREVIEW);
  // Had the failed try already switched the formatting off, a second flip would turn it on again
  // here.
  EXPECT_FALSE(f->GetStyleBar()->IsControlsEnabled());
}

TEST_F(ShellGui, CloseFromPreviewReturnsToEditingViewAndCancelKeepsIt) {
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  // Without a change there would be no question about saving, and the frame would just close.
  App().GetDocument()->GetQuiz()->SetModified(true);
  f->OnViewChange(ID_VIEW_PREVIEW);
  std::string text;
  bool bClosed = true;
  wxTEST_DIALOG(bClosed = f->CloseFrame(), ExpectMessageBox(wxID_CANCEL, &text));
  EXPECT_FALSE(bClosed);
  EXPECT_EQ(text, "Save changes to Untitled?");
  // The frame goes back to the editing view before it asks, so Cancel leaves the user there and
  // not in the preview.
  EXPECT_EQ(f->GetCurrentViewID(), ID_VIEW_EDIT);
  EXPECT_EQ(App().GetMainFrame(), f);
  // No closes without saving. The frame goes away in the event loop, and the global pointer must
  // be cleared with it.
  wxTEST_DIALOG(EXPECT_TRUE(wxr::GetCommandRouter().Execute(ID_APP_EXIT)), ExpectMessageBox(wxID_NO, &text));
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
  // Stands for the mouse or keyboard resting on a menu item; the frame remembers which one for the
  // next help request.
  f->ProcessWindowEvent(highlight);
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(ID_HELP));
  ASSERT_EQ(help.calls.size(), 2u);
  // The topic is the editor's own command number, not the wx ID that the event carried.
  EXPECT_EQ(help.calls[1].data, static_cast<unsigned long>(ID_FILE_OPEN));
  EXPECT_EQ(help.calls[1].cmd, CHelpLauncher::HH_HELP_CONTEXT);

  // A dialog's help context; 0 is ignored.
  EXPECT_TRUE(wxr::SendEditorEvent(f, wxr::EVT_SHOW_HELP_CONTEXT, 8));
  // The event above made the third call with topic 8. Context 0 makes none, so the count stays at
  // 3.
  EXPECT_EQ(f->OnShowHelpContext(0), 0);
  ASSERT_EQ(help.calls.size(), 3u);
  EXPECT_EQ(help.calls[2].data, 8u);

  // A launch that fails says so.
  help.result = 0;
  std::string text;
  // With result 0 the launcher reports a failure, and the frame answers with a message box.
  wxTEST_DIALOG(f->HtmlHelp(5, CHelpLauncher::HH_HELP_CONTEXT), ExpectMessageBox(wxID_OK, &text));
  EXPECT_EQ(text, "Failed to launch help.");
}

// New: the save prompt first; Cancel, or a Yes whose save fails, keeps the quiz.
TEST_F(ShellGui, NewAsksToSaveAndAFailedSaveStopsIt) {
  std::string path = WriteQuiz("New1.vkt", "Kept", 2);
  CMainFrame* f = Start({path});
  ASSERT_NE(f, nullptr);
  CPellowenDoc* doc = App().GetDocument();
  doc->GetQuiz()->SetModified(true);
  std::string text;
  // Cancel must stop the command before the quiz is emptied, which the unchanged name shows.
  wxTEST_DIALOG(wxr::GetCommandRouter().Execute(ID_FILE_NEW), ExpectMessageBox(wxID_CANCEL, &text));
  EXPECT_EQ(text, "Save changes to New1.vkt?");
  EXPECT_EQ(doc->GetQuizName(), "Kept");
  // Yes with a save that fails.
  doc->SetSaveHandler([] { return false; });
  wxTEST_DIALOG(wxr::GetCommandRouter().Execute(ID_FILE_NEW), ExpectMessageBox(wxID_YES, &text));
  // The user agreed to save but nothing was saved, so going on would lose the changes. The quiz
  // stays, still marked as modified.
  EXPECT_EQ(doc->GetQuizName(), "Kept");
  EXPECT_TRUE(doc->IsModified());
  // Yes with a save that works: the new quiz follows.
  int saves = 0;
  // This handler really saves to the quiz's path and passes the result on; true is what lets the
  // new quiz follow.
  doc->SetSaveHandler([&] {
    ++saves;
    return doc->OnSaveDocument(doc->GetPathName());
  });
  wxTEST_DIALOG(wxr::GetCommandRouter().Execute(ID_FILE_NEW), ExpectMessageBox(wxID_YES, &text));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(doc->GetQuizName(), "");
  EXPECT_EQ(doc->GetPathName(), "");
  EXPECT_EQ(f->GetTitle().utf8_string(), "Untitled - Lumivane(TM) Marnik");
  EXPECT_EQ(View(f)->GetCountText(), "0 questions");
  // The handler refers to a local counter, so it is taken away while that still exists.
  doc->SetSaveHandler(nullptr);
  // Not modified: no prompt.
  EXPECT_TRUE(wxr::GetCommandRouter().Execute(ID_FILE_NEW));
}

TEST_F(ShellGui, OpenChoosesLoadsAndListsTheFile) {
  ClearRecentFiles();
  std::string good = WriteQuiz("Open Good.vkt", "Opened", 4);
  std::string refused = WriteRefusedFile("Open Refused.vkt");
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  // The start reads the list from the settings again, so it is emptied once more before the exact
  // comparisons below.
  ClearRecentFiles();
  // Cancel in the chooser: nothing changes.
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(ID_FILE_OPEN));
  // The chooser was called once, for opening, and with nothing queued it answered Cancel.
  EXPECT_EQ(chooserOpen, std::vector<bool>{true});
  EXPECT_EQ(App().GetDocument()->GetPathName(), "");

  chosen = {good};
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(ID_FILE_OPEN));
  EXPECT_EQ(App().GetDocument()->GetPathName(), good);
  EXPECT_EQ(f->GetTitle().utf8_string(), "Open Good.vkt - Lumivane(TM) Marnik");
  EXPECT_EQ(View(f)->GetShownTitle(), "Opened");
  EXPECT_EQ(View(f)->GetCountText(), "4 questions");
  EXPECT_EQ(App().GetRecentFileList()->GetEntries(), std::vector<std::string>{good});

  // A refused file: message 10027 with its cause, an empty quiz, the list unchanged.
  chosen = {refused};
  std::string text;
  // By now the old quiz has given way. After the failed load the document is empty and untitled
  // and does not return to the file opened before.
  wxTEST_DIALOG(wxr::GetCommandRouter().Execute(ID_FILE_OPEN), ExpectMessageBox(wxID_OK, &text));
  ExpectLoadFailedText(text, refused);
  EXPECT_EQ(App().GetDocument()->GetPathName(), "");
  EXPECT_EQ(f->GetTitle().utf8_string(), "Untitled - Lumivane(TM) Marnik");
  EXPECT_EQ(View(f)->GetCountText(), "0 questions");
  EXPECT_EQ(App().GetRecentFileList()->GetEntries(), std::vector<std::string>{good});

  // A modified quiz is asked about first; Cancel keeps the chooser shut.
  App().GetDocument()->GetQuiz()->SetModified(true);
  chosen = {good};
  wxTEST_DIALOG(wxr::GetCommandRouter().Execute(ID_FILE_OPEN), ExpectMessageBox(wxID_CANCEL, &text));
  // Cancel, the good file and the refused one make three calls. The fourth Open ended at the save
  // question, so the chooser was not called again and the queued path is unused.
  EXPECT_EQ(chooserOpen.size(), 3u);
  // Clears the mark so that closing has nothing to ask about.
  App().GetDocument()->GetQuiz()->SetModified(false);
}

TEST_F(ShellGui, RecentFilesArePrunedWhenTheFileMenuOpens) {
  std::string a = WriteQuiz("A.vkt", "A", 1), b = WriteQuiz("B.vkt", "B", 1), c = WriteQuiz("C.vkt", "C", 1);
  CMainFrame* f = Start({a});
  ASSERT_NE(f, nullptr);
  CRecentFileList& list = *App().GetRecentFileList();
  ClearRecentFiles();
  // The newest entry goes to the front, so adding a, b and c gives c, b, a. With b deleted from
  // the disk, c and a remain.
  list.Add(a);
  list.Add(b);
  list.Add(c);
  fs::remove(b);
  f->RefreshRecentFiles();
  EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{c, a}));
  wxMenu* file = f->GetMenuBar()->GetMenu(0);
  wxMenuItem* first = file->FindItem(wxr::WxIdFromCommand(ID_FILE_MRU_FILE1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetItemLabel().utf8_string(), "&1 " + c);
  EXPECT_NE(file->FindItem(wxr::WxIdFromCommand(ID_FILE_MRU_FILE1 + 1)), nullptr);
  // Two files are left, so a third item must not remain in the menu.
  EXPECT_EQ(file->FindItem(wxr::WxIdFromCommand(ID_FILE_MRU_FILE1 + 2)), nullptr);
  // The pruned list is what the settings keep.
  CRecentFileList stored(App().GetApplicationName(), 4);
  ASSERT_TRUE(stored.ReadList());
  EXPECT_EQ(stored.GetEntries(), list.GetEntries());
  // Opening recent file 2 loads it.
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(ID_FILE_MRU_FILE1 + 1));
  EXPECT_EQ(App().GetDocument()->GetPathName(), a);
  EXPECT_EQ(f->GetTitle().utf8_string(), "A.vkt - Lumivane(TM) Marnik");
  // A listed file that no longer loads is reported and leaves the list.
  WriteFileBytes(c, "broken now");
  std::string text;
  // The same command now means c, because a has moved ahead of it. The file exists but does not
  // load, so it is dropped and a is left alone.
  wxTEST_DIALOG(wxr::GetCommandRouter().Execute(ID_FILE_MRU_FILE1 + 1), ExpectMessageBox(wxID_OK, &text));
  ExpectLoadFailedText(text, c);
  EXPECT_EQ(list.GetEntries(), std::vector<std::string>{a});
}

// The language setting and the recent files are read from the settings at the next start.
TEST_F(ShellGui, SettingsAndRecentFilesRoundTrip) {
  // Before the first start the application may not know its folder yet; the module's folder then
  // takes its place.
  const std::string folder = App().GetAppFolder().empty() ? GetModuleDirectory() : App().GetAppFolder();
  const std::string base = GetModuleBaseFileName();
  // The stored number picks a subfolder for the help file, with 0 meaning the program folder
  // itself. For 0407 the number is also added to the file name, for 0804 it is not. 0x10407 cut to
  // 16 bits is 0x0407.
  struct Case {
    DWORD stored;
    std::uint16_t language;
    std::string help;
  } cases[] = {
      {0, 0, folder + "/" + base + ".hlp"},
      {0x0804, 0x0804, folder + "/0804/" + base + ".hlp"},
      {0x10407, 0x0407, folder + "/0407/" + base + "0407.hlp"},  // only the low 16 bits count
  };
  for (const Case& c : cases) {
    SetLanguageSetting(c.stored);
    // Called directly and not through Start, since no row needs a window on the screen.
    // ExitInstance ends each run so that the next one reads the new setting.
    ASSERT_TRUE(App().InitInstance({}));
    EXPECT_EQ(App().GetLanguageID(), c.language) << c.stored;
    EXPECT_EQ(GetHelpFilePath(), c.help);
    App().ExitInstance();
  }
  SetLanguageSetting(0);

  std::string path = WriteQuiz("Round.vkt", "Round", 1);
  ASSERT_NE(Start({path}), nullptr);
  App().ExitInstance();
  // The first frame must be gone before the application starts a second time in the same process.
  ASSERT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
  ASSERT_NE(Start(), nullptr);
  ASSERT_FALSE(App().GetRecentFileList()->GetEntries().empty());
  // The second start got no file, so the entry can only come from the settings.
  EXPECT_EQ(App().GetRecentFileList()->GetEntries()[0], path);
}

// A language pack beside the program gives the menus and the application name their texts.
TEST_F(ShellGui, LanguagePackTextsReachTheMenus) {
  const std::string folder = GetModuleDirectory();
  const fs::path pack = GetLanguagePackPath(0x0407, folder);
  fs::create_directories(pack.parent_path());
  // The C++ text writes \\t, so the file holds a backslash and a t, which the pack turns into the
  // tab between label and shortcut.
  WriteFileBytes(pack,
                 "[pack]\nformat=1\nlanguage=0407\n[strings]\n0xE000=Lumivane(TM) Marnik DE\n"
                 "[menu.103]\npopup.0=&Datei\n57600=&Neu\\tStrg+N\n");
  SetLanguageSetting(0x0407);
  CMainFrame* f = Start();
  std::error_code ec;
  // Removed before the first check, so a failing test leaves no pack beside the program. The texts
  // were read during the start, and the error code keeps a failed removal from throwing.
  fs::remove_all(pack.parent_path(), ec);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(App().GetApplicationName(), "Lumivane(TM) Marnik DE");
  EXPECT_EQ(f->GetMenuBar()->GetMenuLabel(0).utf8_string(), "&Datei");
  wxMenuItem* pNew = f->GetMenuBar()->FindItem(wxr::WxIdFromCommand(ID_FILE_NEW));
  ASSERT_NE(pNew, nullptr);
  // The label text comes without the & mark and without the shortcut after the tab, so &Neu with
  // Strg+N gives Neu.
  EXPECT_EQ(pNew->GetItemLabelText().utf8_string(), "Neu");
}

// The editing view's Change Language command shows the language dialog with the current language.
TEST_F(ShellGui, ChangeLanguageShowsTheLanguageDialog) {
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(Enabled(ID_CHANGE_LANGUAGE));
  std::vector<shell::CLanguageDlg::Entry> entries;
  wxTEST_DIALOG(EXPECT_TRUE(wxr::GetCommandRouter().Execute(ID_CHANGE_LANGUAGE)), ExpectLanguageDlg(&entries));
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].wLanguage, 0);  // English, the built-in texts
  // The preview has no such command.
  f->OnViewChange(ID_VIEW_PREVIEW);
  // Not merely disabled: the handler went away together with the editing view.
  EXPECT_FALSE(wxr::GetCommandRouter().IsHandled(ID_CHANGE_LANGUAGE));
}

// The real preview in the frame: it disables New and Open while it is shown, and back again.
TEST_F(ShellGui, ViewSwitchToThePreviewPage) {
  // Puts the real preview in the second place. Its factory does not count, so made says nothing
  // about it in this test.
  App().SetViewFactories(
      {Counting(ID_VIEW_EDIT), [](wxWindow* p, CPellowenDoc& d) -> CFrameView* { return new CQuizHTMLPreview(p, d); }});
  // Has to be set before the preview opens, because the page is made with the stylesheets from
  // this folder.
  xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR);  // the page stylesheets
  std::string path = WriteQuiz("Preview.vkt", "Preview Page", 2);
  CMainFrame* f = Start({path});
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(ID_VIEW_PREVIEW));
  auto* preview = dynamic_cast<CQuizHTMLPreview*>(f->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(Enabled(ID_FILE_NEW));
  EXPECT_FALSE(Enabled(ID_FILE_OPEN));
  // The first page starts the web processes.
  EXPECT_TRUE(PumpUntil([&] { return preview->GetLoadCount() > 0; }, std::chrono::milliseconds(30000)));
  // An error page counts as a load too, so a finished load alone would not prove that the quiz is
  // shown.
  EXPECT_FALSE(preview->IsShowingError());
  f->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  PumpUntil([] { return false; }, std::chrono::milliseconds(500));  // the page's own drawing
  Screenshot(f, "MainFrame_PreviewPage");
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(ID_VIEW_EDIT));
  EXPECT_EQ(f->GetCurrentViewID(), ID_VIEW_EDIT);
  // New and Open work again, so the preview's hold on them ended with the view.
  EXPECT_TRUE(Enabled(ID_FILE_NEW));
  EXPECT_TRUE(Enabled(ID_FILE_OPEN));
  xml::xslt::SetProgramFolder("");
}

TEST_F(ShellGui, AboutCommandTexts) {
  std::vector<AboutRequest> requests;
  // Takes the place of the About box and keeps what it would have shown, so nothing modal opens.
  App().SetAboutHandler([&](const AboutRequest& r) { requests.push_back(r); });
  ASSERT_NE(Start(), nullptr);
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(ID_APP_ABOUT));
  // The handler refers to the local vector, so it is removed right after the command and ahead of
  // the checks.
  App().SetAboutHandler(nullptr);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].csCaption, "About Lumivane(TM) 7.0 Marnik");
  EXPECT_EQ(requests[0].csTitle, "Lumivane(TM) 7.0 Marnik");
  // The licence file is looked for in the application's folder, so its path changes with the place
  // of the program.
  EXPECT_EQ(requests[0].csLicenseFile, App().GetAppFolder() + "/license.txt");
}
