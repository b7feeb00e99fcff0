/*
 * Converts between dialog units and pixels through one pair of helpers, and supplies the scale,
 * font and placement that go with them. Single lengths are rounded directly, while rectangles are
 * converted by their edges before Place applies them to a window.
 */
#include "platform/wx/DialogUnits.h"

#include <gtk/gtk.h>

#include <cmath>

#include <wx/font.h>
#include <wx/fontenum.h>
#include <wx/window.h>

namespace marnik::dlu {

namespace {

// units * base / divisor * scale, rounded half away from zero.
int Scale(int units, int base, int divisor, double scale) {
  // Seven units across at scale 1 give 7 * 6 / 4 = 10.5, hence 11 pixels.
  return static_cast<int>(std::lround(static_cast<double>(units) * base * scale / divisor));
}

int Unscale(int pixels, int base, int divisor, double scale) {
  if (scale <= 0) return 0;
  return static_cast<int>(std::lround(static_cast<double>(pixels) * divisor / (base * scale)));
}

}  // namespace

int ToPixelsX(int units, double scale) { return Scale(units, kBaseX, 4, scale); }
int ToPixelsY(int units, double scale) { return Scale(units, kBaseY, 8, scale); }
int ToUnitsX(int pixels, double scale) { return Unscale(pixels, kBaseX, 4, scale); }
int ToUnitsY(int pixels, double scale) { return Unscale(pixels, kBaseY, 8, scale); }

// For x = 1 and cx = 1 the edges 1.5 and 3 become 2 and 3, so the width is 1. Scaling cx alone
// would give 2 and overlap a neighbour starting at unit 2.
PixelRect ToPixels(const DluRect& r, double scale) {
  PixelRect p;
  p.x = ToPixelsX(r.x, scale);
  p.y = ToPixelsY(r.y, scale);
  p.width = ToPixelsX(r.x + r.cx, scale) - p.x;
  p.height = ToPixelsY(r.y + r.cy, scale) - p.y;
  return p;
}

double DisplayScale() {
  GdkScreen* screen = gdk_screen_get_default();
  // GDK also reports -1 when no resolution is set, so both cases end at scale 1.0.
  const double dpi = screen ? gdk_screen_get_resolution(screen) : -1.0;
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

wxFont DialogFont(double scale) {
  // The font search runs once per process; later calls vary only the size.
  static const wxString face = [] {
    for (const char* name : {"Tahoma", "Liberation Sans"})
      if (wxFontEnumerator::IsValidFacename(name)) return wxString(name);
    return wxString("Sans");
  }();
  return wxFont(wxFontInfo(8.0 * (scale > 0 ? scale : 1.0)).FaceName(face));
}

wxWindow* Place(wxWindow* w, const DluRect& r, double scale) {
  if (!w) return nullptr;
  const PixelRect p = ToPixels(r, scale);
  w->SetSize(p.x, p.y, p.width, p.height);
  return w;
}

}  // namespace marnik::dlu
