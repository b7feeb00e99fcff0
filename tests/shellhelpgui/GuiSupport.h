// Screen pictures and pixel checks for the window tests of this folder (pumping and saving through
// platform/wx/GuiTestSupport.h). A pop-up menu is a window of its own, so menus are read off the screen.
#pragma once

#include <string>

#include <wx/image.h>
#include <wx/window.h>

namespace helpgui {

// What the X server shows: the whole screen, or the area of a shown window.
wxImage CaptureScreen();
wxImage CaptureWindow(wxWindow* w);
// Saves the image as <artifacts>/<name>.png; the path, empty on failure.
std::string SaveArtifact(const wxImage& image, const std::string& name);
// True when the image has a pixel of exactly this colour.
bool HasPixel(const wxImage& image, unsigned char r, unsigned char g, unsigned char b);
// The number of distinct colours (up to a limit).
int CountColours(const wxImage& image, int limit = 64);

}  // namespace helpgui
