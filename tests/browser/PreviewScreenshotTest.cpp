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
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "quizdoc/Quiz.h"
#include "richtext/RTFCtrlUtilities.h"
#include "services/DirectoryHelper.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

fs::path ArtifactsDir() { return fs::path(MARNIK_PROGRAM_DIR).parent_path() / "artifacts"; }

std::string Rtf(const std::string& text) { return WrapInDefaultHeader(text); }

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

void FillQuiz(CQuiz& quiz, const std::string& imagePath) {
  quiz.SetQuizName(std::string(DEFAULT_RTF_HEADER) + "\\qc\\b\\fs28 G\\'e9ographie d'\\'e9t\\'e9\\b0\\par\r\n}");
  quiz.SetClass(Rtf("Grade 8 – Room 12"));
  quiz.SetTeacher(Rtf("Ms. Dupont"));
  quiz.SetQuizInstructions(Rtf("Answer every question. Zürich, Åland and Łódź count."));

  CQuestionMultipleChoiceStatic mc;
  mc.SetText(std::string(DEFAULT_RTF_HEADER) + " Which city is the capital of \\b France\\b0 ?\\par\r\n}");
  mc.SetImagePath(imagePath);
  mc.SetAnswer1(Rtf("Lyon"));
  mc.SetAnswer2(Rtf("Paris"));
  mc.SetAnswer3(Rtf("Marseille"));
  mc.SetCorrectAnswer(2);
  quiz.AddQuestion(&mc);

  CQuestionMultipleChoiceRandom mcr;
  mcr.SetText(Rtf("Which of these is a river?"));
  mcr.SetAnswer1(Rtf("The Loire"));
  mcr.SetAnswer2(Rtf("Mont Blanc"));
  mcr.SetAnswer3(Rtf("Lake Geneva"));
  quiz.AddQuestion(&mcr);

  CQuestionAndAnswer qa;
  qa.SetText(Rtf("Name the river that flows through Paris"));
  qa.SetAutoMark(1);
  qa.SetAnswer1("Seine");
  quiz.AddQuestion(&qa);

  CQuestionOrdering ordering;
  ordering.SetText(Rtf("Put these regions in order from west to east:"));
  ordering.SetAnswer1(Rtf("Brittany"));
  ordering.SetAnswer2(Rtf("Normandy"));
  ordering.SetAnswer3(Rtf("Picardy"));
  quiz.AddQuestion(&ordering);

  CQuestionMatching matching;
  matching.SetText(Rtf("Match each country with its capital."));
  matching.SetAnswerA1(Rtf("Italy"));
  matching.SetAnswerB1(Rtf("Rome"));
  matching.SetAnswerA2(Rtf("Spain"));
  matching.SetAnswerB2(Rtf("Madrid"));
  quiz.AddQuestion(&matching);

  CQuestionEssay essay(Rtf("Décrivez le climat de Zürich"));
  quiz.AddQuestion(&essay);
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
  FillQuiz(quiz, image);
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
