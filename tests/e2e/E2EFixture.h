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
#include <utility>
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

// A window's size on the screen.
inline bool WindowSize(unsigned long window, int& w, int& h) {
  std::string out;
  if (e2e::Run({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)}, &out) != 0) return false;
  const std::size_t pw = out.find("WIDTH="), ph = out.find("HEIGHT=");
  return pw != std::string::npos && ph != std::string::npos && std::sscanf(out.c_str() + pw, "WIDTH=%d", &w) == 1 &&
         std::sscanf(out.c_str() + ph, "HEIGHT=%d", &h) == 1;
}

// A PDF's text (pdftotext, the layout's lines), the ligatures its fonts draw spelt out; empty when
// it cannot be read.
inline std::string PdfText(const fs::path& pdf) {
  std::string text;
  if (e2e::Run({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}, &text) != 0) return {};
  static const std::pair<const char*, const char*> kLigatures[] = {
      {"\xEF\xAC\x80", "ff"}, {"\xEF\xAC\x81", "fi"}, {"\xEF\xAC\x82", "fl"}, {"\xEF\xAC\x83", "ffi"}, {"\xEF\xAC\x84", "ffl"}};
  for (const auto& [lig, letters] : kLigatures)
    for (std::size_t at; (at = text.find(lig)) != std::string::npos;) text.replace(at, 3, letters);
  return text;
}

// A PDF that its writer has finished: the header, and the end-of-file mark in its last bytes.
inline bool PdfComplete(const fs::path& pdf) {
  std::error_code ec;
  if (!fs::exists(pdf, ec) || fs::file_size(pdf, ec) < 64) return false;
  const std::string bytes = ReadFileBytes(pdf);
  return bytes.rfind("%PDF-", 0) == 0 && bytes.find("%%EOF", bytes.size() - 32) != std::string::npos;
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
    EXPECT_NE(w, 0u) << "no main window: " << e->Describe();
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
  // The menu bar's menu at index (0: File), opened: the File menu with a click, then the arrow keys.
  // No item is selected yet: the first Down selects the first item.
  void OpenMenuBarMenu(Editor& e, int index) {
    OpenFileMenu(e);
    for (int i = 0; i < index; ++i) Key(e, {"Right"});
  }
  // Keys that move the focus or a selection inside one window, sent at once (in order) and waited
  // for together: no key of them may open or close a window.
  void KeysInOneWindow(Editor& e, const std::vector<std::string>& keys) {
    std::vector<std::string> argv{"xdotool", "key", "--clearmodifiers"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    e2e::Run(argv);
    e.InputIdle();
  }
  // A window raised over the others and focused (the main window covers its tool windows once it
  // takes the focus back; no window manager keeps them above it).
  void Raise(Editor& e, unsigned long window) {
    e2e::Run({"xdotool", "windowraise", std::to_string(window)});
    Focus(e, window);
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
    ASSERT_TRUE(WaitFor([&] { return AcceptButtonSensitive(chooser); })) << title << ": its button stays insensitive";
    Screenshot("Chooser_" + path.filename().string());
    Key(e, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return e.FindWindow(title) == 0; })) << title << " stays up";
    e.InputIdle();
  }

  // A File menu item, counted from the top (mnemonics are off in a menu opened by the mouse):
  // 4 Save As, 6 Import Text File, 7 Import XML Quiz Bank File.
  void FileMenuItem(Editor& e, int downs, const std::string& step) {
    OpenFileMenu(e);
    for (int i = 0; i < downs; ++i) Key(e, {"Down"});
    Screenshot(step);
    Key(e, {"Return"});
  }

  // Save As to a new file through the quiz file chooser, for a quiz with no incomplete question (no
  // warning comes): the file written, the window titled and the file locked. Screenshots <step>_...
  void SaveAs(Editor& e, const fs::path& path, const std::string& step) {
    Focus(e, e.FindWindow(kMain));
    FileMenuItem(e, 4, step + "FileMenu_" + path.stem().string());
    const unsigned long chooser = Dialog(e, "^Save As$");
    ASSERT_NE(chooser, 0u) << "no Save As chooser";
    Key(e, {"ctrl+a"});
    Type(e, path.string());
    ASSERT_TRUE(WaitFor([&] { return AcceptButtonSensitive(chooser); })) << "the Save button stays insensitive";
    Screenshot(step + "SaveAsChooser_" + path.stem().string());
    Key(e, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return (fs::exists(path) && SaveTemps(path).empty()) || e.FindWindow("^Invalid") != 0; }))
        << path << " not saved";
    EXPECT_EQ(e.FindWindow("^Invalid"), 0u) << "a complete quiz was called invalid";
    e.InputIdle();
    EXPECT_EQ(e.MainTitle(), path.filename().string() + " - Lumivane(TM) Marnik");
    EXPECT_TRUE(fs::exists(path.string() + "~")) << "the saved quiz is not locked";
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
