// A real left press on the editing view's background, or on the title block's, deselects whichever
// field had the keyboard focus: the question text, an answer editor's field or a title field.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "editview/DlgAnswerBase.h"
#include "editview/DlgQuestion.h"
#include "editview/PellowenFormView.h"
#include "editview/TitleDialog.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/wx/RichField.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "resources/MainFrameIds.h"
#include "resources/TitleTemplates.h"
#include "richtext/RTFCtrlUtilities.h"

namespace {

using marnik::gui::FocusForInput;
using marnik::gui::PumpPending;
using marnik::gui::PumpUntil;

std::string Rtf(const std::string& body) { return std::string(DEFAULT_RTF_HEADER) + " " + body + "\\par\r\n}"; }

bool IsWithin(wxWindow* w, wxWindow* ancestor) {
  for (; w != nullptr; w = w->GetParent())
    if (w == ancestor) return true;
  return false;
}

// A free point of w's client area (off every child), or (-1, -1). Presses follow each other at
// points apart, so that GTK does not take two for a double click.
wxPoint FreePoint(wxWindow* w, int fromX = 4) {
  for (int y = 4; y < w->GetClientSize().y; y += 6)
    for (int x = fromX; x < w->GetClientSize().x; x += 6) {
      bool bFree = true;
      for (wxWindow* child : w->GetChildren())
        bFree = bFree && !(child->IsShown() && child->GetRect().Inflate(2).Contains(x, y));
      if (bFree) return {x, y};
    }
  return {-1, -1};
}

// The focused field: question (-1 the title), control id (0 the question text), and whether Bold
// applies to it (a correct match is plain text).
struct FocusCase {
  const char* name;
  int question;
  int id;
  bool bFormats;
};

const FocusCase kCases[] = {
    {"question text", 0, 0, true},
    {"multiple choice answer A", 0, 1036, true},
    {"matching item", 1, 1045, true},
    {"matching correct match", 1, 1041, false},
    {"ordering item", 2, 1037, true},
    {"quiz name", -1, res::IDC_TITLE_QUIZ_NAME, true},
    {"instructions", -1, res::IDC_TITLE_INSTRUCTIONS, true},
};

class BackgroundPressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "Quiz", wxPoint(0, 0), wxSize(1100, 900));
    m_view = new CPellowenFormView(m_frame, m_doc, m_session);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_view, 1, wxEXPAND);
    m_frame->SetSizer(sizer);
    m_frame->Layout();
    m_frame->Show();
    PumpUntil([this] { return m_frame->IsShownOnScreen(); });
    m_view->OnInitialUpdate();
    PumpPending();
    Fill();
  }
  void TearDown() override {
    m_frame->Destroy();
    PumpUntil([this] { return !wxTopLevelWindows.Find(m_frame); });
  }

  void Fill() {
    while (m_doc.GetQuestionCount(true) < 3) m_doc.AddQuestion(-1, false);
    CQuestionMultipleChoiceStatic mc;
    mc.SetText(Rtf("Which is smaller?"));
    mc.SetAnswer1(Rtf("two"));
    mc.SetAnswer2(Rtf("three"));
    mc.SetCorrectAnswer(1);
    m_doc.SetQuestion(0, &mc);
    CQuestionMatching matching;
    matching.SetText(Rtf("Match the capitals"));
    matching.SetAnswerA1(Rtf("France"));
    matching.SetAnswerB1(Rtf("Paris"));
    matching.SetAnswerA2(Rtf("Spain"));
    matching.SetAnswerB2(Rtf("Madrid"));
    m_doc.SetQuestion(1, &matching);
    CQuestionOrdering ordering;
    ordering.SetText(Rtf("Smallest first"));
    ordering.SetAnswer1(Rtf("one"));
    ordering.SetAnswer2(Rtf("two"));
    m_doc.SetQuestion(2, &ordering);
    m_doc.UpdateAllViews(nullptr);
    PumpPending();
  }

  RichField* FieldOf(const FocusCase& c) {
    if (c.question < 0) return dynamic_cast<RichField*>(m_view->GetTitleDlg()->FindWindow(c.id));
    CDlgQuestion* d = m_view->GetQuestionDlg(c.question);
    if (d == nullptr || d->GetSafeHwnd() == nullptr) return nullptr;
    if (c.id == 0) return d->GetQuestionTextCtrl();
    CDlgAnswerBase* a = d->GetAnswerDlg();
    return a ? dynamic_cast<RichField*>(a->FindWindow(c.id)) : nullptr;
  }
  // The field gets the keyboard focus as a click gives it, and the view makes its question current.
  bool FocusField(RichField* field, int question) {
    if (!FocusForInput(field)) return false;
    field->SetFocus();
    return PumpUntil([&] {
      return wxWindow::FindFocus() == field && m_view->GetCurrentDlg() == question && !m_view->IsDeselected();
    });
  }
  // A left click as the X server delivers it.
  static void ClickAt(const wxPoint& screen) {
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    PumpPending();
    sim.MouseClick();
  }
  // Everything queued before now has been handled (queued events are handled in order).
  void Settle() {
    bool bReached = false;
    m_view->CallAfter([&] { m_view->CallAfter([&] { bReached = true; }); });
    PumpUntil([&] { return bReached; });
    PumpPending();
  }
  bool BoldEnabled() { return wxr::GetCommandRouter().Query(res::ID_FORMAT_BOLD).bEnabled; }
  // No field of the title block or of any question dialog has the focus.
  bool NoFieldFocused() {
    wxWindow* f = wxWindow::FindFocus();
    if (f == nullptr) return true;
    if (dynamic_cast<RichField*>(f) != nullptr || IsWithin(f, m_view->GetTitleDlg())) return false;
    for (int i = 0; i < m_view->GetDialogCount(); ++i)
      if (wxWindow* w = m_view->GetQuestionDlg(i)->GetSafeHwnd(); w && IsWithin(f, w)) return false;
    return true;
  }
  void ExpectDeselected() {
    EXPECT_TRUE(m_view->IsDeselected());
    EXPECT_TRUE(NoFieldFocused()) << "focus on " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : "");
    EXPECT_FALSE(BoldEnabled());
    EXPECT_FALSE(wxr::GetCommandRouter().Query(res::ID_QUESTION_DELETE).bEnabled);
    for (int i = 0; i < m_view->GetDialogCount(); ++i) EXPECT_FALSE(m_view->GetQuestionDlg(i)->CanFormat());
  }

  // For every case: its field focused, then a press at a free point of a window (the k-th case's
  // point from where(k)) leaves every field deselected.
  void ExpectPressesDeselect(const std::function<std::pair<wxWindow*, wxPoint>(int)>& where) {
    int k = 0;
    for (const FocusCase& c : kCases) {
      SCOPED_TRACE(c.name);
      RichField* field = FieldOf(c);
      ASSERT_NE(field, nullptr);
      ASSERT_TRUE(FocusField(field, c.question));
      ASSERT_EQ(BoldEnabled(), c.bFormats);
      const auto [window, at] = where(k++);
      ASSERT_GE(at.x, 0);
      ClickAt(window->ClientToScreen(at));
      ASSERT_TRUE(PumpUntil([&] { return m_view->IsDeselected(); }));
      Settle();
      ExpectDeselected();
    }
  }

  CPellowenDoc m_doc;
  CEditSession m_session;
  wxFrame* m_frame = nullptr;
  CPellowenFormView* m_view = nullptr;
};

TEST_F(BackgroundPressTest, APressOnTheViewsBackgroundDeselectsEveryField) {
  // Right of the dialogs: the view's own background.
  ExpectPressesDeselect([this](int k) {
    return std::pair<wxWindow*, wxPoint>(m_view, FreePoint(m_view, m_view->GetTitleDlg()->GetSize().x + 8 + 20 * k));
  });
  m_view->Refresh();
  m_view->Update();
  PumpPending();
  EXPECT_FALSE(marnik::gui::SaveScreenshot(m_frame, "FormView_Deselected").empty());
  EXPECT_FALSE(marnik::gui::IsBlankImage(marnik::gui::CaptureWindow(m_frame)));
}

TEST_F(BackgroundPressTest, APressOnTheTitleBlocksBackgroundDeselectsEveryField) {
  ExpectPressesDeselect([this](int k) {
    m_view->ScrollToPosition(0);
    PumpPending();
    CTitleDialog* title = m_view->GetTitleDlg();
    return std::pair<wxWindow*, wxPoint>(title, FreePoint(title, 4 + 20 * k));
  });
}

TEST_F(BackgroundPressTest, AFieldPressAfterTheBackgroundSelectsAgain) {
  const FocusCase& c = kCases[1];
  RichField* field = FieldOf(c);
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(FocusField(field, c.question));
  ClickAt(m_view->ClientToScreen(FreePoint(m_view, m_view->GetTitleDlg()->GetSize().x + 8)));
  ASSERT_TRUE(PumpUntil([&] { return m_view->IsDeselected(); }));
  Settle();
  ClickAt(field->GetScreenRect().GetPosition() + wxPoint(10, field->GetSize().y / 2));
  ASSERT_TRUE(PumpUntil([&] { return !m_view->IsDeselected() && wxWindow::FindFocus() == field; }));
  EXPECT_EQ(m_view->GetCurrentDlg(), 0);
  EXPECT_TRUE(BoldEnabled());
}

}  // namespace
