// Shared by the benchmarks: the generated rich text and quiz, the reporter that keeps each run's
// time for the closing comparison, and peak-memory measurement in a fresh child process.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "quizdoc/Quiz.h"

extern char** environ;

namespace bench {

class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : m_state(seed) {}
  std::uint32_t Next(std::uint32_t n) {
    m_state = m_state * 1103515245u + 12345u;
    return (m_state >> 8) % n;
  }

 private:
  std::uint32_t m_state;
};

inline const char* Word(Lcg& rng) {
  static const char* const kWords[] = {"the",      "quiz",    "answer",   "photosynthesis", "cell",
                                       "energy",   "which",   "of",       "these",          "is",
                                       "correct",  "a",       "river",    "mountain",       "number",
                                       "equation", "history", "Napoleon", "1815",           "chlorophyll"};
  return kWords[rng.Next(sizeof kWords / sizeof kWords[0])];
}

// One sentence in the rich edit's dialect: bold, italic, underline, colour, face and size changes,
// sub- and superscript runs, hexadecimal and Unicode escapes.
inline void AppendSentence(std::string& rtf, Lcg& rng, int nWords) {
  for (int w = 0; w < nWords; ++w) {
    if (w > 0) rtf += ' ';
    const char* word = Word(rng);
    switch (rng.Next(18)) {
      case 0:
        rtf += "\\b ";
        rtf += word;
        rtf += "\\b0 ";
        break;
      case 1:
        rtf += "\\i ";
        rtf += word;
        rtf += "\\i0 ";
        break;
      case 2:
        rtf += "\\ul ";
        rtf += word;
        rtf += "\\ulnone ";
        break;
      case 3:
        rtf += "\\cf1 ";
        rtf += word;
        rtf += "\\cf0 ";
        break;
      case 4:
        rtf += "\\cf2\\b ";
        rtf += word;
        rtf += "\\cf0\\b0 ";
        break;
      case 5:
        rtf += "\\f1\\fs20 ";
        rtf += word;
        rtf += "\\f0\\fs17 ";
        break;
      case 6:
        rtf += "\\f3\\fs28\\cf3 ";
        rtf += word;
        rtf += "\\f0\\fs17\\cf0 ";
        break;
      case 7:
        rtf += word;
        rtf += "\\super 2\\nosupersub ";
        break;
      case 8: rtf += "H\\sub 2\\nosupersub O"; break;
      case 9: rtf += "caf\\'e9"; break;
      case 10: rtf += "\\u8730?x"; break;
      case 11: rtf += "\\u945?\\u946?"; break;
      default: rtf += word; break;
    }
  }
  rtf += '.';
}

// A rich-text field of at least nMinBytes: paragraphs of 6 to 19 words, some centred, some in
// bullet lists.
inline std::string MakeField(Lcg& rng, std::size_t nMinBytes) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
      "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fnil\\fcharset2 Symbol;}{\\f3\\froman\\fcharset0 Times New Roman;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}\r\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs17 ";
  bool bFirst = true;
  while (rtf.size() < nMinBytes) {
    if (!bFirst) rtf += "\\par\r\n";
    bFirst = false;
    if (rng.Next(5) == 0) {
      rtf += "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-10\\li10 ";
      const int nItems = 2 + static_cast<int>(rng.Next(3));
      for (int i = 0; i < nItems; ++i) {
        if (i > 0) rtf += "\\par\r\n{\\pntext\\f2\\'B7\\tab}";
        AppendSentence(rtf, rng, 6 + static_cast<int>(rng.Next(14)));
      }
      rtf += "\\par\r\n\\pard ";
    }
    if (rng.Next(6) == 0) rtf += "\\pard\\qc ";
    AppendSentence(rtf, rng, 6 + static_cast<int>(rng.Next(14)));
  }
  rtf += "\\par\r\n}\r\n";
  return rtf;
}

// A quiz of nQuestions questions cycling through the six types, with rich-text title items,
// questions and answers; imageFor(i) names the image of question i (empty: none).
inline void FillQuiz(CQuiz& quiz, int nQuestions, const std::function<std::string(int)>& imageFor) {
  Lcg rng(42);
  quiz.SetQuizName(MakeField(rng, 200));
  quiz.SetClass(MakeField(rng, 150));
  quiz.SetTeacher(MakeField(rng, 150));
  quiz.SetQuizInstructions(MakeField(rng, 600));
  for (int i = 0; i < nQuestions; ++i) {
    std::unique_ptr<CQuestionBase> q;
    switch (i % 6) {
      case 0: {
        auto mc = std::make_unique<CQuestionMultipleChoiceStatic>();
        for (int k = 1; k <= 5; ++k) mc->SetAnswer(k, MakeField(rng, 150 + rng.Next(300)));
        mc->SetCorrectAnswer(2);
        q = std::move(mc);
        break;
      }
      case 1: {
        auto mc = std::make_unique<CQuestionMultipleChoiceRandom>();
        for (int k = 1; k <= 4; ++k) mc->SetAnswer(k, MakeField(rng, 150 + rng.Next(300)));
        q = std::move(mc);
        break;
      }
      case 2: {
        auto qa = std::make_unique<CQuestionAndAnswer>();
        qa->SetAutoMark(1);
        qa->SetAnswer1("answer");
        q = std::move(qa);
        break;
      }
      case 3: {
        auto o = std::make_unique<CQuestionOrdering>();
        for (int k = 1; k <= 5; ++k) o->SetAnswer(k, MakeField(rng, 150));
        q = std::move(o);
        break;
      }
      case 4: {
        auto m = std::make_unique<CQuestionMatching>();
        for (int k = 1; k <= 5; ++k) {
          m->SetAnswerA(k, MakeField(rng, 150));
          m->SetAnswerB(k, MakeField(rng, 150));
        }
        q = std::move(m);
        break;
      }
      default: q = std::make_unique<CQuestionEssay>(); break;
    }
    q->SetText(MakeField(rng, 300 + rng.Next(1200)));
    const std::string image = imageFor ? imageFor(i) : std::string();
    if (!image.empty()) q->SetImagePath(image);
    quiz.AddQuestion(q.get());
  }
}

// Keeps one time per benchmark (function name and arguments): the median of repetitions when
// there are several, else the single run's. Other aggregates (mean, stddev, cv) are not times.
class Collector : public benchmark::ConsoleReporter {
 public:
  Collector() : ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      std::string key = r.run_name.function_name;
      if (!r.run_name.args.empty()) key += "/" + r.run_name.args;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type == Run::RT_Aggregate && !median) continue;
      if (!median && fromMedian.count(key)) continue;
      if (median) fromMedian[key] = true;
      real[key] = r.GetAdjustedRealTime();
      cpu[key] = r.GetAdjustedCPUTime();
      unit[key] = r.time_unit;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Milliseconds of a benchmark's real time per iteration; a negative value when it did not run.
  double Ms(const std::string& key, bool bCpu = false) const {
    const auto& m = bCpu ? cpu : real;
    const auto t = m.find(key);
    if (t == m.end()) return -1;
    const auto u = unit.find(key);
    const double toMs = u == unit.end()                        ? 1e-6
                        : u->second == benchmark::kSecond      ? 1e3
                        : u->second == benchmark::kMillisecond ? 1.0
                        : u->second == benchmark::kMicrosecond ? 1e-3
                                                               : 1e-6;
    return t->second * toMs;
  }

 private:
  std::map<std::string, double> real, cpu;
  std::map<std::string, benchmark::TimeUnit> unit;
  std::map<std::string, bool> fromMedian;
};

// "  ok" or "OVER" for a ratio against a budget (lower is better).
inline const char* Verdict(double value, double budget) { return value <= budget ? "ok" : "OVER"; }

// The peak resident memory of this process so far, in bytes (VmHWM), or -1.
inline long long OwnPeakBytes() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long long kb = -1;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1) break;
  }
  std::fclose(f);
  return kb < 0 ? -1 : kb * 1024;
}

// Runs this program again with args; the child is to print its OwnPeakBytes() last.
// Gives that figure, or -1. (A child's rusage would report the parent's peak: posix_spawn shares
// the parent's memory until the exec.)
inline long long ChildPeakBytes(const std::vector<std::string>& args) {
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  static char self[] = "/proc/self/exe";
  argv.push_back(self);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::fflush(stdout);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  char buf[64];
  for (ssize_t n; rc == 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  const std::size_t last = out.find_last_of('\n');
  return out.empty() ? -1 : std::atoll(out.c_str() + (last == std::string::npos ? 0 : last + 1));
}

// Runs a command (program and arguments, searched in PATH) with its output to /dev/null; the
// wall-clock seconds it took, or -1 when it could not run or failed.
inline double TimeCommand(const std::vector<std::string>& args) {
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
