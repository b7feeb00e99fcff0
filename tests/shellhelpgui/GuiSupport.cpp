/*
 * Grabs pictures of the X screen, saves them as PNG artifacts and examines their pixels. Both
 * captures go through GrabScreenArea with a rectangle in screen coordinates, so they show what is
 * really displayed, including anything lying over the window. The pixel checks walk the raw image
 * data, three bytes to a pixel, and treat an invalid image as having no colours.
 */
#include "GuiSupport.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <set>

#include "platform/wx/GuiTestSupport.h"
#include "support/ScreenGrab.h"

namespace helpgui {

wxImage CaptureScreen() {
  GdkWindow* root = gdk_get_default_root_window();
  return GrabScreenArea(wxRect(0, 0, gdk_window_get_width(root), gdk_window_get_height(root)));
}

wxImage CaptureWindow(wxWindow* w) { return GrabScreenArea(w->GetScreenRect()); }

std::string SaveArtifact(const wxImage& image, const std::string& name) {
  const std::filesystem::path dir = marnik::gui::ArtifactDir();
  std::error_code ec;
  // An error here is not reported by itself; if the folder is missing, the save below fails and
  // the path comes back empty.
  std::filesystem::create_directories(dir, ec);
  const std::string path = (dir / (name + ".png")).string();
  // Saving needs the PNG handler, which is added only when none is registered yet; wxImage then
  // owns it.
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
  // Stops as soon as the limit is reached, so the result means "at least this many" when it equals
  // the limit. A colour is packed into one number, so 128, 0, 128 becomes 0x800080.
  for (size_t i = 0; i < n && static_cast<int>(seen.size()) < limit; ++i)
    seen.insert(d[3 * i] << 16 | d[3 * i + 1] << 8 | d[3 * i + 2]);
  return static_cast<int>(seen.size());
}

}  // namespace helpgui
