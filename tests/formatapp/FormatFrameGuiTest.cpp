// The formatting commands inside the editor's main frame: a colour picked from the Font Color menu
// reaches the editing view's focused field, the style bar follows the field's font, and a name and a
// size chosen in the style bar's boxes are applied to the field.
#include <gtest/gtest.h>

#include <wx/combobox.h>

#include "editview/DlgQuestion.h"
#include "editview/PellowenFormView.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/wx/RichField.h"
#include "questions/QuestionEssay.h"
#include "quizdoc/Quiz.h"
#include "resources/MainFrameIds.h"
#include "shell/InterimView.h"
#include "shell/MainFrame.h"
#include "shell/PellowenApp.h"
#include "shell/StyleBar.h"
#include "support/EditorApp.h"
#include "support/TestEnv.h"

namespace {

using marnik::gui::PumpPending;
using marnik::gui::PumpUntil;

TEST(FormatFrame, ColourMenuPickAndStyleBarReachTheFocusedField) {
  NoHelp help;
  CEditSession session;
  session.GetPrompts().message = [](const std::string&, long, wxWindow*) {};
  session.GetPrompts().saveChanges = [](CPellowenDoc&, wxWindow*) { return 7; };
  App().SetHelpLauncher(&help);
  App().SetViewFactories({session.Factory(), CInterimQuizView::Factory(res::ID_VIEW_PREVIEW)});
  CQuiz quiz;
  CQuestionEssay essay("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}\\f0\\fs20 cumulus nimbus}");
  quiz.AddQuestion(&essay);
  const std::string path = (TestScratchDir() / "clouds.vkt").string();
  ASSERT_TRUE(quiz.SaveQuiz(path));
  ASSERT_TRUE(App().InitInstance({path}));
  CMainFrame* f = App().GetMainFrame();
  ASSERT_TRUE(PumpUntil([&] { return f->IsShownOnScreen(); }));
  auto* view = dynamic_cast<CPellowenFormView*>(f->GetActiveView());
  ASSERT_NE(view, nullptr);
  wxr::CCommandRouter& router = wxr::GetCommandRouter();

  // No question field yet beyond the title's: the view selects question 1's text.
  wxr::PostEditorEvent(view, wxr::EVT_QUESTION_FOCUS, 0, 1);
  RichField* text = view->GetQuestionDlg(0)->GetQuestionTextCtrl();
  ASSERT_TRUE(marnik::gui::FocusForInput(text));
  wxr::PostEditorEvent(view, wxr::EVT_QUESTION_FOCUS, 0, 1);
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == text && view->GetCurrentDlg() == 0; }));
  text->SetRichSelection(0, 7);  // "cumulus"
  PumpPending();

  // The style bar shows the field's face and size (10 pt).
  CStyleBar* bar = f->GetStyleBar();
  ASSERT_TRUE(PumpUntil([&] { return bar->GetFontSizes()->GetValue() == "10"; })) << bar->GetFontSizes()->GetValue();
  // Tahoma is not installed here: its name shows all the same.
  EXPECT_EQ(bar->GetFontNames()->GetValue(), "Tahoma");
  EXPECT_TRUE(bar->GetFontNames()->IsEnabled());
  EXPECT_TRUE(router.Query(res::ID_FONT_COLOR).bEnabled);

  // Font Color: the frame pops its menu up and sends the pick on; Aqua lands in the field.
  int iShown = 0;
  f->SetColorMenu([&](wxWindow*, const wxPoint&) {
    ++iShown;
    return 32907;
  });
  view->GetDocument()->SetQuizModified(false);
  ASSERT_TRUE(router.Execute(res::ID_FONT_COLOR));
  EXPECT_EQ(iShown, 1);
  text->SetRichSelection(0, 7);
  EXPECT_EQ(text->GetSelectionCharFormat().color, 0xE1E100u);
  EXPECT_TRUE(view->GetDocument()->IsModified());

  // A size and a name chosen in the boxes go to the field, as the boxes' own choice does.
  PumpPending();
  text->SetRichSelection(0, 7);
  PumpPending();
  wxComboBox* sizes = bar->GetFontSizes();
  const int i14 = sizes->FindString("14", true);
  ASSERT_NE(i14, wxNOT_FOUND);
  sizes->SetSelection(i14);
  wxCommandEvent chosen(wxEVT_COMBOBOX, sizes->GetId());
  chosen.SetEventObject(sizes);
  chosen.SetInt(i14);
  sizes->ProcessWindowEvent(chosen);
  EXPECT_TRUE(PumpUntil([&] {
    text->SetRichSelection(0, 7);
    return text->GetSelectionCharFormat().height == 280;
  }));
  EXPECT_TRUE(
      PumpUntil([&] { return view->GetDocument()->GetQuestion(0)->GetText().find("\\fs28") != std::string::npos; }));
  marnik::gui::SaveScreenshot(f, "FormatFrame_ColourAndSize");

  // Without a focused field: "Invalid", both boxes disabled, the colour button off.
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  press.SetEventObject(view);
  view->ProcessWindowEvent(press);
  EXPECT_TRUE(PumpUntil([&] { return !bar->GetFontNames()->IsEnabled() && !bar->GetFontSizes()->IsEnabled(); }));
  EXPECT_FALSE(router.Query(res::ID_FONT_COLOR).bEnabled);

  App().ExitInstance();
  PumpUntil([] { return wxTopLevelWindows.empty(); });
}

}  // namespace
