// The editing view's Font and Mathematical Symbols commands (under Xvfb): the palette opened through the
// router, picks into the view's focused field, the palette following the current field, kept across a
// rebuild of the view, and the font dialog's choice applied to a selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include "editview/DlgAnswerBase.h"
#include "editview/DlgQuestion.h"
#include "editview/MathDialog.h"
#include "editview/PellowenFormView.h"
#include "editview/TitleDialog.h"
#include "editview/XFontDialog.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/DialogUnits.h"
#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/wx/RichField.h"
#include "platform/xml/Xslt.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "quizdoc/Quiz.h"
#include "resources/MainFrameIds.h"
#include "richtext/RTFCtrlUtilities.h"
#include "shell/QuizHTMLPreview.h"
#include "shellgui/GTestModalHook.h"
#include "support/FontDialogFixtures.h"
#include "support/FormViewFrame.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using marnik::gui::FocusForInput;
using marnik::gui::PumpPending;
using marnik::gui::PumpUntil;
using namespace std::chrono_literals;

std::string Utf8(const wxString& s) { return std::string(s.utf8_str().data()); }
std::string Rtf(const std::string& body) { return std::string(DEFAULT_RTF_HEADER) + " " + body + "\\par\r\n}"; }

constexpr const char* kLessEqual = "\xE2\x89\xA4";  // shown for Symbol position 0xA3
constexpr const char* kNotEqual = "\xE2\x89\xA0";
constexpr const char* kAlpha = "\xCE\xB1";

// One editor: a frame with its editing view, the document and the session that outlives the view.
struct Editor {
  std::unique_ptr<CPellowenDoc> doc = std::make_unique<CPellowenDoc>();
  std::unique_ptr<CEditSession> session = std::make_unique<CEditSession>();
  wxFrame* frame = nullptr;
  CPellowenFormView* view = nullptr;
  std::vector<std::string> messages;

  Editor() {
    session->GetPrompts().message = [this](const std::string& text, long, wxWindow*) { messages.push_back(text); };
    session->GetPrompts().saveChanges = [](CPellowenDoc&, wxWindow*) { return 7; };
    frame = new wxFrame(nullptr, wxID_ANY, "Quiz", wxPoint(0, 0), wxSize(760, 600));
    frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    MakeView();
    frame->Show();
    PumpUntil([this] { return frame->IsShownOnScreen(); });
    view->OnInitialUpdate();
    PumpPending();
  }
  ~Editor() {
    DestroyFrame(frame);
  }
  void MakeView() {
    view = new CPellowenFormView(frame, *doc, *session);
    frame->GetSizer()->Add(view, 1, wxEXPAND);
    frame->Layout();
  }
  // What the frame does on a switch to the preview and back: the view is destroyed and made anew.
  void RebuildView() {
    session->ShowMathDialogWithView(false);
    wxWeakRef<CPellowenFormView> old(view);
    frame->GetSizer()->Detach(view);
    view->DestroyView();
    PumpUntil([&] { return !old; });
    MakeView();
    session->ShowMathDialogWithView(true);
    view->OnInitialUpdate();
    PumpPending();
  }
  // Two multiple-choice questions, each with two answers, the first correct.
  void Fill() {
    while (doc->GetQuestionCount(true) < 2) doc->AddQuestion(-1, false);
    const auto put = [&](int i, const char* text, const char* a1, const char* a2) {
      CQuestionMultipleChoiceStatic mc;
      mc.SetText(Rtf(text));
      mc.SetAnswer1(Rtf(a1));
      mc.SetAnswer2(Rtf(a2));
      mc.SetCorrectAnswer(1);
      doc->SetQuestion(i, &mc);
    };
    put(0, "Which is smaller?", "two", "three");
    put(1, "Compare a and b", "yes", "no");
    doc->UpdateAllViews(nullptr);
    PumpPending();
  }
  RichField* QuestionText(int i) { return view->GetQuestionDlg(i)->GetQuestionTextCtrl(); }
  RichField* AnswerField(int i, int id) {
    CDlgAnswerBase* a = view->GetQuestionDlg(i)->GetAnswerDlg();
    return a ? dynamic_cast<RichField*>(a->FindWindow(id)) : nullptr;
  }
  // The field gets the keyboard focus the way a click gives it, and the view follows.
  bool FocusField(RichField* field, int index) {
    if (!FocusForInput(field)) return false;
    field->SetFocus();
    return PumpUntil([&] { return wxWindow::FindFocus() == field && view->GetCurrentDlg() == index; });
  }
  CMathDialog* Palette() { return session->GetMathDialog(); }
  // A click on the title block's background (outside its fields): the view deselects.
  bool PressBackground() {
    view->ScrollToPosition(0);
    PumpPending();
    CTitleDialog* title = view->GetTitleDlg();
    wxPoint at(-1, -1);
    for (int y = 4; y < title->GetClientSize().y && at.x < 0; y += 6)
      for (int x = 4; x < title->GetClientSize().x && at.x < 0; x += 6) {
        bool bFree = true;
        for (wxWindow* child : title->GetChildren()) bFree = bFree && !child->GetRect().Inflate(2).Contains(x, y);
        if (bFree) at = wxPoint(x, y);
      }
    if (at.x < 0) return false;
    // The frame active first: the focus notification of its field comes before the press.
    FocusForInput(view);
    PumpUntil([&] { return frame->IsActive(); });
    PumpPending();
    PumpPending();
    wxUIActionSimulator sim;
    sim.MouseMove(title->ClientToScreen(at));
    PumpPending();
    sim.MouseClick();
    return PumpUntil([&] { return view->IsDeselected(); });
  }
};

class FontMathTest : public ::testing::Test {
 protected:
  void SetUp() override { m_ed = std::make_unique<Editor>(); }
  void TearDown() override {
    m_ed.reset();
    PumpPending();
  }

  static void ClickAt(const wxPoint& screen) {
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    PumpPending();
    sim.MouseClick();
  }
  // A pick as the teacher makes it: a click on the strip button, then on the cell of its pop-up.
  static bool PickWithClicks(CMathDialog* palette, int stripId, int cell) {
    CToolBarBtn* b = palette->GetButton(stripId);
    if (b == nullptr || !b->IsEnabled()) return false;
    FocusForInput(palette);
    ClickAt(b->GetScreenRect().GetPosition() + b->GetSize() / 2);
    if (!PumpUntil([&] { return b->GetPopup() != nullptr && b->GetPopup()->IsShownOnScreen(); })) return false;
    CToolBarDlg* popup = b->GetPopup();
    FocusForInput(popup);
    CToolBarBtnCtrl* grid = popup->GetGrid();
    const wxRect r = grid->GetCellRect(cell);
    wxUIActionSimulator sim;
    sim.MouseMove(grid->ClientToScreen(r.GetPosition() + r.GetSize() / 2));
    if (!PumpUntil([&] { return grid->GetHotCell() == cell; })) return false;
    sim.MouseClick();
    return PumpUntil([&] { return b->GetPopup() == nullptr; });
  }
  static bool AllButtons(CMathDialog* palette, bool bEnabled) {
    for (CToolBarBtn* b : palette->GetButtons())
      if (b->IsEnabled() != bEnabled) return false;
    return true;
  }
  static const rtf::Run* RunInFont(const rtf::Document& doc, const std::string& face) {
    for (const rtf::Paragraph& p : doc.paragraphs)
      for (const rtf::Run& r : p.runs)
        if (r.format.font >= 0 && doc.fonts[static_cast<std::size_t>(r.format.font)].name == face) return &r;
    return nullptr;
  }
  // The frame and the palette in one picture, as the screen shows them.
  static std::string SaveEditorWithPalette(wxWindow* frame, wxWindow* palette, const std::string& name) {
    const wxImage a = marnik::gui::CaptureWindow(frame), b = marnik::gui::CaptureWindow(palette);
    if (!a.IsOk() || !b.IsOk()) return {};
    const wxRect ra = frame->GetScreenRect(), rb = palette->GetScreenRect();
    const wxRect all = ra.Union(rb);
    wxImage out(all.width, all.height);
    out.SetRGB(wxRect(0, 0, all.width, all.height), 0x80, 0x80, 0x80);
    out.Paste(a, ra.x - all.x, ra.y - all.y);
    out.Paste(b, rb.x - all.x, rb.y - all.y);
    std::error_code ec;
    fs::create_directories(marnik::gui::ArtifactDir(), ec);
    const std::string path = (fs::path(marnik::gui::ArtifactDir()) / (name + ".png")).string();
    wxLogNull quiet;  // a failure is the test's, not a message box's
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    return out.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG) ? path : std::string();
  }

  std::unique_ptr<Editor> m_ed;
};

TEST_F(FontMathTest, MathSymbolsCommandOpensThePaletteAndPicksGoIntoTheFocusedField) {
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  m_ed->Fill();
  m_ed->doc->SetQuizModified(false);
  RichField* text = m_ed->QuestionText(0);
  ASSERT_TRUE(m_ed->FocusField(text, 0));
  ASSERT_TRUE(router.Query(res::ID_MATH_SYMBOLS).bEnabled);
  ASSERT_EQ(m_ed->Palette(), nullptr);
  ASSERT_TRUE(router.Execute(res::ID_MATH_SYMBOLS));
  CMathDialog* palette = m_ed->Palette();
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return palette->IsShownOnScreen(); }));
  EXPECT_EQ(palette->GetTarget(), text);
  EXPECT_TRUE(AllButtons(palette, true));
  // Beside the editor, not over it.
  EXPECT_FALSE(palette->GetScreenRect().Intersects(m_ed->frame->GetScreenRect()));

  // The caret at the end of the text; the picks go in there.
  text->SetSelection(text->GetLastPosition(), text->GetLastPosition());
  ASSERT_TRUE(PickWithClicks(palette, 1070, 1));  // less than or equal (Symbol)
  ASSERT_TRUE(PumpUntil([&] { return Utf8(text->GetValue()).find(kLessEqual) != std::string::npos; }));
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == text; }));  // the focus went back
  EXPECT_EQ(palette->GetTarget(), text);
  ASSERT_TRUE(PickWithClicks(palette, 1070, 5));  // not equal (Lucida Sans Unicode)
  ASSERT_TRUE(PickWithClicks(palette, 1080, 0));  // alpha
  ASSERT_TRUE(PumpUntil([&] { return Utf8(text->GetValue()).find(kAlpha) != std::string::npos; }));
  const std::string shown = Utf8(text->GetValue());
  EXPECT_EQ(shown.find("Which is smaller?"), 0u) << shown;
  EXPECT_NE(shown.find(kNotEqual), std::string::npos) << shown;
  const rtf::Document field = text->GetDocument();
  const rtf::Run* sym = RunInFont(field, "Symbol");
  ASSERT_NE(sym, nullptr);
  EXPECT_EQ(sym->text.substr(0, 2), "\xC2\xA3");  // stored as position 0xA3 of the Symbol font
  EXPECT_NE(RunInFont(field, "Lucida Sans Unicode"), nullptr);

  // The document has the question's new text, and so has the saved file.
  ASSERT_TRUE(PumpUntil([&] {
    CQuestionBase* q = m_ed->doc->GetQuestion(0);
    return q && q->GetText().find("Lucida Sans Unicode") != std::string::npos;
  }));
  EXPECT_TRUE(m_ed->doc->IsModified());
  const std::string path = (TestScratchDir() / "symbols.vkt").string();
  ASSERT_TRUE(m_ed->doc->OnSaveDocument(path));
  CQuiz saved;
  const fs::path images = TestScratchDir() / "symbols-images";
  fs::create_directories(images);
  ASSERT_TRUE(saved.LoadQuiz(path, images.string() + "/", nullptr));
  ASSERT_NE(saved.GetQuestion(0), nullptr);
  const std::string stored = saved.GetQuestion(0)->GetText();
  EXPECT_NE(stored.find("\\fcharset2 Symbol;"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\\'a3"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\\u8800?"), std::string::npos) << stored;

  FocusForInput(m_ed->frame);
  m_ed->frame->Refresh();
  m_ed->frame->Update();
  PumpPending();
  const std::string png = SaveEditorWithPalette(m_ed->frame, palette, "Palette_InEditor");
  ASSERT_FALSE(png.empty());
  EXPECT_FALSE(marnik::gui::IsBlankImage(wxImage(wxString::FromUTF8(png))));

  // The preview page shows them as the characters they are.
  xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR);
  auto* previewFrame = new wxFrame(nullptr, wxID_ANY, "Preview", wxPoint(0, 0), wxSize(760, 600));
  auto* preview = new CQuizHTMLPreview(previewFrame, *m_ed->doc);
  previewFrame->Show();
  preview->OnInitialUpdate();
  ASSERT_TRUE(PumpUntil([&] { return preview->GetLoadCount() == 1; }, 30000ms));
  for (const char* s : {kLessEqual, kNotEqual, kAlpha})
    EXPECT_NE(preview->GetWebView()->Find(wxString::FromUTF8(s)), wxNOT_FOUND) << s;
  preview->GetWebView()->Find(wxString());
  ASSERT_TRUE(PumpUntil(
      [&] { return !marnik::gui::IsBlankImage(marnik::gui::CaptureWindow(preview->GetWebView(), false)); }, 30000ms));
  EXPECT_FALSE(marnik::gui::SaveScreenshot(previewFrame, "Preview_Symbols").empty());
  previewFrame->Destroy();
  PumpPending();
  xml::xslt::SetProgramFolder("");
}

TEST_F(FontMathTest, PaletteFollowsTheCurrentFieldAndOutlivesTheView) {
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  m_ed->Fill();
  ASSERT_TRUE(m_ed->FocusField(m_ed->QuestionText(0), 0));
  ASSERT_TRUE(router.Execute(res::ID_MATH_SYMBOLS));
  CMathDialog* palette = m_ed->Palette();
  ASSERT_NE(palette, nullptr);

  // Another question's field, an answer field, the title: the target follows the focus.
  RichField* other = m_ed->QuestionText(1);
  ASSERT_TRUE(m_ed->FocusField(other, 1));
  EXPECT_EQ(palette->GetTarget(), other);
  RichField* answer = m_ed->AnswerField(0, 1037);
  ASSERT_NE(answer, nullptr);
  ASSERT_TRUE(m_ed->FocusField(answer, 0));
  EXPECT_EQ(palette->GetTarget(), answer);
  ASSERT_TRUE(PickWithClicks(palette, 1080, 0));
  ASSERT_TRUE(PumpUntil([&] { return Utf8(answer->GetValue()).find(kAlpha) != std::string::npos; }));
  EXPECT_EQ(Utf8(other->GetValue()).find(kAlpha), std::string::npos);
  // A press on the view's background: no field is current, so no button is enabled.
  ASSERT_TRUE(m_ed->FocusField(other, 1));
  EXPECT_EQ(palette->GetTarget(), other);
  ASSERT_TRUE(m_ed->PressBackground());
  ASSERT_TRUE(PumpUntil([&] { return palette->GetTarget() == nullptr; }));
  PumpPending();
  EXPECT_EQ(palette->GetTarget(), nullptr);
  EXPECT_TRUE(AllButtons(palette, false));
  ASSERT_TRUE(m_ed->FocusField(answer, 0));
  EXPECT_EQ(palette->GetTarget(), answer);

  // The question's type switch destroys the answer field: every button goes off, and a pick of the
  // remembered cell reaches nothing.
  CDlgQuestion::SetDropAnswersPrompt([](wxWindow*) { return true; });
  CDlgQuestion* dlg = m_ed->view->GetQuestionDlg(0);
  dlg->GetTypeCtrl()->SetSelection(5);
  dlg->OnComboSelOK();
  CDlgQuestion::SetDropAnswersPrompt({});
  ASSERT_TRUE(PumpUntil([&] { return palette->GetTarget() == nullptr; }));
  PumpPending();
  EXPECT_EQ(palette->GetTarget(), nullptr);
  EXPECT_TRUE(AllButtons(palette, false));
  EXPECT_EQ(palette->OnMathSymbol(0, 1080), 0);

  // The view goes (preview) and comes back: the palette stays, hidden meanwhile, with the new title.
  ASSERT_TRUE(m_ed->FocusField(other, 1));
  m_ed->session->ShowMathDialogWithView(false);
  EXPECT_FALSE(palette->IsShown());
  m_ed->RebuildView();
  ASSERT_EQ(m_ed->Palette(), palette);
  EXPECT_TRUE(palette->IsShown());
  ASSERT_TRUE(PumpUntil([&] { return palette->GetTarget() != nullptr; }));
  CTitleDialog* title = m_ed->view->GetTitleDlg();
  EXPECT_EQ(palette->GetTarget(), title->Field(1061));
  EXPECT_TRUE(AllButtons(palette, true));
  ASSERT_TRUE(PickWithClicks(palette, 1080, 0));
  ASSERT_TRUE(PumpUntil([&] { return Utf8(title->Field(1061)->GetValue()).find(kAlpha) != std::string::npos; }));
  ASSERT_TRUE(PumpUntil([&] { return m_ed->doc->GetQuizName().find("Symbol") != std::string::npos; }));

  // Closing the program ends the palette.
  EXPECT_TRUE(m_ed->view->QueryClose());
  EXPECT_TRUE(PumpUntil([&] { return m_ed->Palette() == nullptr; }));
}

TEST_F(FontMathTest, FontCommandAppliesTheDialogsChoiceToTheSelection) {
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  m_ed->Fill();
  m_ed->doc->SetQuizModified(false);
  RichField* answer = m_ed->AnswerField(0, 1036);
  ASSERT_NE(answer, nullptr);
  ASSERT_TRUE(m_ed->FocusField(answer, 0));
  answer->SetRichSelection(0, 3);
  ASSERT_TRUE(router.Query(res::ID_FORMAT_FONT).bEnabled);
  std::string face;
  RichCharFormat opened;
  wxTEST_DIALOG(EXPECT_TRUE(router.Execute(res::ID_FORMAT_FONT)), ExpectFont([&](CXFontDialog* d) {
                  opened = d->GetState().cfSample;
                  face = SomeFace(d);
                  EXPECT_TRUE(d->SelectFace(face));
                  d->SelectSize(13);   // 32 points
                  d->SelectColor(9);   // red
                  d->ClickCheck(xfont::IDC_SUPERSCRIPT);
                  d->Show();
                  PumpUntil([&] { return d->IsShownOnScreen(); });
                  FocusForInput(d);
                  EXPECT_FALSE(marnik::gui::SaveScreenshot(d, "FontDialog_FromView").empty());
                  d->Hide();
                  return wxID_OK;
                }));
  ASSERT_FALSE(face.empty());
  EXPECT_EQ(opened.face, "Tahoma");  // the dialog opened on the selection's format
  EXPECT_EQ(opened.height, 170);
  answer->SetRichSelection(0, 3);
  const RichCharFormat back = answer->GetSelectionCharFormat();
  EXPECT_EQ(back.face, face);
  EXPECT_EQ(back.height, 640);
  EXPECT_EQ(back.color, 0x0000FFu);
  EXPECT_EQ(back.effects & xfont::kSubSuperMask, CFE_SUPERSCRIPT);
  EXPECT_EQ(answer->GetPlainText(), "two");
  EXPECT_TRUE(m_ed->doc->IsModified());
  // The focus came back to the field, and the document holds the formatted answer.
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == answer; }));
  ASSERT_TRUE(PumpUntil([&] {
    auto* q = dynamic_cast<CQuestionMultipleChoiceStatic*>(m_ed->doc->GetQuestion(0));
    return q && q->GetAnswer(1).find("\\super") != std::string::npos;
  }));
  const std::string stored = dynamic_cast<CQuestionMultipleChoiceStatic*>(m_ed->doc->GetQuestion(0))->GetAnswer(1);
  EXPECT_NE(stored.find(face), std::string::npos) << stored;
  EXPECT_NE(stored.find("\\fs64"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\\red255\\green0\\blue0"), std::string::npos) << stored;

  // Cancel changes nothing and gives the focus back.
  m_ed->doc->SetQuizModified(false);
  answer->SetRichSelection(0, 3);
  wxTEST_DIALOG(EXPECT_TRUE(router.Execute(res::ID_FORMAT_FONT)),
                ExpectFont([&](CXFontDialog* d) {
                  d->SelectSize(0);
                  return wxID_CANCEL;
                }));
  answer->SetRichSelection(0, 3);
  EXPECT_EQ(answer->GetSelectionCharFormat().height, 640);
  EXPECT_FALSE(m_ed->doc->IsModified());
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == answer; }));
}

TEST_F(FontMathTest, FontCommandWithoutAnEditableFieldSaysSo) {
  m_ed->Fill();
  m_ed->doc->SetQuizModified(false);
  ASSERT_TRUE(m_ed->FocusField(m_ed->QuestionText(0), 0));
  ASSERT_TRUE(m_ed->PressBackground());
  ASSERT_TRUE(PumpUntil([&] { return !wxr::GetCommandRouter().Query(res::ID_FORMAT_FONT).bEnabled; }));
  EXPECT_FALSE(wxr::GetCommandRouter().Query(res::ID_MATH_SYMBOLS).bEnabled);
  // Run directly (the menu refuses it): no dialog, the message instead.
  m_ed->view->OnFormatFont();
  ASSERT_EQ(m_ed->messages.size(), 1u);
  EXPECT_EQ(m_ed->messages[0], "Selection is Uneditable");
  RichCharFormat cf;
  cf.mask = 7;
  m_ed->view->GetComplexFormat(cf);
  EXPECT_EQ(cf.mask, CFM_NO_FOCUSED_FIELD);
  EXPECT_FALSE(m_ed->view->SetComplexFormat(cf));
  EXPECT_FALSE(m_ed->doc->IsModified());
}

// A face the system lacks stays the record's face: the list shows none, also once it has the focus,
// and OK gives the record's face back.
// Shows the font dialog with the keyboard focus in one of its lists; false when either does not come.
bool ShowWithListFocused(CXFontDialog* dlg, wxListBox* list) {
  dlg->Show();
  if (!PumpUntil([&] { return dlg->IsShownOnScreen(); })) return false;
  FocusForInput(dlg);
  list->SetFocus();
  if (!PumpUntil([&] { return wxWindow::FindFocus() == list; })) return false;
  PumpPending();
  return true;
}

TEST_F(FontMathTest, FontDialogKeepsAFaceTheSystemLacks) {
  RichCharFormat f;
  f.mask = CFM_ALL_FIELDS;
  f.height = 240;
  f.face = "Nowhere Grotesk";
  auto* dlg = new CXFontDialog(f, m_ed->frame);
  auto* list = dynamic_cast<wxListBox*>(dlg->FindWindow(xfont::IDC_FACE));
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->GetCount(), 0u);
  ASSERT_TRUE(ShowWithListFocused(dlg, list));
  EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(dlg->GetState().cfSample.face, "Nowhere Grotesk");
  EXPECT_EQ(dlg->GetCharFormat().face, "Nowhere Grotesk");
  // A key in the list is the teacher's choice: that face is taken.
  wxUIActionSimulator sim;
  sim.Char(WXK_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return list->GetSelection() != wxNOT_FOUND; }));
  EXPECT_EQ(dlg->GetCharFormat().face, Utf8(list->GetStringSelection()));
  dlg->Destroy();
  PumpPending();
}

// A style or size the lists lack (a mixed selection, the fields' default 8.5 points) shows none, also
// once the list has the focus (Tab passes through it on the way to the face list): the format stays.
TEST_F(FontMathTest, FontDialogListsWithoutAValueKeepTheFormatWhenFocused) {
  struct Case {
    int list;
    unsigned long mask;
    int height;
  };
  for (const Case& c : {Case{xfont::IDC_SIZE, CFM_ALL_FIELDS, 170},
                        Case{xfont::IDC_STYLE, CFM_ALL_FIELDS & ~static_cast<unsigned long>(CFM_BOLD), 240}}) {
    RichCharFormat f;
    f.mask = c.mask;
    f.height = c.height;
    f.face = "Nowhere Grotesk";
    auto* dlg = new CXFontDialog(f, m_ed->frame);
    auto* list = dynamic_cast<wxListBox*>(dlg->FindWindow(c.list));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetSelection(), wxNOT_FOUND) << c.list;
    const RichCharFormat before = dlg->GetCharFormat();
    ASSERT_TRUE(ShowWithListFocused(dlg, list)) << c.list;
    EXPECT_EQ(list->GetSelection(), wxNOT_FOUND) << c.list;
    const RichCharFormat after = dlg->GetCharFormat();
    EXPECT_EQ(after.mask, before.mask) << c.list;
    EXPECT_EQ(after.effects, before.effects) << c.list;
    EXPECT_EQ(after.height, before.height) << c.list;
    // A key in the list is the teacher's choice.
    wxUIActionSimulator sim;
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return list->GetSelection() != wxNOT_FOUND; })) << c.list;
    dlg->Destroy();
    PumpPending();
  }
}

// Every label of every strip fits its cell (long ones in a smaller size).
TEST(MathPaletteCells, LabelsFitTheirCells) {
  wxBitmap bmp(64, 64);
  wxMemoryDC dc(bmp);
  for (const mathsym::Strip& strip : mathsym::Strips()) {
    wxFont base = marnik::dlu::DialogFont(marnik::dlu::DisplayScale());
    base.SetPixelSize(wxSize(0, std::max(8, (strip.cellHeight + 1) * 11 / 21)));
    for (int i = 0; i < strip.count; ++i) {
      const wxString label = wxString::FromUTF8(mathsym::CellLabel(strip.id, i));
      const wxFont font = CellLabelFont(dc, base, label, strip.cellWidth);
      dc.SetFont(font);
      EXPECT_LE(dc.GetTextExtent(label).x, strip.cellWidth - 2) << strip.caption << " cell " << i;
      // A label that fits keeps the grid's size.
      dc.SetFont(base);
      if (dc.GetTextExtent(label).x <= strip.cellWidth - 2) {
        EXPECT_EQ(font.GetPixelSize().y, base.GetPixelSize().y) << strip.caption << " cell " << i;
      }
    }
  }
}

}  // namespace
