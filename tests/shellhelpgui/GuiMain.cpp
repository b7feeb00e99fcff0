// Entry of the help, colour-menu and About window tests: a scratch folder for temp, log and settings
// files and a running wx application without a main loop (events are pumped by the tests).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include <memory>

#include "support/TestEnv.h"

namespace {
std::filesystem::path g_scratch;
class TestApp : public wxApp {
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

  wxApp::SetInstance(new TestApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) return 2;
  wxInitAllImageHandlers();
  auto loop = std::make_unique<wxGUIEventLoop>();
  wxEventLoopBase::SetActive(loop.get());
  int rc = RUN_ALL_TESTS();
  for (wxWindow* w : wxTopLevelWindows) w->Destroy();
  wxTheApp->ProcessIdle();
  wxTheApp->OnExit();
  wxEventLoopBase::SetActive(nullptr);
  loop.reset();
  wxEntryCleanup();

  std::error_code ec;
  std::filesystem::remove_all(g_scratch, ec);
  return rc;
}
