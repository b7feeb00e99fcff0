// The editing view's Cut, Copy, Paste and drag and drop as windows (under Xvfb): questions between
// two views through the system clipboard, field selections, the rules of a full quiz, and drops
// through the view's drop target with prepared data.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "editview/ClipboardFormats.h"
#include "editview/DlgQuestion.h"
#include "editview/PellowenFormView.h"
#include "editview/QuestionDataObject.h"
#include "editview/ThumbnailWnd.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/wx/RichField.h"
#include "questions/QuestionAndAnswer.h"
#include "resources/MainFrameIds.h"
#include "richtext/RTFCtrlUtilities.h"
#include "support/FormViewFrame.h"
#include "support/QuizFixtures.h"

namespace {

namespace fs = std::filesystem;
using marnik::gui::PumpPending;
using marnik::gui::PumpUntil;
using DragKind = CPellowenFormView::DragKind;

const char* const kTypes[6] = {
    "MultipleChoiceStatic", "MultipleChoiceRandom", "QuestionAndAnswer", "Ordering", "Matching", "Essay"};

std::string Rtf(const std::string& body) { return std::string(DEFAULT_RTF_HEADER) + " " + body + "\\par\r\n}"; }

// One editor: a frame with its editing view, document and session (prompts answered by the test).
struct ClipEditor {
  std::unique_ptr<CPellowenDoc> doc = std::make_unique<CPellowenDoc>();
  std::unique_ptr<CEditSession> session = std::make_unique<CEditSession>();
  wxFrame* frame = nullptr;
  CPellowenFormView* view = nullptr;

  ClipEditor(const std::string& name, wxPoint at) {
    FormViewPrompts& p = session->GetPrompts();
    p.confirmDelete = [](wxWindow*) { return 6; };
    p.chooseQuizFile = [](std::string&, std::string&, bool, wxWindow*) { return 2; };
    p.chooseImage = [](std::string&, wxWindow*) { return false; };
    p.message = [](const std::string&, long, wxWindow*) {};
    p.saveChanges = [](CPellowenDoc&, wxWindow*) { return -1; };
    frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(name), at, wxSize(760, 720));
    view = AddFormView(frame, *doc, *session);
    ShowFormView(frame, view);
  }
  ~ClipEditor() {
    DestroyFrame(frame);
  }
  // n questions "Question <k>" (question and answer), then the views follow.
  void Fill(int n) { FillNumberedQuestions(*doc, n); }
  std::string Plain(int i) {
    CQuestionBase* q = doc->GetQuestion(i);
    if (!q) return std::string();
    std::string text = q->GetText();
    ConvertRTFToPlainText(text);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }
  // Makes question i current with the focus on its dialog, no field focused (the whole question).
  void SelectWhole(int i) {
    wxr::PostEditorEvent(view, wxr::EVT_QUESTION_FOCUS, i, 1);
    ASSERT_TRUE(PumpUntil([&] { return view->GetCurrentDlg() == i && !view->IsDeselected(); }));
    CDlgQuestion* d = view->GetQuestionDlg(i);
    ASSERT_TRUE(d && d->GetSafeHwnd());
    static_cast<wxPanel*>(d->GetSafeHwnd())->SetFocusIgnoringChildren();
    PumpPending();
    ASSERT_EQ(d->GetFocusedRichEdit(), nullptr);
  }
  // A client point inside dialog i (dy pixels below its top).
  wxPoint InDialog(int i, int dy = 20) const {
    return wxPoint(200, view->GetDialogTop(i) - view->GetScrollPosition() + dy);
  }
  wxDropTarget* Target() const { return view->GetViewDropTarget(); }
  wxDataObject* DropData() const { return Target()->GetDataObject(); }
};

// Fills the drop data as GTK does at a drop: the source's data in the format the target takes.
void Deliver(wxDropTarget* target, wxDataObject& source, const wxDataFormat& format) {
  const size_t n = source.GetDataSize(format);
  std::string bytes(n, '\0');
  ASSERT_TRUE(source.GetDataHere(format, bytes.data()));
  target->GetDataObject()->SetData(format, bytes.size(), bytes.data());
}
void DeliverBytes(wxDropTarget* target, const wxDataFormat& format, const std::string& bytes) {
  target->GetDataObject()->SetData(format, bytes.size(), bytes.data());
}

// Question XML without its number (the position in its quiz).
std::string WithoutNumber(const std::string& xml) {
  return std::regex_replace(xml, std::regex("<Number>[0-9]+</Number>"), "");
}

std::string FileUri(const fs::path& p) { return "file://" + p.string() + "\r\n"; }

class ClipboardViewTest : public ::testing::Test {
 protected:
  void SetUp() override { m_ed = std::make_unique<ClipEditor>("Clipboard", wxPoint(0, 0)); }
  void TearDown() override { m_ed.reset(); }
  bool Enabled(int id) {
    PumpPending();
    return wxr::GetCommandRouter().Query(id).bEnabled;
  }
  std::unique_ptr<ClipEditor> m_ed;
};

}  // namespace

// Copy in one view, Paste in the other: every question type, through the whole clipboard object,
// its RTF alone and its text alone.
TEST_F(ClipboardViewTest, EachTypeTravelsBetweenTwoViewsInEveryFormat) {
  CPellowenDoc& src = *m_ed->doc;
  const fs::path image = fs::path(src.GetTempFolder()) / "IMAGE__clip.png";
  fs::copy_file(fs::path(MARNIK_TEST_DATA) / "images" / "small.png", image);
  FillSixTypeQuiz(*src.GetQuiz(), image.string(), WrapInDefaultHeader("Source"), WrapInDefaultHeader("Copy"));
  src.DeleteQuestion(0);  // the blank of the empty quiz
  PumpPending();
  ASSERT_EQ(m_ed->view->GetDialogCount(), 7);
  ClipEditor dst("Target", wxPoint(770, 0));

  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(kTypes[k]);
    m_ed->SelectWhole(k);
    m_ed->view->OnEditCopy();
    clipboard::QuestionForms forms;
    ASSERT_TRUE(clipboard::BuildQuestionForms(src, k, forms));
    clipboard::ClipboardContent content;
    ASSERT_TRUE(PumpUntil([&] { return clipboard::ReadClipboardContent(content) && content.question; }));
    ASSERT_TRUE(content.rtf && content.text);
    EXPECT_EQ(*content.question, forms.csXML);
    EXPECT_EQ(*content.rtf, forms.csRTF);
    EXPECT_EQ(*content.text, forms.csText);

    for (int form = 0; form < 3; ++form) {
      SCOPED_TRACE(form == 0 ? "private" : form == 1 ? "rtf" : "text");
      if (form > 0) {
        wxClipboardLocker lock;
        ASSERT_TRUE(!!lock);
        if (form == 1) {
          auto* rtf = new wxCustomDataObject(clipboard::RtfDataFormat());
          rtf->SetData(forms.csRTF.size(), forms.csRTF.data());
          wxTheClipboard->SetData(rtf);
        } else {
          wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(forms.csText)));
        }
      }
      ASSERT_TRUE(PumpUntil([] { return clipboard::IsQuestionOnClipboard(); }));
      // The target's trailing blank is current: the question goes at its place, before a new blank.
      const int blank = dst.doc->GetQuestionCount(true) - 1;
      dst.SelectWhole(blank);
      dst.view->OnEditPaste();
      ASSERT_TRUE(PumpUntil([&] { return dst.view->GetCurrentDlg() == blank; }));
      EXPECT_TRUE(dst.doc->IsModified());
      clipboard::QuestionForms pasted;
      ASSERT_TRUE(clipboard::BuildQuestionForms(*dst.doc, blank, pasted));
      const std::string type = CPellowenDoc::GetTypeNameFromXML(pasted.csXML);
      if (form == 0) {
        EXPECT_EQ(type, kTypes[k]);
        EXPECT_EQ(pasted.csRTF, forms.csRTF);
        EXPECT_EQ(pasted.csText, forms.csText);
        if (k == 0) {
          // The image is stored anew in the target's temp folder and shown.
          const std::string path = dst.doc->GetQuestion(blank)->GetImagePath();
          EXPECT_TRUE(fs::is_regular_file(path)) << path;
          EXPECT_TRUE(fs::equivalent(fs::path(path).parent_path(), dst.doc->GetTempFolder())) << path;
          EXPECT_TRUE(PumpUntil([&] { return dst.view->GetQuestionDlg(blank)->HasImage(); }));
        } else {
          EXPECT_EQ(WithoutNumber(pasted.csXML), WithoutNumber(forms.csXML));
        }
      } else if (k < 2) {
        // The tagged forms have one multiple-choice tag.
        EXPECT_EQ(type.rfind("MultipleChoice", 0), 0u) << type;
      } else {
        EXPECT_EQ(type, kTypes[k]);
      }
      EXPECT_TRUE(dst.doc->GetQuestion(dst.doc->GetQuestionCount(true) - 1)->IsBlank());
    }
  }
  EXPECT_EQ(dst.doc->GetQuestionCount(true), 19);
  EXPECT_FALSE(marnik::gui::SaveScreenshot(dst.frame, "FormView_PastedQuestions").empty());
}

// A field's selection travels as RTF: pasted into another field it keeps its bold.
TEST_F(ClipboardViewTest, AFieldSelectionIsCopiedWithItsFormat) {
  m_ed->Fill(2);
  CQuestionAndAnswer q;
  q.SetText(Rtf("\\b Bold\\b0  plain"));
  m_ed->doc->SetQuestion(0, &q);
  m_ed->doc->UpdateAllViews(nullptr);
  PumpPending();
  RichField* from = m_ed->view->GetQuestionDlg(0)->GetQuestionTextCtrl();
  ASSERT_TRUE(marnik::gui::FocusForInput(from));
  ASSERT_TRUE(PumpUntil([&] { return m_ed->view->GetCurrentDlg() == 0; }));
  EXPECT_FALSE(Enabled(res::ID_EDIT_COPY));  // a caret without a selection copies nothing
  from->SetRichSelection(0, 4);
  ASSERT_EQ(m_ed->view->GetQuestionDlg(0)->GetCopySelection(), IDS_TEXT_SELECTED);
  ASSERT_TRUE(Enabled(res::ID_EDIT_COPY));
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(res::ID_EDIT_COPY));
  ASSERT_TRUE(PumpUntil([] { return clipboard::IsTextOnClipboard(); }));
  EXPECT_FALSE(clipboard::IsQuestionOnClipboard());

  wxr::PostEditorEvent(m_ed->view, wxr::EVT_QUESTION_FOCUS, 1, 1);
  ASSERT_TRUE(PumpUntil([&] { return m_ed->view->GetCurrentDlg() == 1; }));
  RichField* to = m_ed->view->GetQuestionDlg(1)->GetQuestionTextCtrl();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == to; }));
  to->SetRichSelection(0, 0);
  ASSERT_TRUE(Enabled(res::ID_EDIT_PASTE));
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(res::ID_EDIT_PASTE));
  ASSERT_TRUE(PumpUntil([&] { return m_ed->Plain(1).rfind("Bold", 0) == 0; })) << m_ed->Plain(1);
  EXPECT_EQ(m_ed->Plain(1), "BoldQuestion 2");
  to->SetRichSelection(1, 2);
  EXPECT_TRUE(to->IsFormatSet(CFE_BOLD, FORMAT_TYPE_EFFECT)) << m_ed->doc->GetQuestion(1)->GetText();
  to->SetRichSelection(5, 6);
  EXPECT_FALSE(to->IsFormatSet(CFE_BOLD, FORMAT_TYPE_EFFECT));
  EXPECT_EQ(m_ed->doc->GetQuestionCount(true), 3);  // no question was pasted
  EXPECT_FALSE(marnik::gui::SaveScreenshot(m_ed->frame, "FormView_FieldPaste").empty());
}

// Cut of a whole question: the question goes to the clipboard and the quiz still ends with a blank.
TEST_F(ClipboardViewTest, CutOfTheLastQuestionLeavesATrailingBlank) {
  m_ed->Fill(3);
  ASSERT_EQ(m_ed->view->GetDialogCount(), 4);
  m_ed->SelectWhole(2);
  ASSERT_TRUE(Enabled(res::ID_EDIT_CUT));
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(res::ID_EDIT_CUT));
  PumpPending();
  EXPECT_EQ(m_ed->doc->GetQuestionCount(true), 3);
  EXPECT_EQ(m_ed->Plain(1), "Question 2");
  EXPECT_TRUE(m_ed->doc->GetQuestion(2)->IsBlank());
  EXPECT_TRUE(m_ed->doc->IsModified());
  clipboard::ClipboardContent content;
  ASSERT_TRUE(PumpUntil([&] { return clipboard::ReadClipboardContent(content) && content.question; }));
  EXPECT_NE(content.text->find("Question 3"), std::string::npos) << *content.text;

  // A full quiz whose last question is real: its cut appends the blank first.
  m_ed->Fill(100);
  ASSERT_EQ(m_ed->view->GetDialogCount(), 100);
  m_ed->SelectWhole(99);
  ASSERT_TRUE(Enabled(res::ID_EDIT_CUT));
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(res::ID_EDIT_CUT));
  PumpPending();
  EXPECT_EQ(m_ed->doc->GetQuestionCount(true), 100);
  EXPECT_EQ(m_ed->Plain(98), "Question 99");
  EXPECT_TRUE(m_ed->doc->GetQuestion(99)->IsBlank());
  EXPECT_EQ(m_ed->view->GetDialogCount(), 100);
}

// A quiz of 100 questions: a blank last question is reused by Paste; a real one disables Paste,
// and a copying drop changes nothing.
TEST_F(ClipboardViewTest, PasteIntoAFullQuizNeverOverwritesAQuestion) {
  m_ed->Fill(99);
  ASSERT_EQ(m_ed->view->GetDialogCount(), 100);
  ASSERT_TRUE(m_ed->doc->GetQuestion(99)->IsBlank());
  {
    CPellowenDoc other;
    other.AddQuestion(-1, false);
    CQuestionAndAnswer q;
    q.SetText(Rtf("Pasted"));
    other.SetQuestion(0, &q);
    clipboard::QuestionForms forms;
    ASSERT_TRUE(clipboard::BuildQuestionForms(other, 0, forms));
    ASSERT_TRUE(clipboard::PutQuestionOnClipboard(forms));
  }
  ASSERT_TRUE(PumpUntil([] { return clipboard::IsQuestionOnClipboard(); }));
  m_ed->SelectWhole(10);
  ASSERT_TRUE(Enabled(res::ID_EDIT_PASTE));
  const int p = m_ed->doc->IsQuestionComplete(10) ? 11 : 10;
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(res::ID_EDIT_PASTE));
  ASSERT_TRUE(PumpUntil([&] { return m_ed->view->GetCurrentDlg() == p; }));
  EXPECT_EQ(m_ed->doc->GetQuestionCount(true), 100);
  EXPECT_EQ(m_ed->Plain(p), "Pasted");
  // Every question is still there, in order, and the blank was used.
  std::vector<std::string> expected;
  for (int i = 0; i < 99; ++i) expected.push_back("Question " + std::to_string(i + 1));
  expected.insert(expected.begin() + p, "Pasted");
  for (int i = 0; i < 100; ++i) EXPECT_EQ(m_ed->Plain(i), expected[i]) << i;
  EXPECT_EQ(m_ed->view->GetDialogCount(), 100);

  // Now the last question is real: Paste is disabled and refused when called.
  m_ed->SelectWhole(20);
  EXPECT_FALSE(Enabled(res::ID_EDIT_PASTE));
  m_ed->view->OnEditPaste();
  PumpPending();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(m_ed->Plain(i), expected[i]) << i;

  // A question dropped from elsewhere is refused while dragging and at the drop.
  EXPECT_EQ(m_ed->view->OnDragEnter(DragKind::Question, m_ed->InDialog(20), wxDragCopy), wxDragNone);
  EXPECT_FALSE(m_ed->view->GetPlaceholder()->IsDrawn());
  m_ed->Target()->OnLeave();
  DeliverBytes(m_ed->Target(), clipboard::QuestionDataFormat(),
               clipboard::MakeQuestionDragText("<Question Type=\"Essay\"><QuestionText>x</QuestionText></Question>"));
  EXPECT_EQ(m_ed->Target()->OnData(200, m_ed->InDialog(20).y, wxDragCopy), wxDragNone);
  PumpPending();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(m_ed->Plain(i), expected[i]) << i;
}

// Drags of this view's questions, run through the view's drop target as GTK runs them during the
// drag (enter, over, leave, then the data at the drop).
TEST_F(ClipboardViewTest, DraggingAQuestionMovesOrCopiesIt) {
  m_ed->Fill(8);
  ClipEditor& ed = *m_ed;
  // Where the drag is, computed during the drag (the press may scroll the view): inside a dialog,
  // or 40 pixels below every dialog for -1.
  struct Step {
    int dialog;
    wxDragResult action;
  };
  auto pointOf = [&](const Step& step) {
    if (step.dialog >= 0) return ed.InDialog(step.dialog);
    return wxPoint(200, ed.view->GetTotalHeight() - ed.view->GetScrollPosition() + 40);
  };
  std::vector<Step> steps;
  std::vector<wxDragResult> over;
  std::vector<int> markerTop;
  wxDragResult dropped = wxDragError;
  bool bShot = false;
  int top6 = 0;
  ed.view->SetDragRunner([&](wxDataObject& data, int flags) {
    EXPECT_EQ(flags, wxDrag_DefaultMove);
    EXPECT_GE(ed.view->GetDraggedDlg(), 0);
    EXPECT_TRUE(ed.view->GetQuestionDlg(ed.view->GetDraggedDlg())->IsSelected());
    wxDropTarget* t = ed.Target();
    over.clear();
    markerTop.clear();
    for (size_t k = 0; k < steps.size(); ++k) {
      const wxPoint pt = pointOf(steps[k]);
      if (steps[k].dialog == 6) top6 = ed.view->GetDialogTop(6) - ed.view->GetScrollPosition();
      over.push_back(k == 0 ? t->OnEnter(pt.x, pt.y, steps[k].action) : t->OnDragOver(pt.x, pt.y, steps[k].action));
      CPlaceholder* marker = ed.view->GetPlaceholder();
      markerTop.push_back(marker && marker->IsDrawn() ? marker->GetMarkerWindow()->GetPosition().y + 1
                                                      : dropgeom::kNoMarker);
      EXPECT_FALSE(ed.view->GetQuestionDlg(0)->GetSafeHwnd()->IsEnabled());
      if (!bShot && marker && marker->IsDrawn() &&
          wxRect(ed.view->GetClientSize()).Contains(marker->GetMarkerWindow()->GetRect())) {
        bShot = true;
        ed.view->Update();
        PumpPending();
        EXPECT_FALSE(marnik::gui::SaveScreenshot(ed.frame, "FormView_DragMarker").empty());
      }
    }
    t->OnLeave();  // GTK leaves before it drops
    EXPECT_TRUE(ed.view->GetQuestionDlg(0)->GetSafeHwnd()->IsEnabled());
    Deliver(t, data, clipboard::QuestionDataFormat());
    const wxPoint last = pointOf(steps.back());
    dropped = t->OnData(last.x, last.y, steps.back().action);
    return dropped;
  });
  // A press on question 2's gripper while question 0 is current drags question 2.
  auto pressGripper = [&](int i) {
    wxWindow* w = ed.view->GetQuestionDlg(i)->GetSafeHwnd();
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetPosition(wxPoint(40, 12));
    e.SetLeftDown(true);
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
    ASSERT_TRUE(PumpUntil([&] { return dropped != wxDragError; }));
    PumpPending();
  };
  ed.SelectWhole(0);

  // Over question 2 itself and question 3 nothing would change: no marker, refused.
  steps = {{2, wxDragMove}, {3, wxDragMove}};
  pressGripper(2);
  EXPECT_EQ(over, (std::vector<wxDragResult>{wxDragNone, wxDragNone}));
  EXPECT_EQ(markerTop, (std::vector<int>{dropgeom::kNoMarker, dropgeom::kNoMarker}));
  EXPECT_EQ(dropped, wxDragNone);
  EXPECT_EQ(ed.Plain(2), "Question 3");
  EXPECT_EQ(ed.view->GetDraggedDlg(), -1);
  EXPECT_FALSE(ed.view->GetQuestionDlg(2)->IsSelected());

  // 2 over 6: the marker 10 pixels above question 6; the drop moves it there and selects index 5.
  dropped = wxDragError;
  steps = {{3, wxDragMove}, {1, wxDragMove}, {6, wxDragMove}};
  pressGripper(2);
  EXPECT_EQ(over, (std::vector<wxDragResult>{wxDragNone, wxDragMove, wxDragMove}));
  EXPECT_EQ(markerTop[2], top6 - dropgeom::kMarkerOffset);
  EXPECT_EQ(dropped, wxDragMove);
  EXPECT_TRUE(PumpUntil([&] { return ed.view->GetCurrentDlg() == 5; }));
  const std::vector<int> order = {1, 2, 4, 5, 6, 3, 7, 8};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ed.Plain(i), "Question " + std::to_string(order[i])) << i;
  EXPECT_TRUE(ed.doc->IsModified());

  // With Ctrl (GTK offers copy only): question 0 copied before question 4.
  dropped = wxDragError;
  steps = {{4, wxDragCopy}};
  pressGripper(0);
  EXPECT_EQ(over, (std::vector<wxDragResult>{wxDragCopy}));
  EXPECT_EQ(dropped, wxDragCopy);
  EXPECT_TRUE(PumpUntil([&] { return ed.view->GetCurrentDlg() == 4; }));
  EXPECT_EQ(ed.doc->GetQuestionCount(true), 10);
  EXPECT_EQ(ed.Plain(0), "Question 1");
  EXPECT_EQ(ed.Plain(4), "Question 1");
  EXPECT_EQ(ed.Plain(5), "Question 6");

  // Below the last dialog: the question lands before the trailing blank.
  dropped = wxDragError;
  const int n = ed.view->GetDialogCount();
  steps = {{-1, wxDragMove}};
  pressGripper(1);
  EXPECT_EQ(dropped, wxDragMove);
  EXPECT_EQ(ed.doc->GetQuestionCount(true), n);
  EXPECT_EQ(ed.Plain(n - 2), "Question 2");
  EXPECT_TRUE(ed.doc->GetQuestion(n - 1)->IsBlank());
  ASSERT_TRUE(bShot);
}

// The marker follows the real title height and the scroll position.
TEST_F(ClipboardViewTest, TheMarkerIsPlacedInTheScrolledView) {
  m_ed->Fill(30);
  CPellowenFormView* v = m_ed->view;
  v->ScrollToPosition(v->GetDialogTop(10) + 7);
  PumpPending();
  m_ed->SelectWhole(12);
  const int scroll = v->GetScrollPosition();
  ASSERT_GT(scroll, 0);
  v->SetDragRunner([&](wxDataObject&, int) {
    // Over question 14 (its top is the gap before it), then over the title block's place.
    const wxPoint at = m_ed->InDialog(14, 30);
    EXPECT_EQ(m_ed->Target()->OnEnter(at.x, at.y, wxDragMove), wxDragMove);
    const int expected = v->GetDialogTop(14) - dropgeom::kMarkerOffset - scroll;
    EXPECT_EQ(v->GetPlaceholder()->GetMarkerWindow()->GetPosition().y, expected - 1);
    EXPECT_EQ(v->GetMarkerPoint().y, v->GetDialogTop(14) - dropgeom::kMarkerOffset);
    // Over the title block: the top marker, at the title's real height.
    v->ScrollToPosition(0);
    const wxPoint top(200, v->GetTitleHeight() - 20);
    EXPECT_EQ(m_ed->Target()->OnDragOver(top.x, top.y, wxDragMove), wxDragMove);
    EXPECT_EQ(v->GetMarkerPoint().y, v->GetTitleHeight());
    EXPECT_EQ(v->GetPlaceholder()->GetMarkerWindow()->GetPosition().y, v->GetTitleHeight() - 1);
    m_ed->Target()->OnLeave();
    EXPECT_EQ(v->GetPlaceholder(), nullptr);
    return wxDragNone;
  });
  v->OnQuestionBeginDrag(0);
}

// Image files and dragged images onto questions.
TEST_F(ClipboardViewTest, DroppedImagesAreCheckedAtTheDrop) {
  m_ed->Fill(6);
  CPellowenFormView* v = m_ed->view;
  m_ed->SelectWhole(1);
  wxDropTarget* t = m_ed->Target();
  const fs::path png = fs::path(MARNIK_TEST_DATA) / "images" / "small.png";

  // A file dragged over the view changes nothing before the drop.
  const wxPoint at4 = m_ed->InDialog(4);
  EXPECT_EQ(v->OnDragEnter(DragKind::File, at4, wxDragCopy), wxDragCopy);
  EXPECT_EQ(v->OnDragOver(DragKind::File, at4, wxDragCopy), wxDragCopy);
  EXPECT_EQ(v->OnDragOver(DragKind::File, wxPoint(200, 5), wxDragCopy), wxDragNone);  // the title block
  EXPECT_EQ(v->GetCurrentDlg(), 1);
  t->OnLeave();

  // An image file dropped on question 4 becomes its image (stored in the temp folder), selected.
  DeliverBytes(t, clipboard::UriListDataFormat(), FileUri(png));
  EXPECT_EQ(t->OnData(at4.x, at4.y, wxDragCopy), wxDragCopy);
  ASSERT_TRUE(PumpUntil([&] { return v->GetCurrentDlg() == 4; }));
  const std::string stored = m_ed->doc->GetQuestion(4)->GetImagePath();
  EXPECT_TRUE(fs::equivalent(fs::path(stored).parent_path(), m_ed->doc->GetTempFolder())) << stored;
  EXPECT_TRUE(PumpUntil([&] { return v->GetQuestionDlg(4)->HasImage(); }));
  EXPECT_TRUE(m_ed->doc->IsModified());
  EXPECT_FALSE(marnik::gui::SaveScreenshot(m_ed->frame, "FormView_DroppedImage").empty());

  // Files that are no image are refused at the drop, the question unchanged.
  const fs::path dir = fs::path(m_ed->doc->GetTempFolder()) / "drops";
  fs::create_directories(dir / "folder.png");
  std::ofstream(dir / "notes.txt") << "text";
  std::ofstream(dir / "fake.png") << "not a picture";
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  for (const char* name : {"notes.txt", "fake.png", "folder.png", "pipe.png", "missing.png"}) {
    SCOPED_TRACE(name);
    DeliverBytes(t, clipboard::UriListDataFormat(), FileUri(dir / name));
    const wxPoint at2 = m_ed->InDialog(2);
    EXPECT_EQ(t->OnData(at2.x, at2.y, wxDragCopy), wxDragNone);
    PumpPending();
    EXPECT_EQ(m_ed->doc->GetQuestion(2)->GetImagePath(), "");
    EXPECT_EQ(v->GetCurrentDlg(), 4);
  }
  // Nothing is done with an empty drop (the data of the last drop is not kept).
  EXPECT_EQ(t->OnData(at4.x, at4.y, wxDragCopy), wxDragNone);

  // Question 4's image dragged onto question 5.
  v->SetDragRunner([&](wxDataObject& data, int flags) {
    EXPECT_EQ(flags, wxDrag_CopyOnly);
    EXPECT_TRUE(v->IsImageDrag());
    const wxPoint at5 = m_ed->InDialog(5);
    EXPECT_EQ(t->OnEnter(at5.x, at5.y, wxDragCopy), wxDragCopy);
    t->OnLeave();
    Deliver(t, data, clipboard::QuestionDataFormat());
    return t->OnData(at5.x, at5.y, wxDragCopy);
  });
  v->OnImageBeginDrag(4);
  ASSERT_TRUE(PumpUntil([&] { return v->GetCurrentDlg() == 5; }));
  const std::string copied = m_ed->doc->GetQuestion(5)->GetImagePath();
  EXPECT_FALSE(copied.empty());
  EXPECT_NE(copied, stored);
  EXPECT_TRUE(fs::is_regular_file(copied));
  EXPECT_FALSE(v->IsImageDrag());
}
