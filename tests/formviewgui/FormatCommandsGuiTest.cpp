// The editing view's formatting commands on a question field, an answer field and a title field
// (read back from the field and from the saved quiz), their update rules, the style bar's font
// report, and the question context menu (its item states, and on screen).
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "editview/DlgAnswerBase.h"
#include "editview/DlgQuestion.h"
#include "editview/PellowenFormView.h"
#include "editview/TitleDialog.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/wx/RichField.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "resources/MainFrameIds.h"
#include "resources/QuestionMenu.h"
#include "resources/TitleTemplates.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/RtfReader.h"
#include "shell/FrameLogic.h"
#include "support/FormViewFrame.h"
#include "support/ScreenGrab.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using marnik::gui::PumpPending;
using marnik::gui::PumpUntil;

// The tests format single words of this one line and leave "kappa" alone, so "kappa" serves as the
// sample of unformatted text. It is one paragraph, which is why the paragraph checks can look at
// paragraph 0 only.
constexpr const char* kWords = "alpha beta gamma delta epsilon zeta eta theta iota kappa";

// The space ends the last control word of the header, which would otherwise swallow the first
// letters of the body. The final brace closes the group that the header leaves open. The body goes
// in unescaped, so a brace or backslash in it would act as RTF.
std::string Rtf(const std::string& body) { return std::string(DEFAULT_RTF_HEADER) + " " + body + "\\par\r\n}"; }

wxr::CCommandRouter& Router() { return wxr::GetCommandRouter(); }

// A frame with one editing view over a document whose first question (Question and Answer), its
// answer and the title's instructions all read kWords.
struct FormatEditor {
  // The view works on this document and session by reference. Both are members, so they are
  // destroyed only after the destructor body has taken the frame and its view down; keep that
  // order.
  std::unique_ptr<CPellowenDoc> doc = std::make_unique<CPellowenDoc>();
  std::unique_ptr<CEditSession> session = std::make_unique<CEditSession>();
  wxFrame* frame = nullptr;
  CPellowenFormView* view = nullptr;

  // The prompts are replaced before the view exists, so no message or save question can open a
  // modal window and stall a test. The save question gets the same reply at once, whatever the
  // state of the document.
  FormatEditor() {
    FormViewPrompts& p = session->GetPrompts();
    p.message = [](const std::string&, long, wxWindow*) {};
    p.saveChanges = [](CPellowenDoc&, wxWindow*) { return 7; };
    frame = new wxFrame(nullptr, wxID_ANY, "Format", wxPoint(0, 0), wxSize(760, 720));
    view = AddFormView(frame, *doc, *session);
    ShowFormView(frame, view);
  }
  ~FormatEditor() {
    DestroyFrame(frame);
  }
  // Adds questions until there are at least n, then overwrites the first n; a document that
  // already has more keeps the rest. The modified flag is cleared last, after the pending events
  // have run, because the edits and the view update before it may set it.
  void Fill(int n) {
    while (doc->GetQuestionCount(true) < n) doc->AddQuestion(-1, false);
    for (int i = 0; i < n; ++i) {
      CQuestionMultipleChoiceRandom q;
      q.SetText(Rtf(kWords));
      q.SetAnswer1(Rtf(kWords));
      q.SetAnswer2(Rtf("second"));
      doc->SetQuestion(i, &q);
    }
    doc->SetQuizInstructions(Rtf(kWords));
    doc->UpdateAllViews(nullptr);
    PumpPending();
    doc->SetQuizModified(false);
  }
  // The change of question arrives as a posted event, so the function pumps until the view reports
  // dialog i as current and not deselected. A timeout is not reported here; callers notice it
  // through Focus or their own assertions.
  void Select(int i) {
    wxr::PostEditorEvent(view, wxr::EVT_QUESTION_FOCUS, i, 1);
    PumpUntil([&] { return view->GetCurrentDlg() == i && !view->IsDeselected(); });
  }
  RichField* QuestionText(int i) const { return view->GetQuestionDlg(i)->GetQuestionTextCtrl(); }
  // Gives null when question i has no answer editor, or when the control found is not a RichField.
  // The field test asserts on the pointer before it uses it.
  RichField* AnswerField(int i) const {
    CDlgAnswerBase* editor = view->GetQuestionDlg(i)->GetAnswerDlg();
    return editor ? dynamic_cast<RichField*>(editor->FindWindow(1035)) : nullptr;  // the first answer
  }
  RichField* Instructions() const { return view->GetTitleDlg()->Field(res::IDC_TITLE_INSTRUCTIONS); }
  // Focuses a field of dialog dlg (-1: the title block) the way a click would: the dialog current,
  // the field holding the focus.
  bool Focus(RichField* field, int dlg) {
    // Another question is selected only when dlg is not current or the view is deselected. Field
    // focus comes after that, since selecting a dialog can move the focus itself.
    if (view->GetCurrentDlg() != dlg || view->IsDeselected()) Select(dlg);
    field->SetFocus();
    const bool ok = PumpUntil([&] { return wxWindow::FindFocus() == field && view->GetCurrentDlg() == dlg; });
    PumpPending();
    // The focus is tested a second time because the events pumped in between may have taken it
    // away. True therefore means that the field still holds the focus when the caller sends its
    // command.
    return ok && wxWindow::FindFocus() == field;
  }
};

// Offsets in the plain text serve directly as selection positions, with the end exclusive. For
// "gamma" the text "alpha beta " takes 11 characters, so the selection runs from 11 to 16. The
// first occurrence counts, and a word that is absent leaves the selection as it was.
bool SelectWord(RichField* field, const std::string& word) {
  const std::string text = field->GetPlainText();
  const std::size_t pos = text.find(word);
  if (pos == std::string::npos) return false;
  field->SetRichSelection(pos, pos + word.size());
  return true;
}

// The format of the run that holds the word (whole words are formatted, so one run holds it).
std::optional<rtf::CharFormat> FormatOfWord(const rtf::Document& doc, const std::string& word) {
  // The search stops at the first run that contains the text. A word split over two runs by a
  // format change inside it is not found and gives nullopt, which the callers treat as a failure.
  for (const rtf::Paragraph& p : doc.paragraphs)
    for (const rtf::Run& r : p.runs)
      if (r.text.find(word) != std::string::npos) return r.format;
  return std::nullopt;
}

// The result of the read is not looked at. Text that yields no paragraphs shows up later, when
// FormatOfWord finds no run for a word and the calling check fails.
rtf::Document Parse(const std::string& csRtf) {
  rtf::Document doc;
  rtf::Read(csRtf, doc);
  return doc;
}

// One formatting step on a word (character commands) or on its paragraph, and what it leaves.
struct Step {
  const char* name;
  const char* word;
  std::function<bool(CPellowenFormView*)> apply;
  // The check gets the document as well as the format, because colour and font are stored in the
  // format as indexes into the document's own tables and mean nothing without them.
  std::function<bool(const rtf::Document&, const rtf::CharFormat&)> check;
};

bool Exec(int id) { return Router().Execute(id); }

// The colour index counts from 1, and 0 stands for the automatic colour. An index of 2 therefore
// reads colors[1], while 0 or an index past the table gives false before the table is touched.
bool HasColor(const rtf::Document& d, const rtf::CharFormat& f, int r, int g, int b) {
  if (f.color <= 0 || static_cast<std::size_t>(f.color) > d.colors.size()) return false;
  const rtf::Color& c = d.colors[f.color - 1];
  return c.red == r && c.green == g && c.blue == b;
}

// The table is built once and used three times over: to apply the steps to the field, to poll the
// document, and to check the file after loading. A step added here is thus tested in all three
// places. Each check has to hold after all the later steps too, not just right after its own.
const std::vector<Step>& CharacterSteps() {
  static const std::vector<Step> steps = {
      {"Bold", "alpha", [](CPellowenFormView*) { return Exec(32868); },
       [](const rtf::Document&, const rtf::CharFormat& f) { return f.bold && !f.italic; }},
      {"Italic", "beta", [](CPellowenFormView*) { return Exec(32866); },
       [](const rtf::Document&, const rtf::CharFormat& f) { return f.italic && !f.bold; }},
      {"Underline", "gamma", [](CPellowenFormView*) { return Exec(32867); },
       [](const rtf::Document&, const rtf::CharFormat& f) { return f.underline; }},
      {"Subscript", "delta", [](CPellowenFormView*) { return Exec(32919); },
       [](const rtf::Document&, const rtf::CharFormat& f) { return f.vertical == rtf::VerticalPos::Sub; }},
      {"Superscript", "epsilon", [](CPellowenFormView*) { return Exec(32918); },
       [](const rtf::Document&, const rtf::CharFormat& f) { return f.vertical == rtf::VerticalPos::Super; }},
      {"Aqua", "zeta", [](CPellowenFormView*) { return Exec(32907); },
       [](const rtf::Document& d, const rtf::CharFormat& f) { return HasColor(d, f, 0, 0xE1, 0xE1); }},
      // Red first, then Automatic takes the colour away again.
      {"Automatic", "eta", [](CPellowenFormView*) { return Exec(32902) && Exec(32909); },
       [](const rtf::Document&, const rtf::CharFormat& f) { return f.color == 0; }},
      {"Face", "theta",
       [](CPellowenFormView* v) {
         // ChangeFont gives this step no result to pass on, so the step reports true and its check
         // alone decides whether the face has arrived.
         v->ChangeFont("Courier New");
         return true;
       },
       [](const rtf::Document& d, const rtf::CharFormat& f) {
         // Unlike the colour index, the font index counts from 0, so it is used without
         // subtracting one. The range test keeps a font number outside the table from being read.
         return f.font >= 0 && static_cast<std::size_t>(f.font) < d.fonts.size() &&
                d.fonts[f.font].name == "Courier New";
       }},
      {"Size", "iota",
       [](CPellowenFormView* v) {
         // The view takes the size in twips, while the RTF format holds half points. 360 twips at
         // 20 to the point are 18 points, which the check below expects as 36.
         v->ChangeFontSize(360);
         return true;
       },
       [](const rtf::Document&, const rtf::CharFormat& f) { return f.size == 36; }},
  };
  return steps;
}

// The paragraph of the field after the alignment and bullet commands, which end with Center.
bool ParagraphDone(const rtf::Document& d) {
  // The empty test comes first, so a text that could not be parsed counts as not done instead of
  // reading a paragraph that is not there.
  return !d.paragraphs.empty() && d.paragraphs[0].format.align == rtf::Align::Center && d.paragraphs[0].format.bullet;
}

// Serves as the condition of a wait: it gives false while a single word or the paragraph still
// lacks its format, and can be asked again after further events. It reports no detail, so the test
// repeats the checks step by step on the loaded file.
bool AllDone(const rtf::Document& d) {
  for (const Step& s : CharacterSteps()) {
    std::optional<rtf::CharFormat> f = FormatOfWord(d, s.word);
    if (!f || !s.check(d, *f)) return false;
  }
  return ParagraphDone(d);
}

enum class FieldKind { Question, Answer, Title };

// Reads question 0 or the quiz instructions, the same places the fields under test edit. A missing
// question, or one that is not of the random multiple choice type, gives an empty string and so
// fails the format checks instead of crashing.
std::string StoredText(CPellowenDoc& doc, FieldKind kind) {
  switch (kind) {
    case FieldKind::Question: return doc.GetQuestion(0) ? doc.GetQuestion(0)->GetText() : std::string();
    case FieldKind::Answer: {
      auto* q = dynamic_cast<CQuestionMultipleChoiceRandom*>(doc.GetQuestion(0));
      return q ? q->GetAnswer1() : std::string();
    }
    case FieldKind::Title: return doc.GetQuizInstructions();
  }
  return {};
}

class FormatCommandsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps gtest from running the test body, so the tests can rely on a
  // window that really takes keyboard input. Fill(3) gives four dialogs, because the view adds a
  // blank question after the three.
  void SetUp() override {
    m_ed = std::make_unique<FormatEditor>();
    m_ed->Fill(3);
    ASSERT_TRUE(marnik::gui::FocusForInput(m_ed->QuestionText(0)));
  }
  void TearDown() override { m_ed.reset(); }
  std::unique_ptr<FormatEditor> m_ed;
};

class FormatFieldTest : public FormatCommandsTest, public ::testing::WithParamInterface<FieldKind> {
 protected:
  RichField* TargetField() {
    switch (GetParam()) {
      case FieldKind::Question: return m_ed->QuestionText(0);
      case FieldKind::Answer: return m_ed->AnswerField(0);
      case FieldKind::Title: return m_ed->Instructions();
    }
    return nullptr;
  }
  // The title block is dialog -1 for Focus, while the question and its answer both belong to
  // dialog 0. TargetField and this function must agree, or Focus would wait for a field in a
  // dialog that is not current.
  int TargetDlg() const { return GetParam() == FieldKind::Title ? -1 : 0; }
};

// Runs the same sequence for each field kind: format words, query the check marks, align and
// bullet the paragraph, then follow the result into the document and through a saved file. The
// formats pile up in one field, so later steps also show that they leave the earlier ones intact.
TEST_P(FormatFieldTest, EveryCommandFormatsTheSelectionAndIsSaved) {
  RichField* field = TargetField();
  ASSERT_NE(field, nullptr);
  const int dlg = TargetDlg();
  CPellowenFormView* v = m_ed->view;
  // The look of "kappa" is recorded before the first command. Each step compares against it, so a
  // format that spilled over the whole field instead of the selection would be caught.
  const std::optional<rtf::CharFormat> plain = FormatOfWord(field->GetDocument(), "kappa");
  ASSERT_TRUE(plain);

  for (const Step& s : CharacterSteps()) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(m_ed->Focus(field, dlg));
    ASSERT_TRUE(SelectWord(field, s.word));
    // The flag is cleared before each step, so the later IsModified test proves that this very
    // command marked the quiz and not an earlier one.
    m_ed->doc->SetQuizModified(false);
    EXPECT_TRUE(v->FormattingEnabled());
    EXPECT_TRUE(s.apply(v));
    std::optional<rtf::CharFormat> f = FormatOfWord(field->GetDocument(), s.word);
    ASSERT_TRUE(f);
    const rtf::Document shown = field->GetDocument();
    EXPECT_TRUE(s.check(shown, *f));
    EXPECT_TRUE(m_ed->doc->IsModified()) << "an applied format marks the quiz modified";
    // The neighbouring words keep the default look.
    const std::optional<rtf::CharFormat> next = FormatOfWord(shown, "kappa");
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, *plain);
  }
  // The colour record: Automatic carries the automatic effect, a fixed colour drops it.
  ASSERT_TRUE(m_ed->Focus(field, dlg));
  ASSERT_TRUE(SelectWord(field, "eta"));
  EXPECT_NE(field->GetSelectionCharFormat().effects & CFE_AUTOCOLOR, 0u);
  ASSERT_TRUE(SelectWord(field, "zeta"));
  EXPECT_EQ(field->GetSelectionCharFormat().effects & CFE_AUTOCOLOR, 0u);
  // The field reports its colour with blue in the high byte and red in the low one. Red 0, green
  // 0xE1 and blue 0xE1 give 0xE1E100, the same colour the Aqua step checks through the RTF colour
  // table.
  EXPECT_EQ(field->GetSelectionCharFormat().color, 0xE1E100u);

  // Checked when set: bold on "alpha", not on "beta".
  ASSERT_TRUE(SelectWord(field, "alpha"));
  // The router's check state follows the selection, so no command runs between these queries;
  // moving the selection from "alpha" to "beta" is enough to turn the Bold mark off and the Italic
  // mark on.
  EXPECT_EQ(Router().Query(32868).iCheck, 1);
  EXPECT_TRUE(Router().Query(32868).bEnabled);
  ASSERT_TRUE(SelectWord(field, "beta"));
  EXPECT_EQ(Router().Query(32868).iCheck, 0);
  EXPECT_EQ(Router().Query(32866).iCheck, 1);

  // The paragraph: the three alignments in turn, then bullets.
  struct Para {
    int id;
    rtf::Align align;
  };
  // Right comes first, so that Left afterwards has an alignment to undo. Center has to stay last,
  // because ParagraphDone expects the paragraph to end up centred.
  for (const Para& p :
       {Para{32880, rtf::Align::Right}, Para{32878, rtf::Align::Left}, Para{32879, rtf::Align::Center}}) {
    SCOPED_TRACE(p.id);
    ASSERT_TRUE(m_ed->Focus(field, dlg));
    ASSERT_TRUE(SelectWord(field, "kappa"));
    m_ed->doc->SetQuizModified(false);
    EXPECT_TRUE(Exec(p.id));
    EXPECT_EQ(field->GetDocument().paragraphs.at(0).format.align, p.align);
    EXPECT_EQ(Router().Query(p.id).iCheck, 1);
    EXPECT_TRUE(m_ed->doc->IsModified());
  }
  EXPECT_EQ(Router().Query(32878).iCheck, 0);
  m_ed->doc->SetQuizModified(false);
  // The selection and focus left by the last alignment round are still in place, so the bullet
  // command goes to the same paragraph and must leave it centred.
  EXPECT_TRUE(Exec(32884));
  EXPECT_TRUE(field->GetDocument().paragraphs.at(0).format.bullet);
  EXPECT_EQ(Router().Query(32884).iCheck, 1);
  EXPECT_TRUE(m_ed->doc->IsModified());

  // The document holds it all, and so does the saved file read back by the quiz loader.
  EXPECT_TRUE(PumpUntil([&] { return AllDone(Parse(StoredText(*m_ed->doc, GetParam()))); }))
      << StoredText(*m_ed->doc, GetParam());
  // The enum value becomes part of the file name, for example format0.vkt for the question field,
  // so the three field kinds do not write over one another's file.
  const std::string path =
      (TestScratchDir() / ("format" + std::to_string(static_cast<int>(GetParam())) + ".vkt")).string();
  ASSERT_TRUE(m_ed->doc->SaveQuiz(path));
  // A second document loads the file, so nothing still held in memory by the edited one can make
  // the checks pass. On a mismatch the stored RTF is printed along with the step name.
  CPellowenDoc loaded;
  ASSERT_TRUE(loaded.LoadQuizFile(path, false));
  const std::string stored = StoredText(loaded, GetParam());
  const rtf::Document back = Parse(stored);
  for (const Step& s : CharacterSteps()) {
    SCOPED_TRACE(s.name);
    std::optional<rtf::CharFormat> f = FormatOfWord(back, s.word);
    ASSERT_TRUE(f) << stored;
    EXPECT_TRUE(s.check(back, *f)) << stored;
  }
  EXPECT_TRUE(ParagraphDone(back)) << stored;
  marnik::gui::SaveScreenshot(m_ed->frame,
                              std::string("FormView_Format_") + (GetParam() == FieldKind::Question ? "Question"
                                                                 : GetParam() == FieldKind::Answer ? "Answer"
                                                                                                   : "Title"));
}

// The name generator ends each test name in Question, Answer or Title instead of a bare index.
// gtest requires these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fields, FormatFieldTest,
                         ::testing::Values(FieldKind::Question, FieldKind::Answer, FieldKind::Title),
                         [](const ::testing::TestParamInfo<FieldKind>& info) {
                           return info.param == FieldKind::Question ? std::string("Question")
                                  : info.param == FieldKind::Answer ? std::string("Answer")
                                                                    : std::string("Title");
                         });

// The character and paragraph commands that the tests expect to be enabled and disabled together.
// A colour command is queried separately, and face and size have no entry because the tests change
// them through the view.
constexpr int kFormatIds[] = {32868, 32867, 32866, 32919, 32918, 32878, 32879, 32880, 32884};

// Deleting questions in the document leaves the view's current index past its last dialog. Four
// dialogs with index 3 current shrink to at most three, and each command must then be refused
// instead of reaching for a dialog that is gone.
TEST_F(FormatCommandsTest, WithoutATargetTheCommandsAreDisabled) {
  CPellowenFormView* v = m_ed->view;
  ASSERT_EQ(v->GetDialogCount(), 4);
  m_ed->Select(3);
  ASSERT_TRUE(m_ed->Focus(m_ed->QuestionText(3), 3));
  for (int id : kFormatIds) EXPECT_TRUE(Router().Query(id).bEnabled) << id;
  // The document loses questions under the current index: the view has no target any more.
  m_ed->doc->DeleteQuestion(1);
  // The second call removes what was question 2, since the first deletion moved the later
  // questions down by one.
  m_ed->doc->DeleteQuestion(1);
  PumpPending();
  ASSERT_LE(v->GetDialogCount(), v->GetCurrentDlg());
  for (int id : kFormatIds) {
    EXPECT_FALSE(Router().Query(id).bEnabled) << id;
    EXPECT_FALSE(Router().Execute(id)) << id;
  }
  EXPECT_FALSE(Router().Query(32907).bEnabled);
  EXPECT_FALSE(v->FormattingEnabled());
  // Recognisable values go in, so the test can tell that GetFontInfo left both outputs alone when
  // there is no target. This differs from a deselected view, where it writes "Invalid" and -1.
  std::string face = "kept";
  int twips = 7;
  EXPECT_FALSE(v->GetFontInfo(face, twips));
  EXPECT_EQ(face, "kept");
  EXPECT_EQ(twips, 7);
}

TEST_F(FormatCommandsTest, AlignLeftInTheTypeBoxChangesNothing) {
  CPellowenFormView* v = m_ed->view;
  RichField* text = m_ed->QuestionText(0);
  ASSERT_TRUE(m_ed->Focus(text, 0));
  ASSERT_TRUE(Exec(32879));  // centred first
  ASSERT_EQ(text->GetDocument().paragraphs.at(0).format.align, rtf::Align::Center);
  wxChoice* type = v->GetQuestionDlg(0)->GetTypeCtrl();
  type->SetFocus();
  ASSERT_TRUE(PumpUntil([&] {
    // The focus may lie on a child inside the choice control, so the loop climbs from the focused
    // window through its parents until it meets the control or runs out.
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
      if (w == type) return true;
    return false;
  }));
  PumpPending();
  // Centring the text has marked the quiz modified, so the flag is cleared here; otherwise the
  // last check could not show that the refused commands changed nothing.
  m_ed->doc->SetQuizModified(false);
  EXPECT_FALSE(v->FormattingEnabled());
  EXPECT_FALSE(Router().Query(32878).bEnabled);
  EXPECT_FALSE(Router().Execute(32878));
  // The handler itself refuses too (a child dialog may send the command on its own).
  v->OnFormatCommand(32878);
  v->OnFormatCommand(32868);
  EXPECT_EQ(text->GetDocument().paragraphs.at(0).format.align, rtf::Align::Center);
  EXPECT_FALSE(FormatOfWord(text->GetDocument(), "alpha")->bold);
  EXPECT_FALSE(m_ed->doc->IsModified());
}

TEST_F(FormatCommandsTest, StyleBarShowsInvalidWithoutAFieldAndNoSizeForMixedSizes) {
  CPellowenFormView* v = m_ed->view;
  RichField* text = m_ed->QuestionText(0);
  ASSERT_TRUE(m_ed->Focus(text, 0));
  ASSERT_TRUE(SelectWord(text, "iota"));
  v->ChangeFontSize(360);
  ASSERT_TRUE(m_ed->Focus(text, 0));

  std::string face;
  int twips = 0;
  ASSERT_TRUE(SelectWord(text, "iota"));
  EXPECT_TRUE(v->GetFontInfo(face, twips));
  EXPECT_EQ(face, "Tahoma");
  EXPECT_EQ(twips, 360);

  // "theta iota": one face, two sizes.
  const std::string plain = text->GetPlainText();
  // The 4 is the length of "iota", so the selection covers characters 40 to 50 and takes in both
  // words and the space between them. Only "iota" is at 360 twips, which makes the sizes mixed
  // while the face stays the same.
  text->SetRichSelection(plain.find("theta"), plain.find("iota") + 4);
  EXPECT_TRUE(v->GetFontInfo(face, twips));
  EXPECT_EQ(face, "Tahoma");
  EXPECT_EQ(twips, -1);
  // A size of -1 with a valid face must clear the size box and still select the face. The old
  // entries passed in are an empty face and "18", so the bar really has a size to clear.
  framelogic::StyleBarFont mixed = framelogic::ComputeStyleBarFont(true, face, twips, "", "18");
  EXPECT_FALSE(mixed.bInvalid);
  EXPECT_EQ(mixed.csSelectName, "Tahoma");
  EXPECT_TRUE(mixed.bClearSize);

  // A click on the background: no field has the focus.
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  // The event is handed straight to the view with the view as its source, so it counts as a press
  // on the background and not on a field lying over it.
  press.SetEventObject(v);
  v->ProcessWindowEvent(press);
  PumpPending();
  ASSERT_TRUE(v->IsDeselected());
  // Both outputs are reset first, because they still hold "Tahoma" and -1 from the mixed
  // selection; without this an untouched size would pass the check.
  face.clear();
  twips = 0;
  bool bHave = v->GetFontInfo(face, twips);
  EXPECT_FALSE(bHave);
  EXPECT_EQ(face, "Invalid");
  EXPECT_EQ(twips, -1);
  EXPECT_TRUE(framelogic::ComputeStyleBarFont(bHave, face, twips, "Tahoma", "8").bInvalid);
  EXPECT_FALSE(v->FormattingEnabled());
  for (int id : kFormatIds) EXPECT_FALSE(Router().Query(id).bEnabled) << id;
}

// --- the context menu ---

// The items of a menu as command id (0 for a separator) and enabled state.
struct MenuRow {
  int id;
  bool bEnabled;
};
std::vector<MenuRow> RowsOf(const wxMenu& menu) {
  std::vector<MenuRow> rows;
  // Menu items carry wx ids, so they are turned back into command ids here to compare with the
  // router and the expected list. Separators become 0, which the callers skip.
  for (wxMenuItem* item : menu.GetMenuItems())
    rows.push_back({item->IsSeparator() ? 0 : wxr::CommandFromWxId(item->GetId()), item->IsEnabled()});
  return rows;
}

// The expected order of the menu, with 0 for a separator. The positions matter: other checks pair
// this list with the menu rows by index, so it must change together with the menu resource.
const std::vector<int>& MenuIds() {
  static const std::vector<int> ids = {57635, 57634, 57637, 0,     32771, 32775, 0,
                                       32789, 32790, 0,     32785, 32783, 32776, 32777};
  return ids;
}

TEST_F(FormatCommandsTest, ContextMenuItemsFollowTheCommandsOrAreAllGrayed) {
  CPellowenFormView* v = m_ed->view;
  m_ed->Select(1);
  ASSERT_TRUE(m_ed->Focus(m_ed->QuestionText(1), 1));
  std::unique_ptr<wxMenu> menu = v->BuildQuestionMenu();
  v->UpdatePopUpQuestionMenu(menu.get(), false);
  std::vector<MenuRow> rows = RowsOf(*menu);
  ASSERT_EQ(rows.size(), MenuIds().size());
  // Question 2 of 3 (and the blank fourth), without an image: all but Remove Image; the clipboard
  // commands as the router has them.
  for (size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(rows[k].id, MenuIds()[k]);
    if (rows[k].id == 0) continue;
    EXPECT_EQ(rows[k].bEnabled, Router().Query(rows[k].id).bEnabled);
    // The clipboard commands depend on the selection and the clipboard, so they are only compared
    // with the router. The question commands have a fixed expected state here, on for all but
    // Remove Image.
    const bool bQuestionCommand = rows[k].id != 57635 && rows[k].id != 57634 && rows[k].id != 57637;
    if (bQuestionCommand) {
      EXPECT_EQ(rows[k].bEnabled, rows[k].id != res::ID_IMAGE_REMOVE);
    }
  }
  EXPECT_EQ(menu->FindItem(wxr::WxIdFromCommand(res::ID_QUESTION_NEW))->GetItemLabel().utf8_string(), "&New Question");

  // The first question: Previous Item and Move Up follow their rules.
  ASSERT_TRUE(m_ed->Focus(m_ed->QuestionText(0), 0));
  // The same menu object is updated again instead of being rebuilt, so the update has to set every
  // state afresh; Move Up, enabled a moment ago for question 2, must now turn off.
  v->UpdatePopUpQuestionMenu(menu.get(), false);
  EXPECT_TRUE(menu->IsEnabled(wxr::WxIdFromCommand(res::ID_PREVIOUS_ITEM)));
  EXPECT_FALSE(menu->IsEnabled(wxr::WxIdFromCommand(res::ID_QUESTION_MOVE_UP)));
  EXPECT_TRUE(menu->IsEnabled(wxr::WxIdFromCommand(res::ID_QUESTION_MOVE_DOWN)));

  v->UpdatePopUpQuestionMenu(menu.get(), true);
  for (const MenuRow& r : RowsOf(*menu)) {
    if (r.id != 0) {
      EXPECT_FALSE(r.bEnabled) << r.id;
    }
  }
  v->UpdatePopUpQuestionMenu(nullptr, false);  // nothing happens
}

// The shown pop-up menu (a GtkMenu in a mapped pop-up window), or null.
GtkWidget* ShownPopupMenu() {
  GtkWidget* found = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l && !found; l = l->next) {
    GtkWidget* top = GTK_WIDGET(l->data);
    // Windows of menus that are no longer up can still be in the list of top-level windows, so
    // both the window and the menu in it have to be mapped to count.
    if (!gtk_widget_get_mapped(top) || gtk_window_get_window_type(GTK_WINDOW(top)) != GTK_WINDOW_POPUP) continue;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(top));
    if (child && GTK_IS_MENU(child) && gtk_widget_get_mapped(child)) found = child;
  }
  // The list belongs to the caller but the windows in it carry no extra reference, so only the
  // list is freed. The menu returned is borrowed too and is valid only while it exists.
  g_list_free(tops);
  return found;
}

struct ShownRow {
  std::string label;  // without the mnemonic mark; empty for a separator
  bool bSensitive;
};
std::vector<ShownRow> ShownRows(GtkWidget* menu) {
  std::vector<ShownRow> rows;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* l = children; l; l = l->next) {
    GtkWidget* item = GTK_WIDGET(l->data);
    if (!gtk_widget_get_visible(item)) continue;
    ShownRow row{"", gtk_widget_get_sensitive(item) != 0};
    // A separator is itself a kind of menu item in GTK, so it must be ruled out first to keep its
    // label empty. From other labels the underscore that marks the mnemonic is dropped, turning
    // "_New Question" into "New Question".
    if (!GTK_IS_SEPARATOR_MENU_ITEM(item) && GTK_IS_MENU_ITEM(item))
      if (const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item)))
        for (const char* p = label; *p; ++p)
          if (*p != '_') row.label += *p;
    rows.push_back(row);
  }
  g_list_free(children);
  return rows;
}

wxImage ScreenArea(const wxRect& r) {
  GdkWindow* root = gdk_get_default_root_window();
  const wxRect screen(0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
  // A menu or frame may reach beyond the edge of the screen, so the area is cut to the root window
  // before it is grabbed.
  const wxRect area = r.Intersect(screen);
  return GrabScreenArea(area);
}

std::string Label(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '&') out += c;
  return out;
}

// Shows the menu by sending the event, reads it off the screen while it is up, then closes it.
struct ShownMenu {
  bool bSeen = false;
  std::vector<ShownRow> rows;
  wxImage shot;
};
// A pop-up menu can run its own event loop inside show, so the reading is done by a timer that is
// started beforehand and fires while the menu is up. Cancelling the menu from the timer lets show
// return.
ShownMenu ShowAndRead(wxWindow* frame, const std::function<void()>& show,
                      const std::function<void()>& whileShown = {}) {
  ShownMenu out;
  StepTimer timer(
      [&](int tick) {
        GtkWidget* menu = ShownPopupMenu();
        // The first ticks are passed over even if the menu is already mapped, which gives it time
        // to be drawn before the screen is grabbed. At 40 ms a tick, reading begins after about
        // 120 ms.
        if (menu && tick >= 3) {
          out.bSeen = true;
          out.rows = ShownRows(menu);
          // Runs before the menu is cancelled, because closing it may change the very state the
          // caller wants to see.
          if (whileShown) whileShown();
          GdkWindow* w = gtk_widget_get_window(gtk_widget_get_toplevel(menu));
          int x = 0, y = 0;
          gdk_window_get_origin(w, &x, &y);
          wxRect area(x, y, gdk_window_get_width(w), gdk_window_get_height(w));
          out.shot = ScreenArea(area.Union(frame->GetScreenRect()));
          gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
          return true;
        }
        // If no menu could be read after about four seconds, Escape is sent on each tick, so a
        // menu that GTK does not list as expected cannot keep show blocked forever. The caller
        // then finds bSeen false.
        if (tick > 100) {
          wxUIActionSimulator sim;
          sim.Char(WXK_ESCAPE);
        }
        return false;
      },
      150);
  timer.Start(40);
  show();
  PumpUntil([&] { return !timer.IsRunning(); });
  timer.Stop();
  PumpPending();
  return out;
}

// Compares the rows on screen with the menu resource, position by position. The enabled list must
// have an entry for separators as well, though its value is ignored there. The size assertion
// leaves only this function, so the calling test goes on.
void ExpectRows(const std::vector<ShownRow>& rows, const std::vector<bool>& enabled) {
  const std::vector<res::MenuItem> items = res::LoadQuestionMenuItems();
  ASSERT_EQ(rows.size(), items.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(rows[k].label, items[k].separator ? std::string() : Label(items[k].text));
    if (!items[k].separator) {
      EXPECT_EQ(rows[k].bSensitive, enabled[k]);
    }
  }
}

TEST_F(FormatCommandsTest, ContextMenuOverAQuestionAndOverTheBackground) {
  CPellowenFormView* v = m_ed->view;
  m_ed->Select(1);
  RichField* text = m_ed->QuestionText(1);
  ASSERT_TRUE(m_ed->Focus(text, 1));
  std::vector<bool> enabled;
  // The states are taken from the router before the menu opens, while the field has the focus. A
  // separator gives false without a query, which keeps the positions in step with the rows.
  for (int id : MenuIds()) enabled.push_back(id != 0 && Router().Query(id).bEnabled);

  m_ed->frame->Refresh();
  m_ed->frame->Update();
  PumpPending();
  const wxPoint at = text->ClientToScreen(wxPoint(40, 8));
  ShownMenu shown = ShowAndRead(m_ed->frame, [&] {
    // The event is made on the heap because wxQueueEvent takes ownership of it and deletes it
    // after handling. It must not be deleted here.
    auto* e = new wxContextMenuEvent(wxEVT_CONTEXT_MENU, v->GetId(), at);
    e->SetEventObject(v);
    wxQueueEvent(v->GetEventHandler(), e);
  });
  ASSERT_TRUE(shown.bSeen) << "the context menu never showed";
  ExpectRows(shown.rows, enabled);
  EXPECT_TRUE(enabled[4] && enabled[5] && !enabled[8]);  // New, Delete on; Remove Image off
  EXPECT_EQ(v->GetCurrentDlg(), 1);
  EXPECT_FALSE(v->IsDeselected());
  ASSERT_TRUE(shown.shot.IsOk());
  EXPECT_FALSE(marnik::gui::IsBlankImage(shown.shot));
  const fs::path dir = marnik::gui::ArtifactDir();
  fs::create_directories(dir);
  // wxImage can write a PNG only once its handler is registered. The list of handlers owns the new
  // object, and the lookup keeps it from being added twice.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  EXPECT_TRUE(shown.shot.SaveFile(wxString::FromUTF8((dir / "FormView_ContextMenu.png").string()), wxBITMAP_TYPE_PNG));

  // A right press on the background: every item grayed, the question deselected.
  bool bDeselected = false;
  ShownMenu background = ShowAndRead(
      m_ed->frame,
      [&] {
        wxMouseEvent press(wxEVT_RIGHT_DOWN);
        press.SetEventObject(v);
        // The point lies near the bottom right of the 760 pixel wide frame, 10 pixels above the
        // lower edge of the view, and is given in the view's own coordinates.
        press.SetPosition(wxPoint(700, v->GetClientSize().y - 10));
        v->ProcessWindowEvent(press);
      },
      [&] { bDeselected = v->IsDeselected(); });
  ASSERT_TRUE(background.bSeen);
  // One false for each row, separators included, since ExpectRows wants a list as long as the
  // menu.
  ExpectRows(background.rows, std::vector<bool>(MenuIds().size(), false));
  EXPECT_TRUE(bDeselected);
  // Closing the menu gives no control of the dialog the focus back.
  PumpPending();
  EXPECT_TRUE(v->IsDeselected());
}

}  // namespace
