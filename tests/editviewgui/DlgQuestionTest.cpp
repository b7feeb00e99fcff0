// The question dialog, its thumbnail and the drag placeholder as windows (under Xvfb).
#include "editview/DlgQuestion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fstream>

#include <gtk/gtk.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include "editview/DlgAnswerBase.h"
#include "editview/ThumbnailWnd.h"
#include "platform/image/Image.h"
#include "platform/wx/DialogUnits.h"
#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "richtext/RTFCtrlUtilities.h"
#include "support/TestEnv.h"

namespace {

using marnik::gui::PumpPending;
using marnik::gui::PumpUntil;

// CRC-32 of PNG chunks.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A PNG whose header claims width x height (its pixel data is a few bytes).
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  auto chunk = [](const std::string& type, const std::string& data) {
    return Be32(static_cast<std::uint32_t>(data.size())) + type + data + Be32(Crc32(type + data));
  };
  std::string ihdr = Be32(width) + Be32(height) + std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
         chunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + chunk("IEND", "");
}

std::string Rtf(const std::string& body) { return std::string(DEFAULT_RTF_HEADER) + " " + body + "\\par\r\n}"; }

struct Note {
  wxEventType type;
  int i;
  long l;
};

class DlgQuestionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterBuiltinQuestionClasses();
    CDlgQuestion::SetDropAnswersPrompt([this](wxWindow*) {
      ++m_prompts;
      return m_promptAnswer;
    });
    m_frame = new wxFrame(nullptr, wxID_ANY, "Question", wxPoint(0, 0), wxSize(720, 520));
    m_view = new wxPanel(m_frame);
    auto note = [this](wxCommandEvent& e) { m_notes.push_back({e.GetEventType(), e.GetInt(), e.GetExtraLong()}); };
    m_view->Bind(wxr::EVT_QUESTION_CHANGED, note);
    m_view->Bind(wxr::EVT_QUESTION_FOCUS, note);
    m_view->Bind(wxr::EVT_QUESTION_ADD_IMAGE, note);
    m_view->Bind(wxr::EVT_QUESTION_BEGIN_DRAG, note);
    m_view->Bind(wxr::EVT_IMAGE_BEGIN_DRAG, note);
    m_view->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) { m_menus.push_back(e.GetPosition()); });
    m_frame->Show();
  }
  void TearDown() override {
    m_dlg.reset();
    m_frame->Destroy();
    PumpUntil([] { return wxTopLevelWindows.empty(); });
    CDlgQuestion::SetAnswerEditorFactory({});
    CDlgQuestion::SetDropAnswersPrompt({});
  }

  CDlgQuestion& Make(int id = 0) {
    m_dlg = std::make_unique<CDlgQuestion>(id, m_view);
    EXPECT_TRUE(m_dlg->Create());
    return *m_dlg;
  }
  // What the view does: size the window to both areas and place the answer editor.
  void Layout() {
    m_dlg->GetSafeHwnd()->SetSize(0, 0, m_dlg->GetDialogWidth(),
                                  m_dlg->GetQuestionAreaHeight() + m_dlg->GetAnswerAreaHeight() + 5);
    m_dlg->PositionAnswerDialog();
  }
  void Fill(CQuestionBase& q) {
    m_dlg->SetUpdating(true);
    m_dlg->UpdateQuestionDlg(&q);
    m_dlg->SetUpdating(false);
    Layout();
  }
  int Count(wxEventType type, int i, long l) {
    PumpPending();
    int n = 0;
    for (const Note& note : m_notes) n += note.type == type && note.i == i && note.l == l;
    return n;
  }
  bool Focus(wxWindow* w) { return marnik::gui::FocusForInput(w); }
  RichField* AnswerField(int id) {
    return m_dlg->GetAnswerDlg() ? dynamic_cast<RichField*>(m_dlg->GetAnswerDlg()->FindWindow(id)) : nullptr;
  }
  // The dialog's picture (its own area).
  wxImage Shot(const std::string& name) {
    PumpUntil([&] { return m_dlg->GetSafeHwnd()->IsShownOnScreen(); });
    m_dlg->GetSafeHwnd()->Refresh();
    m_dlg->GetSafeHwnd()->Update();
    PumpPending();
    EXPECT_FALSE(marnik::gui::SaveScreenshot(m_frame, name).empty());
    return marnik::gui::CaptureWindow(m_dlg->GetSafeHwnd(), false);
  }
  static std::unique_ptr<CQuestionMultipleChoiceStatic> StaticQuestion() {
    auto q = std::make_unique<CQuestionMultipleChoiceStatic>();
    q->SetText(Rtf("Which planet is largest?"));
    const char* answers[] = {"Mercury", "Jupiter", "Mars", "Venus", "Earth"};
    for (int k = 1; k <= 5; ++k) q->SetAnswer(k, Rtf(answers[k - 1]));
    q->SetCorrectAnswer(2);
    return q;
  }

  wxFrame* m_frame = nullptr;
  wxPanel* m_view = nullptr;
  std::unique_ptr<CDlgQuestion> m_dlg;
  std::vector<Note> m_notes;
  std::vector<wxPoint> m_menus;
  int m_prompts = 0;
  bool m_promptAnswer = false;
};

TEST_F(DlgQuestionTest, LaidOutFromTheTemplateInDialogUnits) {
  CDlgQuestion& dlg = Make(4);
  const double scale = marnik::dlu::DisplayScale();
  EXPECT_EQ(dlg.GetQuestionAreaHeight(), marnik::dlu::ToPixelsY(62, scale));
  EXPECT_EQ(dlg.GetDialogWidth(), marnik::dlu::ToPixelsX(431, scale));
  const struct {
    wxWindow* w;
    marnik::dlu::DluRect r;
  } controls[] = {
      {dlg.GetQuestionTextCtrl(), {85, 7, 255, 26}},
      {dlg.GetThumbnailCtrl(), {371, 7, 52, 48}},
      {dlg.GetNumberCtrl(), {50, 21, 27, 8}},
  };
  for (const auto& c : controls) {
    ASSERT_TRUE(c.w);
    const marnik::dlu::PixelRect p = marnik::dlu::ToPixels(c.r, scale);
    EXPECT_EQ(c.w->GetRect(), wxRect(p.x, p.y, p.width, p.height)) << c.w->GetId();
  }
  const wxRect type = dlg.GetTypeCtrl()->GetRect();
  EXPECT_EQ(type.GetPosition(), wxPoint(marnik::dlu::ToPixelsX(85, scale), marnik::dlu::ToPixelsY(42, scale)));
  EXPECT_EQ(type.GetWidth(), marnik::dlu::ToPixelsX(172, scale));
  EXPECT_LE(type.GetBottom(), dlg.GetQuestionAreaHeight() - 1) << "the type box stays in the question area";
  // The seven types at their code positions, "Select Question Type" shown.
  const char* items[] = {"Multiple Choice (Random Answer Order)",
                         "Multiple Choice (Static Answer Order)",
                         "Question and Answer",
                         "Ordering",
                         "Matching",
                         "Essay",
                         "Select Question Type"};
  ASSERT_EQ(dlg.GetTypeCtrl()->GetCount(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dlg.GetTypeCtrl()->GetString(i).utf8_string(), items[i]);
  EXPECT_EQ(dlg.GetTypeCtrl()->GetSelection(), 6);
  // The number in bold, for the dialog's life.
  dlg.SetQuestionNumber(5);
  EXPECT_EQ(dlg.GetNumberCtrl()->GetLabel().utf8_string(), "5.");
  EXPECT_EQ(dlg.GetNumberCtrl()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_FALSE(dlg.GetSelectionMarker()->IsShown());
  dlg.ShowSelectionMarker(true);
  EXPECT_TRUE(dlg.GetSelectionMarker()->IsShown());
  Layout();
  const wxImage img = Shot("DlgQuestion_Empty");
  EXPECT_FALSE(marnik::gui::IsBlankImage(img));
  // The box as drawn: one line, inside the question area.
  GtkAllocation a;
  gtk_widget_get_allocation(static_cast<GtkWidget*>(dlg.GetTypeCtrl()->GetHandle()), &a);
  EXPECT_LE(a.height, marnik::dlu::ToPixelsY(14, scale));
}

TEST_F(DlgQuestionTest, FillWritesOnlyWhatDiffersAndReadsBack) {
  CDlgQuestion& dlg = Make(2);
  auto q = StaticQuestion();
  Fill(*q);
  ASSERT_TRUE(dlg.GetAnswerDlg());
  EXPECT_EQ(dlg.GetQuestionType(), 1);
  EXPECT_EQ(dlg.GetTypeCtrl()->GetSelection(), 1);
  EXPECT_GT(dlg.GetAnswerAreaHeight(), 0);
  std::unique_ptr<CQuestionBase> back = dlg.GetQuestionData();
  ASSERT_EQ(back->GetType(), MultipleChoiceStatic);
  auto* s = dynamic_cast<CQuestionMultipleChoiceStatic*>(back.get());
  EXPECT_NE(back->GetText().find("Which planet is largest?"), std::string::npos);
  EXPECT_NE(s->GetAnswer(2).find("Jupiter"), std::string::npos);
  PumpPending();
  m_notes.clear();

  // Filling with what the dialog shows changes nothing and reports nothing.
  CDlgAnswerBase* editor = dlg.GetAnswerDlg();
  dlg.UpdateQuestionDlg(back.get());
  EXPECT_EQ(dlg.GetAnswerDlg(), editor);  // the same type keeps its editor
  EXPECT_EQ(Count(wxr::EVT_QUESTION_CHANGED, 0, 2), 0);
  EXPECT_FALSE(dlg.IsModified());
  std::unique_ptr<CQuestionBase> again = dlg.GetQuestionData();
  EXPECT_TRUE(*again == *back);

  // A user edit marks the dialog modified and reports the change.
  ASSERT_TRUE(Focus(dlg.GetQuestionTextCtrl()));
  dlg.GetQuestionTextCtrl()->WriteText("More ");
  EXPECT_TRUE(PumpUntil([&] { return Count(wxr::EVT_QUESTION_CHANGED, 0, 2) > 0; }));
  EXPECT_TRUE(dlg.IsModified());
  dlg.SetModified(false);
  EXPECT_FALSE(dlg.IsModified());
  Shot("DlgQuestion_Filled");
}

TEST_F(DlgQuestionTest, TypeSwitchKeepsOrAsksBeforeDroppingAnswers) {
  CDlgQuestion& dlg = Make(1);
  auto q = StaticQuestion();
  Fill(*q);
  ASSERT_TRUE(dlg.GetAnswerDlg());
  // The last focused control is an answer field of the editor about to go.
  RichField* field = AnswerField(1037);
  ASSERT_TRUE(field);
  ASSERT_TRUE(Focus(field));
  ASSERT_EQ(dlg.GetFocusedRichEdit(), field);
  m_notes.clear();

  // Static to random: the five answers are carried over without asking, the correct one first.
  dlg.GetTypeCtrl()->SetSelection(0);
  dlg.OnComboSelOK();
  EXPECT_EQ(m_prompts, 0);
  EXPECT_EQ(dlg.GetQuestionType(), 0);
  EXPECT_EQ(dlg.GetCommittedType(), 0);
  EXPECT_EQ(dlg.GetCurrentRichEditCtrl(), nullptr);  // the old field is gone, and so is the pointer
  EXPECT_EQ(Count(wxr::EVT_QUESTION_CHANGED, 1, 1), 1);
  std::unique_ptr<CQuestionBase> r = dlg.GetQuestionData();
  auto* random = dynamic_cast<CQuestionMultipleChoiceRandom*>(r.get());
  ASSERT_TRUE(random);
  EXPECT_NE(random->GetAnswer(1).find("Jupiter"), std::string::npos);
  EXPECT_NE(random->GetAnswer(2).find("Mercury"), std::string::npos);
  EXPECT_NE(random->GetAnswer(5).find("Earth"), std::string::npos);

  // And back: still five answers, the first one correct.
  dlg.GetTypeCtrl()->SetSelection(1);
  dlg.OnComboSelOK();
  EXPECT_EQ(m_prompts, 0);
  auto back = dlg.GetQuestionData();
  auto* s = dynamic_cast<CQuestionMultipleChoiceStatic*>(back.get());
  ASSERT_TRUE(s);
  EXPECT_NE(s->GetAnswer(1).find("Jupiter"), std::string::npos);
  EXPECT_EQ(s->GetCorrectAnswer(), 1);

  // To Essay with answers typed: the teacher is asked; "no" keeps type, editor and answers.
  CDlgAnswerBase* editor = dlg.GetAnswerDlg();
  m_promptAnswer = false;
  dlg.GetTypeCtrl()->SetSelection(5);
  dlg.OnComboSelOK();
  EXPECT_EQ(m_prompts, 1);
  EXPECT_EQ(dlg.GetQuestionType(), 1);
  EXPECT_EQ(dlg.GetTypeCtrl()->GetSelection(), 1);
  EXPECT_EQ(dlg.GetAnswerDlg(), editor);
  EXPECT_NE(dynamic_cast<CQuestionMultipleChoiceStatic*>(dlg.GetQuestionData().get())->GetAnswer(1).find("Jupiter"),
            std::string::npos);

  // "Yes" switches; item 6 then removes the editor without asking (an essay has no answers).
  m_promptAnswer = true;
  dlg.GetTypeCtrl()->SetSelection(5);
  dlg.OnComboSelOK();
  EXPECT_EQ(m_prompts, 2);
  EXPECT_EQ(dlg.GetQuestionType(), 5);
  dlg.GetTypeCtrl()->SetSelection(6);
  dlg.OnComboSelOK();
  EXPECT_EQ(m_prompts, 2);
  EXPECT_EQ(dlg.GetAnswerDlg(), nullptr);
  EXPECT_EQ(dlg.GetAnswerAreaHeight(), 0);
  EXPECT_EQ(Count(wxr::EVT_QUESTION_CHANGED, 1, 1), 4);
  // The same type again does nothing.
  dlg.OnComboSelOK();
  EXPECT_EQ(Count(wxr::EVT_QUESTION_CHANGED, 1, 1), 4);
  // A blank editor switches without asking.
  dlg.GetTypeCtrl()->SetSelection(2);
  dlg.OnComboSelOK();
  dlg.GetTypeCtrl()->SetSelection(3);
  dlg.OnComboSelOK();
  EXPECT_EQ(m_prompts, 2);
  EXPECT_EQ(dlg.GetQuestionType(), 3);
}

TEST_F(DlgQuestionTest, DestroyingTheWindowLeavesNoPointerBehind) {
  CDlgQuestion& dlg = Make(0);
  auto q = StaticQuestion();
  Fill(*q);
  ASSERT_TRUE(Focus(dlg.GetQuestionTextCtrl()));
  ASSERT_EQ(dlg.GetFocusedRichEdit(), dlg.GetQuestionTextCtrl());
  dlg.DestroyWindow();
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  EXPECT_EQ(dlg.GetAnswerDlg(), nullptr);
  EXPECT_EQ(dlg.GetCurrentRichEditCtrl(), nullptr);
  EXPECT_EQ(dlg.GetFocusedRichEdit(), nullptr);
  // A new window is filled again, with a new editor.
  ASSERT_TRUE(dlg.Create());
  Fill(*q);
  EXPECT_TRUE(dlg.GetAnswerDlg());
  EXPECT_NE(dlg.GetQuestionData()->GetText().find("largest"), std::string::npos);
}

TEST_F(DlgQuestionTest, FocusCodesAndFieldOrder) {
  CDlgQuestion& dlg = Make(3);
  auto q = StaticQuestion();
  Fill(*q);
  ASSERT_TRUE(Focus(dlg.GetQuestionTextCtrl()));
  EXPECT_TRUE(PumpUntil([&] { return Count(wxr::EVT_QUESTION_FOCUS, 3, 0) > 0; }));
  // Previous Field from the question text: the last field of the previous question.
  dlg.PreviousField();
  EXPECT_EQ(Count(wxr::EVT_QUESTION_FOCUS, 2, 2), 1);
  // Next Field: question text, type box, first answer field.
  dlg.NextField();
  EXPECT_TRUE(
      PumpUntil([&] { return wxWindow::FindFocus() && dlg.GetTypeCtrl()->IsDescendant(wxWindow::FindFocus()); }) ||
      wxWindow::FindFocus() == dlg.GetTypeCtrl());
  dlg.NextField();
  wxWindow* first = dlg.GetAnswerDlg()->GetFirstControl();
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == first; }));
  // The last field of this question, then the type box is the previous of the first field.
  dlg.SetItemFocus(2);
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dlg.GetAnswerDlg()->GetLastControl(); }));
  dlg.SetItemFocus(1);
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dlg.GetQuestionTextCtrl(); }));
  // Copy states follow the focused field's selection.
  dlg.GetQuestionTextCtrl()->SetRichSelection(0, 5);
  EXPECT_EQ(dlg.GetCopySelection(), IDS_TEXT_SELECTED);
  dlg.GetQuestionTextCtrl()->SetRichSelection(2, 2);
  EXPECT_EQ(dlg.GetCutSelection(), 0);
  EXPECT_TRUE(dlg.CanFormat());
  EXPECT_TRUE(dlg.CanPasteIntoField());
  // Null focus: nothing is focused, nothing to copy, the mask of no field.
  dlg.SetNullFocus();
  EXPECT_EQ(dlg.GetCopySelection(), 0);
  EXPECT_FALSE(dlg.CanFormat());
  RichCharFormat cf;
  dlg.GetFormating(cf);
  EXPECT_EQ(cf.mask, CFM_NO_FOCUSED_FIELD);
  // No field focused: the whole question counts.
  dlg.SetItemFocus(0);
  EXPECT_EQ(dlg.GetCopySelection(), IDS_QUESTION_SELECTED);
  EXPECT_EQ(dlg.GetCutSelection(), IDS_QUESTION_SELECTED);
}

TEST_F(DlgQuestionTest, NextFieldFromTheTypeBoxOfAnEssayGoesToTheNextQuestion) {
  CDlgQuestion& dlg = Make(6);
  CQuestionEssay essay;
  essay.SetText(Rtf("Describe the water cycle."));
  Fill(essay);
  ASSERT_TRUE(Focus(dlg.GetQuestionTextCtrl()));
  dlg.GetTypeCtrl()->SetFocus();
  PumpUntil([&] { return wxWindow::FindFocus() != dlg.GetQuestionTextCtrl(); });
  dlg.NextField();
  EXPECT_EQ(Count(wxr::EVT_QUESTION_FOCUS, 7, 1), 1);
  dlg.OnComboSelOK();  // no change of type: nothing
  EXPECT_EQ(dlg.GetQuestionType(), 5);
}

TEST_F(DlgQuestionTest, GripperDragStartAndForwardedPresses) {
  CDlgQuestion& dlg = Make(2);
  auto q = StaticQuestion();
  Fill(*q);
  PumpUntil([&] { return dlg.GetSafeHwnd()->IsShownOnScreen(); });
  wxWindow* wnd = dlg.GetSafeHwnd();
  auto press = [&](wxEventType type, wxPoint pt, wxObject* from = nullptr) {
    wxMouseEvent e(type);
    e.SetPosition(pt);
    e.SetEventObject(from ? from : wnd);
    if (type == wxEVT_LEFT_DOWN) e.SetLeftDown(true);
    wnd->GetEventHandler()->ProcessEvent(e);
  };
  press(wxEVT_LEFT_DOWN, wxPoint(40, 12));
  EXPECT_EQ(Count(wxr::EVT_QUESTION_BEGIN_DRAG, 1, PackPoint(wxPoint(40, 12))), 1);
  // Outside the gripper, and a press forwarded by the answer editor (moved by 40, 100): no drag.
  press(wxEVT_LEFT_DOWN, wxPoint(70, 12));
  press(wxEVT_LEFT_DOWN, wxPoint(40 + 10, 100 + 5), dlg.GetAnswerDlg());
  PumpPending();
  int drags = 0;
  for (const Note& n : m_notes) drags += n.type == wxr::EVT_QUESTION_BEGIN_DRAG;
  EXPECT_EQ(drags, 1);
  // A right press asks the view for the context menu at the screen point.
  press(wxEVT_RIGHT_DOWN, wxPoint(300, 80));
  PumpPending();
  ASSERT_EQ(m_menus.size(), 1u);
  EXPECT_EQ(m_menus[0], wnd->ClientToScreen(wxPoint(300, 80)));
  // A right press inside the focused field is eaten and asks for the menu too.
  ASSERT_TRUE(Focus(dlg.GetQuestionTextCtrl()));
  m_notes.clear();
  wxMouseEvent e(wxEVT_RIGHT_DOWN);
  e.SetPosition(wxPoint(5, 5));
  e.SetEventObject(dlg.GetQuestionTextCtrl());
  dlg.GetQuestionTextCtrl()->GetEventHandler()->ProcessEvent(e);
  PumpPending();
  ASSERT_EQ(m_menus.size(), 2u);
  EXPECT_EQ(m_menus[1], dlg.GetQuestionTextCtrl()->ClientToScreen(wxPoint(5, 5)));
  EXPECT_EQ(Count(wxr::EVT_QUESTION_FOCUS, wxr::QUESTION_ID_CLICK, 0), 1);

  // A right press on the answer editor's background goes through the question dialog to the view,
  // once, at its own screen point; a left press there starts no drag.
  CDlgAnswerBase* editor = dlg.GetAnswerDlg();
  ASSERT_TRUE(editor);
  m_notes.clear();
  wxMouseEvent bg(wxEVT_RIGHT_DOWN);
  bg.SetPosition(wxPoint(3, 2));
  bg.SetEventObject(editor);
  editor->GetEventHandler()->ProcessEvent(bg);
  EXPECT_TRUE(PumpUntil([&] { return m_menus.size() == 3u; }));
  PumpPending();
  ASSERT_EQ(m_menus.size(), 3u);
  EXPECT_EQ(m_menus[2], editor->ClientToScreen(wxPoint(3, 2)));
  EXPECT_EQ(Count(wxr::EVT_QUESTION_FOCUS, wxr::QUESTION_ID_CLICK, 0), 1);
  wxMouseEvent left(wxEVT_LEFT_DOWN);
  left.SetPosition(wxPoint(0, 0));
  left.SetEventObject(editor);
  editor->GetEventHandler()->ProcessEvent(left);
  PumpPending();
  PumpPending();
  for (const Note& n : m_notes) EXPECT_NE(n.type, wxr::EVT_QUESTION_BEGIN_DRAG);
}

TEST_F(DlgQuestionTest, PaintedFrameSelectionAndGripper) {
  CDlgQuestion& dlg = Make(0);
  Layout();
  const wxImage plain = Shot("DlgQuestion_Unselected");
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
  const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  auto at = [](const wxImage& img, int x, int y) {
    return wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
  };
  const int h = plain.GetHeight();
  EXPECT_EQ(at(plain, 20, 50), face);
  EXPECT_EQ(at(plain, 35, h / 2), shadow);  // the left line at the gripper column
  EXPECT_EQ(at(plain, 100, 0), shadow);     // the first question's top line
  EXPECT_EQ(at(plain, 37, 2), dark);        // the first gripper dot
  EXPECT_EQ(at(plain, 37, 30), dark);       // the last one
  EXPECT_EQ(at(plain, 37, h / 2), face);
  dlg.SetSelected(true);
  const wxImage sel = Shot("DlgQuestion_Selected");
  EXPECT_EQ(at(sel, 37, h / 2), wxColour(0, 0, 255));
  EXPECT_EQ(at(sel, 300, h - 3), wxColour(0, 0, 255));
  EXPECT_EQ(at(sel, 60, 3), wxColour(0, 0, 255));
  EXPECT_EQ(at(sel, 41, 6), dark);
  EXPECT_EQ(at(sel, 530, h / 2), face);
}

TEST_F(DlgQuestionTest, ThumbnailNoImageAndAnImageByPixels) {
  CDlgQuestion& dlg = Make(3);
  Layout();
  CThumbnailWnd* thumb = dlg.GetThumbnailCtrl();
  Shot("Thumbnail_NoImage");
  const wxImage none = marnik::gui::CaptureWindow(thumb, false);
  int grey = 0;
  for (int y = 0; y < none.GetHeight(); ++y)
    for (int x = 0; x < none.GetWidth(); ++x)
      grey +=
          std::abs(none.GetRed(x, y) - 128) < 40 && none.GetRed(x, y) == none.GetBlue(x, y) && none.GetRed(x, y) < 200;
  EXPECT_GT(grey, 15) << "the grey words";

  // A press on an empty box starts no drag; a double-click asks for an image.
  wxMouseEvent down(wxEVT_LEFT_DOWN);
  down.SetEventObject(thumb);
  thumb->GetEventHandler()->ProcessEvent(down);
  wxMouseEvent dbl(wxEVT_LEFT_DCLICK);
  dbl.SetEventObject(thumb);
  thumb->GetEventHandler()->ProcessEvent(dbl);
  EXPECT_EQ(Count(wxr::EVT_IMAGE_BEGIN_DRAG, 3, 0), 0);
  EXPECT_EQ(Count(wxr::EVT_QUESTION_ADD_IMAGE, 3, 0), 1);
  // The request is sent, so the view's answer comes back at once.
  wxCommandEvent ask(wxr::EVT_QUESTION_ADD_IMAGE, thumb->GetId());
  ask.SetEventObject(thumb);
  EXPECT_TRUE(dlg.GetSafeHwnd()->GetEventHandler()->ProcessEvent(ask));
  EXPECT_EQ(ask.GetInt(), 0);

  // A wide red image, scaled and centred.
  const std::string path = (TestScratchDir() / "red.png").string();
  image::Image red;
  ASSERT_EQ(red.LoadFromRgba(2, 1, std::string("\xff\x00\x00\xff\xff\x00\x00\xff", 8)), image::Ok);
  ASSERT_EQ(red.Scale(200, 100), image::Ok);
  ASSERT_EQ(red.SaveToFile(path, "PNG"), image::Ok);
  m_notes.clear();
  ASSERT_TRUE(dlg.SetThumbnail(path));
  EXPECT_TRUE(dlg.HasImage());
  EXPECT_EQ(Count(wxr::EVT_QUESTION_CHANGED, 0, 3), 1);
  const wxRect r = thumb->GetDrawRect();
  const wxSize client = thumb->GetClientSize();
  EXPECT_EQ(r.GetX() * 2 + r.GetWidth(), client.GetWidth());
  EXPECT_EQ(r.GetY() * 2 + r.GetHeight(), client.GetHeight());
  EXPECT_GT(r.GetY(), 1);  // wide: bands above and below
  Shot("Thumbnail_Image");
  const wxImage shown = marnik::gui::CaptureWindow(thumb, false);
  const int cx = client.GetWidth() / 2, cy = client.GetHeight() / 2;
  EXPECT_GT(shown.GetRed(cx, cy), 200);
  EXPECT_LT(shown.GetGreen(cx, cy), 60);
  const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  EXPECT_EQ(wxColour(shown.GetRed(cx, 3), shown.GetGreen(cx, 3), shown.GetBlue(cx, 3)), window);
  // A press on the image starts an image drag.
  thumb->GetEventHandler()->ProcessEvent(down);
  EXPECT_EQ(Count(wxr::EVT_IMAGE_BEGIN_DRAG, 3, 0), 1);

  // Content that is not an allowed image is refused; the old image and path stay.
  const std::string bad = (TestScratchDir() / "fake.png").string();
  { std::ofstream(bad) << "<svg xmlns='http://www.w3.org/2000/svg'/>"; }
  EXPECT_FALSE(dlg.SetThumbnail(bad));
  EXPECT_EQ(dlg.GetImagePath(), path);
  EXPECT_TRUE(thumb->HasThumbnail());
  dlg.ClearThumbnail();
  EXPECT_FALSE(dlg.HasImage());
  EXPECT_FALSE(thumb->HasThumbnail());
}

TEST_F(DlgQuestionTest, ThumbnailRefusesImagesPastTheSizeLimits) {
  CDlgQuestion& dlg = Make(1);
  Layout();
  const std::string good = (TestScratchDir() / "small.png").string();
  image::Image img;
  ASSERT_EQ(img.CreateBlank(30, 20), image::Ok);
  ASSERT_EQ(img.SaveToFile(good, "PNG"), image::Ok);
  ASSERT_TRUE(dlg.SetThumbnail(good));
  const struct {
    const char* name;
    std::uint32_t w, h;
  } cases[] = {{"wide.png", 40000, 10}, {"huge.png", 20000, 20000}};
  for (const auto& c : cases) {
    const std::string path = (TestScratchDir() / c.name).string();
    { std::ofstream(path, std::ios::binary) << PngClaiming(c.w, c.h); }
    EXPECT_FALSE(dlg.SetThumbnail(path)) << c.name;
    EXPECT_EQ(dlg.GetImagePath(), good);
    EXPECT_TRUE(dlg.GetThumbnailCtrl()->HasThumbnail());
  }
  // A missing file and a folder are refused the same way.
  EXPECT_FALSE(dlg.SetThumbnail((TestScratchDir() / "missing.png").string()));
  EXPECT_FALSE(dlg.SetThumbnail(TestScratchDir().string()));
  EXPECT_EQ(dlg.GetImagePath(), good);
}

TEST_F(DlgQuestionTest, BrowsedTypeIsDroppedWhenTheBoxLosesTheFocus) {
  CDlgQuestion& dlg = Make(0);
  auto q = StaticQuestion();
  Fill(*q);
  ASSERT_TRUE(Focus(dlg.GetQuestionTextCtrl()));
  PumpPending();
  m_notes.clear();
  // Next Field from the text: the type box, its list dropped down.
  dlg.NextField();
  PumpUntil([&] { return Count(wxr::EVT_QUESTION_FOCUS, 0, 0) >= 1; });
  EXPECT_EQ(Count(wxr::EVT_QUESTION_FOCUS, 0, 0), 1);
  auto* combo = GTK_COMBO_BOX(dlg.GetTypeCtrl()->GetHandle());
  auto shown = [&] {
    gboolean b = FALSE;
    g_object_get(combo, "popup-shown", &b, nullptr);
    return b == TRUE;
  };
  EXPECT_TRUE(PumpUntil(shown));
  PumpPending();
  EXPECT_TRUE(shown()) << "the list stays open while the box has the focus";
  gtk_combo_box_popdown(combo);
  PumpUntil([&] { return !shown(); });
  EXPECT_EQ(Count(wxr::EVT_QUESTION_FOCUS, 0, 0), 1) << "opening and closing the list is no focus change";
  dlg.GetTypeCtrl()->SetSelection(4);  // browsed, not confirmed
  dlg.GetQuestionTextCtrl()->SetFocus();
  EXPECT_TRUE(PumpUntil([&] { return dlg.GetTypeCtrl()->GetSelection() == 1; }));
  EXPECT_EQ(dlg.GetQuestionType(), 1);
}

TEST_F(DlgQuestionTest, FormattingTheQuestionText) {
  CDlgQuestion& dlg = Make(4);
  auto q = StaticQuestion();
  Fill(*q);
  ASSERT_TRUE(Focus(dlg.GetQuestionTextCtrl()));
  dlg.GetQuestionTextCtrl()->SetRichSelection(0, 5);
  RichCharFormat none;
  EXPECT_TRUE(dlg.ApplyFormating(1, 1, none));  // bold on the selection
  EXPECT_TRUE(dlg.IsFormatSet(1, 1));
  RichCharFormat got;
  dlg.GetFormating(got);
  EXPECT_NE(got.mask, CFM_NO_FOCUSED_FIELD);
  // A whole character format: applied, the view asked to give the focus back, the field forgotten.
  ASSERT_EQ(dlg.GetFocusedRichEdit(), dlg.GetQuestionTextCtrl());
  PumpPending();
  m_notes.clear();
  RichCharFormat italic;
  italic.mask = CFM_ITALIC;
  italic.effects = CFE_ITALIC;
  EXPECT_TRUE(dlg.ApplyFormating(0, 3, italic));
  EXPECT_TRUE(dlg.IsFormatSet(2, 1));
  EXPECT_EQ(Count(wxr::EVT_QUESTION_FOCUS, 4, 1), 1);
  EXPECT_EQ(dlg.GetCurrentRichEditCtrl(), nullptr);
  // With nothing remembered, a whole format goes to the answer editor, which has no field either.
  ASSERT_TRUE(dlg.GetAnswerDlg());
  dlg.GetTypeCtrl()->SetFocus();
  PumpUntil([&] { return wxWindow::FindFocus() != dlg.GetQuestionTextCtrl(); });
  EXPECT_FALSE(dlg.ApplyFormating(0, 3, italic));
  EXPECT_FALSE(dlg.CanFormat());
}

TEST_F(DlgQuestionTest, FillingAnotherQuestionReplacesTextTypeAndEditor) {
  CDlgQuestion& dlg = Make(0);
  auto q = StaticQuestion();
  Fill(*q);
  CQuestionEssay essay;  // no text
  Fill(essay);
  EXPECT_EQ(dlg.GetQuestionType(), 5);
  EXPECT_EQ(dlg.GetTypeCtrl()->GetSelection(), 5);
  EXPECT_TRUE(dlg.GetQuestionTextCtrl()->GetPlainText().empty());
  ASSERT_TRUE(dlg.GetAnswerDlg());
  EXPECT_FALSE(dlg.GetAnswerDlg()->HasItems());
  // The view destroying the window under the object: every call still safe, no editor left.
  dlg.GetSafeHwnd()->Destroy();
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  EXPECT_EQ(dlg.GetAnswerDlg(), nullptr);
  EXPECT_EQ(dlg.GetFocusedRichEdit(), nullptr);
  EXPECT_EQ(dlg.GetQuestionData()->GetType(), Essay);
  dlg.SetItemFocus(2);
  dlg.NextField();
  dlg.SetUpdating(true);
  dlg.UpdateQuestionDlg(q.get());
  EXPECT_FALSE(dlg.SetThumbnail((TestScratchDir() / "missing.png").string()));
}

TEST_F(DlgQuestionTest, PlaceholderIsAWindowOverTheDialogs) {
  CDlgQuestion& dlg = Make(0);
  auto q = StaticQuestion();
  Fill(*q);
  dlg.GetSafeHwnd()->Move(0, 150);  // where the view puts the first question
  PumpUntil([&] { return dlg.GetSafeHwnd()->IsShownOnScreen(); });
  CPlaceholder marker;
  marker.SetEndY(400);
  marker.Draw(m_view, wxPoint(0, 60));
  ASSERT_TRUE(marker.GetMarkerWindow());
  EXPECT_TRUE(marker.IsDrawn());
  EXPECT_EQ(marker.GetMarkerWindow()->GetRect(), wxRect(wxPoint(19, 149), wxPoint(663, 161)));
  marker.Draw(m_view, wxPoint(0, 200));
  EXPECT_EQ(marker.GetMarkerWindow()->GetRect(), wxRect(wxPoint(19, 199), wxPoint(663, 221)));
  // Drawn over the question dialog's controls (the answer fields lie under the gap at 200).
  auto blueAt = [&](int x, int y) {
    const wxImage view = marnik::gui::CaptureWindow(m_view, false);
    return view.IsOk() && x < view.GetWidth() && y < view.GetHeight() && view.GetRed(x, y) == 0 &&
           view.GetGreen(x, y) == 0 && view.GetBlue(x, y) == 255;
  };
  EXPECT_TRUE(PumpUntil([&] { return blueAt(300, 210); }));
  EXPECT_FALSE(blueAt(300, 199 - 150 + 150 - 10));  // above the marker: not covered
  marnik::gui::SaveScreenshot(m_frame, "Placeholder_Gap");
  marker.SetDrawn(false);
  EXPECT_FALSE(marker.GetMarkerWindow()->IsShown());
}

TEST_F(DlgQuestionTest, EachTypeFilled) {
  auto mcr = std::make_unique<CQuestionMultipleChoiceRandom>();
  mcr->SetText(Rtf("What is the capital of France?"));
  const char* cities[] = {"Paris", "Lyon", "Marseille", "Nice", "Lille"};
  for (int k = 1; k <= 5; ++k) mcr->SetAnswer(k, Rtf(cities[k - 1]));
  auto qa = std::make_unique<CQuestionAndAnswer>();
  qa->SetText(Rtf("Name the chemical symbol of gold."));
  qa->SetAutoMark(1);
  qa->SetAnswer(1, "Au");
  auto ord = std::make_unique<CQuestionOrdering>();
  ord->SetText(Rtf("Order the numbers from smallest to largest."));
  const char* nums[] = {"one", "two", "three", "four", "five"};
  for (int k = 1; k <= 5; ++k) ord->SetAnswer(k, Rtf(nums[k - 1]));
  auto match = std::make_unique<CQuestionMatching>();
  match->SetText(Rtf("Match each country with its capital."));
  const char* a[] = {"France", "Spain", "Italy", "Norway", "Peru"};
  const char* b[] = {"Paris", "Madrid", "Rome", "Oslo", "Lima"};
  for (int k = 1; k <= 5; ++k) {
    match->SetAnswerA(k, Rtf(a[k - 1]));
    match->SetAnswerB(k, Rtf(b[k - 1]));
  }
  auto essay = std::make_unique<CQuestionEssay>();
  essay->SetText(Rtf("Describe the water cycle."));
  std::vector<std::pair<std::string, CQuestionBase*>> all = {
      {"MultipleChoiceRandom", mcr.get()}, {"MultipleChoiceStatic", nullptr},
      {"QuestionAndAnswer", qa.get()},     {"Ordering", ord.get()},
      {"Matching", match.get()},           {"Essay", essay.get()}};
  auto mcs = StaticQuestion();
  all[1].second = mcs.get();
  for (std::size_t i = 0; i < all.size(); ++i) {
    CDlgQuestion& dlg = Make(static_cast<int>(i));
    dlg.SetQuestionNumber(static_cast<int>(i) + 1);
    Fill(*all[i].second);
    EXPECT_EQ(dlg.GetQuestionType(), static_cast<int>(i));
    ASSERT_TRUE(dlg.GetAnswerDlg()) << all[i].first;
    m_frame->SetClientSize(wxSize(dlg.GetDialogWidth() + 10, dlg.GetSafeHwnd()->GetSize().GetHeight() + 10));
    const wxImage img = Shot("DlgQuestion_" + all[i].first);
    EXPECT_FALSE(marnik::gui::IsBlankImage(img));
  }
}

}  // namespace
