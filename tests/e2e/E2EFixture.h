// What every end-to-end test of the editor program shares: its folders, the quiz loader, and the
// teacher's moves that recur (start, menus, choosers, dialogs, scrolling to the current question).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/E2EDriver.h"
#include "quizdoc/Quiz.h"
#include "services/DirectoryHelper.h"
#include "support/TestEnv.h"

namespace e2e {

namespace fs = std::filesystem;

// The main window's title, any file.
constexpr const char* kMain = " - Lumivane.TM. Marnik$";

inline std::string TempFolder() {
  std::string folder;
  EXPECT_TRUE(CreateTempFolder("e2e", &folder));
  return folder;
}

inline std::unique_ptr<CQuiz> Load(const fs::path& path) {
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

inline bool Contains(const std::string& rtf, const std::string& text) { return rtf.find(text) != std::string::npos; }

// A lock left by a killed editor, as it stands 2 minutes later (stale: older than 60 s).
inline void AgeLock(const fs::path& quiz) {
  const fs::path lock = quiz.string() + "~";
  if (!fs::exists(lock)) return;
  const auto t = static_cast<std::uint32_t>(std::time(nullptr) - 120);
  const std::string bytes{static_cast<char>(t & 0xff), static_cast<char>((t >> 8) & 0xff),
                          static_cast<char>((t >> 16) & 0xff), static_cast<char>((t >> 24) & 0xff)};
  WriteFileBytes(lock, bytes);
}

inline std::vector<fs::path> SaveTemps(const fs::path& quiz) {
  std::vector<fs::path> out;
  const std::string prefix = quiz.filename().string() + ".~";
  for (const auto& entry : fs::directory_iterator(quiz.parent_path()))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
  return out;
}

class EditorFixture : public ::testing::Test {
 protected:
  fs::path m_dir = TestScratchDir() / "quizzes";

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

};

}  // namespace e2e
