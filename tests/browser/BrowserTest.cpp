// The generated pages in a headless browser: they render, their images load, and the exam form
// submits exactly the answer string that marking reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "browser/BrowserHelper.h"
#include "browser/PageTransform.h"
#include "platform/image/Image.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

fs::path Sample(const std::string& name) { return fs::path(MARNIK_TEST_DATA) / "xslt" / name; }

// Pages kept beside the program folder for a person to look at.
fs::path ArtifactsDir() { return fs::path(MARNIK_PROGRAM_DIR).parent_path() / "artifacts"; }

// Writes a page made from a sample into a folder, with the sample's images beside it as the
// export has them in the temp folder.
fs::path WritePage(const fs::path& dir, const std::string& sheet, const std::string& sample,
                   const std::string& pageName) {
  fs::create_directories(dir);
  pages::TransformResult r = pages::TransformFile(fs::path(MARNIK_PROGRAM_DIR) / sheet, Sample(sample));
  EXPECT_TRUE(r.ok) << r.errors;
  for (const char* image : {"IMAGE__K3J9QZ0P2A.jpg", "IMAGE__7RM2XW5TQB.jpg"})
    fs::copy_file(Sample(image), dir / image, fs::copy_options::overwrite_existing);
  fs::path page = dir / pageName;
  WriteFileBytes(page, "\xEF\xBB\xBF" + r.html);
  return page;
}

// Pixels of the screenshot within a small distance of a colour.
int CountPixelsNear(const fs::path& png, int r, int g, int b) {
  image::Image img;
  if (img.LoadFromFile(png.string()) != image::Ok) return -1;
  std::vector<std::uint8_t> px = img.ToRgba();
  int n = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4)
    if (std::abs(px[i] - r) < 14 && std::abs(px[i + 1] - g) < 14 && std::abs(px[i + 2] - b) < 14) ++n;
  return n;
}

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!browser::ChromiumAvailable()) GTEST_SKIP() << "no browser at " << browser::kChromiumPath;
  }
};

TEST_F(BrowserTest, PagesRenderWithTheirImages) {
  struct Case {
    const char* sheet;
    const char* sample;
    const char* page;
  };
  const Case cases[] = {
      {"quizpreview.xslt", "export-sample.xml", "Quiz_Preview.htm"},
      {"quiz.xslt", "export-sample.xml", "Quiz_Exam.htm"},
      {"quizstudent.xslt", "marked-sample.xml", "Quiz_Result.htm"},
  };
  for (const Case& c : cases) {
    fs::path page = WritePage(ArtifactsDir(), c.sheet, c.sample, c.page);
    fs::path png = fs::path(page).replace_extension(".png");
    std::string error;
    ASSERT_TRUE(browser::RenderToPng(page, png, &error)) << c.page << ": " << error;
    // the first question's image (blue, #4a90d9) shows in the top part of every page
    EXPECT_GT(CountPixelsNear(png, 0x4a, 0x90, 0xd9), 2000) << c.page;
  }
}

TEST_F(BrowserTest, BlankPageIsRefused) {
  fs::path dir = TestScratchDir() / "blank";
  fs::create_directories(dir);
  WriteFileBytes(dir / "blank.htm", "<!DOCTYPE html><html><body style=\"background:#fff\"></body></html>");
  std::string error;
  EXPECT_FALSE(browser::RenderToPng(dir / "blank.htm", dir / "blank.png", &error));
  EXPECT_NE(error.find("blank"), std::string::npos) << error;
  EXPECT_EQ(browser::CountPngColours(dir / "blank.png"), 1);
}

TEST_F(BrowserTest, ExamFormSubmitsTheAnswerString) {
  fs::path page = WritePage(TestScratchDir() / "exam", "quiz.xslt", "export-sample.xml", "Quiz_Exam.htm");
  struct Case {
    std::map<std::string, std::string> answers;
    std::string submitted;
  };
  const Case cases[] = {
      {{{"Q1", "2"},
        {"Q2", "1"},
        {"Q3", "the Seine & co"},
        {"Q4A", "1"},
        {"Q4B", "2"},
        {"Q4C", "3"},
        {"Q5A", "1"},
        {"Q5B", "2"},
        {"Q5C", "3"},
        {"Q6", "Hot summers\nmild = winters"},
        {"StudentName", "Zoë Ñúñez"}},
       "Q1=2&Q2=1&Q3=the+Seine+%26+co&Q4B=2&Q4C=3&Q4A=1&Q5A=1&Q5B=2&Q5C=3"
       "&Q6=Hot+summers%0D%0Amild+%3D+winters&StudentName=Zo%C3%AB+%C3%91%C3%BA%C3%B1ez&End=1"},
      // nothing chosen: radio questions send nothing, the other fields send empty values
      {{}, "Q3=&Q4B=&Q4C=&Q4A=&Q5A=&Q5B=&Q5C=&Q6=&StudentName=&End=1"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<std::string> got = browser::FillAndSerialiseForm(page, c.answers, &error);
    ASSERT_TRUE(got) << error;
    EXPECT_EQ(*got, c.submitted);
  }
}

}  // namespace
