// Window tests of the answer editors and the customized marking dialog.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include "editview/CustomizedMarkingDlg.h"
#include "editview/DlgAnswerBase.h"
#include "editview/DlgEssay.h"
#include "editview/DlgMatching.h"
#include "editview/DlgMultipleChoiceRandom.h"
#include "editview/DlgMultipleChoiceStatic.h"
#include "editview/DlgOrdering.h"
#include "editview/DlgQuestionAndAnswer.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/wx/RichField.h"
#include "platform/xml/Xml.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "richtext/RTFCtrlUtilities.h"

namespace {

using marnik::gui::PumpPending;
using marnik::gui::PumpUntil;

// Rich text with two extra fonts, two colours, effects, a centred paragraph and bullets.
std::string Rich(const std::string& body) {
  // Sizes in RTF are half-points, so \\fs17 is 8.5 points. The colour table starts with an empty
  // entry for the automatic colour, which makes \\cf1 the red and \\cf2 the blue. The body begins
  // in font 0, Tahoma, unless it switches.
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
         "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\froman\\fcharset0 Times New Roman;}{\\f3\\fnil\\fcharset2 Symbol;}}"
         "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs17 " +
         body + "\\par\r\n}";
}

// Loads the text into a document and writes it out again. Expected values then have the form the
// writer produces, so they can be compared with a field's output as plain strings.
std::string Canonical(const std::string& text) {
  rtf::Document d;
  EXPECT_TRUE(SetFormattedTextWithDefault(d, text)) << text;
  std::string out;
  GetFormattedText(d, out);
  return out;
}

const std::vector<std::string>& RichSamples() {
  // Built once, on the first call, and shared by reference afterwards. The raw strings must pass
  // through Canonical before use, or a difference in RTF spelling alone would fail the
  // comparisons.
  static const std::vector<std::string> samples = [] {
    std::vector<std::string> raw = {
        Rich("\\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  plain"),
        Rich("\\f1\\fs24 Arial 12 \\f2\\fs32 Times 16 \\cf1 red\\cf2  blue\\cf0  auto"),
        Rich("Gr\\'fc\\'dfe caf\\'e9 \\u1044?\\u1072? \\u8364?"),
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
        "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n\\viewkind4\\uc1\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1"
        "\\pnindent0{\\pntxtb\\'B7}}\\fi-200\\li200\\f0\\fs17 bullet one\\par}",
        Rich("\\qc centred H\\sub 2\\nosupersub O x\\super 2\\nosupersub"),
    };
    for (std::string& s : raw) s = Canonical(s);
    return raw;
  }();
  return samples;
}

// Serialises the question into a fresh document, so two questions can be compared by what would be
// saved as well as by operator==.
std::string QuestionXml(CQuestionBase& q) {
  std::unique_ptr<xml::Document> doc = xml::Document::Create();
  xml::Node node = doc->AppendChild(doc->CreateElement("Question"));
  EXPECT_TRUE(q.SaveQuestionDataTo(node, 1, false));
  return doc->Xml();
}

// A copy of the values in a notification, since the event object itself does not outlive its
// handler.
struct Posted {
  wxEventType type;
  int iArg;
  long lArg;
};

// Hosts an editor as the program would: m_view stands for the view that receives notifications,
// m_question for the question dialog, and m_typeBox carries id 1024 so that backward navigation
// from the first field has a target. Notifications and forwarded mouse presses are recorded for
// the tests to inspect.
class AnswerEditorTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(RegisterAnswerEditorResources());
    // Screenshots show the final state of a radio button, not a frame of its transition.
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
    m_view = new wxFrame(nullptr, wxID_ANY, "Answers", wxPoint(0, 0), wxSize(720, 340));
    wxTheApp->SetTopWindow(m_view);
    m_question = new wxPanel(m_view, wxID_ANY, wxPoint(0, 0), wxSize(720, 340));
    m_typeBox = new wxChoice(m_question, 1024, wxPoint(130, 60), wxSize(200, -1));
    m_typeBox->Append("Matching");
    // The two notifications use their arguments differently: a change has the question index in
    // the long argument, a focus report has it in the int argument.
    auto record = [this](wxCommandEvent& e) { m_posted.push_back({e.GetEventType(), e.GetInt(), e.GetExtraLong()}); };
    m_view->Bind(wxr::EVT_QUESTION_CHANGED, record);
    m_view->Bind(wxr::EVT_QUESTION_FOCUS, record);
    auto press = [this](wxMouseEvent& e) {
      // Ordinary presses on the panel have other ids and are not recorded. Skip lets normal
      // handling continue in both cases.
      if (e.GetId() == wxr::MK_FORWARDED_LBUTTON || e.GetId() == wxr::MK_FORWARDED_RBUTTON) {
        m_forwarded.push_back(e.GetId());
        m_forwardedAt = e.GetPosition();
      }
      e.Skip();
    };
    m_question->Bind(wxEVT_LEFT_DOWN, press);
    m_question->Bind(wxEVT_RIGHT_DOWN, press);
  }
  void TearDown() override {
    // A test may have registered a command whose handler refers to its local variables; it must be
    // gone before anything else can run it.
    wxr::GetCommandRouter().Unregister(this);
    m_view->Destroy();
    // Destroying a frame is deferred until the event loop runs. Waiting for the list to empty
    // keeps this window from taking focus or input in the next test.
    PumpUntil([] { return wxTopLevelWindows.empty(); });
  }

  // Creates an editor for question number index, places it in the question panel and waits until
  // it is visible, because focus and simulated input need a window on screen. The panel owns the
  // editor, so it goes with the frame unless a test destroys it earlier.
  template <class T>
  T* Make(int index = 3) {
    auto* p = new T(index);
    EXPECT_TRUE(p->Create(m_question));
    p->Move(41, 101);
    // The editor sits at (41, 101), so adding 46 and 106 to its size leaves a margin of 5 pixels
    // at the right and bottom.
    m_question->SetSize(p->GetSize().x + 46, p->GetSize().y + 106);
    m_view->SetClientSize(m_question->GetSize());
    m_view->Show();
    PumpUntil([&] { return p->IsShownOnScreen(); });
    return p;
  }

  int Count(wxEventType type) const {
    int n = 0;
    for (const Posted& p : m_posted) n += p.type == type;
    return n;
  }
  // Handlers run in the first pass may queue further events; the second pass gives those a turn
  // before a test counts or clears what was recorded.
  void Settle() {
    PumpPending();
    PumpPending();
  }

  wxFrame* m_view = nullptr;
  wxPanel* m_question = nullptr;
  wxChoice* m_typeBox = nullptr;
  std::vector<Posted> m_posted;
  std::vector<int> m_forwarded;
  wxPoint m_forwardedAt;
};

// Returns an empty string when the id is missing or is not a rich field, so a wrong id shows up as
// a mismatch against a non-empty expected value.
std::string Read(CDlgAnswerBase* dlg, int id) {
  auto* f = dynamic_cast<RichField*>(dlg->FindWindow(id));
  std::string out;
  if (f) f->GetFormattedText(out);
  return out;
}
RichField* FieldOf(CDlgAnswerBase* dlg, int id) { return dynamic_cast<RichField*>(dlg->FindWindow(id)); }

// One question of each type, its editor, the field ids with the values they must show, and the
// question read back from the editor.
struct TypeCase {
  std::string name;
  // A factory rather than a question, because each test that walks the table needs a fresh one.
  std::function<std::unique_ptr<CQuestionBase>()> make;
  std::function<CDlgAnswerBase*(AnswerEditorTest&)> editor;
  std::vector<std::pair<int, std::string>> fields;  // rich fields; plain ones are checked as text
  bool plain = false;
};

}  // namespace

// Adds the table of question types to the fixture, so that the same checks run over every editor
// listed in it.
class AnswerEditorTable : public AnswerEditorTest {
 public:
  std::vector<TypeCase> Cases() {
    const std::vector<std::string>& s = RichSamples();
    std::vector<TypeCase> out;
    out.push_back({"MultipleChoiceRandom",
                   [s] {
                     auto q = std::make_unique<CQuestionMultipleChoiceRandom>();
                     q->SetAnswer1(s[0]);
                     q->SetAnswer2(s[1]);
                     q->SetAnswer3(s[2]);
                     q->SetAnswer4(s[3]);
                     q->SetAnswer5(s[4]);
                     return q;
                   },
                   [](AnswerEditorTest& t) { return t.Make<CDlgMultipleChoiceRandom>(); },
                   {{1035, s[0]}, {1036, s[1]}, {1037, s[2]}, {1038, s[3]}, {1039, s[4]}}});
    // The samples go in reverse order here. The first four answer fields have ids 1036 to 1039 but
    // the fifth is 1029, as 1030 to 1034 are the radio buttons.
    out.push_back({"MultipleChoiceStatic",
                   [s] {
                     auto q = std::make_unique<CQuestionMultipleChoiceStatic>();
                     q->SetAnswer1(s[4]);
                     q->SetAnswer2(s[3]);
                     q->SetAnswer3(s[2]);
                     q->SetAnswer4(s[1]);
                     q->SetAnswer5(s[0]);
                     q->SetCorrectAnswer(4);
                     return q;
                   },
                   [](AnswerEditorTest& t) { return t.Make<CDlgMultipleChoiceStatic>(); },
                   {{1036, s[4]}, {1037, s[3]}, {1038, s[2]}, {1039, s[1]}, {1029, s[0]}}});
    out.push_back({"QuestionAndAnswer",
                   [] {
                     // The literal is split before the "e" because a hex escape takes every hex
                     // digit that follows: \\x9Fe would be read as one escape. The bytes are UTF-8
                     // for umlauts, the euro sign and Cyrillic letters.
                     return std::make_unique<CQuestionAndAnswer>("", 1, "Paris",
                                                                 "Gr\xC3\xBC\xC3\x9F"
                                                                 "e \xE2\x82\xAC",
                                                                 "\xD0\x94\xD0\xB0");
                   },
                   [](AnswerEditorTest& t) { return t.Make<CDlgQuestionAndAnswer>(); },
                   {{1036, "Paris"},
                    {1037,
                     "Gr\xC3\xBC\xC3\x9F"
                     "e \xE2\x82\xAC"},
                    {1038, "\xD0\x94\xD0\xB0"}},
                   true});
    out.push_back({"Ordering",
                   [s] {
                     auto q = std::make_unique<CQuestionOrdering>();
                     // Answers count from 1 and the samples from 0, so answer 1 gets s[0] and
                     // answer 5 gets s[4].
                     for (int k = 1; k <= 5; ++k) q->SetAnswer(k, s[static_cast<std::size_t>(k - 1)]);
                     q->SetMarkAll(false);
                     q->SetEntireQuestionValue(3);
                     q->SetCorrectAnswerValue(0.25f);
                     return q;
                   },
                   [](AnswerEditorTest& t) { return t.Make<CDlgOrdering>(); },
                   {{1036, s[0]}, {1037, s[1]}, {1038, s[2]}, {1039, s[3]}, {1029, s[4]}}});
    // The right column also reads back as RTF, so even its plain text is wrapped in the default
    // header and made canonical before comparison.
    const std::string plainMatch = Canonical(WrapInDefaultHeader("match \xC3\xA9"));
    out.push_back({"Matching",
                   [s, plainMatch] {
                     auto q = std::make_unique<CQuestionMatching>();
                     for (int k = 1; k <= 5; ++k) q->SetAnswerA(k, s[static_cast<std::size_t>(k - 1)]);
                     for (int k = 1; k <= 4; ++k) q->SetAnswerB(k, plainMatch);
                     // One right-hand answer is formatted on purpose: the user cannot format that
                     // column, but formatting already stored in a question must survive the round
                     // trip.
                     q->SetAnswerB(5, s[1]);
                     // 7 is not one of the marking dialog's standard choices, so this also shows
                     // that the editor carries such a value through unchanged.
                     q->SetEntireQuestionValue(7);
                     q->SetCorrectAnswerValue(0.3f);
                     return q;
                   },
                   [](AnswerEditorTest& t) { return t.Make<CDlgMatching>(); },
                   {{1044, s[0]},
                    {1045, s[1]},
                    {1046, s[2]},
                    {1047, s[3]},
                    {1048, s[4]},
                    {1040, plainMatch},
                    {1041, plainMatch},
                    {1042, plainMatch},
                    {1043, plainMatch},
                    {1030, s[1]}}});
    // The essay has no answer fields; its case still checks that filling and reading leave the
    // question equal.
    out.push_back({"Essay",
                   [] { return std::make_unique<CQuestionEssay>(); },
                   [](AnswerEditorTest& t) { return t.Make<CDlgEssay>(); },
                   {}});
    return out;
  }
};

TEST_F(AnswerEditorTable, FillShowsEveryFieldAndReadsBackTheSameQuestion) {
  for (TypeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CQuestionBase> q = c.make();
    CDlgAnswerBase* dlg = c.editor(*this);
    // Drops whatever creating and showing the editor posted, so the count below covers the fills
    // alone.
    m_posted.clear();
    dlg->UpdateAnswerDlg(q.get());
    Settle();
    for (const auto& [id, value] : c.fields) {
      if (c.plain)
        EXPECT_EQ(FieldOf(dlg, id)->GetPlainText(), value) << id;
      else
        EXPECT_EQ(Read(dlg, id), value) << id;
    }
    // A new question of the same type knows nothing of q, so it can only become equal through what
    // the editor returns.
    std::unique_ptr<CQuestionBase> back = CreateQuestionByType(q->GetType());
    dlg->GetAnswerData(back.get());
    EXPECT_TRUE(*back == *q);
    EXPECT_EQ(QuestionXml(*back), QuestionXml(*q));
    // Filling never reports a change, and an identical fill touches nothing.
    dlg->UpdateAnswerDlg(back.get());
    Settle();
    EXPECT_EQ(Count(wxr::EVT_QUESTION_CHANGED), 0);
    EXPECT_FALSE(dlg->IsModified());
    marnik::gui::SaveScreenshot(m_question, "AnswerEditor_" + c.name);
    // The next editor is created in the same panel at the same place, so this one has to go first.
    dlg->Destroy();
    PumpPending();
  }
}

TEST_F(AnswerEditorTable, ReadingNeverRefillsTheEditor) {
  for (TypeCase& c : Cases()) {
    // The essay is skipped because front() on its empty field list would be undefined.
    if (c.fields.empty()) continue;
    SCOPED_TRACE(c.name);
    std::unique_ptr<CQuestionBase> q = c.make();
    CDlgAnswerBase* dlg = c.editor(*this);
    dlg->UpdateAnswerDlg(q.get());
    RichField* f = FieldOf(dlg, c.fields.front().first);
    // The selection serves as a marker: if reading wrote the text back into the field, positions 1
    // to 3 would not be expected to survive.
    f->SetRichSelection(1, 3);
    // Lets late events from the fill arrive before the list is cleared; otherwise they would be
    // blamed on the read.
    Settle();
    m_posted.clear();
    std::unique_ptr<CQuestionBase> back = CreateQuestionByType(q->GetType());
    dlg->GetAnswerData(back.get());
    Settle();
    EXPECT_TRUE(m_posted.empty());
    EXPECT_EQ(f->GetRichSelection().start, 1u);
    EXPECT_EQ(f->GetRichSelection().end, 3u);
    dlg->Destroy();
    PumpPending();
  }
}

TEST_F(AnswerEditorTest, TypingIntoAFieldChangesTheQuestion) {
  auto* dlg = Make<CDlgMultipleChoiceStatic>(5);
  CQuestionMultipleChoiceStatic q("", RichSamples()[0], "", "", "", "", 1);
  dlg->UpdateAnswerDlg(&q);
  RichField* f = FieldOf(dlg, 1037);
  ASSERT_TRUE(marnik::gui::FocusForInput(f));
  f->SetFocus();
  // The simulator sends its keys to whatever window has the focus, so typing must wait until the
  // field really has it.
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == f; }));
  m_posted.clear();
  wxUIActionSimulator sim;
  sim.Text("xyz");
  // Waits for the text and the notification together, as neither implies that the other has been
  // handled yet.
  ASSERT_TRUE(PumpUntil([&] { return f->GetPlainText() == "xyz" && Count(wxr::EVT_QUESTION_CHANGED) > 0; }));
  // A content change (0) of question 5: the view reads the index from the second argument.
  EXPECT_EQ(m_posted.back().iArg, 0);
  EXPECT_EQ(m_posted.back().lArg, 5);
  EXPECT_TRUE(dlg->IsModified());
  CQuestionMultipleChoiceStatic back;
  dlg->GetAnswerData(&back);
  EXPECT_EQ(back.GetAnswer1(), RichSamples()[0]);
  // The answer comes back as RTF, so it is loaded into a document to compare only its text. Field
  // 1037 is the second answer; the first, checked above, must be unaffected.
  EXPECT_EQ(GetPlainText([&] {
              rtf::Document d;
              SetFormattedText(d, back.GetAnswer2());
              return d;
            }()),
            "xyz");
  EXPECT_EQ(back.GetCorrectAnswer(), 1);
  marnik::gui::SaveScreenshot(m_question, "AnswerEditor_Typed");
}

TEST_F(AnswerEditorTest, ChangesWhileTheViewFillsPostButLeaveTheEditorUnmodified) {
  auto* dlg = Make<CDlgOrdering>(2);
  dlg->SetUpdating(true);
  RichField* f = FieldOf(dlg, 1038);
  f->SetRichSelection(0, 0);
  f->ToggleFormat(1, 1);  // a style change, as an edit would make
  f->WriteText("abc");
  // The wait has to come before SetUpdating(false): the change must be handled while the flag is
  // on, or it would count as the user's edit.
  ASSERT_TRUE(PumpUntil([&] { return Count(wxr::EVT_QUESTION_CHANGED) > 0; }));
  EXPECT_FALSE(dlg->IsModified());
  dlg->SetUpdating(false);
  // The same kind of edit with the flag off does mark the editor, which shows that the flag made
  // the difference.
  f->WriteText("d");
  Settle();
  EXPECT_TRUE(dlg->IsModified());
}

TEST_F(AnswerEditorTest, MarkAutomaticallyOffKeepsTheAnswers) {
  auto* dlg = Make<CDlgQuestionAndAnswer>(1);
  CQuestionAndAnswer q("", 1, "one", "two", "three");
  dlg->UpdateAnswerDlg(&q);
  auto* box = dynamic_cast<wxCheckBox*>(dlg->FindWindow(1040));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->GetValue());
  for (int id : {1036, 1037, 1038}) EXPECT_TRUE(FieldOf(dlg, id)->IsEnabled());
  Settle();
  m_posted.clear();
  // Setting the value in code sends no click event, so the handler is called directly on the next
  // line.
  box->SetValue(false);
  dlg->OnAutoMark();  // the box's click
  Settle();
  EXPECT_EQ(Count(wxr::EVT_QUESTION_CHANGED), 1);
  // Switching automatic marking off disables the fields but does not clear them; the reads below
  // still return all the text.
  for (int id : {1036, 1037, 1038}) EXPECT_FALSE(FieldOf(dlg, id)->IsEnabled());
  CQuestionAndAnswer back;
  dlg->GetAnswerData(&back);
  EXPECT_EQ(back.GetAutoMark(), 0);
  EXPECT_EQ(back.GetAnswer1(), "one");
  EXPECT_EQ(back.GetAnswer3(), "three");
  EXPECT_EQ(FieldOf(dlg, 1036)->GetPlainText(), "one");  // not emptied by the read
  marnik::gui::SaveScreenshot(m_question, "AnswerEditor_QuestionAndAnswerOff");
  // Filled from the stored question, the box goes on again with the answers in place.
  dlg->UpdateAnswerDlg(&q);
  EXPECT_TRUE(box->GetValue());
  EXPECT_TRUE(FieldOf(dlg, 1037)->IsEnabled());
  EXPECT_EQ(FieldOf(dlg, 1037)->GetPlainText(), "two");
  // Question and Answer formats nothing.
  RichCharFormat fmt;
  dlg->GetFormating(fmt);
  EXPECT_EQ(fmt.mask, CFM_NO_FOCUSED_FIELD);
  EXPECT_FALSE(dlg->ApplyFormating(1, 1, fmt));
  EXPECT_FALSE(dlg->CanFormat());
}

TEST_F(AnswerEditorTest, ButtonsAndTheCheckBoxReportFocusLikeTheFields) {
  struct Case {
    // The editor is made inside the loop, not here, so only one exists at a time.
    std::function<CDlgAnswerBase*()> make;
    int id;
  };
  const std::vector<Case> cases = {
      {[this] { return Make<CDlgMultipleChoiceStatic>(4); }, 1032},
      {[this] { return Make<CDlgQuestionAndAnswer>(4); }, 1040},
      {[this] { return Make<CDlgOrdering>(4); }, 1054},
      {[this] { return Make<CDlgMatching>(4); }, 1054},
      {[this] { return Make<CDlgMatching>(4); }, 1041},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CDlgAnswerBase* dlg = c.make();
    wxWindow* w = dlg->FindWindow(c.id);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(marnik::gui::FocusForInput(m_typeBox));
    // Focus is first parked on the type box. A control that already had it would send no focus
    // event, and the wait below would time out.
    m_typeBox->SetFocus();
    PumpUntil([&] { return wxWindow::FindFocus() == m_typeBox; });
    Settle();
    m_posted.clear();
    w->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return Count(wxr::EVT_QUESTION_FOCUS) > 0; }));
    // For a focus report the int argument is the question index; the long one is 0 here, whereas a
    // whole-format change puts a field id there.
    EXPECT_EQ(m_posted.back().iArg, 4);
    EXPECT_EQ(m_posted.back().lArg, 0);
    dlg->Destroy();
    PumpPending();
  }
}

TEST_F(AnswerEditorTest, NavigationAtTheFirstAndLastFields) {
  int nextItems = 0;
  // Stands in for the view's command that moves to the next question. The handler refers to a
  // local counter, and TearDown removes it by the same owner, this.
  wxr::GetCommandRouter().Register(wxr::CommandTarget::View, this, 32783, [&] { ++nextItems; });
  auto* dlg = Make<CDlgMatching>(0);
  ASSERT_TRUE(marnik::gui::FocusForInput(m_typeBox));
  // Tab order: the marking button, then the pairs row by row.
  dlg->FindWindow(1054)->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dlg->FindWindow(1054); }));
  // Left and right fields alternate: 1044 with 1040 is the first pair, 1048 with 1030 the last.
  // The right column breaks its run of ids at the fifth field.
  const int order[] = {1044, 1040, 1045, 1041, 1046, 1042, 1047, 1043, 1048, 1030};
  for (int id : order) {
    dlg->NextField();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dlg->FindWindow(id); })) << id;
  }
  EXPECT_EQ(nextItems, 0);
  // The counter is read without pumping events, so the command has to run within this call.
  dlg->NextField();  // on the last field: the next question
  EXPECT_EQ(nextItems, 1);
  dlg->SetControlFocus(1044);
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dlg->FindWindow(1044); }));
  dlg->PreviousField();  // on the first field: the type box
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == m_typeBox; }));
}

TEST_F(AnswerEditorTest, MultipleChoiceStaticRadioButtons) {
  auto* dlg = Make<CDlgMultipleChoiceStatic>(0);
  EXPECT_EQ(dlg->GetCheckedAnswer(), 1);  // answer A at start
  CQuestionMultipleChoiceStatic q("", "a", "b", "c", "d", "e", 0);
  dlg->UpdateAnswerDlg(&q);
  EXPECT_EQ(dlg->GetCheckedAnswer(), 0);
  // A correct answer of 0 means none is chosen, so all five buttons, 1030 to 1034, must be off.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(dynamic_cast<wxRadioButton*>(dlg->FindWindow(1030 + i))->GetValue());
  CQuestionMultipleChoiceStatic back;
  // Starts from 3 so that the 0 read afterwards must have been written by the editor and is not
  // just a default.
  back.SetCorrectAnswer(3);
  dlg->GetAnswerData(&back);
  EXPECT_EQ(back.GetCorrectAnswer(), 0);
  q.SetCorrectAnswer(5);
  dlg->UpdateAnswerDlg(&q);
  EXPECT_EQ(dlg->GetCheckedAnswer(), 5);
  ASSERT_TRUE(marnik::gui::FocusForInput(m_typeBox));
  dlg->SetControlFocus(1029);
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dlg->FindWindow(1029); }));
}

TEST_F(AnswerEditorTest, MatchingFormatsOnlyTheLeftColumn) {
  auto* dlg = Make<CDlgMatching>(0);
  ASSERT_TRUE(marnik::gui::FocusForInput(m_typeBox));
  dlg->SetControlFocus(1045);
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dlg->FindWindow(1045); }));
  EXPECT_TRUE(dlg->CanFormat());
  EXPECT_EQ(dlg->GetCurrentRichEditCtrl(), dlg->FindWindow(1045));
  dlg->SetControlFocus(1041);
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dlg->FindWindow(1041); }));
  // A right-hand field has the focus, yet the editor reports nothing to format. Callers must
  // therefore ask the editor and not rely on the focus alone.
  EXPECT_FALSE(dlg->CanFormat());
  EXPECT_EQ(dlg->GetCurrentRichEditCtrl(), nullptr);
  // Right-hand fields take pasted text as plain text, while left-hand fields keep its formatting.
  EXPECT_EQ(FieldOf(dlg, 1041)->GetFieldStyle() & RichField::kPlainTextPaste, RichField::kPlainTextPaste);
  EXPECT_EQ(FieldOf(dlg, 1045)->GetFieldStyle() & RichField::kPlainTextPaste, 0);
}

TEST_F(AnswerEditorTest, WholeFormatGoesToTheRememberedFieldAndNamesIt) {
  auto* dlg = Make<CDlgOrdering>(6);
  RichCharFormat fmt;
  fmt.mask = CFM_BOLD;
  fmt.effects = CFE_BOLD;
  // Type 3 applies a whole format. It works on the field remembered from the last focus, so before
  // any field had focus it returns false and posts nothing.
  EXPECT_FALSE(dlg->ApplyFormating(0, 3, fmt));  // nothing remembered
  Settle();
  EXPECT_TRUE(m_posted.empty());
  dlg->GetFormating(fmt);
  EXPECT_EQ(fmt.mask, CFM_NO_FOCUSED_FIELD);
  CQuestionOrdering q;
  q.SetAnswer(2, RichSamples()[0]);
  dlg->UpdateAnswerDlg(&q);
  ASSERT_TRUE(marnik::gui::FocusForInput(m_typeBox));
  dlg->SetControlFocus(1037);
  // Waits for the editor's own record of the focused field, which the format call depends on, and
  // not merely for the window focus.
  ASSERT_TRUE(PumpUntil([&] { return dlg->GetFocusedRichEdit() == dlg->FindWindow(1037); }));
  // The end lies well past the text of roughly 25 characters, so the range takes in the whole
  // answer.
  FieldOf(dlg, 1037)->SetRichSelection(0, 100);
  Settle();
  m_posted.clear();
  // The structure still holds what GetFormating left in it; resetting it makes italic the only
  // thing applied.
  fmt = RichCharFormat{};
  fmt.mask = CFM_ITALIC;
  fmt.effects = CFE_ITALIC;
  EXPECT_TRUE(dlg->ApplyFormating(0, 3, fmt));
  Settle();
  ASSERT_EQ(Count(wxr::EVT_QUESTION_FOCUS), 1);
  for (const Posted& p : m_posted) {
    if (p.type == wxr::EVT_QUESTION_FOCUS) {
      // Here the long argument names the field that received the format; with ordinary focus
      // reports it is 0.
      EXPECT_EQ(p.lArg, 1037);
    }
  }
  EXPECT_EQ(Count(wxr::EVT_QUESTION_CHANGED), 1);
  EXPECT_TRUE(dlg->IsFormatSet(CFE_ITALIC, 1));
}

TEST_F(AnswerEditorTest, BackgroundPressesGoToTheQuestionDialog) {
  auto* dlg = Make<CDlgEssay>(0);
  ASSERT_TRUE(marnik::gui::FocusForInput(m_typeBox));
  // Near the right edge at half height, 10 pixels in, the point is on the editor's own background.
  // It is converted to screen coordinates because the simulator works in those.
  const wxPoint inside = dlg->ClientToScreen(wxPoint(dlg->GetClientSize().x - 10, dlg->GetClientSize().y / 2));
  wxUIActionSimulator sim;
  sim.MouseMove(inside);
  PumpPending();
  sim.MouseClick(wxMOUSE_BTN_LEFT);
  ASSERT_TRUE(PumpUntil([&] { return !m_forwarded.empty(); }));
  EXPECT_EQ(m_forwarded.front(), wxr::MK_FORWARDED_LBUTTON);
  // The position must arrive in the question panel's coordinates, not the editor's, which differ
  // by the editor's offset of (41, 101).
  EXPECT_EQ(m_forwardedAt, m_question->ScreenToClient(inside));
  EXPECT_FALSE(dlg->HasItems());
  EXPECT_EQ(dlg->GetFirstControl(), nullptr);
}

// The marking dialog.

namespace {

// Answers the marking dialog in place of a user. While it is installed, ShowModal calls OnInvoked
// instead of waiting for input, and the id that m_fn returns becomes the dialog's result.
class ExpectMarking : public wxExpectModalBase<CCustomizedMarkingWnd, ExpectMarking> {
 public:
  explicit ExpectMarking(std::function<int(CCustomizedMarkingWnd*)> fn) : m_fn(std::move(fn)) {}

 protected:
  int OnInvoked(CCustomizedMarkingWnd* dlg) const override { return m_fn(dlg); }

 private:
  std::function<int(CCustomizedMarkingWnd*)> m_fn;
};

std::string Selected(wxChoice* c) { return std::string(c->GetStringSelection().utf8_str().data()); }

}  // namespace

TEST_F(AnswerEditorTest, MarkingButtonRunsTheDialogThenReportsAChange) {
  auto* dlg = Make<CDlgMatching>(8);
  CQuestionMatching q;
  q.SetAnswerA(1, "a");
  q.SetAnswerB(1, "b");
  q.SetMarkAll(true);
  q.SetEntireQuestionValue(2);
  dlg->UpdateAnswerDlg(&q);
  Settle();
  m_posted.clear();
  {
    // The macro also reports a failure if the dialog is never opened.
    wxTEST_DIALOG(dlg->OnCustomizedMarking(), ExpectMarking([](CCustomizedMarkingWnd* w) {
                    EXPECT_EQ(Selected(w->QuestionValueList()), "2");
                    EXPECT_EQ(std::string(w->FindWindow(1055)->GetLabel().utf8_str().data()),
                              "point(s) only if all matches are correct.");
                    // Setting a radio button in code sends no event, so OnMarkEach is called by
                    // hand to let the dialog react to the new mode.
                    w->MarkEachRadio()->SetValue(true);
                    w->OnMarkEach();
                    w->AnswerValueList()->SetSelection(1);
                    return wxID_OK;
                  }));
  }
  Settle();
  EXPECT_EQ(Count(wxr::EVT_QUESTION_CHANGED), 1);
  CQuestionMatching back;
  dlg->GetAnswerData(&back);
  EXPECT_FALSE(back.GetMarkAll());
  EXPECT_EQ(back.GetEntireQuestionValue(), 2);
  // The second entry is 0.5, which a float holds exactly, so comparing with == is sound.
  EXPECT_EQ(back.GetCorrectAnswerValue(), 0.5f);
  // Cancel keeps the values and still reports a change.
  m_posted.clear();
  {
    wxTEST_DIALOG(dlg->OnCustomizedMarking(), ExpectMarking([](CCustomizedMarkingWnd* w) {
                    // Picks a different entry before cancelling, so that a dialog which stored its
                    // values regardless would be caught.
                    w->QuestionValueList()->SetSelection(4);
                    return wxID_CANCEL;
                  }));
  }
  Settle();
  EXPECT_EQ(Count(wxr::EVT_QUESTION_CHANGED), 1);
  CQuestionMatching again;
  dlg->GetAnswerData(&again);
  EXPECT_TRUE(again == back);
}

TEST_F(AnswerEditorTest, MarkingDialogKeepsValuesOutsideItsLists) {
  CCustomizedMarkingDlg marking;
  marking.m_csAllText = "point(s) only if all items are ordered correctly.";
  marking.m_csEachText = "point(s) for each correctly ordered item.";
  marking.m_bMarkAll = false;
  marking.m_iQuestionValue = 7;
  marking.m_fAnswerValue = 0.3f;
  wxTEST_DIALOG(EXPECT_EQ(marking.DoModal(), wxID_OK), ExpectMarking([](CCustomizedMarkingWnd* w) {
                  EXPECT_EQ(Selected(w->QuestionValueList()), "7");
                  EXPECT_EQ(Selected(w->AnswerValueList()), "0.3");
                  // The value 7 is added as a sixth entry to the five regular ones; without it,
                  // confirming the dialog would have to change the question.
                  EXPECT_EQ(w->QuestionValueList()->GetCount(), 6u);
                  EXPECT_FALSE(w->QuestionValueList()->IsEnabled());  // per item: the points list is off
                  EXPECT_TRUE(w->AnswerValueList()->IsEnabled());
                  EXPECT_TRUE(w->MarkEachRadio()->GetValue());
                  return wxID_OK;
                }));
  EXPECT_FALSE(marking.m_bMarkAll);
  EXPECT_EQ(marking.m_iQuestionValue, 7);
  // The list shows the text "0.3", yet the very same float must come back, not a neighbouring
  // value.
  EXPECT_EQ(marking.m_fAnswerValue, 0.3f);
  // The disabled points list is still read back.
  wxTEST_DIALOG(marking.DoModal(), ExpectMarking([](CCustomizedMarkingWnd* w) {
                  w->QuestionValueList()->SetSelection(2);
                  return wxID_OK;
                }));
  // Entries count from 0 and points from 1, so selecting position 2 gives 3 points.
  EXPECT_EQ(marking.m_iQuestionValue, 3);
}

TEST_F(AnswerEditorTest, MarkingDialogLooksRightAndAsksForItsHelpTopic) {
  int topic = 0;
  m_view->Bind(wxr::EVT_SHOW_HELP_CONTEXT, [&](wxCommandEvent& e) { topic = e.GetInt(); });
  m_view->Show();
  // Created on the heap and shown without a modal loop, so the test can inspect it and send keys;
  // it is released with Destroy at the end.
  auto* w = new CCustomizedMarkingWnd(m_view, "point(s) only if all matches are correct.",
                                      "point(s) for each correct match.", true, 7, 0.3f);
  // With "all correct" chosen the points list is on and the per-item list off, the reverse of the
  // per-item mode.
  EXPECT_TRUE(w->QuestionValueList()->IsEnabled());
  EXPECT_FALSE(w->AnswerValueList()->IsEnabled());
  w->Show();
  // Key presses go to the focused window, so F1 reaches the dialog only once one of its controls,
  // here the OK button with id 1, has the focus.
  ASSERT_TRUE(marnik::gui::FocusForInput(w->FindWindow(1)));
  // Every control lies inside the client area and no two overlap.
  std::vector<wxRect> rects;
  for (wxWindow* c : w->GetChildren()) {
    const wxRect r = c->GetRect();
    EXPECT_TRUE(wxRect(wxPoint(0, 0), w->GetClientSize()).Contains(r)) << c->GetId();
    // Each rectangle is compared with those collected before it, so every pair is tested once:
    // four controls would give 0 + 1 + 2 + 3 = 6 comparisons.
    for (const wxRect& o : rects)
      EXPECT_FALSE(o.Intersects(r)) << c->GetId() << " " << r.x << "," << r.y << " " << r.width << "x" << r.height
                                    << " meets " << o.x << "," << o.y << " " << o.width << "x" << o.height;
    rects.push_back(r);
  }
  EXPECT_FALSE(marnik::gui::SaveScreenshot(w, "CustomizedMarkingDialog").empty());
  wxUIActionSimulator sim;
  sim.KeyDown(WXK_F1);
  sim.KeyUp(WXK_F1);
  EXPECT_TRUE(PumpUntil([&] { return topic == 162; }));
  // Cleared so that the second wait can only succeed through the menu command, not through the
  // result of F1.
  topic = 0;
  wxCommandEvent help(wxEVT_MENU, wxr::ID_DIALOG_HELP);
  w->GetEventHandler()->ProcessEvent(help);
  EXPECT_TRUE(PumpUntil([&] { return topic == 162; }));
  w->Destroy();
}

TEST_F(AnswerEditorTest, MarkingDialogOkAndCancelButtonsEndTheRun) {
  m_view->Show();
  struct Case {
    int button;
    int expected;
    int value;  // m_iQuestionValue afterwards
  };
  // Position 3 in the list means 4 points. OK stores that, while Cancel leaves the initial value
  // of 1.
  for (const Case& c : {Case{1, wxID_OK, 4}, Case{2, wxID_CANCEL, 1}}) {
    CCustomizedMarkingDlg marking(m_view);
    // DoModal blocks until the dialog ends, so the clicks are queued beforehand and run inside its
    // event loop. The captured locals stay valid because DoModal returns within the same pass of
    // the loop.
    m_view->CallAfter([&] {
      CCustomizedMarkingWnd* w = nullptr;
      // The window is created inside DoModal, which hands out no pointer, so it is found by its
      // type among the top-level windows.
      for (wxWindow* t : wxTopLevelWindows)
        if (auto* d = dynamic_cast<CCustomizedMarkingWnd*>(t)) w = d;
      ASSERT_NE(w, nullptr);
      ASSERT_TRUE(PumpUntil([&] { return w->IsShownOnScreen(); }));
      w->QuestionValueList()->SetSelection(3);
      wxWindow* b = w->FindWindow(c.button);
      ASSERT_NE(b, nullptr);
      wxUIActionSimulator sim;
      // Aims 8 pixels inside the button's top left corner, since the corner itself may not react
      // to a click.
      sim.MouseMove(b->GetScreenRect().GetPosition() + wxPoint(8, 8));
      PumpPending();
      sim.MouseClick();
    });
    EXPECT_EQ(marking.DoModal(), c.expected);
    EXPECT_EQ(marking.m_iQuestionValue, c.value);
  }
}
