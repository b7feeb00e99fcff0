// Bounded event pumping and screen pictures for the window tests of this folder.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <wx/image.h>
#include <wx/window.h>

namespace helpgui {

// Dispatches pending GTK and wx events until condition() holds or the bound has passed.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(5));
void PumpPending();
// What the X server shows: the whole screen, or the area of a shown window.
wxImage CaptureScreen();
wxImage CaptureWindow(wxWindow* w);
// Saves the image as <build>/artifacts/<name>.png; the path, empty on failure.
std::string SaveArtifact(const wxImage& image, const std::string& name);
// True when the image has a pixel of exactly this colour.
bool HasPixel(const wxImage& image, unsigned char r, unsigned char g, unsigned char b);
// The number of distinct colours (up to a limit).
int CountColours(const wxImage& image, int limit = 64);

}  // namespace helpgui
