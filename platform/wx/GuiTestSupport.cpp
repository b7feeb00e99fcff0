/*
 * Runs a wx application under test without entering a main loop, and takes pictures of its
 * windows. StartGuiTestApp must succeed first; the test then drives events itself through
 * PumpPending and PumpUntil, and StopGuiTestApp tears everything down. Focusing and capturing rely
 * on the same pumping, since GTK shows, draws and focuses windows only as events are handled.
 * SaveScreenshot joins capture, blank check and artifact folder into one step.
 */
#include "platform/wx/GuiTestSupport.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "services/Trace.h"

namespace marnik::gui {

namespace {

class GuiTestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

GuiTestAppFactory& AppFactory() {
  // A function-local static is ready even when SetGuiTestAppFactory is called from another file's
  // static initialiser.
  static GuiTestAppFactory factory = nullptr;
  return factory;
}

std::unique_ptr<wxGUIEventLoop> g_loop;
std::string g_artifactDir = "artifacts";

}  // namespace

bool SetGuiTestAppFactory(GuiTestAppFactory factory) {
  AppFactory() = factory;
  return true;
}

bool StartGuiTestApp(int& argc, char** argv) {
  GuiTestAppFactory factory = AppFactory();
  wxApp* pApp = factory ? factory() : nullptr;
  wxApp::SetInstance(pApp ? pApp : new GuiTestApp);  // owned by wx, deleted by wxEntryCleanup
  // The application object is installed before wxEntryStart, which would otherwise create one of
  // its own. CallOnInit then runs the application's OnInit, and a false result from it fails the
  // start as well.
  if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
    TRACE(TRACE_ERROR, "StartGuiTestApp() - the display could not be opened\n");
    return false;
  }
  // This loop is made active but never run: wx code that asks for the active event loop finds one,
  // while PumpPending does the dispatching.
  g_loop = std::make_unique<wxGUIEventLoop>();
  wxEventLoopBase::SetActive(g_loop.get());
  return true;
}

void StopGuiTestApp() {
  if (!wxTheApp) return;
  // Destroy on a top-level window normally just queues the deletion, which idle processing carries
  // out. The pumping below gives it up to two seconds, while the application object still exists.
  for (wxWindow* w : wxTopLevelWindows) w->Destroy();
  PumpUntil([] { return wxTopLevelWindows.empty(); }, 2000ms);
  wxTheApp->OnExit();
  // Deactivated before it is deleted, so wx holds no pointer to a dead loop.
  wxEventLoopBase::SetActive(nullptr);
  g_loop.reset();
  wxEntryCleanup();
}

void PumpPending() {
  if (!wxTheApp) return;
  // The limit of 1000 keeps a source that constantly makes new events from holding the test here;
  // FALSE makes each iteration return instead of waiting.
  for (int i = 0; i < 1000 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();  // idle handlers, update-UI events and pending deletions
}

// The condition is tested after a pump and before the deadline, so it gets at least one test even
// with a bound of zero. The bound is checked between pumps, and a slow handler can overrun it.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    PumpPending();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!gtk_events_pending()) std::this_thread::sleep_for(2ms);  // wait for the X server, not a timing
  }
}

// Works in stages: show the top-level window, wait until w is on screen, raise and activate the
// window, then ask for the focus and wait for it. True means that w itself has the focus; a
// focused child of w does not count.
bool FocusForInput(wxWindow* w) {
  if (!w) return false;
  wxWindow* top = wxGetTopLevelParent(w);
  if (!top) return false;
  top->Show();
  if (!PumpUntil([&] { return w->IsShownOnScreen(); })) return false;
  top->Raise();
  if (GtkWidget* gw = top->GetHandle(); gw && GTK_IS_WINDOW(gw)) {
    gtk_window_present(GTK_WINDOW(gw));
    if (GdkWindow* gdk = gtk_widget_get_window(gw)) gdk_window_focus(gdk, GDK_CURRENT_TIME);
  }
  w->SetFocus();
  wxUIActionSimulator sim;
  const wxRect r = w->GetScreenRect();
  // Aims at the centre: a 100 by 20 window at (10, 30) gives (60, 40).
  sim.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
  return PumpUntil([&] { return wxWindow::FindFocus() == w; });
}

namespace {

// Copies the pixels, so the caller still has to release the pixbuf. Null gives an invalid image.
wxImage FromPixbuf(GdkPixbuf* pb) {
  if (!pb) return wxImage();
  const int width = gdk_pixbuf_get_width(pb), height = gdk_pixbuf_get_height(pb);
  const int channels = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
  const guchar* px = gdk_pixbuf_get_pixels(pb);
  wxImage img(width, height, false);
  unsigned char* out = img.GetData();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Source rows may be padded and may carry alpha, while wxImage rows are packed RGB. With
      // width 5, 3 channels and stride 16, pixel (2, 1) is read at byte 22 and written at byte 21.
      const guchar* p = px + y * stride + x * channels;
      unsigned char* o = out + (static_cast<std::size_t>(y) * width + x) * 3;
      o[0] = p[0];
      o[1] = p[1];
      o[2] = p[2];
    }
  return img;
}

// What the X server shows for the widget's area.
wxImage FromScreen(GtkWidget* widget) {
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (!gdk) return wxImage();
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  int x = 0, y = 0;  // a widget without a window of its own lies at its allocation in its parent's
  if (!GTK_IS_WINDOW(widget) && !gtk_widget_get_has_window(widget)) {
    x = a.x;
    y = a.y;
  }
  GdkPixbuf* pb = gdk_pixbuf_get_from_window(gdk, x, y, a.width, a.height);
  wxImage img = FromPixbuf(pb);
  if (pb) g_object_unref(pb);
  return img;
}

// The widget drawn into an image surface, independent of what the screen shows.
wxImage FromOffscreen(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  if (a.width <= 0 || a.height <= 0) return wxImage();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, a.width, a.height);
  cairo_t* cr = cairo_create(surface);
  // The surface has no alpha, so parts that the widget leaves unpainted come out white.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  GdkPixbuf* pb = gdk_pixbuf_get_from_surface(surface, 0, 0, a.width, a.height);
  cairo_surface_destroy(surface);
  wxImage img = FromPixbuf(pb);
  if (pb) g_object_unref(pb);
  return img;
}

}  // namespace

// The wait for the window may time out, and the capture is then tried all the same. Refresh,
// Update and the pump bring the drawing up to date before the screen is read.
wxImage CaptureWindow(wxWindow* w, bool whole) {
  if (!w) return wxImage();
  wxWindow* target = whole ? wxGetTopLevelParent(w) : w;
  if (!target) target = w;
  PumpUntil([&] { return target->IsShownOnScreen(); }, 2000ms);
  target->Refresh();
  target->Update();
  PumpPending();
  GtkWidget* widget = target->GetHandle();
  if (!widget) return wxImage();
  wxImage img = FromScreen(widget);
  // A uniform picture may mean that the screen had nothing to show, so the widget is drawn
  // directly as a second try.
  if (IsBlankImage(img)) img = FromOffscreen(widget);
  return img;
}

// Blank means no usable image or one colour throughout, so a 1 by 1 image counts as blank.
bool IsBlankImage(const wxImage& image) {
  if (!image.IsOk() || image.GetWidth() == 0 || image.GetHeight() == 0) return true;
  const unsigned char* d = image.GetData();
  const std::size_t n = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight() * 3;
  // Starts at the second pixel, since each one is compared with the first.
  for (std::size_t i = 3; i < n; i += 3)
    if (d[i] != d[0] || d[i + 1] != d[1] || d[i + 2] != d[2]) return false;
  return true;
}

void SetArtifactDir(const std::string& dir) { g_artifactDir = dir; }

std::string ArtifactDir() {
  std::error_code ec;
  // The error code keeps a failure from throwing; the path is returned regardless, and a missing
  // folder shows up when the file is saved.
  std::filesystem::create_directories(g_artifactDir, ec);
  return g_artifactDir;
}

std::string SaveScreenshot(wxWindow* w, const std::string& name) {
  const wxImage img = CaptureWindow(w);
  if (IsBlankImage(img)) {
    TRACE(TRACE_ERROR, "SaveScreenshot() - the picture of %s is blank\n", name);
    return {};
  }
  const std::string path = (std::filesystem::path(ArtifactDir()) / (name + ".png")).string();
  // Saving needs a registered PNG handler; the lookup avoids adding a second one, and wx owns the
  // one added.
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  if (!img.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) {
    TRACE(TRACE_ERROR, "SaveScreenshot() - could not write %s\n", path);
    return {};
  }
  return path;
}

}  // namespace marnik::gui
