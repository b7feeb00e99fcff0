// The colour menu on screen: its swatches by pixel, Automatic in the desktop's window-text colour,
// and a choice made with the keyboard coming back as its command.
#include <gtest/gtest.h>

#include <functional>

#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "GuiSupport.h"
#include "platform/wx/GuiTestSupport.h"
#include "shell/ColorMenu.h"
#include "support/ScreenGrab.h"

namespace {

// Samples the middle pixel, which lies inside the coloured area, away from the outline and the
// transparent margin.
wxColour CentreOf(const wxBitmap& bmp) {
  const wxImage img = bmp.ConvertToImage();
  const int x = img.GetWidth() / 2, y = img.GetHeight() / 2;
  return wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}

}  // namespace

TEST(ColorMenuGui, ItemsCarrySwatchesOfTheirColours) {
  CColorMenu menu;
  ASSERT_EQ(menu.GetMenuItemCount(), 17u);
  EXPECT_GT(menu.GetItemHeight(), 8);
  EXPECT_LT(menu.GetItemHeight(), 40);
  EXPECT_EQ(menu.FindItemByPosition(0)->GetBitmap().GetHeight(), menu.GetItemHeight());
  const wxColour windowText = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  EXPECT_EQ(GetMenuItemColor(colormenu::ID_COLOR_AUTOMATIC), windowText);
  // An id that is not in the table gets the same window-text colour as Automatic.
  EXPECT_EQ(GetMenuItemColor(12345), windowText);
  // Counting from 32893 for Black, Gray is 7 places on at 32900 and Silver 8 places on at 32901.
  EXPECT_EQ(GetMenuItemColor(32900), wxColour(128, 128, 128));  // Gray
  EXPECT_EQ(GetMenuItemColor(32901), wxColour(192, 192, 192));  // Silver
  size_t i = 0;
  // Menu position and table entry advance together, which checks the order of the items as well as
  // their content.
  for (const colormenu::ColorEntry& e : colormenu::ColorTable()) {
    wxMenuItem* item = menu.FindItemByPosition(i++);
    ASSERT_TRUE(item);
    // The item carries the id in wx range, so it is mapped back before being compared with the
    // table's command id.
    EXPECT_EQ(CColorMenu::CommandFromMenuId(item->GetId()), e.id);
    EXPECT_EQ(item->GetItemLabelText().utf8_str(), std::string(e.name));
    const wxBitmap bmp = item->GetBitmap();
    ASSERT_TRUE(bmp.IsOk()) << e.name;
    EXPECT_EQ(bmp.GetWidth(), colormenu::kSwatchWidth);
    EXPECT_EQ(CentreOf(bmp), GetMenuItemColor(e.id)) << e.name;
    // Transparent above and below the swatch, outlined at its edge.
    const wxImage img = bmp.ConvertToImage();
    ASSERT_TRUE(img.HasAlpha());
    // In the middle column the top row is fully transparent, and the row at the inset, where the
    // swatch begins, is fully opaque.
    EXPECT_EQ(img.GetAlpha(img.GetWidth() / 2, 0), 0);
    EXPECT_EQ(img.GetAlpha(img.GetWidth() / 2, colormenu::kSwatchInset), 255);
  }
}

TEST(ColorMenuGui, ThePoppedUpMenuShowsTheSwatchesAndReturnsTheChoice) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Colour menu", wxPoint(0, 0), wxSize(360, 120));
  frame->Show();
  ASSERT_TRUE(marnik::gui::PumpUntil([&] { return frame->IsShownOnScreen(); }));

  bool bSeen = false;
  std::string csShot;
  wxImage shot;
  // PopupColorMenu does not return until the menu closes, so the looking and the key presses have
  // to happen in timer steps while it is open.
  StepTimer timer(
      [&](int tick) {
        const wxImage screen = helpgui::CaptureScreen();
        // Five colours must be on the screen together before a key is sent, because keys sent
        // before the menu is up would be lost.
        const bool bAll = helpgui::HasPixel(screen, 128, 128, 128) && helpgui::HasPixel(screen, 192, 192, 192) &&
                          helpgui::HasPixel(screen, 255, 0, 255) && helpgui::HasPixel(screen, 0, 128, 128) &&
                          helpgui::HasPixel(screen, 255, 255, 0);
        wxUIActionSimulator sim;
        if (bAll) {
          bSeen = true;
          shot = screen;
          // The menu opens with nothing selected, so the first Down goes to Black and the second
          // to Maroon, and Return picks 32893 + 1 = 32894.
          sim.Char(WXK_DOWN);
          sim.Char(WXK_DOWN);
          sim.Char(WXK_RETURN);
          return true;
        }
        if (tick == 20) helpgui::SaveArtifact(screen, "ColorMenu_debug");
        // If the swatches never appear, Escape closes the menu, so that the blocked call below
        // returns and the test fails instead of hanging.
        if (tick > 120) sim.Char(WXK_ESCAPE);
        return false;
      },
      200);
  timer.Start(40);
  const int iChosen = PopupColorMenu(frame, frame->ClientToScreen(wxPoint(20, 10)));
  // The steps use local variables by reference, so the timer is stopped as soon as the menu has
  // closed.
  timer.Stop();
  ASSERT_TRUE(bSeen) << "the menu's swatches never showed on screen";
  // The menu's area: the screen picture cropped to the part right of and below the pop-up point, all 17 rows.
  csShot = helpgui::SaveArtifact(
      shot.GetSubImage(wxRect(0, 0, std::min(shot.GetWidth(), 400), std::min(shot.GetHeight(), 1000))), "ColorMenu");
  EXPECT_FALSE(csShot.empty());
  EXPECT_TRUE(iChosen >= 32893 && iChosen <= 32909) << iChosen;
  EXPECT_EQ(iChosen, 32894) << "Down, Down, Return picks the second item";
  frame->Destroy();
  marnik::gui::PumpPending();
}
