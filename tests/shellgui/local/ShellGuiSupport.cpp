/*
 * Lets tests run without a main loop: events are pumped by hand until a condition holds, and a
 * window can be drawn to a PNG file.
 */
#include "shellgui/local/ShellGuiSupport.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <thread>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/window.h>

namespace shelltest {

// The limit of 1000 rounds keeps events that go on creating new ones from holding the test here.
// Idle processing comes last, since wx deletes destroyed windows there.
void PumpPending() {
  if (!wxTheApp) return;
  for (int i = 0; i < 1000 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

// The condition is tested after a pump and before the deadline, so it is checked once even with a
// bound of zero.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    PumpPending();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!gtk_events_pending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // wait for X
  }
}

std::string SaveScreenshot(wxWindow* w, const std::string& name) {
  wxWindow* top = w ? wxGetTopLevelParent(w) : nullptr;
  if (!top) return {};
  PumpUntil([&] { return top->IsShownOnScreen(); }, std::chrono::milliseconds(2000));
  PumpPending();
  GtkWidget* widget = top->GetHandle();
  if (!widget) return {};
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  if (a.width <= 0 || a.height <= 0) return {};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, a.width, a.height);
  cairo_t* cr = cairo_create(surface);
  // White ground for parts the widget leaves unpainted.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const std::filesystem::path dir(MARNIK_ARTIFACT_DIR);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string path = (dir / (name + ".png")).string();
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  // Released whether or not the write succeeded; the early returns above come before the surface
  // exists.
  cairo_surface_destroy(surface);
  return ok ? path : std::string();
}

}  // namespace shelltest
