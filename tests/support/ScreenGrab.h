// Window tests that read the X server's screen (a pop-up menu is a window of its own), and a timer
// that steps while a modal menu runs.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <utility>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/timer.h>

// The picture as a wxImage (empty for null); the pixbuf is released.
inline wxImage ImageFromPixbuf(GdkPixbuf* pb) {
  if (!pb) return wxImage();
  const int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
  const int n = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
  const guchar* px = gdk_pixbuf_get_pixels(pb);
  wxImage img(w, h, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const guchar* p = px + y * stride + x * n;
      img.SetRGB(x, y, p[0], p[1], p[2]);
    }
  g_object_unref(pb);
  return img;
}

// What the screen shows in the area r (in screen coordinates).
inline wxImage GrabScreenArea(const wxRect& r) {
  return ImageFromPixbuf(gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.x, r.y, r.width, r.height));
}

// Runs a step repeatedly while a modal menu is up, until it says it is done or the ticks run out.
class StepTimer : public wxTimer {
 public:
  StepTimer(std::function<bool(int)> step, int maxTicks) : m_step(std::move(step)), m_maxTicks(maxTicks) {}
  void Notify() override {
    if (m_step(m_tick++) || m_tick >= m_maxTicks) Stop();
  }

 private:
  std::function<bool(int)> m_step;
  int m_maxTicks;
  int m_tick = 0;
};
