// Dialog-unit placement with the fixed base of the dialog templates (Tahoma 8 at 96 dpi): one unit
// is 6/4 = 1.5 pixels across and 13/8 = 1.625 pixels down, times the display scale, so the pixel
// constants of the layout hold whatever font the desktop uses. A rectangle maps its edges, as the
// templates' own conversion does: width = x(left + cx) - x(left), each edge rounded half away from 0.
#pragma once

class wxFont;
class wxWindow;

namespace marnik::dlu {

inline constexpr int kBaseX = 6;   // pixels per 4 horizontal units
inline constexpr int kBaseY = 13;  // pixels per 8 vertical units

// A template rectangle in dialog units: position and size.
struct DluRect {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  bool operator==(const DluRect&) const = default;
};

// The same rectangle in pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// Horizontal and vertical units to pixels at a display scale (1.0 at 96 dpi).
int ToPixelsX(int units, double scale = 1.0);
int ToPixelsY(int units, double scale = 1.0);
// Pixels back to the nearest units.
int ToUnitsX(int pixels, double scale = 1.0);
int ToUnitsY(int pixels, double scale = 1.0);
// A template rectangle in pixels (edges mapped, so neighbouring controls stay flush).
PixelRect ToPixels(const DluRect& r, double scale = 1.0);

// The display scale: the desktop's font resolution over 96 dpi (1.0 when it is not known).
double DisplayScale();
// The templates' font, Tahoma 8 points times the scale; where Tahoma is not installed, the
// Arial-metric Liberation Sans (the narrowest common match), else the desktop's sans-serif font.
wxFont DialogFont(double scale);
// Moves and sizes a window to a template rectangle of its parent; returns the window.
wxWindow* Place(wxWindow* w, const DluRect& r, double scale);

}  // namespace marnik::dlu
