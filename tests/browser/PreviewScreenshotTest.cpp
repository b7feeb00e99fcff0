// The preview page that the export makes of a quiz with every question type, an image and
// non-ASCII text, rendered by the headless browser. The screenshot stays in the build folder
// (artifacts/Quiz_Preview_export.png) for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/BrowserHelper.h"
#include "platform/image/Image.h"
#include "platform/xml/Xslt.h"
#include "quizdoc/Quiz.h"
#include "richtext/RTFCtrlUtilities.h"
#include "services/DirectoryHelper.h"
#include "support/QuizFixtures.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

fs::path ArtifactsDir() { return fs::path(MARNIK_PROGRAM_DIR).parent_path() / "artifacts"; }

// Pixels within a small distance of a colour; -1 when the PNG does not decode.
int CountPixelsNear(const fs::path& png, int r, int g, int b) {
  image::Image img;
  if (img.LoadFromFile(png.string()) != image::Ok) return -1;
  std::vector<std::uint8_t> px = img.ToRgba();
  int n = 0;
  for (std::size_t i = 0; i + 3 < px.size(); i += 4)
    if (std::abs(px[i] - r) < 14 && std::abs(px[i + 1] - g) < 14 && std::abs(px[i + 2] - b) < 14) ++n;
  return n;
}

}  // namespace

TEST(PreviewScreenshot, ThePreviewOfEveryQuestionTypeRenders) {
  if (!browser::ChromiumAvailable()) GTEST_SKIP() << "no browser at " << browser::kChromiumPath;
  std::string temp;
  ASSERT_TRUE(CreateTempFolder("vkt", &temp));
  const std::string image = temp + "IMAGE__K3J9QZ0P2A.jpg";
  fs::copy_file(fs::path(MARNIK_TEST_DATA) / "xslt" / "IMAGE__K3J9QZ0P2A.jpg", image);
  xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR);

  CQuiz quiz;
  FillSixTypeQuiz(quiz, image,
                  std::string(DEFAULT_RTF_HEADER) + "\\qc\\b\\fs28 G\\'e9ographie d'\\'e9t\\'e9\\b0\\par\r\n}",
                  WrapInDefaultHeader("Answer every question. Zürich, Åland and Łódź count."));
  const std::string page = temp + "Quiz_Preview.htm";
  ASSERT_TRUE(quiz.SaveQuizAsHTML(page, 3));
  xml::xslt::SetProgramFolder("");

  fs::create_directories(ArtifactsDir());
  const fs::path png = ArtifactsDir() / "Quiz_Preview_export.png";
  std::string error;
  ASSERT_TRUE(browser::RenderToPng(page, png, &error)) << error;
  // the first question's image (blue, #4a90d9) is shown
  EXPECT_GT(CountPixelsNear(png, 0x4a, 0x90, 0xd9), 2000);
  // plenty of dark text on the light page
  EXPECT_GT(CountPixelsNear(png, 0x1b, 0x1b, 0x1b) + CountPixelsNear(png, 0x33, 0x33, 0x33), 500);
}
