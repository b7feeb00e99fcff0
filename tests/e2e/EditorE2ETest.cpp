// The editor program from start to finish, driven from outside with real X input: a teacher writes a
// quiz, saves it under a new name, opens it again, previews it, opens it in a second editor, and the
// program is killed in the middle of saving a large quiz. Saved files are checked with the project's
// own loader. Screenshots: ${build}/artifacts/E2E_<step>.png.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "e2e/E2EDriver.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "quizdoc/Quiz.h"
#include "services/DirectoryHelper.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;
using namespace std::chrono_literals;

constexpr const char* kMain = " - Lumivane.TM. Marnik$";

// A question as the teacher enters it: text, type (the type list's index) and, for the two Multiple
// Choice types, the answers in field order and the correct one.
struct QuestionEntry {
  std::string text;
  int type;
  std::vector<std::string> answers;
  int correct;  // Static order: 1 to 5
};

const std::vector<QuestionEntry>& Entries() {
  static const std::vector<QuestionEntry> entries{
      {"Which cloud brings steady rain", 0, {"Nimbostratus", "Cirrus", "Cumulus"}, 0},
      {"Which of these is a liquid", 1, {"Ice", "Water", "Steam"}, 2},
      {"Name the gas plants take in", 2, {}, 0},
      {"Order the seasons from spring", 3, {}, 0},
      {"Match each tool to its use", 4, {}, 0},
      {"Describe the water cycle", 5, {}, 0},
  };
  return entries;
}

std::string TempFolder() {
  std::string folder;
  EXPECT_TRUE(CreateTempFolder("e2e", &folder));
  return folder;
}

std::unique_ptr<CQuiz> Load(const fs::path& path) {
  auto quiz = std::make_unique<CQuiz>();
  std::string reason;
  if (!quiz->LoadQuiz(path.string(), TempFolder(), nullptr, &reason)) {
    ADD_FAILURE() << path << " does not load: " << reason;
    return nullptr;
  }
  return quiz;
}

bool Contains(const std::string& rtf, const std::string& text) { return rtf.find(text) != std::string::npos; }

// A lock left by a killed editor, as it stands 2 minutes later (stale: older than 60 s).
void AgeLock(const fs::path& quiz) {
  const fs::path lock = quiz.string() + "~";
  if (!fs::exists(lock)) return;
  const auto t = static_cast<std::uint32_t>(std::time(nullptr) - 120);
  const std::string bytes{static_cast<char>(t & 0xff), static_cast<char>((t >> 8) & 0xff),
                          static_cast<char>((t >> 16) & 0xff), static_cast<char>((t >> 24) & 0xff)};
  WriteFileBytes(lock, bytes);
}

std::vector<fs::path> SaveTemps(const fs::path& quiz) {
  std::vector<fs::path> out;
  const std::string prefix = quiz.filename().string() + ".~";
  for (const auto& entry : fs::directory_iterator(quiz.parent_path()))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
  return out;
}

class EditorE2E : public ::testing::Test {
 protected:
  fs::path m_dir = TestScratchDir() / "quizzes";
  fs::path m_quiz = m_dir / "weather.vkt";

  void SetUp() override { fs::create_directories(m_dir); }

  // Starts an editor (in its own folders under name) and waits for its main window, made full-screen.
  std::unique_ptr<Editor> StartEditor(const std::string& name, const std::vector<std::string>& args = {}) {
    auto e = std::make_unique<Editor>(TestScratchDir() / name);
    EXPECT_TRUE(e->Start(args));
    const unsigned long w = e->WaitWindow(kMain);
    EXPECT_NE(w, 0u) << "no main window";
    if (w == 0) return e;
    e->InputIdle();
    Resize(*e, w, 1280, 1024);
    Focus(*e, w);
    return e;
  }

  // File > Exit of an editor with nothing to save.
  void ExitThroughMenu(Editor& e) {
    Focus(e, e.FindWindow(kMain));
    Key(e, {"alt+f", "x"});
    EXPECT_TRUE(e.WaitExit()) << "the editor did not exit";
  }

  // A modal window other than the main one; 0 when none is up.
  unsigned long OtherWindow(Editor& e) {
    std::string out;
    e2e::Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(e.Pid()), "--name", "."}, &out);
    const unsigned long main = e.FindWindow(kMain);
    std::istringstream in(out);
    for (unsigned long w; in >> w;) {
      std::string name;
      e2e::Run({"xdotool", "getwindowname", std::to_string(w)}, &name);
      if (w != main && name.size() > 1 && name.find("marnik") != 0) return w;
    }
    return 0;
  }

  // Step 1: no file; the title block.
  void TypeTitle(Editor& e) {
    EXPECT_EQ(e.MainTitle(), "Untitled - Lumivane(TM) Marnik");
    Type(e, "Weather Week");
    Key(e, {"Tab"});
    Type(e, "Class 5B");
    Key(e, {"Tab"});
    Type(e, "Ms Rowan");
    Key(e, {"Tab"});
    Type(e, "Answer every question.");
    Screenshot("1_Title");
  }

  // Step 2: one question of each type; the focus starts in the Instructions field.
  void AddSixQuestions(Editor& e) {
    Key(e, {"Tab"});  // the first question's text
    for (std::size_t i = 0; i < Entries().size(); ++i) {
      const QuestionEntry& q = Entries()[i];
      if (i > 0) Key(e, {"Insert"});  // a new question after the current one, its text focused
      Type(e, q.text);
      Key(e, {"Tab"});  // the type list
      for (int k = q.type; k < 6; ++k) Key(e, {"Up"});
      const int marker = MarkerTop();
      ASSERT_GE(marker, 0) << "no current question marker";
      if (q.type == 0) {
        Click(e, 387, marker + 140);  // Correct Response
        for (std::size_t a = 0; a < q.answers.size(); ++a) {
          if (a > 0) Key(e, {"Tab"});
          Type(e, q.answers[a]);
        }
      } else if (q.type == 1) {
        Click(e, 345, marker + 117);  // A.
        for (std::size_t a = 0; a < q.answers.size(); ++a) {
          if (a > 0) Key(e, {"Tab"});
          Type(e, q.answers[a]);
        }
        Click(e, 598, marker + 117 + 26 * (q.correct - 1));  // its radio button
      }
      Screenshot("2_Question" + std::to_string(i + 1));
    }
  }

  // Save As through the quiz file chooser: a typed path in its name field.
  void SaveAs(Editor& e, const fs::path& path) {
    Key(e, {"alt+f", "a"});
    const unsigned long chooser = e.WaitWindow("^Save As$");
    ASSERT_NE(chooser, 0u) << "no Save As chooser";
    Focus(e, chooser);
    Screenshot("4_SaveAsChooser");
    Key(e, {"ctrl+a"});
    Type(e, path.string());
    Key(e, {"Return"});
    // Questions left incomplete are named before the save; the file is written after OK.
    if (const unsigned long note = e.WaitWindow("^Invalid Questions$", 3000ms)) {
      Focus(e, note);
      Screenshot("4_InvalidQuestions");
      Key(e, {"Return"});
    }
    ASSERT_TRUE(WaitFor([&] { return fs::exists(path) && SaveTemps(path).empty(); })) << path << " not saved";
  }

  void CheckSavedQuiz(const fs::path& path) {
    std::unique_ptr<CQuiz> quiz = Load(path);
    ASSERT_TRUE(quiz);
    EXPECT_TRUE(Contains(quiz->GetQuizName(), "Weather Week")) << quiz->GetQuizName();
    EXPECT_TRUE(Contains(quiz->GetClass(), "Class 5B"));
    EXPECT_TRUE(Contains(quiz->GetTeacher(), "Ms Rowan"));
    EXPECT_TRUE(Contains(quiz->GetQuizInstructions(), "Answer every question."));
    ASSERT_EQ(quiz->GetQuestionCount(), static_cast<int>(Entries().size()));
    for (std::size_t i = 0; i < Entries().size(); ++i) {
      const QuestionEntry& q = Entries()[i];
      CQuestionBase* p = quiz->GetQuestion(static_cast<int>(i));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(static_cast<int>(p->GetType()), q.type) << i;
      EXPECT_TRUE(Contains(p->GetText(), q.text)) << i << ": " << p->GetText();
      if (auto* mc = dynamic_cast<CQuestionMultipleChoiceRandom*>(p)) {
        for (std::size_t a = 0; a < q.answers.size(); ++a)
          EXPECT_TRUE(Contains(mc->GetAnswer(static_cast<int>(a) + 1), q.answers[a])) << a;
      }
      if (auto* mc = dynamic_cast<CQuestionMultipleChoiceStatic*>(p)) {
        for (std::size_t a = 0; a < q.answers.size(); ++a)
          EXPECT_TRUE(Contains(mc->GetAnswer(static_cast<int>(a) + 1), q.answers[a])) << a;
        EXPECT_EQ(mc->GetCorrectAnswer(), q.correct);
      }
    }
  }

  // Step 5: View > Preview Quiz and back to View > Create/Edit Quiz.
  void PreviewAndBack(Editor& e) {
    Key(e, {"alt+v", "p"});
    Screenshot("5_Preview");
    Key(e, {"alt+v", "c"});
    Screenshot("5_BackToEdit");
    EXPECT_GE(MarkerTop(), -1);
  }
};

TEST_F(EditorE2E, ATeachersQuizFromStartToFinish) {
  {
    std::unique_ptr<Editor> e = StartEditor("first");
    ASSERT_TRUE(e->Running());
    TypeTitle(*e);
    AddSixQuestions(*e);
    SaveAs(*e, m_quiz);
    ExitThroughMenu(*e);
  }
  CheckSavedQuiz(m_quiz);
  EXPECT_FALSE(fs::exists(m_quiz.string() + "~")) << "the lock outlived the editor";

  // Again on the file: preview, then a second editor on the same file.
  std::unique_ptr<Editor> first = StartEditor("again", {m_quiz.string()});
  EXPECT_EQ(first->MainTitle(), "weather.vkt - Lumivane(TM) Marnik");
  Screenshot("4_Reopened");
  PreviewAndBack(*first);

  std::unique_ptr<Editor> second = StartEditor("second", {m_quiz.string()});
  if (const unsigned long note = OtherWindow(*second)) {
    Focus(*second, note);
    Screenshot("7_SecondEditorInUse");
    Key(*second, {"Return"});
  }
  EXPECT_NE(second->MainTitle().find("(Read Only)"), std::string::npos) << second->MainTitle();
  Screenshot("7_SecondEditorReadOnly");
  ExitThroughMenu(*second);

  // The first editor changes the quiz name and exits; its save prompt is answered Yes.
  Focus(*first, first->FindWindow(kMain));
  Click(*first, 600, 130);
  Key(*first, {"End"});
  Type(*first, " Two");
  Key(*first, {"alt+f", "x"});
  const unsigned long p = OtherWindow(*first);
  ASSERT_NE(p, 0u) << "no save prompt";
  Focus(*first, p);
  Screenshot("7_SavePrompt");
  Key(*first, {"Return"});
  EXPECT_TRUE(first->WaitExit());
  std::unique_ptr<CQuiz> quiz = Load(m_quiz);
  ASSERT_TRUE(quiz);
  EXPECT_TRUE(Contains(quiz->GetQuizName(), "Weather Week Two")) << quiz->GetQuizName();
}

// Step 8: the program killed at points spread over the save of a large quiz; each time the file is
// the old one or the new one, and the program starts on it again without a message.
TEST_F(EditorE2E, AKillDuringSaveLeavesTheOldOrTheNewQuiz) {
  constexpr int kKills = 20;
  const fs::path big = m_dir / "big.vkt";
  {
    const std::string temp = TempFolder();
    const std::string image = temp + "IMAGE__PHOTO.jpg";
    ASSERT_EQ(e2e::Run({"gm", "convert", "-size", "400x300", "plasma:fractal", "-quality", "95", "JPEG:" + image}), 0);
    CQuiz quiz;
    quiz.SetQuizName("{\\rtf1\\ansi Big}");
    for (int i = 0; i < 100; ++i) {
      CQuestionEssay essay("{\\rtf1\\ansi Describe picture " + std::to_string(i + 1) + "}");
      essay.SetImagePath(image);
      quiz.AddQuestion(&essay);
    }
    ASSERT_TRUE(quiz.SaveQuiz(big.string(), temp));
  }
  const auto size = fs::file_size(big);
  std::string name = "Big";
  int saved = 0;
  for (int k = 0; k <= kKills; ++k) {
    std::unique_ptr<Editor> e = StartEditor("kill" + std::to_string(k), {big.string()});
    ASSERT_TRUE(e->Running()) << "the editor did not start on the file after kill " << k;
    EXPECT_EQ(e->MainTitle(), "big.vkt - Lumivane(TM) Marnik") << "after kill " << k;
    EXPECT_EQ(OtherWindow(*e), 0u) << "a message after kill " << k;
    if (k == kKills) {
      Screenshot("8_AfterKills");
      ExitThroughMenu(*e);
      break;
    }
    Click(*e, 600, 130);
    Key(*e, {"End"});
    Type(*e, "x");
    // The kill point: the save's temp file grown past its share of the old size, or the file replaced.
    const auto threshold = size * static_cast<std::uintmax_t>(k) / kKills;
    const auto before = fs::last_write_time(big);
    e2e::Run({"xdotool", "key", "ctrl+s"});
    WaitFor([&] {
      for (const fs::path& t : SaveTemps(big)) {
        std::error_code ec;
        if (fs::file_size(t, ec) >= threshold && !ec) return true;
      }
      return fs::last_write_time(big) != before;
    });
    e->Kill();
    for (const fs::path& t : SaveTemps(big)) fs::remove(t);
    AgeLock(big);
    std::unique_ptr<CQuiz> quiz = Load(big);
    ASSERT_TRUE(quiz) << "kill " << k << " broke the file";
    EXPECT_EQ(quiz->GetQuestionCount(), 100);
    const std::string now = quiz->GetQuizName();
    if (Contains(now, name + "x}") || Contains(now, name + "x\\")) {
      name += "x";
      ++saved;
    } else {
      EXPECT_TRUE(Contains(now, name)) << "kill " << k << ": " << now;
    }
  }
  std::printf("kills: %d, of which after the file was replaced: %d\n", kKills, saved);
}

}  // namespace
