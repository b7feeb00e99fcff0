// The editor program's imports, driven from outside with real X input: a teacher imports a Word
// document of tagged questions and an XML quiz bank, each saved as a new quiz through Save As. The
// saved files are checked with the project's own loader. Screenshots: ${build}/artifacts/E2E_<step>.png.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e/E2EFixture.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "support/OfficeFixtures.h"

// Last: its macros (None, Status, Bool) clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// The editor's own message boxes (save prompt, notes) carry the program's name alone.
constexpr const char* kMessage = "^Lumivane.TM. Marnik$";
constexpr const char* kTextChooser = "^Import Text File as Quiz$";
constexpr const char* kBankChooser = "^Import XML Quiz Bank File as Quiz$";

// A question as the loader gives it back: type, plain text, plain answers (Matching: item, match,
// item, match ...), the correct choice of a Multiple Choice question (0: none checked).
struct Expected {
  QuestionType type;
  std::string text;
  std::vector<std::string> answers;
  int correct = 0;
};

std::vector<std::string> PlainAnswers(CQuestionBase* p) {
  std::vector<std::string> out;
  for (int k = 1; k <= 5; ++k) {
    std::string a, b;
    if (auto* mc = dynamic_cast<CQuestionMultipleChoiceStatic*>(p)) a = mc->GetAnswer(k);
    else if (auto* qa = dynamic_cast<CQuestionAndAnswer*>(p)) a = k <= 3 ? qa->GetAnswer(k) : "";
    else if (auto* ma = dynamic_cast<CQuestionMatching*>(p)) {
      a = ma->GetAnswerA(k);
      b = ma->GetAnswerB(k);
    }
    if (!(a = PlainTrimmed(a)).empty()) out.push_back(a);
    if (!(b = PlainTrimmed(b)).empty()) out.push_back(b);
  }
  return out;
}

void ExpectQuestions(CQuiz& quiz, const std::vector<Expected>& expected) {
  // The questions and the blank last one the editor keeps.
  ASSERT_EQ(quiz.GetQuestionCount(), static_cast<int>(expected.size()) + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("question " + std::to_string(i + 1));
    const Expected& q = expected[i];
    CQuestionBase* p = quiz.GetQuestion(static_cast<int>(i));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetType(), q.type);
    EXPECT_EQ(PlainTrimmed(p->GetText()), q.text);
    EXPECT_EQ(PlainAnswers(p), q.answers);
    if (auto* mc = dynamic_cast<CQuestionMultipleChoiceStatic*>(p)) {
      EXPECT_EQ(mc->GetCorrectAnswer(), q.correct);
    }
    if (auto* qa = dynamic_cast<CQuestionAndAnswer*>(p)) {
      EXPECT_EQ(qa->GetAutoMark(), q.correct);
    }
  }
  EXPECT_TRUE(quiz.GetQuestion(static_cast<int>(expected.size()))->IsBlank());
}

// True when a GTK chooser's accept button (its lower right corner) shows a dark, sensitive label;
// an insensitive one is drawn in grey.
bool AcceptButtonSensitive(unsigned long window) {
  static Display* d = XOpenDisplay(nullptr);
  XWindowAttributes a;
  if (d == nullptr || !XGetWindowAttributes(d, window, &a) || a.map_state != IsViewable) return false;
  constexpr int kW = 80, kH = 36, kRight = 12, kBottom = 8;  // the label's box, inside the button
  if (a.width < kW + kRight || a.height < kH + kBottom) return false;
  XImage* img = XGetImage(d, window, a.width - kW - kRight, a.height - kH - kBottom, kW, kH, AllPlanes, ZPixmap);
  if (img == nullptr) return false;
  bool bDark = false;
  for (int y = 0; y < kH && !bDark; ++y)
    for (int x = 0; x < kW && !bDark; ++x) {
      const unsigned long px = XGetPixel(img, x, y);
      bDark = ((px >> 16) & 0xff) + ((px >> 8) & 0xff) + (px & 0xff) < 200;
    }
  XDestroyImage(img);
  return bDark;
}

class ImportE2E : public EditorFixture {
 protected:
  // A File menu item, counted from the top (mnemonics are off in a menu opened by the mouse):
  // 4 Save As, 6 Import Text File, 7 Import XML Quiz Bank File.
  void FileMenuItem(Editor& e, int downs, const std::string& step) {
    OpenFileMenu(e);
    for (int i = 0; i < downs; ++i) Key(e, {"Down"});
    Screenshot(step);
    Key(e, {"Return"});
  }

  // An import's chooser, after the save prompt for the quiz before when one comes (answered Yes).
  void ChooseImport(Editor& e, const char* chooser, const fs::path& file) {
    ASSERT_TRUE(WaitFor([&] { return e.FindWindow(chooser) != 0 || e.FindWindow(kMessage) != 0; }))
        << "neither a save prompt nor the chooser " << chooser;
    if (const unsigned long prompt = e.FindWindow(kMessage); prompt != 0) {
      Focus(e, prompt);
      e.InputIdle();
      Screenshot("SavePromptBefore_" + file.filename().string());
      Key(e, {"Return"});
    }
    ChooseFile(e, chooser, file);
    // The import runs on the main thread (LibreOffice for a Word document): idle again when it is done.
    EXPECT_TRUE(e.InputIdle(60000ms)) << "the import of " << file << " does not end";
  }

  // Save As to a new file; no question is incomplete, so no warning comes.
  void SaveAs(Editor& e, const fs::path& path) {
    Focus(e, e.FindWindow(kMain));
    FileMenuItem(e, 4, "SaveAsMenu_" + path.stem().string());
    const unsigned long chooser = Dialog(e, "^Save As$");
    ASSERT_NE(chooser, 0u) << "no Save As chooser";
    Key(e, {"ctrl+a"});
    Type(e, path.string());
    // The chooser's Save button is insensitive until the chooser has taken in the typed path;
    // Return does nothing till then.
    ASSERT_TRUE(WaitFor([&] { return AcceptButtonSensitive(chooser); })) << "the Save button stays insensitive";
    Key(e, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return (fs::exists(path) && SaveTemps(path).empty()) || e.FindWindow("^Invalid") != 0; }))
        << path << " not saved";
    EXPECT_EQ(e.FindWindow("^Invalid"), 0u) << "an imported quiz was called invalid";
    e.InputIdle();
    EXPECT_EQ(e.MainTitle(), path.filename().string() + " - Lumivane(TM) Marnik");
    EXPECT_TRUE(fs::exists(path.string() + "~")) << "the saved quiz is not locked";
  }
};

TEST_F(ImportE2E, AWordDocumentAndAQuizBankBecomeNewQuizzes) {
  // The document apart from the quizzes: the Save As chooser completes names from the folder typed.
  const fs::path word = TestScratchDir() / "word";
  const fs::path docx = word / "capitals.docx";
  const fs::path bank = fs::path(MARNIK_TEST_DATA) / "import" / "examview-all-types.xml";
  const fs::path capitals = m_dir / "capitals.vkt";
  const fs::path weather = m_dir / "weather.vkt";
  {
    StepTime t("import: the Word document");
    fs::create_directories(word);
    WriteFileBytes(word / "capitals.txt", kTaggedCapitals);
    ASSERT_TRUE(WriteWithLibreOffice(word / "capitals.txt", "docx", word)) << "LibreOffice did not write it";
    fs::remove(word / "capitals.txt");
    ASSERT_TRUE(fs::exists(docx));
  }
  std::unique_ptr<Editor> e;
  {
    StepTime t("import: start");
    e = StartEditor("import");
    ASSERT_TRUE(e->Running());
    EXPECT_EQ(e->MainTitle(), "Untitled - Lumivane(TM) Marnik");
  }
  {
    StepTime t("import: Import Text File and Save As");
    FileMenuItem(*e, 6, "Import_TextMenu");
    ChooseImport(*e, kTextChooser, docx);
    EXPECT_EQ(e->FindWindow(kMessage), 0u) << "a message after a good import";
    Screenshot("Import_Text");
    EXPECT_EQ(e->MainTitle(), "Untitled - Lumivane(TM) Marnik");
    SaveAs(*e, capitals);
    Screenshot("Import_TextSaved");
  }
  {
    std::unique_ptr<CQuiz> quiz = Load(capitals);
    ASSERT_TRUE(quiz);
    EXPECT_EQ(PlainTrimmed(quiz->GetQuizName()), "Capitals of Europe");
    EXPECT_EQ(PlainTrimmed(quiz->GetClass()), "Grade 8");
    EXPECT_EQ(PlainTrimmed(quiz->GetTeacher()), "Ms. Dupont");
    EXPECT_EQ(PlainTrimmed(quiz->GetQuizInstructions()), "Answer every question.");
    ExpectQuestions(*quiz, {{Essay, "Name the capital of Switzerland.", {}},
                            {MultipleChoiceStatic, "Which city is the capital of Italy?", {"Milan", "Rome"}, 2},
                            {QuestionAndAnswer, "What is the largest city of Switzerland?", {"Z\xC3\xBC" "rich"}, 1}});
  }
  {
    StepTime t("import: Import XML Quiz Bank File and Save As");
    FileMenuItem(*e, 7, "Import_BankMenu");
    ChooseImport(*e, kBankChooser, bank);
    // Three of the bank's questions fit no question type: a note says so.
    const unsigned long note = Dialog(*e, kMessage);
    EXPECT_NE(note, 0u) << "no note of the questions left out";
    Screenshot("Import_BankNote");
    if (note != 0) {
      Key(*e, {"Return"});
      EXPECT_TRUE(WaitFor([&] { return e->FindWindow(kMessage) == 0; })) << "the note stays up";
      e->InputIdle();
    }
    Screenshot("Import_Bank");
    EXPECT_EQ(e->MainTitle(), "Untitled - Lumivane(TM) Marnik");
    EXPECT_FALSE(fs::exists(capitals.string() + "~")) << "the quiz before keeps its lock";
    SaveAs(*e, weather);
    Screenshot("Import_BankSaved");
  }
  {
    StepTime t("import: exit");
    ExitThroughMenu(*e);
  }
  EXPECT_FALSE(fs::exists(weather.string() + "~")) << "the lock outlived the editor";
  EXPECT_FALSE(fs::exists(capitals.string() + "~"));

  std::unique_ptr<CQuiz> quiz = Load(weather);
  ASSERT_TRUE(quiz);
  EXPECT_EQ(PlainTrimmed(quiz->GetQuizName()), "Water & Weather");
  EXPECT_EQ(PlainTrimmed(quiz->GetQuizInstructions()), "True/False Indicate whether the statement is true or false.");
  const std::vector<Expected> bankQuestions = {
      {MultipleChoiceStatic, "Ice is less dense than liquid water.", {"True", "False"}, 1},
      {MultipleChoiceStatic, "Clouds are made of water vapour.", {"True", "False"}, 2},
      {MultipleChoiceStatic, "Is hail a form of precipitation?", {"Yes", "No"}, 1},
      {MultipleChoiceStatic,
       "Which turns vapour into liquid {droplets}?",
       {"evaporation", "condensation", "sublimation"},
       2},
      {Matching,
       "Match each term with its description.",
       {"infiltration", "soaking into the ground", "precipitation", "falling from clouds", "evaporation",
        "liquid becoming gas"}},
      {Matching,
       "Match each term with its description.",
       {"condensation", "gas becoming liquid", "runoff", "flowing over land", "transpiration", "released by plants"}},
      {QuestionAndAnswer,
       "Water is H2O; its \xE2\x80\x9Ctriple point\xE2\x80\x9D is near ____ \xC2\xB0" "C.",
       {"0.01"},
       1},
      {QuestionAndAnswer, "Name the gas plants take in.", {"carbon dioxide"}, 1},
      {QuestionAndAnswer, "How many hydrogen atoms are in one water molecule?", {"2"}, 1},
      {Essay, "Explain how the sun drives the cycle. x2 \xF0\x9D\x91\xA5", {}},
      {Essay, "A 2 L puddle loses 0.25 L an hour. When is it dry?", {}},
      {Essay, "Read the case of the dry well.", {}},
      {Essay, "Draw the water cycle.", {}},
  };
  ExpectQuestions(*quiz, bankQuestions);
}

}  // namespace
