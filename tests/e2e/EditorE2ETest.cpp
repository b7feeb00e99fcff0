// The editor program from start to finish, driven from outside with real X input: a teacher writes a
// quiz, saves it under a new name, opens it again, previews it, opens it in a second editor, and the
// program is killed in the middle of saving a large quiz. Saved files are checked with the project's
// own loader. Screenshots: ${build}/artifacts/E2E_<step>.png.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <sstream>
#include <string>

#include "e2e/E2EDriver.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "quizdoc/Quiz.h"
#include "services/DirectoryHelper.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;
using namespace std::chrono_literals;

constexpr const char* kMain = " - Lumivane.TM. Marnik$";

// The questions as the teacher enters them, in the order typed; the type is the type list's index.
enum Kind { kRandom = 0, kStatic = 1, kQandA = 2, kOrdering = 3, kMatching = 4, kEssay = 5 };
struct QuestionEntry {
  std::string text;
  Kind type;
  std::vector<std::string> answers;  // field order; Matching: item, match, item, match ...
};

const std::vector<QuestionEntry>& Entries() {
  static const std::vector<QuestionEntry> entries{
      {"Which cloud brings steady rain", kRandom, {"Nimbostratus", "Cirrus", "Cumulus"}},
      {"Which of these is a liquid", kStatic, {"Ice", "Water", "Steam"}},
      {"Name the gas plants take in", kQandA, {"carbon dioxide", "CO2"}},
      {"Order the seasons from spring", kOrdering, {"Spring", "Summer", "Autumn", "Winter"}},
      {"Match each tool to its use", kMatching, {"Thermometer", "temperature", "Barometer", "pressure"}},
      {"Describe the water cycle", kEssay, {}},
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

// Prints how long a step took when it goes out of scope.
class StepTime {
 public:
  explicit StepTime(std::string step) : m_step(std::move(step)), m_start(std::chrono::steady_clock::now()) {}
  ~StepTime() {
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - m_start;
    std::printf("[time] %s: %.1f s\n", m_step.c_str(), d.count());
    std::fflush(stdout);
  }

 private:
  std::string m_step;
  std::chrono::steady_clock::time_point m_start;
};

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

  void SetUp() override {
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }

  // Starts an editor (in its own folders under name) and waits for its main window, made full-screen.
  std::unique_ptr<Editor> StartEditor(const std::string& name, const std::vector<std::string>& args = {}) {
    fs::remove_all(TestScratchDir() / name);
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

  // The File menu opened with a click (Alt+F is also Format's mnemonic).
  void OpenFileMenu(Editor& e) {
    Focus(e, e.FindWindow(kMain));
    Click(e, 19, 12);
  }
  // File > Exit: the menu's last item (its mnemonic x is also Import XML's).
  void ChooseExit(Editor& e) {
    OpenFileMenu(e);
    Key(e, {"Up", "Return"});
  }
  void ExitThroughMenu(Editor& e) {
    ChooseExit(e);
    EXPECT_TRUE(e.WaitExit()) << "the editor did not exit";
  }

  // A window of the editor other than the main one whose title matches; 0 when none comes.
  unsigned long Dialog(Editor& e, const std::string& title, std::chrono::milliseconds bound = 20000ms) {
    const unsigned long w = e.WaitWindow(title, bound);
    if (w != 0) {
      Focus(e, w);
      e.InputIdle();
    }
    return w;
  }

  // A window of the editor other than the main one; 0 when none is up.
  unsigned long OtherWindow(Editor& e) {
    std::string out;
    e2e::Run({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(e.Pid()), "--name", "."}, &out);
    const unsigned long main = e.FindWindow(kMain);
    std::istringstream in(out);
    for (unsigned long w; in >> w;) {
      std::string name;
      e2e::Run({"xdotool", "getwindowname", std::to_string(w)}, &name);
      if (w != main && name.size() > 1 && name.find("marnik") != 0) return w;
    }
    return 0;
  }

  // A file chooser: the path typed into its location field, then Return.
  void ChooseFile(Editor& e, const std::string& title, const fs::path& path) {
    const unsigned long chooser = Dialog(e, title);
    ASSERT_NE(chooser, 0u) << "no chooser " << title;
    Key(e, {"ctrl+l"});
    Key(e, {"ctrl+a"});
    Type(e, path.string());
    Screenshot("Chooser_" + path.filename().string());
    Key(e, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return e.FindWindow(title) == 0; })) << title << " stays up";
    e.InputIdle();
  }

  // The current question's marker brought into the upper part of the screen; its y.
  int ShowCurrent(Editor& e, int lowest = 520) {
    int y = MarkerTop();
    for (int i = 0; i < 20 && (y < 120 || y > lowest); ++i) {
      Wheel(e, 900, 600, !(y >= 0 && y < 120));
      const int before = y;
      y = MarkerTop();
      if (y == before && y >= 120) break;  // the end of the view
    }
    EXPECT_GE(y, 120) << "the current question does not show";
    return y;
  }

  // Selects the last word(s) typed in the focused field.
  void SelectWordsBack(Editor& e, int n) {
    for (int i = 0; i < n; ++i) Key(e, {"shift+ctrl+Left"});
  }

  // Step 1: no file; the title block, the quiz name centred.
  void TypeTitle(Editor& e) {
    EXPECT_EQ(e.MainTitle(), "Untitled - Lumivane(TM) Marnik");
    Type(e, "Weather Week");
    Key(e, {"ctrl+e"});
    Key(e, {"Tab"});
    Type(e, "Class 5B");
    Key(e, {"Tab"});
    Type(e, "Ms Rowan");
    Key(e, {"Tab"});
    Type(e, "Answer every question.");
    Screenshot("1_Title");
  }

  // The Customized Marking dialog: all-or-nothing with the points item, or each item with the value item.
  void Marking(Editor& e, int marker, int offset, bool bAll, int downs) {
    Click(e, 204, marker + offset);
    const unsigned long w = Dialog(e, "^Customized Marking$");
    ASSERT_NE(w, 0u) << "no Customized Marking dialog";
    int x = 0, y = 0;
    ASSERT_TRUE(WindowOrigin(w, x, y));
    Click(e, x + 34, y + (bAll ? 58 : 92));
    Key(e, {"Tab"});
    for (int i = 0; i < downs; ++i) Key(e, {"Down"});
    Screenshot(std::string("2_Marking") + (bAll ? "All" : "Each"));
    Click(e, x + 327, y + 134);  // OK
    EXPECT_TRUE(WaitFor([&] { return e.FindWindow("^Customized Marking$") == 0; }));
    e.InputIdle();
  }

  // Step 2: one question of each type; the focus starts in the Instructions field.
  void AddSixQuestions(Editor& e) {
    Key(e, {"Tab"});  // the first question's text
    for (std::size_t i = 0; i < Entries().size(); ++i) {
      const QuestionEntry& q = Entries()[i];
      if (i > 0) Key(e, {"Insert"});  // a new question after the current one, its text focused
      Type(e, q.text);
      switch (q.type) {
        case kRandom:  // "steady rain" bold
          SelectWordsBack(e, 2);
          Key(e, {"ctrl+b"});
          break;
        case kStatic:  // "liquid" red, from the style bar's colour menu
          SelectWordsBack(e, 1);
          Click(e, 651, 88);
          for (int k = 0; k < 10; ++k) Key(e, {"Down"});
          Key(e, {"Return"});
          break;
        case kOrdering: Click(e, 690, 88); break;  // bulleted
        case kMatching: Key(e, {"ctrl+e"}); break;  // centred
        default: break;
      }
      Key(e, {"End", "Tab"});  // the type list
      // Each step through the list builds that type's answers: the shorter way, from the end
      // ("Select Question Type") up or from the first type down.
      if (q.type <= kQandA) {
        Key(e, {"Home"});
        for (int k = 0; k < q.type; ++k) Key(e, {"Down"});
      } else {
        for (int k = q.type; k < 6; ++k) Key(e, {"Up"});
      }
      const int marker = ShowCurrent(e, q.type == kEssay ? 800 : 440);
      ASSERT_GT(marker, 0) << "no current question marker";
      // A keyboard type switch leaves the focus nowhere: the first answer field is clicked.
      const auto typeAnswers = [&](int x, int y) {
        Click(e, x, y);
        for (std::size_t a = 0; a < q.answers.size(); ++a) {
          if (a > 0) Key(e, {"Tab"});
          Type(e, q.answers[a]);
        }
      };
      switch (q.type) {
        case kRandom: typeAnswers(387, marker + 145); break;
        case kStatic:
          typeAnswers(345, marker + 117);
          Click(e, 598, marker + 117 + 26);  // B. is correct
          break;
        case kQandA:
          Click(e, 145, marker + 95);  // Mark Automatically
          typeAnswers(387, marker + 166);
          break;
        case kOrdering:
          typeAnswers(387, marker + 158);
          Marking(e, marker, 312, false, 1);  // 0.5 for each item
          break;
        case kMatching:
          typeAnswers(258, marker + 146);
          Marking(e, marker, 305, true, 2);  // 3 points for all
          break;
        case kEssay: Click(e, 300, marker + 10); break;  // out of the type list: its keys change the type
      }
      Screenshot("2_Question" + std::to_string(i + 1));
    }
  }

  // Step 3: an image for the Q&A question, the Static question moved up, the Essay cut and pasted back.
  void EditQuestions(Editor& e, const fs::path& image) {
    Key(e, {"Prior", "Prior", "Prior"});  // the Q&A question
    int marker = ShowCurrent(e);
    Click(e, 300, marker + 5);
    Key(e, {"ctrl+a"});
    ChooseFile(e, "^Insert an Image File$", image);
    Screenshot("3_Image");
    Key(e, {"Prior"});  // the Static question
    ShowCurrent(e);
    Key(e, {"ctrl+Prior"});
    Screenshot("3_MovedUp");
    for (int k = 0; k < 5; ++k) Key(e, {"Next"});  // the Essay
    marker = ShowCurrent(e, 700);
    Click(e, 60, marker + 60);  // the question itself, no field
    Key(e, {"ctrl+x"});
    Screenshot("3_Cut");
    marker = ShowCurrent(e, 800);  // the blank last question
    Click(e, 60, marker + 60);
    Key(e, {"ctrl+v"});
    Screenshot("3_Pasted");
  }

  // Save As through the quiz file chooser; no question is incomplete, so no warning comes.
  void SaveAs(Editor& e, const fs::path& path) {
    Focus(e, e.FindWindow(kMain));
    OpenFileMenu(e);
    Key(e, {"Down", "Down", "Down", "Down"});  // mnemonics are off in a menu opened by the mouse
    Screenshot("4_FileMenu");
    Key(e, {"Return"});
    const unsigned long chooser = Dialog(e, "^Save As$");
    ASSERT_NE(chooser, 0u) << "no Save As chooser";
    Key(e, {"ctrl+a"});
    Type(e, path.string());
    Screenshot("4_SaveAsChooser_" + path.stem().string());
    Key(e, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return (fs::exists(path) && SaveTemps(path).empty()) || e.FindWindow("^Invalid") != 0; }))
        << path << " not saved";
    EXPECT_EQ(e.FindWindow("^Invalid Questions$"), 0u) << "a complete quiz was called invalid";
    e.InputIdle();
  }

  // The quiz as typed, after the edits of step 3.
  void CheckSavedQuiz(const fs::path& path) {
    std::unique_ptr<CQuiz> quiz = Load(path);
    ASSERT_TRUE(quiz);
    EXPECT_TRUE(Contains(quiz->GetQuizName(), "Weather Week")) << quiz->GetQuizName();
    EXPECT_TRUE(Contains(quiz->GetQuizName(), "\\qc")) << "not centred: " << quiz->GetQuizName();
    EXPECT_TRUE(Contains(quiz->GetClass(), "Class 5B"));
    EXPECT_TRUE(Contains(quiz->GetTeacher(), "Ms Rowan"));
    EXPECT_TRUE(Contains(quiz->GetQuizInstructions(), "Answer every question."));
    // Six questions and the blank last one the editor keeps.
    ASSERT_GE(quiz->GetQuestionCount(), 6);
    const std::vector<std::size_t> order{1, 0, 2, 3, 4, 5};  // the Static question moved up
    for (std::size_t i = 0; i < order.size(); ++i) {
      const QuestionEntry& q = Entries()[order[i]];
      CQuestionBase* p = quiz->GetQuestion(static_cast<int>(i));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(static_cast<int>(p->GetType()), q.type) << i;
      EXPECT_TRUE(Contains(p->GetText(), q.text.substr(0, 12))) << i << ": " << p->GetText();
      const auto answer = [&](int k) -> std::string {
        if (auto* a = dynamic_cast<CQuestionMultipleChoiceRandom*>(p)) return a->GetAnswer(k);
        if (auto* a = dynamic_cast<CQuestionMultipleChoiceStatic*>(p)) return a->GetAnswer(k);
        if (auto* a = dynamic_cast<CQuestionAndAnswer*>(p)) return a->GetAnswer(k);
        if (auto* a = dynamic_cast<CQuestionOrdering*>(p)) return a->GetAnswer(k);
        if (auto* a = dynamic_cast<CQuestionMatching*>(p)) return k % 2 ? a->GetAnswerA(k / 2 + 1) : a->GetAnswerB(k / 2);
        return {};
      };
      for (std::size_t a = 0; a < q.answers.size(); ++a)
        EXPECT_TRUE(Contains(answer(static_cast<int>(a) + 1), q.answers[a])) << i << "/" << a << ": " << answer(static_cast<int>(a) + 1);
      switch (q.type) {
        case kRandom: EXPECT_TRUE(Contains(p->GetText(), "\\b")) << "not bold: " << p->GetText(); break;
        case kStatic:
          EXPECT_EQ(dynamic_cast<CQuestionMultipleChoiceStatic*>(p)->GetCorrectAnswer(), 2);
          EXPECT_TRUE(Contains(p->GetText(), "\\red255\\green0\\blue0") && Contains(p->GetText(), "\\cf"))
              << "not red: " << p->GetText();
          break;
        case kQandA: {
          auto* qa = dynamic_cast<CQuestionAndAnswer*>(p);
          EXPECT_EQ(qa->GetAutoMark(), 1);
          EXPECT_FALSE(p->GetImagePath().empty()) << "the image is lost";
          if (!p->GetImagePath().empty()) {
            EXPECT_GT(fs::file_size(p->GetImagePath()), 1000u);
          }
          break;
        }
        case kOrdering: {
          auto* o = dynamic_cast<CQuestionOrdering*>(p);
          EXPECT_FALSE(o->GetMarkAll());
          EXPECT_FLOAT_EQ(o->GetCorrectAnswerValue(), 0.5f);
          EXPECT_TRUE(Contains(p->GetText(), "\\pn")) << "not bulleted: " << p->GetText();
          break;
        }
        case kMatching: {
          auto* m = dynamic_cast<CQuestionMatching*>(p);
          EXPECT_TRUE(m->GetMarkAll());
          EXPECT_EQ(m->GetEntireQuestionValue(), 3);
          EXPECT_TRUE(Contains(p->GetText(), "\\qc")) << "not centred: " << p->GetText();
          break;
        }
        case kEssay: break;
      }
    }
  }

  // Step 5: View > Preview Quiz and back to View > Create/Edit Quiz.
  void PreviewAndBack(Editor& e) {
    Key(e, {"alt+v", "p"});
    Screenshot("5_Preview");
    Key(e, {"alt+v", "c"});
    Screenshot("5_BackToEdit");
    EXPECT_EQ(e.MainTitle(), "weather.vkt - Lumivane(TM) Marnik");
  }
};

TEST_F(EditorE2E, ATeachersQuizFromStartToFinish) {
  const fs::path image = m_dir / "cloud.png";
  ASSERT_EQ(e2e::Run({"gm", "convert", "-size", "320x200", "gradient:skyblue-white", "PNG:" + image.string()}), 0);
  {
    std::unique_ptr<Editor> e;
    {
      StepTime t("start");
      e = StartEditor("first");
    }
    ASSERT_TRUE(e->Running());
    {
      StepTime t("1 title");
      TypeTitle(*e);
    }
    {
      StepTime t("2 questions");
      AddSixQuestions(*e);
    }
    {
      StepTime t("3 edits");
      EditQuestions(*e, image);
    }
    StepTime t("4 save and exit");
    SaveAs(*e, m_quiz);
    Screenshot("4_Saved");
    ExitThroughMenu(*e);
  }
  CheckSavedQuiz(m_quiz);
  EXPECT_FALSE(fs::exists(m_quiz.string() + "~")) << "the lock outlived the editor";

  // Again on the file: preview, then a second editor on the same file.
  auto t5 = std::make_unique<StepTime>("5 reopen and preview");
  std::unique_ptr<Editor> first = StartEditor("again", {m_quiz.string()});
  EXPECT_EQ(first->MainTitle(), "weather.vkt - Lumivane(TM) Marnik");
  Screenshot("4_Reopened");
  PreviewAndBack(*first);

  t5.reset();
  StepTime t7("7 second editor and save prompt");
  // The second editor tells that the file is in use before its main window shows.
  fs::remove_all(TestScratchDir() / "second");
  auto second = std::make_unique<Editor>(TestScratchDir() / "second");
  ASSERT_TRUE(second->Start({m_quiz.string()}));
  unsigned long note = 0;
  WaitFor([&] { return (note = second->FindWindow("^Lumivane.TM. Marnik$")) != 0; });
  ASSERT_NE(note, 0u) << "no in-use note";
  Focus(*second, note);
  Screenshot("7_SecondEditorInUse");
  Key(*second, {"Return"});
  const unsigned long w2 = second->WaitWindow(kMain);
  ASSERT_NE(w2, 0u);
  Resize(*second, w2, 1280, 1024);
  EXPECT_NE(second->MainTitle().find("(Read Only)"), std::string::npos) << second->MainTitle();
  Screenshot("7_SecondEditorReadOnly");
  ExitThroughMenu(*second);

  // The first editor changes the quiz name and exits; its save prompt is answered Yes.
  Focus(*first, first->FindWindow(kMain));
  Click(*first, 600, 125);
  Key(*first, {"End"});
  Type(*first, " Two");
  ChooseExit(*first);
  unsigned long p = 0;
  WaitFor([&] { return (p = OtherWindow(*first)) != 0; });
  if (p != 0) Focus(*first, p);
  ASSERT_NE(p, 0u) << "no save prompt";
  Screenshot("7_SavePrompt");
  Key(*first, {"Return"});
  EXPECT_TRUE(first->WaitExit());
  std::unique_ptr<CQuiz> quiz = Load(m_quiz);
  ASSERT_TRUE(quiz);
  EXPECT_TRUE(Contains(quiz->GetQuizName(), "Weather Week Two")) << quiz->GetQuizName();
}

// Step 8: the program killed at points spread over the save of a large quiz: before the temp file
// shows, as it grows, once it is complete, and at delays after it replaced the quiz. Each time the
// file is the old quiz or the new one, and the program starts on it again without a message. The
// quiz is copied to a few files whose editors start side by side, so the starts overlap.
struct KillPoint {
  double share = -1;  // kill when the temp file holds this share of the old size; < 0: see below
  int delayMs = 0;    // share < 0: kill this long after the key (bAfterRename false) or after the rename
  bool bAfterRename = false;
};

std::vector<KillPoint> KillPoints() {
  std::vector<KillPoint> points;
  for (int ms : {0, 40, 150}) points.push_back({-1, ms, false});
  for (int i = 1; i <= 14; ++i) points.push_back({i / 14.0, 0, false});
  for (int ms : {0, 0, 5, 20, 60, 150, 400}) points.push_back({-1, ms, true});
  return points;
}

TEST_F(EditorE2E, AKillDuringSaveLeavesTheOldOrTheNewQuiz) {
  constexpr std::size_t kFiles = 4;
  const std::vector<KillPoint> points = KillPoints();
  ASSERT_GE(points.size(), 20u);
  std::vector<fs::path> files;
  std::vector<std::string> names(kFiles, "Big");
  {
    StepTime t("8 big quiz");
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
    for (std::size_t f = 0; f < kFiles; ++f) {
      files.push_back(m_dir / ("big" + std::to_string(f) + ".vkt"));
      ASSERT_TRUE(quiz.SaveQuiz(files.back().string(), temp));
    }
  }
  const auto size = fs::file_size(files[0]);
  const auto inode = [](const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  // Phases: nothing written, temp file growing (in fifths), temp file complete, quiz replaced.
  int phases[8] = {0};
  const char* const kPhase[8] = {"before the temp file", "temp <20%", "temp 20-40%", "temp 40-60%",
                                 "temp 60-80%",          "temp 80-100%", "temp complete", "after the rename"};
  int started = 0;
  for (std::size_t next = 0;; ) {
    const bool bLast = next >= points.size();
    StepTime t(bLast ? "8 restart check" : "8 kills from " + std::to_string(next));
    // One editor per file, started together; each is the restart check of the kill before it.
    std::vector<std::unique_ptr<Editor>> editors;
    for (std::size_t f = 0; f < kFiles; ++f) {
      const std::string name = "kill" + std::to_string(started++);
      fs::remove_all(TestScratchDir() / name);
      editors.push_back(std::make_unique<Editor>(TestScratchDir() / name));
      ASSERT_TRUE(editors.back()->Start({files[f].string()}));
    }
    for (std::size_t f = 0; f < kFiles; ++f) {
      Editor& e = *editors[f];
      const unsigned long w = e.WaitWindow(kMain);
      ASSERT_NE(w, 0u) << "the editor did not start on " << files[f] << " before kill " << next;
      e.InputIdle();
      EXPECT_EQ(e.MainTitle(), files[f].filename().string() + " - Lumivane(TM) Marnik") << "before kill " << next;
      if (const unsigned long m = OtherWindow(e); m != 0) {
        std::string text;
        e2e::Run({"xdotool", "getwindowname", std::to_string(m)}, &text);
        ADD_FAILURE() << "a message on " << files[f] << " before kill " << next << ": " << text;
        Screenshot("8_Message");
      }
    }
    if (bLast) {
      Screenshot("8_AfterKills");
      for (std::size_t f = 0; f < kFiles; ++f) {
        e2e::Run({"xdotool", "windowraise", std::to_string(editors[f]->FindWindow(kMain))});
        OpenFileMenu(*editors[f]);
        Screenshot("8_ExitMenu" + std::to_string(f));
        Key(*editors[f], {"Up", "Return"});
        EXPECT_TRUE(editors[f]->WaitExit()) << "the editor on " << files[f] << " did not exit";
      }
      break;
    }
    for (std::size_t f = 0; f < kFiles && next < points.size(); ++f, ++next) {
      Editor& e = *editors[f];
      const KillPoint& kp = points[next];
      const fs::path& big = files[f];
      const unsigned long w = e.FindWindow(kMain);
      e2e::Run({"xdotool", "windowraise", std::to_string(w)});
      Focus(e, w);
      Key(e, {"End"});  // the focus starts in the quiz name
      Type(e, "x");
      if (next == 0) Screenshot("8_BeforeSave");
      const auto oldInode = inode(big);
      const auto replaced = [&] { return inode(big) != oldInode; };
      const auto tempSize = [&]() -> std::uintmax_t {
        std::uintmax_t n = 0;
        for (const fs::path& p : SaveTemps(big)) {
          std::error_code ec;
          const auto s = fs::file_size(p, ec);
          if (!ec) n = std::max(n, s);
        }
        return n;
      };
      e2e::Run({"xdotool", "key", "ctrl+s"});
      const auto poll = [&](const std::function<bool()>& c) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!c() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
      };
      if (kp.share >= 0) {
        const auto threshold = static_cast<std::uintmax_t>(static_cast<double>(size) * kp.share);
        poll([&] { return tempSize() >= threshold || replaced(); });
      } else if (kp.bAfterRename) {
        poll(replaced);
        std::this_thread::sleep_for(std::chrono::milliseconds(kp.delayMs));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(kp.delayMs));
      }
      e.Kill();
      // The files as the kill left them.
      const std::uintmax_t left = tempSize();
      int phase = 0;
      if (replaced())
        phase = 7;
      else if (!SaveTemps(big).empty())
        phase = left >= size ? 6 : 1 + static_cast<int>(std::min<std::uintmax_t>(4, left * 5 / size));
      ++phases[phase];
      for (const fs::path& p : SaveTemps(big)) fs::remove(p);
      AgeLock(big);
      std::unique_ptr<CQuiz> quiz = Load(big);
      ASSERT_TRUE(quiz) << "kill " << next << " (" << kPhase[phase] << ") broke the file";
      EXPECT_EQ(quiz->GetQuestionCount(), 100);
      const std::string now = quiz->GetQuizName();
      std::string& name = names[f];
      if (Contains(now, name + "x}") || Contains(now, name + "x\\")) {
        name += "x";
        EXPECT_EQ(phase, 7) << "kill " << next << ": the new quiz without the rename";
      } else {
        EXPECT_TRUE(Contains(now, name)) << "kill " << next << ": " << now;
        EXPECT_NE(phase, 7) << "kill " << next << ": the old quiz after the rename";
      }
    }
  }
  std::printf("kills: %zu\n", points.size());
  for (int p = 0; p < 8; ++p) std::printf("  %s: %d\n", kPhase[p], phases[p]);
  EXPECT_GT(phases[7], 0) << "no kill after the rename";
  EXPECT_GT(phases[1] + phases[2] + phases[3] + phases[4] + phases[5], 0) << "no kill while the temp file grew";
}

}  // namespace
