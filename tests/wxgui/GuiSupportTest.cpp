/*
 * Checks the helpers that the window tests rest on: pumping events up to a time limit, telling a
 * blank picture from a drawn one, and building controls from a table in dialog units. One test
 * follows such a table all the way to a screenshot. The last one turns resource template entries
 * into the rows that such a table is made of.
 */
#include "platform/wx/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "platform/wx/DialogBuilder.h"
#include "platform/wx/RichField.h"

namespace {

using namespace std::chrono_literals;
using marnik::dlu::ControlKind;
using marnik::dlu::DluRect;

TEST(GuiSupport, PumpRunsQueuedCallsAndHonoursItsBound) {
  bool called = false;
  // CallAfter only queues the call. No main loop runs in these tests, so it waits until PumpUntil
  // processes events.
  wxTheApp->CallAfter([&] { called = true; });
  EXPECT_TRUE(marnik::gui::PumpUntil([&] { return called; }));
  EXPECT_FALSE(marnik::gui::PumpUntil([] { return false; }, 20ms));
}

TEST(GuiSupport, BlankImagesAreRecognised) {
  EXPECT_TRUE(marnik::gui::IsBlankImage(wxImage()));
  // The third argument clears the picture, so it starts uniformly black; a single differing pixel
  // is then enough to make it count as drawn.
  wxImage black(20, 10, true);
  EXPECT_TRUE(marnik::gui::IsBlankImage(black));
  black.SetRGB(5, 5, 255, 255, 255);
  EXPECT_FALSE(marnik::gui::IsBlankImage(black));
}

// A template built in dialog units: the controls sit at their pixel rectangles and are drawn.
TEST(GuiSupport, TemplateControlsArePlacedInDialogUnits) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Template", wxPoint(0, 0), wxSize(700, 180));
  auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(700, 180));
  // The same scale goes into the building and the expected rectangles, so the check does not
  // depend on the display.
  const double scale = marnik::dlu::DisplayScale();
  const std::vector<marnik::dlu::DialogControl> table = {
      {ControlKind::GroupBox, 1, "Acceptable Answers", DluRect{4, 2, 420, 80}},
      {ControlKind::CheckBox, 1040, "Mark Automatically", DluRect{62, 14, 76, 10}},
      {ControlKind::RichEdit, 1002, "", DluRect{62, 28, 337, 22}},
      {ControlKind::Static, 2, "Answers must match exactly to be marked correct.", DluRect{62, 56, 200, 8}},
      {ControlKind::Button, 3, "Customize...", DluRect{340, 60, 60, 14}},
  };
  // The windows come back in table order, one for each row, so the loop can compare them by index.
  const std::vector<wxWindow*> controls = marnik::dlu::BuildDialogControls(panel, table, scale);
  ASSERT_EQ(controls.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const marnik::dlu::PixelRect p = marnik::dlu::ToPixels(table[i].rect, scale);
    EXPECT_EQ(controls[i]->GetRect(), wxRect(p.x, p.y, p.width, p.height)) << i;
    EXPECT_EQ(controls[i]->GetId(), table[i].id);
  }
  // Index 2 is the RichEdit row, the one that must have become a RichField.
  auto* field = dynamic_cast<RichField*>(controls[2]);
  ASSERT_NE(field, nullptr);
  field->SetFormattedText(std::string(DEFAULT_RTF_HEADER) + " The \\b question\\b0  text\\par}");
  frame->Show();
  ASSERT_TRUE(marnik::gui::PumpUntil([&] { return controls.back()->IsShownOnScreen(); }));
  const std::string path = marnik::gui::SaveScreenshot(frame, "GuiSupport_Template");
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(std::filesystem::exists(path));
  // Destroy on a top-level window only schedules its deletion. Pumping until the list is empty
  // keeps the frame from leaking into the next test.
  frame->Destroy();
  EXPECT_TRUE(marnik::gui::PumpUntil([] { return wxTopLevelWindows.empty(); }));
  // Without a parent nothing is built and the result is empty.
  EXPECT_TRUE(marnik::dlu::BuildDialogControls(nullptr, table, scale).empty());
}

TEST(GuiSupport, ResourceTemplateControlsMapByClassAndStyle) {
  res::DialogControl in;
  in.id = 1040;
  in.className = "Button";
  in.text = "Mark Automatically";
  in.x = 62, in.y = 3, in.w = 76, in.h = 10;
  in.style = res::WS_CHILD | res::WS_VISIBLE | res::WS_TABSTOP | res::BS_AUTOCHECKBOX;
  marnik::dlu::DialogControl out;
  ASSERT_TRUE(marnik::dlu::FromTemplate(in, out));
  EXPECT_EQ(out.kind, ControlKind::CheckBox);
  EXPECT_EQ(out.rect, (DluRect{62, 3, 76, 10}));
  EXPECT_TRUE(out.visible);
  EXPECT_TRUE(out.enabled);
  in.className = "RICHEDIT20W";
  // The style bits decide the state: no WS_VISIBLE makes the control hidden, WS_DISABLED disables
  // it and WS_GROUP starts a group. Without ES_MULTILINE the edit becomes a single-line field.
  in.style = res::WS_CHILD | res::WS_DISABLED | res::WS_GROUP;
  ASSERT_TRUE(marnik::dlu::FromTemplate(in, out));
  EXPECT_EQ(out.kind, ControlKind::RichEdit);
  EXPECT_EQ(out.fieldStyle, RichField::kSingleLine);
  EXPECT_FALSE(out.visible);
  EXPECT_FALSE(out.enabled);
  EXPECT_TRUE(out.groupStart);
  in.style |= res::ES_MULTILINE;
  ASSERT_TRUE(marnik::dlu::FromTemplate(in, out));
  EXPECT_EQ(out.fieldStyle, RichField::kRichText);
  // A class that has no matching control kind is reported as false, so the caller has to check the
  // result before using out.
  in.className = "msctls_trackbar32";
  EXPECT_FALSE(marnik::dlu::FromTemplate(in, out));
}

}  // namespace
