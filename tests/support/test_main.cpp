// Test entry: every test process gets its own scratch folder for temp, log and settings files;
// window tests (MARNIK_GUI_TEST) also get a running wx application.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestEnv.h"

#ifdef MARNIK_GUI_TEST
#include "platform/wx/GuiTestSupport.h"
#endif

namespace {
std::filesystem::path g_scratch;
}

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
#ifdef MARNIK_GUI_TEST
  // Window tests: a real wx application without a main loop (platform/wx/GuiTestSupport.h).
  marnik::gui::SetArtifactDir(MARNIK_ARTIFACT_DIR);
  if (!marnik::gui::StartGuiTestApp(argc, argv)) return 2;
  int rc = RUN_ALL_TESTS();
  marnik::gui::StopGuiTestApp();
#else
  int rc = RUN_ALL_TESTS();
#endif
  std::error_code ec;
  std::filesystem::permissions(g_scratch, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(g_scratch, ec);
  return rc;
}
