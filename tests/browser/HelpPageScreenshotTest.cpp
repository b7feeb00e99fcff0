// The help pages beside the program render in a browser; their pictures are saved under
// artifacts/ (HelpPage_<page>.png) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "browser/BrowserHelper.h"

namespace fs = std::filesystem;

TEST(HelpPageScreenshot, TheContentsAndATopicPageRender) {
  if (!browser::ChromiumAvailable()) GTEST_SKIP() << "no browser at " << browser::kChromiumPath;
  const fs::path artifacts = fs::path(MARNIK_PROGRAM_DIR).parent_path() / "artifacts";
  fs::create_directories(artifacts);
  for (const char* page : {"Quiz", "GettingStarted", "MarkingDialog"}) {
    const fs::path html = fs::path(MARNIK_PROGRAM_DIR) / "QuizWebHelp" / (std::string(page) + ".htm");
    ASSERT_TRUE(fs::is_regular_file(html)) << html;
    const fs::path png = artifacts / ("HelpPage_" + std::string(page) + ".png");
    std::string error;
    EXPECT_TRUE(browser::RenderToPng(html, png, &error)) << page << ": " << error;
  }
}
