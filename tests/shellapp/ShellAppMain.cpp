// Entry of the shell's window tests: a scratch folder for temp, log and settings files, and the
// editor's application object as the running wx application (no main loop: tests pump events).
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/window.h>

#include "shell/PellowenApp.h"
#include "shellapp/ShellAppSupport.h"
#include "support/TestEnv.h"

namespace {
// Empty until main has made the folder, so a path built from it during static initialisation would
// be relative.
std::filesystem::path g_scratch;
}

const std::filesystem::path& TestScratchDir() { return g_scratch; }

namespace shellgui {

void PumpPending() {
  // The cap of 1000 keeps a source that queues events without end from trapping the caller, and
  // FALSE makes an iteration return instead of blocking.
  for (int i = 0; i < 1000 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    PumpPending();
    // Tested after a pump and before the deadline, so even a zero bound gives the condition one
    // chance.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!gtk_events_pending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string SaveScreenshot(wxWindow* pWindow, const std::string& csName) {
  wxScreenDC screen;
  wxRect rect = pWindow ? pWindow->GetScreenRect() : wxRect(wxPoint(0, 0), screen.GetSize());
  wxBitmap bmp(rect.width, rect.height, 24);
  wxMemoryDC mem(bmp);
  mem.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  // The bitmap has to leave the memory DC before it is converted and saved.
  mem.SelectObject(wxNullBitmap);
  std::filesystem::create_directories(MARNIK_ARTIFACT_DIR);
  std::string csPath = std::string(MARNIK_ARTIFACT_DIR) + "/" + csName + ".png";
  return bmp.ConvertToImage().SaveFile(wxString::FromUTF8(csPath), wxBITMAP_TYPE_PNG) ? csPath : std::string();
}

}  // namespace shellgui

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string tmpl = (std::filesystem::temp_directory_path() / "marnik-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 2;
  g_scratch = tmpl;
  for (const char* sub : {"tmp", "log", "config"}) std::filesystem::create_directories(g_scratch / sub);
  // Set before the application object is made, so start-up code that reads them already finds the
  // scratch folders.
  setenv("TMPDIR", (g_scratch / "tmp").c_str(), 1);
  setenv("MARNIK_LOG_DIR", (g_scratch / "log").c_str(), 1);
  setenv("MARNIK_CONFIG_DIR", (g_scratch / "config").c_str(), 1);

  wxApp::SetInstance(new CPellowenApp);  // owned by wx
  if (!wxEntryStart(argc, argv)) return 2;
  wxInitAllImageHandlers();
  wxGUIEventLoop loop;
  // No loop is ever run, so this one is made active for code that asks wx for the current loop.
  wxEventLoopBase::SetActive(&loop);
  int rc = RUN_ALL_TESTS();
  // Destroy on a top-level window normally queues the deletion for idle time; the pump that
  // follows carries it out and waits at most two seconds.
  for (wxWindow* w : wxTopLevelWindows) w->Destroy();
  shellgui::PumpUntil([] { return wxTopLevelWindows.empty(); }, std::chrono::seconds(2));
  wxEventLoopBase::SetActive(nullptr);
  wxEntryCleanup();
  std::error_code ec;
  // The error_code form does not throw on a file system error, so a failed removal leaves the test
  // result in rc as it is.
  std::filesystem::remove_all(g_scratch, ec);
  return rc;
}
