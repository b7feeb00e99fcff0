#include "GuiSupport.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <set>

#include "platform/wx/GuiTestSupport.h"

namespace helpgui {

namespace {
wxImage FromPixbuf(GdkPixbuf* pb) {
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
}  // namespace

wxImage CaptureScreen() {
  GdkWindow* root = gdk_get_default_root_window();
  return FromPixbuf(gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root)));
}

wxImage CaptureWindow(wxWindow* w) {
  const wxRect r = w->GetScreenRect();
  GdkWindow* root = gdk_get_default_root_window();
  return FromPixbuf(gdk_pixbuf_get_from_window(root, r.x, r.y, r.width, r.height));
}

std::string SaveArtifact(const wxImage& image, const std::string& name) {
  const std::filesystem::path dir = marnik::gui::ArtifactDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string path = (dir / (name + ".png")).string();
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  if (!image.IsOk() || !image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) return {};
  return path;
}

bool HasPixel(const wxImage& image, unsigned char r, unsigned char g, unsigned char b) {
  if (!image.IsOk()) return false;
  const unsigned char* d = image.GetData();
  const size_t n = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
  for (size_t i = 0; i < n; ++i)
    if (d[3 * i] == r && d[3 * i + 1] == g && d[3 * i + 2] == b) return true;
  return false;
}

int CountColours(const wxImage& image, int limit) {
  if (!image.IsOk()) return 0;
  std::set<unsigned> seen;
  const unsigned char* d = image.GetData();
  const size_t n = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
  for (size_t i = 0; i < n && static_cast<int>(seen.size()) < limit; ++i)
    seen.insert(d[3 * i] << 16 | d[3 * i + 1] << 8 | d[3 * i + 2]);
  return static_cast<int>(seen.size());
}

}  // namespace helpgui
