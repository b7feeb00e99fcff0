/*
 * Measures the custom message box against a table of texts and labels while it is shown without a
 * modal loop, then runs it modally and compares the result of each way to end it. The layout test
 * waits until a box is on screen before it reads any geometry, because sizes and focus count only
 * then. The modal tests go through one helper that starts a timer, enters ShowModal and performs
 * the test's action from a tick, since ShowModal does not return until the box has ended.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include "platform/wx/GuiTestSupport.h"
#include "shell/ShellDialogLayout.h"
#include "shell/ShellDialogs.h"

using namespace shell;

namespace {

struct BoxCase {
  const char* name;
  const char* caption;
  const char* text;
  const char* first;
  const char* second;
  const char* third;
  int icon;
  int buttonHeight;  // 24, or 48 for labels that fill the room
};

// An empty third label means that the box must have two buttons. The labels of WideLabels are too
// long for one line in their share of the width, hence its expected height of 48.
const BoxCase kCases[] = {
    {"DeleteQuestion", "Delete Question", "Are you sure you want to delete this question?", "Delete", "Cancel", "",
     IDI_QUESTION, 24},
    {"InvalidQuestions", "Invalid Questions",
     "Your quiz contains invalid questions. Either the question is blank, the question type has not been "
     "selected, or there are missing answers.",
     "Continue Save, Discard Invalid Questions", "Cancel", "", IDI_EXCLAMATION, 24},
    {"WideLabels", "Incomplete Quiz",
     "Do you want to submit an Incomplete Quiz? Every question that has no answer is marked as wrong, and the "
     "quiz cannot be submitted a second time once the teacher has received it.",
     "Continue and submit every answer given so far to the teacher",
     "Go back to the quiz and answer the remaining questions first", "", IDI_EXCLAMATION, 48},
    {"ThreeButtons", "Save Quiz", "Save changes to Week 3.vkt?", "Yes", "No", "Cancel", IDI_QUESTION, 24},
};

wxRect ChildRect(wxWindow* box, int id) {
  wxWindow* w = box->FindWindow(id);
  // A missing control gives an empty rectangle, so the comparison in the test fails instead of a
  // null pointer being followed.
  return w ? w->GetRect() : wxRect();
}

// The width of the widest line of a control's label in its font.
int WidestLine(wxWindow* w) {
  int widest = 0;
  // The escape character '\0' turns escaping off, so a backslash in a label stays as text and only
  // line breaks split it.
  for (const wxString& line : wxSplit(w->GetLabel(), '\n', '\0')) {
    int cx = 0, cy = 0;
    w->GetTextExtent(line, &cx, &cy);
    widest = std::max(widest, cx);
  }
  return widest;
}

TEST(CustomMessageBox, LayoutTable) {
  for (const BoxCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Made with new because Destroy ends its life; deletion is left to wx.
    auto* box = new CCustomMessageBox(nullptr, c.caption, c.text, c.first, c.second, c.third, c.icon);
    box->Show();
    ASSERT_TRUE(marnik::gui::PumpUntil([&] { return box->IsShownOnScreen(); }));

    const wxSize client = box->GetClientSize();
    EXPECT_EQ(client.GetWidth(), kBoxWidth);
    EXPECT_EQ(ChildRect(box, CCustomMessageBox::ID_ICON), wxRect(10, 10, 32, 32));

    auto* text = dynamic_cast<wxStaticText*>(box->FindWindow(CCustomMessageBox::ID_TEXT));
    ASSERT_NE(text, nullptr);
    const wxRect textRect = text->GetRect();
    EXPECT_EQ(textRect.GetLeft(), 52);
    EXPECT_EQ(textRect.GetWidth(), kBoxTextWrapWidth);
    EXPECT_LE(WidestLine(text), kBoxTextWrapWidth);  // wrapped, not clipped at the right
    int tw = 0, th = 0;
    text->GetTextExtent("Ag", &tw, &th);
    const int lines = static_cast<int>(wxSplit(text->GetLabel(), '\n', '\0').size());
    // The label already holds the line breaks of the wrapping, so the line count is the wrapped
    // one: three lines of 17 pixels need a height of at least 51.
    EXPECT_GE(textRect.GetHeight(), lines * th);  // every line shown

    std::vector<wxRect> buttons;
    for (int id : {CCustomMessageBox::ID_FIRST, CCustomMessageBox::ID_SECOND, CCustomMessageBox::ID_THIRD}) {
      wxWindow* b = box->FindWindow(id);
      if (!b) continue;
      const wxRect r = b->GetRect();
      EXPECT_EQ(r.GetHeight(), c.buttonHeight);
      // GetBottom is the last pixel inside the rectangle, so 1 is added to get the edge: top 100
      // and height 24 give bottom 123 and edge 124, which must lie 13 above the client's end.
      EXPECT_EQ(r.GetBottom() + 1, client.GetHeight() - 13);
      EXPECT_GT(r.GetTop(), textRect.GetBottom());  // below the text
      EXPECT_LE(WidestLine(b), r.GetWidth() - 10);  // the label fits
      if (!buttons.empty()) {
        // Buttons stand in id order with 6 free pixels between them: one at left 100 with width 80
        // ends at pixel 179, so the next starts at 186.
        EXPECT_EQ(r.GetLeft(), buttons.back().GetRight() + 1 + 6);
      }
      buttons.push_back(r);
    }
    EXPECT_EQ(buttons.size(), std::string(c.third).empty() ? 2u : 3u);
    EXPECT_LE(buttons.back().GetRight(), kBoxWidth - 12);
    EXPECT_EQ(wxWindow::FindFocus(), box->FindWindow(CCustomMessageBox::ID_FIRST));

    EXPECT_FALSE(marnik::gui::SaveScreenshot(box, std::string("CustomMessageBox_") + c.name).empty());
    box->Destroy();
    // Lets the queued deletion run before the next case shows its own box.
    marnik::gui::PumpPending();
  }
}

// Runs the box modally; once it is on screen, act() runs once inside its loop. The box is ended with
// -1 when it has not ended after the bound, so a test fails rather than hangs.
int RunModal(CCustomMessageBox& box, const std::function<void()>& act) {
  wxTimer timer;
  bool acted = false;
  int ticks = 0;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++ticks;
    if (!acted && box.IsShownOnScreen()) {
      // Set before act() is called, so a tick that arrives while act() lets events run cannot
      // start it a second time.
      acted = true;
      if (GtkWidget* gw = box.GetHandle(); gw && GTK_IS_WINDOW(gw)) {
        // Simulated keys go to the window that has the keyboard focus, so the box is raised and
        // focused first.
        gtk_window_present(GTK_WINDOW(gw));
        if (GdkWindow* gdk = gtk_widget_get_window(gw)) gdk_window_focus(gdk, GDK_CURRENT_TIME);
      }
      act();
    } else if (ticks > 250 && box.IsModal()) {
      box.EndModal(-1);
    }
  });
  // Started before ShowModal, which blocks; the ticks are then delivered by the box's own loop.
  timer.Start(20);
  const int result = box.ShowModal();
  timer.Stop();
  return result;
}

TEST(CustomMessageBox, EscEndsWithCancel) {
  CCustomMessageBox box(nullptr, "Delete Question", "Are you sure you want to delete this question?", "Delete",
                        "Cancel", "", IDI_QUESTION);
  const int result = RunModal(box, [&] {
    wxUIActionSimulator sim;
    const wxRect r = box.GetScreenRect();
    // The pointer is put inside the box, so Esc also arrives where the keyboard focus follows the
    // pointer.
    sim.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + 20);
    sim.Char(WXK_ESCAPE);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST(CustomMessageBox, ButtonsEndWithTheirResult) {
  struct ClickCase {
    int id;
    int result;
  };
  // A fresh box for each button, as a click ends the one it hits. With three buttons the second
  // means No and the third Cancel.
  for (const ClickCase& c :
       {ClickCase{CCustomMessageBox::ID_FIRST, IDYES}, ClickCase{CCustomMessageBox::ID_SECOND, IDNO},
        ClickCase{CCustomMessageBox::ID_THIRD, IDCANCEL}}) {
    CCustomMessageBox box(nullptr, "Save Quiz", "Save changes to Week 3.vkt?", "Yes", "No", "Cancel", IDI_QUESTION);
    const int result = RunModal(box, [&] {
      wxUIActionSimulator sim;
      const wxRect r = box.FindWindow(c.id)->GetScreenRect();
      sim.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
      sim.MouseClick();
    });
    EXPECT_EQ(result, c.result) << c.id;
  }
}

TEST(CustomMessageBox, CloseBoxEndsWithCancel) {
  CCustomMessageBox box(nullptr, "Delete Question", "Are you sure?", "Delete", "Cancel", "", IDI_QUESTION);
  // Close() must end the modal loop itself; if it did not, the helper's -1 would come back and the
  // comparison would fail.
  EXPECT_EQ(RunModal(box, [&] { box.Close(); }), IDCANCEL);
}

}  // namespace
