// The editing view as a window (under Xvfb): live dialogs while scrolling, the edit road, the question
// commands through the router and the file commands with their locks.
#include "editview/PellowenFormView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include "editview/DlgAnswerBase.h"
#include "editview/DlgQuestion.h"
#include "editview/TitleDialog.h"
#include "platform/image/Image.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/wx/RichField.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "resources/MainFrameIds.h"
#include "richtext/RTFCtrlUtilities.h"
#include "support/FormViewFrame.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using marnik::gui::PumpPending;
using marnik::gui::PumpUntil;

// One editor: a frame with its editing view, its document and its session.
struct Editor {
  std::unique_ptr<CPellowenDoc> doc = std::make_unique<CPellowenDoc>();
  std::unique_ptr<CEditSession> session = std::make_unique<CEditSession>();
  wxFrame* frame = nullptr;
  CPellowenFormView* view = nullptr;
  std::vector<std::string> files;  // what the quiz file chooser answers, in turn
  int chooserCalls = 0;
  std::string image;  // what the image chooser answers
  int deleteReply = 6;
  int deletePrompts = 0;
  int saveReply = 7;
  std::vector<std::string> messages;

  Editor(const std::string& name, wxPoint at) {
    FormViewPrompts& p = session->GetPrompts();
    p.confirmDelete = [this](wxWindow*) {
      ++deletePrompts;
      return deleteReply;
    };
    p.chooseQuizFile = [this](std::string& path, std::string& title, bool, wxWindow*) {
      ++chooserCalls;
      if (files.empty()) return 2;
      path = files.front();
      files.erase(files.begin());
      title = fs::path(path).filename().string();
      return 1;
    };
    p.chooseImage = [this](std::string& path, wxWindow*) {
      path = image;
      return !image.empty();
    };
    p.message = [this](const std::string& text, long, wxWindow*) { messages.push_back(text); };
    p.saveChanges = [this](CPellowenDoc& d, wxWindow*) { return d.IsModified() ? saveReply : -1; };
    frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(name), at, wxSize(760, 720));
    MakeView();
    ShowFormView(frame, view);
  }
  void MakeView() { view = AddFormView(frame, *doc, *session); }
  ~Editor() {
    DestroyFrame(frame);
  }
  // n questions with text, then the views follow.
  void Fill(int n) { FillNumberedQuestions(*doc, n); }
  std::string Text(int i) { return doc->GetQuestion(i) ? doc->GetQuestion(i)->GetText() : std::string(); }
  void Select(int i) {
    wxr::PostEditorEvent(view, wxr::EVT_QUESTION_FOCUS, i, 1);
    PumpUntil([&] { return view->GetCurrentDlg() == i && !view->IsDeselected(); });
  }
};

class FormViewTest : public ::testing::Test {
 protected:
  void SetUp() override { m_ed = std::make_unique<Editor>("Edit", wxPoint(0, 0)); }
  void TearDown() override { m_ed.reset(); }

  // Every window sits at its place, the visible dialogs all have windows, and few windows exist.
  void ExpectLayout(const char* step) {
    SCOPED_TRACE(step);
    CPellowenFormView* v = m_ed->view;
    const int y = v->GetScrollPosition();
    const int h = v->GetClientSize().y;
    EXPECT_LE(v->GetLiveWindowCount(), 22);
    EXPECT_EQ(v->GetTitleDlg()->GetPosition().y, -y);
    int top = v->GetTitleHeight();
    for (int i = 0; i < v->GetDialogCount(); ++i) {
      EXPECT_EQ(v->GetDialogTop(i), top);
      CDlgQuestion* d = v->GetQuestionDlg(i);
      bool bVisible = top - y < h && top + v->GetDialogHeight(i) - y > 0;
      if (bVisible) {
        EXPECT_NE(d->GetSafeHwnd(), nullptr) << "dialog " << i << " is visible without a window";
      }
      if (d->GetSafeHwnd()) {
        EXPECT_EQ(d->GetSafeHwnd()->GetPosition().y, top - y) << "dialog " << i;
        EXPECT_EQ(d->GetSafeHwnd()->GetSize().y, v->GetDialogHeight(i)) << "dialog " << i;
        // A reused window shows its new question.
        EXPECT_EQ(d->GetDialogID(), i);
        EXPECT_EQ(d->GetNumberCtrl()->GetLabel().utf8_string(), std::to_string(i + 1) + ".");
        if (m_filled) {
          EXPECT_EQ(d->GetQuestionTextCtrl()->GetPlainText(), "Question " + std::to_string(i + 1));
        }
      }
      top += v->GetDialogHeight(i);
    }
    EXPECT_EQ(v->GetTotalHeight(), top);
  }

  void Send(wxEventType type, int pos = 0) {
    wxScrollWinEvent e(type, pos, wxVERTICAL);
    e.SetEventObject(m_ed->view);
    m_ed->view->ProcessWindowEvent(e);
    PumpPending();
  }
  void Wheel(int rotation) {
    wxMouseEvent e(wxEVT_MOUSEWHEEL);
    e.m_wheelRotation = rotation;
    e.m_wheelDelta = 120;
    e.SetEventObject(m_ed->view);
    m_ed->view->ProcessWindowEvent(e);
    PumpPending();
  }
  void Shot(const std::string& name) {
    m_ed->view->Refresh();
    m_ed->view->Update();
    PumpPending();
    std::string path = marnik::gui::SaveScreenshot(m_ed->frame, name);
    EXPECT_FALSE(path.empty());
    EXPECT_FALSE(marnik::gui::IsBlankImage(marnik::gui::CaptureWindow(m_ed->frame)));
  }

  std::unique_ptr<Editor> m_ed;
  bool m_filled = false;  // every question reads "Question <n>"
};

TEST_F(FormViewTest, EmptyQuizShowsTheTitleAndOneBlankQuestion) {
  EXPECT_EQ(m_ed->doc->GetQuestionCount(true), 1);
  EXPECT_EQ(m_ed->view->GetDialogCount(), 1);
  ASSERT_NE(m_ed->view->GetQuestionDlg(0)->GetSafeHwnd(), nullptr);
  EXPECT_EQ(m_ed->view->GetDialogTop(0), m_ed->view->GetTitleHeight());
  EXPECT_FALSE(m_ed->doc->IsModified());
  ExpectLayout("empty");
}

TEST_F(FormViewTest, ScrollingAHundredQuestionsKeepsFewWindowsInPlace) {
  m_ed->Fill(100);
  m_filled = true;
  CPellowenFormView* v = m_ed->view;
  ASSERT_EQ(v->GetDialogCount(), 100);  // no blank question past 100
  ExpectLayout("top");
  EXPECT_EQ(v->GetLiveWindowCount(), 20);
  Shot("FormView_Top");

  for (int k = 0; k < 12; ++k) Send(wxEVT_SCROLLWIN_LINEDOWN);
  EXPECT_EQ(v->GetScrollPosition(), 12 * 60);
  ExpectLayout("lines");
  EXPECT_TRUE(v->IsDeselected());
  EXPECT_FALSE(wxr::GetCommandRouter().Query(res::ID_QUESTION_DELETE).bEnabled);

  for (int k = 0; k < 10; ++k) Send(wxEVT_SCROLLWIN_PAGEDOWN);
  EXPECT_EQ(v->GetScrollPosition(), 12 * 60 + 10 * 346);
  ExpectLayout("pages");

  const int middle = v->GetDialogTop(50);
  Send(wxEVT_SCROLLWIN_THUMBTRACK, middle);
  EXPECT_EQ(v->GetScrollPosition(), middle);
  EXPECT_EQ(v->GetFirstLiveDlg(), 40);
  ExpectLayout("thumb");
  Shot("FormView_Middle");

  for (int k = 0; k < 5; ++k) Wheel(-240);  // one line per notch, whatever the delta
  EXPECT_EQ(v->GetScrollPosition(), middle + 5 * 60);
  Wheel(120);
  EXPECT_EQ(v->GetScrollPosition(), middle + 4 * 60);
  ExpectLayout("wheel");

  Send(wxEVT_SCROLLWIN_THUMBTRACK, v->GetMaxScrollPosition());
  EXPECT_EQ(v->GetFirstLiveDlg(), 80);
  ExpectLayout("bottom");
  Send(wxEVT_SCROLLWIN_THUMBTRACK, 0);
  EXPECT_EQ(v->GetFirstLiveDlg(), 0);
  ExpectLayout("back to the top");
}

TEST_F(FormViewTest, NextItemReachesQuestionsOutsideTheLiveWindow) {
  m_ed->Fill(100);
  CPellowenFormView* v = m_ed->view;
  m_ed->Select(18);
  for (int k = 0; k < 7; ++k) ASSERT_TRUE(wxr::GetCommandRouter().Execute(res::ID_NEXT_ITEM));
  EXPECT_EQ(v->GetCurrentDlg(), 25);
  CDlgQuestion* d = v->GetQuestionDlg(25);
  ASSERT_NE(d->GetSafeHwnd(), nullptr);
  const int y = d->GetSafeHwnd()->GetPosition().y;
  EXPECT_GE(y, 0);
  EXPECT_LE(y + d->GetSafeHwnd()->GetSize().y, v->GetClientSize().y);
  ExpectLayout("next item");
}

TEST_F(FormViewTest, ABackgroundClickDeselects) {
  m_ed->Fill(3);
  CPellowenFormView* v = m_ed->view;
  m_ed->Select(1);
  EXPECT_TRUE(wxr::GetCommandRouter().Query(res::ID_QUESTION_DELETE).bEnabled);
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  press.SetEventObject(v);
  v->ProcessWindowEvent(press);
  EXPECT_TRUE(v->IsDeselected());
  EXPECT_FALSE(wxr::GetCommandRouter().Query(res::ID_QUESTION_DELETE).bEnabled);
  // A press in a field (-3) selects nothing; a focus request for a question selects it again.
  wxr::PostEditorEvent(v, wxr::EVT_QUESTION_FOCUS, wxr::QUESTION_ID_CLICK, 0);
  PumpPending();
  EXPECT_TRUE(v->IsDeselected());
  m_ed->Select(2);
  EXPECT_TRUE(wxr::GetCommandRouter().Query(res::ID_QUESTION_DELETE).bEnabled);
}

TEST_F(FormViewTest, TypingAfterAWheelScrollIsStored) {
  m_ed->Fill(100);
  CPellowenFormView* v = m_ed->view;
  m_ed->Select(3);
  RichField* text = v->GetQuestionDlg(3)->GetQuestionTextCtrl();
  ASSERT_TRUE(marnik::gui::FocusForInput(text));
  m_ed->Select(3);
  Send(wxEVT_SCROLLWIN_THUMBTRACK, v->GetDialogTop(60));
  ASSERT_GE(v->GetFirstLiveDlg(), 40);
  // The current dialog keeps its window outside the live window, and edits in it still count.
  ASSERT_NE(v->GetQuestionDlg(3)->GetSafeHwnd(), nullptr);
  for (int k = 0; k < 3; ++k) Wheel(-120);
  ExpectLayout("after the wheel");
  text->WriteText("Typed ");
  EXPECT_TRUE(PumpUntil([&] { return m_ed->Text(3).find("Typed") != std::string::npos; }));
  EXPECT_TRUE(m_ed->doc->IsModified());

  // A document update (SynchData) keeps the window under the caret.
  m_ed->doc->UpdateAllViews(nullptr);
  PumpPending();
  ASSERT_NE(v->GetQuestionDlg(3)->GetSafeHwnd(), nullptr);
  text->WriteText("More ");
  EXPECT_TRUE(PumpUntil([&] { return m_ed->Text(3).find("More") != std::string::npos; }));
  EXPECT_LE(v->GetLiveWindowCount(), 22);
}

TEST_F(FormViewTest, EditingTheBlankLastQuestionAppendsANewOne) {
  m_ed->Fill(2);
  CPellowenFormView* v = m_ed->view;
  ASSERT_EQ(v->GetDialogCount(), 3);
  m_ed->Select(2);
  RichField* text = v->GetQuestionDlg(2)->GetQuestionTextCtrl();
  ASSERT_TRUE(marnik::gui::FocusForInput(text));
  text->WriteText("Third");
  EXPECT_TRUE(PumpUntil([&] { return v->GetDialogCount() == 4; }));
  EXPECT_NE(m_ed->Text(2).find("Third"), std::string::npos);
  EXPECT_TRUE(m_ed->doc->GetQuestion(3)->IsBlank());
  ExpectLayout("appended");
}

TEST_F(FormViewTest, AnAnswerEditorChangeReachesItsOwnQuestion) {
  m_ed->Fill(3);
  CPellowenFormView* v = m_ed->view;
  m_ed->Select(1);
  CDlgAnswerBase* editor = v->GetQuestionDlg(1)->GetAnswerDlg();
  ASSERT_NE(editor, nullptr);
  RichField* field = nullptr;
  for (wxWindow* w : editor->GetChildren())
    if (!field && w->IsShown()) field = dynamic_cast<RichField*>(w);
  ASSERT_NE(field, nullptr);
  marnik::gui::FocusForInput(v->GetQuestionDlg(1)->GetQuestionTextCtrl());
  field->SetFocus();
  field->WriteText("chlorophyll");
  // The document stores a copy: read its question afresh.
  auto answer = [&](int i) {
    auto* q = dynamic_cast<CQuestionAndAnswer*>(m_ed->doc->GetQuestion(i));
    return q ? q->GetAnswer1() : std::string("<not a question and answer>");
  };
  EXPECT_TRUE(PumpUntil([&] { return answer(1).find("chlorophyll") != std::string::npos; })) << answer(1);
  EXPECT_EQ(answer(0).find("chlorophyll"), std::string::npos);
  EXPECT_EQ(v->GetDialogCount(), 4);
}

// The type picked from the keyboard in the type box, then Tab: the first field of the new answer
// editor takes the focus and the next typed text.
TEST_F(FormViewTest, TabAfterATypeChangeFromTheKeyboardGoesToTheNewAnswerEditor) {
  CPellowenFormView* v = m_ed->view;
  CDlgQuestion* dlg = v->GetQuestionDlg(0);
  RichField* text = dlg->GetQuestionTextCtrl();
  ASSERT_TRUE(marnik::gui::FocusForInput(text));
  m_ed->Select(0);
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == text; }));
  // The GTK widget with the keyboard focus lies in w (the type box's focus is on its inner button,
  // which wx does not map to the box).
  auto focusIn = [&](wxWindow* w) {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_ed->frame->GetHandle()));
    GtkWidget* widget = w ? static_cast<GtkWidget*>(w->GetHandle()) : nullptr;
    return focus && widget && (focus == widget || gtk_widget_is_ancestor(focus, widget));
  };
  auto focusName = [&] {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_ed->frame->GetHandle()));
    wxWindow* w = wxWindow::FindFocus();
    return std::string(focus ? G_OBJECT_TYPE_NAME(focus) : "no widget") + " of " +
           (w ? wxString(w->GetClassInfo()->GetClassName()).utf8_string() : std::string("no window"));
  };
  wxUIActionSimulator sim;
  sim.Text("Name a cloud");
  sim.Char(WXK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return focusIn(dlg->GetTypeCtrl()); }))
      << "the focus is on " << focusName() << ", the text is '" << text->GetPlainText() << "'";
  // From "Select Question Type" up to "Multiple Choice (Random Answer Order)", one type at a time.
  for (int type = Undefined - 1; type >= MultipleChoiceRandom; --type) {
    sim.Char(WXK_UP);
    ASSERT_TRUE(PumpUntil([&] {
      return dlg->GetQuestionType() == type && m_ed->doc->GetQuestion(0) &&
             m_ed->doc->GetQuestion(0)->GetType() == type && focusIn(dlg->GetTypeCtrl());
    })) << type;
  }
  PumpPending();
  CDlgAnswerBase* editor = dlg->GetAnswerDlg();
  ASSERT_NE(editor, nullptr);
  auto* first = dynamic_cast<RichField*>(editor->GetFirstControl());
  ASSERT_NE(first, nullptr);
  sim.Char(WXK_TAB);
  EXPECT_TRUE(PumpUntil([&] { return focusIn(first); })) << "the focus is on " << focusName();
  sim.Text("Cumulus");
  auto answer = [&] {
    auto* q = dynamic_cast<CQuestionMultipleChoiceRandom*>(m_ed->doc->GetQuestion(0));
    return q ? q->GetAnswer1() : std::string();
  };
  EXPECT_TRUE(PumpUntil([&] { return answer().find("Cumulus") != std::string::npos; })) << answer();
  EXPECT_EQ(first->GetPlainText(), "Cumulus");
  EXPECT_EQ(v->GetCurrentDlg(), 0);
  EXPECT_NE(m_ed->Text(0).find("Name a cloud"), std::string::npos);
  Shot("FormView_TabAfterTypeChange");
}

TEST_F(FormViewTest, QuestionCommandsThroughTheRouter) {
  m_ed->Fill(5);  // plus the blank last question
  CPellowenFormView* v = m_ed->view;
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  ASSERT_EQ(v->GetDialogCount(), 6);

  // New: a blank question after the current one, which then gets the focus.
  m_ed->Select(1);
  ASSERT_TRUE(router.Execute(res::ID_QUESTION_NEW));
  EXPECT_EQ(v->GetDialogCount(), 7);
  EXPECT_TRUE(m_ed->doc->GetQuestion(2)->IsBlank());
  EXPECT_TRUE(PumpUntil([&] { return v->GetCurrentDlg() == 2; }));

  // Delete: Esc and the second button keep the question, the first button deletes it.
  const std::string third = m_ed->Text(3);
  for (int reply : {2, 7}) {
    m_ed->deleteReply = reply;
    ASSERT_TRUE(router.Execute(res::ID_QUESTION_DELETE));
    EXPECT_EQ(v->GetDialogCount(), 7) << reply;
  }
  EXPECT_EQ(m_ed->deletePrompts, 2);
  m_ed->deleteReply = 6;
  ASSERT_TRUE(router.Execute(res::ID_QUESTION_DELETE));
  EXPECT_EQ(v->GetDialogCount(), 6);
  EXPECT_EQ(m_ed->Text(2), third);

  // Move: down swaps with the next question and the focus follows; the blank last one never moves.
  const std::string first = m_ed->Text(0), second = m_ed->Text(1);
  m_ed->Select(0);
  ASSERT_TRUE(router.Execute(res::ID_QUESTION_MOVE_DOWN));
  EXPECT_EQ(m_ed->Text(0), second);
  EXPECT_EQ(m_ed->Text(1), first);
  EXPECT_TRUE(PumpUntil([&] { return v->GetCurrentDlg() == 1; }));
  ASSERT_TRUE(router.Execute(res::ID_QUESTION_MOVE_UP));
  EXPECT_EQ(m_ed->Text(0), first);
  m_ed->Select(5);
  EXPECT_FALSE(router.Query(res::ID_QUESTION_MOVE_UP).bEnabled);
  EXPECT_FALSE(router.Query(res::ID_QUESTION_MOVE_DOWN).bEnabled);

  // Previous and Next Item step between the title and the questions.
  m_ed->Select(0);
  ASSERT_TRUE(router.Execute(res::ID_PREVIOUS_ITEM));
  EXPECT_EQ(v->GetCurrentDlg(), -1);
  EXPECT_FALSE(router.Query(res::ID_PREVIOUS_ITEM).bEnabled);
  ASSERT_TRUE(router.Execute(res::ID_NEXT_ITEM));
  EXPECT_EQ(v->GetCurrentDlg(), 0);
  ExpectLayout("after the commands");
}

TEST_F(FormViewTest, AddAndRemoveImageThroughTheRouter) {
  m_ed->Fill(2);
  CPellowenFormView* v = m_ed->view;
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  // A blue gradient, so the screenshot shows the thumbnail apart from the empty box.
  std::string rgba;
  for (unsigned y = 0; y < 600; ++y)
    for (unsigned x = 0; x < 900; ++x)
      rgba += {static_cast<char>(x * 255 / 900), static_cast<char>(y * 255 / 600), '\xE0', '\xFF'};
  image::Image big;
  ASSERT_EQ(big.LoadFromRgba(900, 600, rgba), image::Ok);
  const std::string png = (TestScratchDir() / "big.png").string();
  ASSERT_EQ(big.SaveToFile(png, "PNG"), image::Ok);
  m_ed->image = png;

  m_ed->Select(1);
  EXPECT_FALSE(router.Query(res::ID_IMAGE_REMOVE).bEnabled);
  ASSERT_TRUE(router.Execute(res::ID_IMAGE_ADD));
  ASSERT_TRUE(v->GetQuestionDlg(1)->HasImage());
  ASSERT_TRUE(PumpUntil([&] { return !m_ed->doc->GetQuestion(1)->GetImagePath().empty(); }));
  const std::string stored = m_ed->doc->GetQuestion(1)->GetImagePath();
  EXPECT_NE(stored, png);
  EXPECT_EQ(stored.rfind(m_ed->doc->GetTempFolder(), 0), 0u) << stored;
  image::Image back;
  ASSERT_EQ(back.LoadFromFile(stored), image::Ok);
  EXPECT_EQ(back.SourceFormat(), image::Format::Jpeg);
  EXPECT_EQ(back.Width(), 540u);
  EXPECT_EQ(back.Height(), 360u);
  Shot("FormView_Image");

  EXPECT_TRUE(router.Query(res::ID_IMAGE_REMOVE).bEnabled);
  ASSERT_TRUE(router.Execute(res::ID_IMAGE_REMOVE));
  EXPECT_TRUE(PumpUntil([&] { return m_ed->doc->GetQuestion(1)->GetImagePath().empty(); }));
  EXPECT_FALSE(v->GetQuestionDlg(1)->HasImage());

  // A file that is no image is refused with a message.
  const std::string junk = (TestScratchDir() / "junk.png").string();
  WriteFileBytes(junk, "not an image");
  m_ed->image = junk;
  m_ed->messages.clear();
  ASSERT_TRUE(router.Execute(res::ID_IMAGE_ADD));
  EXPECT_EQ(m_ed->messages.size(), 1u);
  EXPECT_FALSE(v->GetQuestionDlg(1)->HasImage());
}

TEST_F(FormViewTest, PendingFocusHonoursTheClickedQuestion) {
  m_ed->Fill(5);
  CPellowenFormView* v = m_ed->view;
  m_ed->Select(1);
  v->SetPendingFocus(1);  // a font change from the style bar on question 1
  m_ed->Select(3);        // then a click on question 3
  EXPECT_EQ(v->GetCurrentDlg(), 3);
  const std::string fourth = m_ed->Text(4);
  m_ed->deleteReply = 6;
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(res::ID_QUESTION_DELETE));
  EXPECT_EQ(m_ed->Text(3), fourth);  // question 3 went, not question 1
  EXPECT_NE(m_ed->Text(1).find("Question 2"), std::string::npos);

  // The pending focus still brings the focus back to its own question.
  v->SetPendingFocus(2);
  m_ed->Select(2);
  EXPECT_EQ(v->GetCurrentDlg(), 2);
}

TEST_F(FormViewTest, OpenEditSaveReopen) {
  const std::string path = (TestScratchDir() / "roundtrip.vkt").string();
  m_ed->Fill(3);
  m_ed->files = {path};
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  ASSERT_TRUE(router.Execute(res::ID_FILE_SAVE));  // untitled: Save As
  EXPECT_EQ(m_ed->chooserCalls, 1);
  ASSERT_TRUE(fs::exists(path));
  EXPECT_TRUE(fs::exists(path + "~"));
  EXPECT_EQ(m_ed->doc->GetTitle(), "roundtrip.vkt");

  CPellowenFormView* v = m_ed->view;
  m_ed->Select(1);
  RichField* text = v->GetQuestionDlg(1)->GetQuestionTextCtrl();
  ASSERT_TRUE(marnik::gui::FocusForInput(text));
  m_ed->Select(1);
  text->WriteText("Edited ");
  ASSERT_TRUE(PumpUntil([&] { return m_ed->Text(1).find("Edited") != std::string::npos; }));
  ASSERT_TRUE(router.Execute(res::ID_FILE_SAVE));  // in place
  EXPECT_EQ(m_ed->chooserCalls, 1);
  EXPECT_FALSE(m_ed->doc->IsModified());

  ASSERT_TRUE(router.Execute(res::ID_FILE_NEW));
  EXPECT_EQ(m_ed->view->GetDialogCount(), 1);
  EXPECT_FALSE(fs::exists(path + "~"));  // the own lock is released
  m_ed->files = {path};
  ASSERT_TRUE(router.Execute(res::ID_FILE_OPEN));
  EXPECT_EQ(m_ed->view->GetDialogCount(), 4);
  EXPECT_NE(m_ed->Text(1).find("Edited"), std::string::npos);
  EXPECT_TRUE(fs::exists(path + "~"));
  EXPECT_FALSE(m_ed->view->IsReadOnly());
  EXPECT_TRUE(m_ed->messages.empty());
}

TEST_F(FormViewTest, ASecondEditorOpensTheFileReadOnly) {
  const std::string path = (TestScratchDir() / "shared.vkt").string();
  m_ed->Fill(2);
  m_ed->files = {path};
  ASSERT_TRUE(m_ed->view->OnFileSaveAs());
  const std::string before = ReadFileBytes(path);

  Editor second("Second", wxPoint(1280 - 760, 0));  // wholly on the 1280 px test screen, over the first
  second.files = {path};
  second.view->OnFileOpen();
  ASSERT_EQ(second.messages.size(), 1u);
  EXPECT_EQ(second.messages[0], "That file is currently in use and will be opened in Read-Only mode");
  EXPECT_TRUE(second.view->IsReadOnly());
  EXPECT_EQ(second.doc->GetTitle(), "shared.vkt (Read Only)");
  EXPECT_EQ(second.view->GetDialogCount(), 3);
  second.view->AddReadOnlyToTitle(second.doc->GetTitle());
  EXPECT_EQ(second.doc->GetTitle(), "shared.vkt (Read Only)");  // once
  second.view->Refresh();
  second.view->Update();
  PumpPending();
  EXPECT_FALSE(marnik::gui::SaveScreenshot(second.frame, "FormView_ReadOnly").empty());

  // Save goes to Save As; cancelled, the other editor's file is untouched.
  second.doc->SetQuizModified(true);
  EXPECT_FALSE(second.view->OnFileSave());
  EXPECT_EQ(second.chooserCalls, 2);
  EXPECT_EQ(ReadFileBytes(path), before);
  // Save As onto the locked file is refused with message 152.
  second.files = {path};
  EXPECT_FALSE(second.view->OnFileSaveAs());
  EXPECT_EQ(second.messages.back(), "That file is currently in use.");
}

TEST_F(FormViewTest, LockAndImportedFlagSurviveASwitchToThePreview) {
  const std::string path = (TestScratchDir() / "switch.vkt").string();
  m_ed->Fill(2);
  m_ed->files = {path};
  ASSERT_TRUE(m_ed->view->OnFileSaveAs());
  ASSERT_TRUE(fs::exists(path + "~"));
  m_ed->session->SetImported(true);

  // The frame's switch: the preview stands in, the editing view goes by DestroyView.
  auto* preview = new wxPanel(m_ed->frame);
  m_ed->frame->GetSizer()->Replace(m_ed->view, preview);
  m_ed->view->DestroyView();
  PumpPending();
  EXPECT_TRUE(fs::exists(path + "~"));  // kept while the preview shows the file
  m_ed->session->GetLock().Refresh();
  EXPECT_TRUE(fs::exists(path + "~"));

  // Back: a new editing view finds its own lock, not a file in use.
  m_ed->frame->GetSizer()->Detach(preview);
  preview->Destroy();
  m_ed->MakeView();
  m_ed->view->OnInitialUpdate();
  PumpPending();
  EXPECT_TRUE(m_ed->messages.empty());
  EXPECT_FALSE(m_ed->view->IsReadOnly());
  EXPECT_EQ(m_ed->view->GetDialogCount(), 3);
  // The imported quiz still goes to Save As.
  const int calls = m_ed->chooserCalls;
  EXPECT_FALSE(m_ed->view->OnFileSave());
  EXPECT_EQ(m_ed->chooserCalls, calls + 1);

  // Closing removes the own lock.
  m_ed.reset();
  EXPECT_FALSE(fs::exists(path + "~"));
}

}  // namespace
