// The editor program killed with SIGKILL while it saves a large quiz; the file is always the old quiz
// or the new one, and the program starts on it again without a message.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/E2EFixture.h"
#include <functional>
#include <thread>

#include "questions/QuestionEssay.h"

namespace {

using namespace e2e;
using namespace std::chrono_literals;

class KillE2E : public EditorFixture {};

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

TEST_F(KillE2E, AKillDuringSaveLeavesTheOldOrTheNewQuiz) {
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
      ASSERT_NE(w, 0u) << "the editor did not start on " << files[f] << " before kill " << next << ": " << e.Describe();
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
