// The editing view inside the editor's application and main frame: it is the frame's view 154, it
// keeps the lock of the file it shows across a switch to the other view and back, and the lock goes
// when the program closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "editview/PellowenFormView.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/GuiTestSupport.h"
#include "questions/QuestionEssay.h"
#include "quizdoc/Quiz.h"
#include "resources/MainFrameIds.h"
#include "shell/InterimView.h"
#include "shell/MainFrame.h"
#include "shell/PellowenApp.h"
#include "support/EditorApp.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using marnik::gui::PumpUntil;

// Saves a quiz of the given number of essay questions in the scratch folder and returns its path.
// A failed save is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value; the path is returned all the same.
std::string WriteQuiz(const std::string& name, int questions) {
  CQuiz quiz;
  quiz.SetQuizName("{\\rtf1\\ansi Weather}");
  for (int i = 0; i < questions; ++i) {
    CQuestionEssay essay("{\\rtf1\\ansi Describe cloud type " + std::to_string(i + 1) + "}");
    quiz.AddQuestion(&essay);
  }
  std::string path = (TestScratchDir() / name).string();
  EXPECT_TRUE(quiz.SaveQuiz(path));
  return path;
}

TEST(FormViewApp, TheEditingViewKeepsItsLockAcrossTheViewSwitch) {
  NoHelp help;
  CEditSession session;
  std::vector<std::string> messages;
  // Collects every message the view raises, so that the end of the test can show that the switch
  // raised none.
  session.GetPrompts().message = [&](const std::string& text, long, wxWindow*) { messages.push_back(text); };
  App().SetHelpLauncher(&help);
  App().SetViewFactories({session.Factory(), CInterimQuizView::Factory(res::ID_VIEW_PREVIEW)});
  const std::string path = WriteQuiz("weather.vkt", 30);
  ASSERT_TRUE(App().InitInstance({path}));
  CMainFrame* f = App().GetMainFrame();
  ASSERT_TRUE(PumpUntil([&] { return f->IsShownOnScreen(); }));
  auto* view = dynamic_cast<CPellowenFormView*>(f->GetActiveView());
  ASSERT_NE(view, nullptr);
  // One dialog more than the 30 saved questions: the quiz ends with a blank question.
  EXPECT_EQ(view->GetDialogCount(), 31);
  // The lock is a file beside the quiz, named as the quiz with "~" added.
  EXPECT_TRUE(fs::exists(path + "~"));
  EXPECT_FALSE(view->IsReadOnly());
  EXPECT_TRUE(wxr::GetCommandRouter().IsHandled(res::ID_QUESTION_NEW));
  f->Refresh();
  f->Update();
  // Painting can take several rounds of events, so the window is captured repeatedly until it
  // shows something, and only then is the screenshot saved.
  PumpUntil([&] { return !marnik::gui::IsBlankImage(marnik::gui::CaptureWindow(f)); });
  EXPECT_FALSE(marnik::gui::SaveScreenshot(f, "FormViewApp_Program").empty());

  f->OnViewChange(res::ID_VIEW_PREVIEW);
  marnik::gui::PumpPending();
  EXPECT_EQ(dynamic_cast<CPellowenFormView*>(f->GetActiveView()), nullptr);
  EXPECT_TRUE(fs::exists(path + "~"));  // the preview shows the same file
  f->OnViewChange(res::ID_VIEW_EDIT);
  marnik::gui::PumpPending();
  // Fetched again, because the switch changed the active view and the earlier pointer may no
  // longer be valid.
  view = dynamic_cast<CPellowenFormView*>(f->GetActiveView());
  ASSERT_NE(view, nullptr);
  // Coming back must not take the program's own lock for someone else's: the view stays writable,
  // with no message and no mark in the title.
  EXPECT_FALSE(view->IsReadOnly());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(f->GetTitle().utf8_string().find("(Read Only)"), std::string::npos);

  App().ExitInstance();
  // wxWidgets destroys top-level windows from the event loop, so the lock is checked after they
  // are gone. This also ends their use of the local help and session objects.
  PumpUntil([] { return wxTopLevelWindows.empty(); });
  EXPECT_FALSE(fs::exists(path + "~"));
}

}  // namespace
