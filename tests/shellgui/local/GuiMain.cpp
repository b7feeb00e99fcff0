// Entry of the shell's window tests: a scratch folder for temp, log and settings files and a running
// wx application without a main loop (the tests pump events themselves).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>

#include "shellgui/local/ShellGuiSupport.h"
#include "support/TestEnv.h"

namespace {
std::filesystem::path g_scratch;

class ShellGuiTestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};
}  // namespace

const std::filesystem::path& TestScratchDir() { return g_scratch; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string tmpl = (std::filesystem::temp_directory_path() / "marnik-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 2;
  g_scratch = tmpl;
  for (const char* sub : {"tmp", "log", "config"}) std::filesystem::create_directories(g_scratch / sub);
  setenv("TMPDIR", (g_scratch / "tmp").c_str(), 1);
  setenv("MARNIK_LOG_DIR", (g_scratch / "log").c_str(), 1);
  setenv("MARNIK_CONFIG_DIR", (g_scratch / "config").c_str(), 1);

  wxApp::SetInstance(new ShellGuiTestApp);  // owned by wx
  if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) return 2;
  auto loop = std::make_unique<wxGUIEventLoop>();
  wxEventLoopBase::SetActive(loop.get());

  int rc = RUN_ALL_TESTS();

  for (wxWindow* w : wxTopLevelWindows) w->Destroy();
  shelltest::PumpUntil([] { return wxTopLevelWindows.empty(); }, std::chrono::milliseconds(2000));
  wxTheApp->OnExit();
  wxEventLoopBase::SetActive(nullptr);
  loop.reset();
  wxEntryCleanup();

  std::error_code ec;
  std::filesystem::remove_all(g_scratch, ec);
  return rc;
}
