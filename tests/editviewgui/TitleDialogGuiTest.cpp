// Window tests of the title block and of the answer editors' heights in the view's layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "editview/DlgAnswerBase.h"
#include "editview/DlgEssay.h"
#include "editview/DlgMatching.h"
#include "editview/DlgMultipleChoiceRandom.h"
#include "editview/DlgMultipleChoiceStatic.h"
#include "editview/DlgOrdering.h"
#include "editview/DlgQuestionAndAnswer.h"
#include "editview/TitleDialog.h"
#include "editview/ViewLayout.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/DialogUnits.h"
#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/wx/RichField.h"
#include "resources/MainFrameIds.h"
#include "resources/TitleTemplates.h"
#include "richtext/RTFCtrlUtilities.h"

namespace {

using marnik::gui::PumpPending;
using marnik::gui::PumpUntil;

// Passing the text through a document and out again gives it the spelling GetFormattedText writes,
// so a test can compare strings from GetTitle byte for byte. A text that does not parse is
// reported with EXPECT_TRUE, because the ASSERT macros return without a value and cannot be used
// in a function that returns a string.
std::string Canonical(const std::string& text) {
  rtf::Document d;
  EXPECT_TRUE(SetFormattedTextWithDefault(d, text)) << text;
  std::string out;
  GetFormattedText(d, out);
  return out;
}

// The trailing space ends the control word \fs17 and is not part of the text. Without it a body
// such as "7A" would be read as \fs177 followed by "A".
const std::string kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs17 ";
std::string Rtf(const std::string& body) { return kHeader + body + "\\par\r\n}"; }

// One record serves both command events and mouse presses. For a press, iArg holds the event's id
// and lArg is 0.
struct Posted {
  wxEventType type;
  int iArg;
  long lArg;
};

// The title block sits in a plain panel that stands in for the view. The panel logs what the block
// sends to its parent, so the tests drive the block and then look at m_posted, m_presses and the
// keyboard focus.
class TitleDialogTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(res::RegisterTitleResources());
    m_frame = new wxFrame(nullptr, wxID_ANY, "Title", wxPoint(0, 0), wxSize(720, 200));
    wxTheApp->SetTopWindow(m_frame);
    m_view = new wxPanel(m_frame, wxID_ANY);
    // The handlers do not call Skip, so an event recorded here goes no further. They capture the
    // fixture, which has to outlive the window; TearDown sees to that by waiting for the frame to
    // go.
    auto record = [this](wxCommandEvent& e) { m_posted.push_back({e.GetEventType(), e.GetInt(), e.GetExtraLong()}); };
    m_view->Bind(wxr::EVT_TITLE_CHANGED, record);
    m_view->Bind(wxr::EVT_QUESTION_FOCUS, record);
    auto press = [this](wxMouseEvent& e) {
      m_presses.push_back({e.GetEventType(), e.GetId(), 0});
      // Only the position of the latest press is kept, while m_presses collects them all.
      m_pressAt = e.GetPosition();
    };
    m_view->Bind(wxEVT_LEFT_DOWN, press);
    m_view->Bind(wxEVT_RIGHT_DOWN, press);
    m_title = new CTitleDialog();
    ASSERT_TRUE(m_title->Create(m_view));
    m_frame->SetClientSize(m_title->GetSize() + wxSize(0, 10));
    m_view->SetSize(m_frame->GetClientSize());
    m_frame->Show();
    // Focus changes and simulated input need a window that is really on the screen, so no test
    // body starts before that.
    ASSERT_TRUE(PumpUntil([&] { return m_title->IsShownOnScreen(); }));
  }
  void TearDown() override {
    // Commands registered by a test use the fixture as their owner and capture that test's local
    // variables. They must leave the shared router here, or a later command could run a handler
    // whose variables are gone.
    wxr::GetCommandRouter().Unregister(this);
    // Destroy only schedules a top-level window for deletion. Pumping until the list is empty
    // keeps this frame from taking the focus or the clicks of the next test.
    m_frame->Destroy();
    PumpUntil([] { return wxTopLevelWindows.empty(); });
  }

  RichField* F(int id) { return m_title->Field(id); }
  int Count(wxEventType type) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const Posted& p : m_posted) n += p.type == type;
    return n;
  }
  bool Has(wxEventType type, int iArg, long lArg) const {
    for (const Posted& p : m_posted)
      if (p.type == type && p.iArg == iArg && p.lArg == lArg) return true;
    return false;
  }
  // A handler that runs in the first pass may post further events; the second pass delivers those.
  void Settle() {
    PumpPending();
    PumpPending();
  }
  // Focus in a field, as the user's click would put it.
  void FocusField(int id) {
    ASSERT_TRUE(marnik::gui::FocusForInput(F(id)));
    F(id)->SetFocus();
    // Waiting for the focus and then settling lets the focus notifications arrive now, so a test
    // that clears m_posted afterwards starts from an empty log.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == F(id); }));
    Settle();
  }

  wxFrame* m_frame = nullptr;
  wxPanel* m_view = nullptr;
  CTitleDialog* m_title = nullptr;
  std::vector<Posted> m_posted;
  std::vector<Posted> m_presses;
  wxPoint m_pressAt;
};

TEST_F(TitleDialogTest, TemplateLayoutFourFieldsThreeOfOneLine) {
  const double scale = marnik::dlu::DisplayScale();
  EXPECT_EQ(m_title->GetClientSize(), wxSize(marnik::dlu::ToPixelsX(444, scale), marnik::dlu::ToPixelsY(93, scale)));
  struct Case {
    int id, y, h;
    bool single;
  };
  for (const Case& c :
       {Case{1061, 5, 15, true}, Case{1059, 22, 15, true}, Case{1060, 38, 15, true}, Case{1062, 55, 30, false}}) {
    RichField* f = F(c.id);
    ASSERT_NE(f, nullptr) << c.id;
    // All four fields share the left edge 85 and the width 345 in dialog units; only top and
    // height vary. The same scale is used for the expected and the real rectangle, so the check
    // holds at other display scales too.
    const marnik::dlu::PixelRect r = marnik::dlu::ToPixels({85, c.y, 345, c.h}, scale);
    EXPECT_EQ(f->GetRect(), wxRect(r.x, r.y, r.width, r.height)) << c.id;
    EXPECT_EQ(f->GetFieldStyle() & RichField::kSingleLine, c.single ? RichField::kSingleLine : 0) << c.id;
    // These item codes are separate from the control ids: 1061 has code 1, 1059 has 127, 1060 has
    // 125 and 1062 has 2. SetItemFocus takes them, and a focus notification can carry one in its
    // long argument.
    EXPECT_EQ(CTitleDialog::ItemCodeOf(c.id), c.id == 1061 ? 1 : c.id == 1059 ? 127 : c.id == 1060 ? 125 : 2);
  }
  std::vector<std::string> labels;
  // Children are listed in the order they were created, so the comparison below checks the order
  // of the labels as well as their words.
  for (wxWindow* w : m_title->GetChildren())
    if (auto* s = dynamic_cast<wxStaticText*>(w)) labels.push_back(s->GetLabel().utf8_str().data());
  EXPECT_EQ(labels, (std::vector<std::string>{"Quiz Name:", "Class:", "Teacher:", "Instructions:"}));
  EXPECT_EQ(m_title->Field(1024), nullptr);
}

TEST_F(TitleDialogTest, SetTitleAndGetTitle) {
  // Of the two spaces after \b0, the first ends the control word and the second is text, so the
  // field reads "Algebra Quiz 3".
  const std::string name = Canonical(Rtf("\\b Algebra\\b0  Quiz 3"));
  const std::string klass = Canonical(Rtf("Grade 9 \\i B\\i0"));
  const std::string teacher = Canonical(Rtf("Ms. M\\'fcller \\u1044?"));
  const std::string instructions = Canonical(Rtf("Answer every question.\\par Show your work."));
  m_title->SetTitle(name, klass, teacher, instructions);
  Settle();
  std::string n, c, t, i;
  m_title->GetTitle(n, c, t, i);
  EXPECT_EQ(n, name);
  EXPECT_EQ(c, klass);
  EXPECT_EQ(t, teacher);
  EXPECT_EQ(i, instructions);
  marnik::gui::SaveScreenshot(m_frame, "TitleDialog_Filled");
  // An empty string empties its field.
  m_title->SetTitle(name, klass, teacher, "");
  m_title->GetTitle(n, c, t, i);
  EXPECT_EQ(i, "");
  EXPECT_EQ(F(1062)->GetPlainText(), "");
  EXPECT_EQ(n, name);
  // Plain text becomes rich text in the default header.
  m_title->SetTitle("Plain", "", "", "");
  EXPECT_EQ(F(1061)->GetPlainText(), "Plain");
  m_title->GetTitle(n, c, t, i);
  EXPECT_EQ(c, "");
}

TEST_F(TitleDialogTest, SetTitleWritesOnlyFieldsThatDifferAndReportsNoChange) {
  const std::string name = Canonical(Rtf("Weekly quiz"));
  const std::string klass = Canonical(Rtf("7A"));
  m_title->SetTitle(name, klass, "", "");
  Settle();
  m_posted.clear();
  // Carets away from the end, where a fill would put them.
  F(1061)->SetRichSelection(2, 2);
  F(1059)->SetRichSelection(0, 0);
  Settle();
  // The check below rests on this caret: position 2 lies well before the end of "Weekly quiz",
  // which is 11, so a rewrite of the field would show as a moved caret.
  ASSERT_EQ(F(1061)->GetRichSelection().end, 2u);
  // The same texts, the name in another spelling (as a file may hold it): nothing is written.
  const std::string nameOtherSpelling = kHeader + "Weekly quiz\\par\r\n}";
  // If the two spellings were equal, the next call would prove nothing about comparing contents
  // instead of bytes.
  ASSERT_NE(nameOtherSpelling, name);
  m_title->SetTitle(nameOtherSpelling, klass, "", "");
  Settle();
  EXPECT_EQ(F(1061)->GetRichSelection().end, 2u);
  EXPECT_EQ(F(1059)->GetRichSelection().end, 0u);
  // A changed teacher is written alone.
  m_title->SetTitle(name, klass, Canonical(Rtf("Mr. Lee")), "");
  Settle();
  EXPECT_EQ(F(1060)->GetPlainText(), "Mr. Lee");
  // "Mr. Lee" has seven characters, so a caret at 7 is the end of the text, where a fill leaves
  // it. The name's caret at 2 shows that its field was not filled again.
  EXPECT_EQ(F(1060)->GetRichSelection().end, 7u);
  EXPECT_EQ(F(1061)->GetRichSelection().end, 2u);
  // Filling never reports a change, so opening a file never marks it modified.
  EXPECT_EQ(Count(wxr::EVT_TITLE_CHANGED), 0);
  EXPECT_FALSE(F(1061)->IsModified());
}

TEST_F(TitleDialogTest, TypingReportsATitleChange) {
  FocusField(1059);
  m_posted.clear();
  wxUIActionSimulator sim;
  sim.Text("abc");
  ASSERT_TRUE(PumpUntil([&] { return F(1059)->GetPlainText() == "abc"; }));
  Settle();
  // How many reports three keystrokes give is left open; at least one has to come.
  EXPECT_GE(Count(wxr::EVT_TITLE_CHANGED), 1);
  EXPECT_TRUE(Has(wxr::EVT_TITLE_CHANGED, 0, 0));
  marnik::gui::SaveScreenshot(m_frame, "TitleDialog_Typed");
}

TEST_F(TitleDialogTest, ItemFocusAndNullFocus) {
  FocusField(1061);
  struct Case {
    int code, id;
  };
  // The order makes each step move the focus to a different field, so a fresh notification is due
  // each time. It ends on 1061, which the checks after the loop expect.
  for (const Case& c : {Case{127, 1059}, Case{125, 1060}, Case{2, 1062}, Case{1, 1061}}) {
    m_posted.clear();
    m_title->SetItemFocus(c.code);
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == F(c.id); })) << c.code;
    Settle();
    EXPECT_TRUE(Has(wxr::EVT_QUESTION_FOCUS, wxr::QUESTION_ID_TITLE, 0)) << c.code;
    EXPECT_EQ(m_title->GetFocusedRichEdit(), F(c.id));
  }
  m_title->SetItemFocus(7);  // no such item: the focus stays
  Settle();
  EXPECT_EQ(wxWindow::FindFocus(), F(1061));
  EXPECT_TRUE(m_title->CanPasteIntoField());
  EXPECT_TRUE(m_title->CanFormat());
  m_title->SetNullFocus();
  ASSERT_TRUE(PumpUntil([&] { return m_title->GetFocusedRichEdit() == nullptr; }));
  EXPECT_TRUE(m_title->IsNullFocus());
  EXPECT_FALSE(m_title->CanFormat());
  EXPECT_FALSE(m_title->CanPasteIntoField());
  EXPECT_FALSE(m_title->HasTextSelection());
  EXPECT_FALSE(m_title->IsFormatSet(CFE_BOLD, 1));
  RichCharFormat format;
  m_title->GetFormating(format);
  // With no field to read, the mask itself carries the answer, so a caller has to test it before
  // using the rest of the format.
  EXPECT_EQ(format.mask, CFM_NO_FOCUSED_FIELD);
  EXPECT_EQ(m_title->GetCurrentRichEditCtrl(), F(1061));  // the palette's target stays known
  // No field focused, no null focus: formatting is still offered.
  m_title->SetItemFocus(0);
  EXPECT_FALSE(m_title->IsNullFocus());
  EXPECT_TRUE(m_title->CanFormat());
}

TEST_F(TitleDialogTest, NextAndPreviousFieldRunTheViewsItemCommandsAtTheEnds) {
  std::vector<int> ran;
  auto& router = wxr::GetCommandRouter();
  router.Register(wxr::CommandTarget::View, this, res::ID_NEXT_ITEM, [&] { ran.push_back(res::ID_NEXT_ITEM); });
  router.Register(wxr::CommandTarget::View, this, res::ID_PREVIOUS_ITEM, [&] { ran.push_back(res::ID_PREVIOUS_ITEM); });
  FocusField(1061);
  // Top to bottom on the screen: the class, teacher and instructions fields follow the name field,
  // where the focus starts.
  const int order[] = {1059, 1060, 1062};
  for (int id : order) {
    m_title->NextField();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == F(id); })) << id;
  }
  EXPECT_TRUE(ran.empty());
  m_title->NextField();
  // No events are pumped between the call and this check, so the command has to run inside
  // NextField itself.
  EXPECT_EQ(ran, std::vector<int>{res::ID_NEXT_ITEM});
  EXPECT_EQ(wxWindow::FindFocus(), F(1062));
  for (int id : {1060, 1059, 1061}) {
    m_title->PreviousField();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == F(id); })) << id;
  }
  m_title->PreviousField();
  EXPECT_EQ(ran, (std::vector<int>{res::ID_NEXT_ITEM, res::ID_PREVIOUS_ITEM}));
  // A disabled Next Item is refused.
  router.Register(
      wxr::CommandTarget::View, this, res::ID_NEXT_ITEM, [&] { ran.push_back(0); },
      [](wxr::CCmdUI& ui) { ui.Enable(false); });
  FocusField(1062);
  m_title->NextField();
  // Still the two entries from before: had the new handler run it would have added 0, and had the
  // old one still been registered it would have added another ID_NEXT_ITEM.
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(TitleDialogTest, WholeFormatHandsTheFocusBackWithTheFieldsCode) {
  m_title->SetTitle("", "", Canonical(Rtf("Teacher")), "");
  FocusField(1060);
  F(1060)->SetRichSelection(0, 7);
  m_posted.clear();
  RichCharFormat format;
  format.mask = CFM_BOLD;
  format.effects = CFE_BOLD;
  // Effect 0 with action 3 applies the whole record, here bold alone as the mask says. The later
  // call with CFE_ITALIC and 1 changes just that effect, and bold is still there when the format
  // is read back.
  EXPECT_TRUE(m_title->ApplyFormating(0, 3, format));
  Settle();
  // 125 is the item code of field 1060, which tells the receiver which field had the focus when
  // the format was applied.
  EXPECT_TRUE(Has(wxr::EVT_QUESTION_FOCUS, wxr::QUESTION_ID_TITLE, 125));
  EXPECT_TRUE(m_title->IsFormatSet(CFE_BOLD, 1));
  // A toggle of one effect on the focused field.
  EXPECT_TRUE(m_title->ApplyFormating(CFE_ITALIC, 1, format));
  EXPECT_TRUE(m_title->IsFormatSet(CFE_ITALIC, 1));
  RichCharFormat read;
  m_title->GetFormating(read);
  EXPECT_NE(read.mask, CFM_NO_FOCUSED_FIELD);
  EXPECT_TRUE(read.effects & CFE_BOLD);
  // The next ordinary focus notification carries 0 again.
  m_posted.clear();
  // Called directly, since the field may already have the focus and no real focus change would
  // occur. The item code belongs to one notification and must not stick to later ones.
  m_title->OnFocus();
  Settle();
  EXPECT_TRUE(Has(wxr::EVT_QUESTION_FOCUS, wxr::QUESTION_ID_TITLE, 0));
}

TEST_F(TitleDialogTest, LeftPressBetweenFieldsGoesToTheView) {
  FocusField(1061);
  m_posted.clear();
  m_presses.clear();
  // Left of the class label, outside every field.
  const wxPoint between = m_title->ClientToScreen(wxPoint(10, F(1059)->GetRect().y + 4));
  ASSERT_FALSE(F(1059)->GetScreenRect().Contains(between));
  ASSERT_FALSE(F(1060)->GetScreenRect().Contains(between));
  wxUIActionSimulator sim;
  sim.MouseMove(between);
  // The pointer has to arrive before the button goes down, or the press could land on the window
  // it was over before.
  Settle();
  sim.MouseClick(wxMOUSE_BTN_LEFT);
  ASSERT_TRUE(PumpUntil([&] { return !m_presses.empty(); }));
  Settle();
  EXPECT_EQ(m_presses[0].type, wxEVT_LEFT_DOWN);
  EXPECT_EQ(m_presses[0].iArg, 0);
  // The press happened in the title block but must arrive in the view's own coordinates, so both
  // sides are derived from the same screen point.
  EXPECT_EQ(m_pressAt, m_view->ScreenToClient(between));
  EXPECT_TRUE(Has(wxr::EVT_QUESTION_FOCUS, wxr::QUESTION_ID_CLICK, 0));
  // A right press inside the focused field asks for the question menu there, and is eaten.
  m_presses.clear();
  const wxPoint inName = F(1061)->GetScreenRect().GetPosition() + wxPoint(20, 8);
  sim.MouseMove(inName);
  Settle();
  sim.MouseClick(wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return !m_presses.empty(); }));
  EXPECT_EQ(m_presses[0].type, wxEVT_RIGHT_DOWN);
  // The event's id marks the press as one passed on from a field; the left press above came with
  // 0.
  EXPECT_EQ(m_presses[0].iArg, wxr::MK_FORWARDED_RBUTTON);
  // In the view's coordinates (the text view's own border may shift it by a pixel).
  const wxPoint expected = m_view->ScreenToClient(inName);
  EXPECT_LE(std::abs(m_pressAt.x - expected.x), 2);
  EXPECT_LE(std::abs(m_pressAt.y - expected.y), 2);
  marnik::gui::SaveScreenshot(m_frame, "TitleDialog_Pressed");
}

// The answer editors measure what the layout counts for a windowless dialog of their type.
TEST(AnswerAreaHeights, EditorsMeasureTheLayoutDefaults) {
  ASSERT_TRUE(RegisterAnswerEditorResources());
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Heights", wxPoint(0, 0), wxSize(700, 420));
  auto* question = new wxPanel(frame, wxID_ANY);
  const double scale = marnik::dlu::DisplayScale();
  std::vector<std::unique_ptr<CDlgAnswerBase>> keep;
  // The position in this list is the question type number used for the layout's default height, so
  // the order must match it: entry 3, for example, is the ordering editor.
  std::vector<CDlgAnswerBase*> editors = {new CDlgMultipleChoiceRandom(0),
                                          new CDlgMultipleChoiceStatic(0),
                                          new CDlgQuestionAndAnswer(0),
                                          new CDlgOrdering(0),
                                          new CDlgMatching(0),
                                          new CDlgEssay(0)};
  for (int type = 0; type < 6; ++type) {
    CDlgAnswerBase* e = editors[static_cast<std::size_t>(type)];
    ASSERT_TRUE(e->Create(question)) << type;
    EXPECT_EQ(e->GetClientSize().y, viewlayout::DefaultAnswerAreaHeight(type, scale)) << type;
    // All six share one parent, so each is hidden once measured and only the ordering editor is
    // shown for the picture.
    e->Hide();
  }
  frame->Show();
  editors[3]->Show();
  PumpUntil([&] { return editors[3]->IsShownOnScreen(); });
  marnik::gui::SaveScreenshot(frame, "AnswerAreaHeights_Ordering");
  frame->Destroy();
  PumpUntil([] { return wxTopLevelWindows.empty(); });
}

}  // namespace
