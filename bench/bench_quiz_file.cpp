// Opening and saving a 100-question quiz with a 200 KB image in every question, each beside the
// raw cost of the same work measured in the same run:
//   open  <= 2 x (libxml2 parsing the same file bytes into a tree + decoding the same base64)
//   save  <= 2 x (write() of the same bytes + fsync + encoding the same base64)
// The save limit includes one fsync because a save must reach the disk before it replaces the old
// file; the limit without it is printed as well.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/xml/Xml.h"
#include "questions/Question.h"
#include "questions/XMLHelper.h"
#include "quizdoc/QuizDocumentXML.h"
#include "services/DirectoryHelper.h"

namespace {

constexpr int kQuestions = 100;
constexpr std::size_t kImageBytes = 200 * 1024;

struct Fixture {
  std::string temp;                 // the document's temp folder with the images
  std::string folder;               // where the quiz files are written
  std::string quizPath;             // the saved quiz
  std::string fileBytes;            // its bytes
  std::vector<std::string> images;  // the image bytes
  std::vector<std::string> base64;  // their base64 text
  std::unique_ptr<CQuizDocumentXML> doc;
};

Fixture& Get() {
  static Fixture f = [] {
    Fixture x;
    if (!CreateTempFolder("vkt", &x.temp)) std::abort();
    std::string root;
    if (!GetUserTempRoot("vkt", &root)) std::abort();
    x.folder = root + "bench-files/";
    std::filesystem::create_directories(x.folder);
    x.quizPath = x.folder + "quiz.vkt";
    std::mt19937 gen(42);
    x.doc = std::make_unique<CQuizDocumentXML>();
    if (!x.doc->InitializeDocument()) std::abort();
    xml::Node list = XMLHelper::GetQuestionListNodes(x.doc->GetXMLDOM()).Item(0);
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\\viewkind4\\uc1\\pard"
        "\\f0\\fs17 " +
        std::string(1500, 'x') + " & < > \\par }";
    for (int i = 0; i < kQuestions; ++i) {
      std::string image(kImageBytes, '\0');
      for (char& c : image) c = static_cast<char>(gen());
      const std::string path = x.temp + "IMAGE__BENCH" + std::to_string(i) + ".jpg";
      if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(image.data(), 1, image.size(), out);
        std::fclose(out);
      }
      x.base64.push_back(xml::Base64Encode(image));
      x.images.push_back(std::move(image));
      CQuestionUndefined q(rtf);
      q.SetImagePath(path);
      xml::Node e = XMLHelper::CreateElementNode(x.doc->GetXMLDOM(), "Question");
      q.SaveQuestionDataTo(e, i + 1, false);
      list.AppendChild(e);
    }
    if (x.doc->SaveXML(x.quizPath, x.temp) != 0) std::abort();
    FILE* in = std::fopen(x.quizPath.c_str(), "rb");
    char buf[1 << 16];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) x.fileBytes.append(buf, n);
    std::fclose(in);
    return x;
  }();
  return f;
}

void BM_OpenQuiz(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    state.PauseTiming();
    std::string temp;
    if (!CreateTempFolder("vkt", &temp)) std::abort();
    state.ResumeTiming();
    CQuizDocumentXML doc;
    if (doc.LoadXML(f.quizPath, temp) != 0) state.SkipWithError(doc.GetFileError().c_str());
    state.PauseTiming();
    RemoveDirectoryRecursive(temp, true);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.fileBytes.size()));
}

void BM_OpenLimit(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    xmlDocPtr d = xmlReadMemory(f.fileBytes.data(), static_cast<int>(f.fileBytes.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_HUGE);
    if (d == nullptr) state.SkipWithError("libxml2 refused the file");
    xmlFreeDoc(d);
    for (const std::string& text : f.base64) benchmark::DoNotOptimize(xml::Base64Decode(text));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.fileBytes.size()));
}

void BM_SaveQuiz(benchmark::State& state) {
  Fixture& f = Get();
  const std::string path = f.folder + "saved.vkt";
  for (auto _ : state) {
    if (f.doc->SaveXML(path, f.temp) != 0) state.SkipWithError(f.doc->GetFileError().c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.fileBytes.size()));
}

void WriteLimit(benchmark::State& state, bool sync) {
  Fixture& f = Get();
  const std::string path = f.folder + "raw.vkt";
  for (auto _ : state) {
    for (const std::string& image : f.images) benchmark::DoNotOptimize(xml::Base64Encode(image));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    while (done < f.fileBytes.size()) {
      const ssize_t n = ::write(fd, f.fileBytes.data() + done, f.fileBytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (sync) ::fsync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.fileBytes.size()));
}

void BM_SaveLimit(benchmark::State& state) { WriteLimit(state, true); }
void BM_SaveLimitWithoutSync(benchmark::State& state) { WriteLimit(state, false); }

BENCHMARK(BM_OpenQuiz)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenLimit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveQuiz)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveLimit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveLimitWithoutSync)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the real time per iteration of every run, for the comparison printed at the end.
class Collector : public benchmark::ConsoleReporter {
 public:
  Collector() : ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      real[r.run_name.function_name] = r.GetAdjustedRealTime();
      cpu[r.run_name.function_name] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> real, cpu;
};

// One line: the time, the limit and their ratio; with budget, the verdict against it.
void Compare(const std::map<std::string, double>& times, const char* work, const char* mine, const char* limit,
             bool budget) {
  const auto a = times.find(mine), b = times.find(limit);
  if (a == times.end() || b == times.end() || b->second <= 0) return;
  const double ratio = a->second / b->second;
  std::printf("%-22s %8.1f ms   limit %8.1f ms   ratio %.2f", work, a->second, b->second, ratio);
  if (budget) std::printf("   (budget 2.00: %s)", ratio <= 2.0 ? "ok" : "OVER");
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Get();
  std::printf("quiz file: %zu bytes, %d images of %zu bytes\n", Get().fileBytes.size(), kQuestions, kImageBytes);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  Compare(collector.real, "open", "BM_OpenQuiz", "BM_OpenLimit", true);
  Compare(collector.real, "save", "BM_SaveQuiz", "BM_SaveLimit", true);
  // For information: processor time against writing without the wait for the disk.
  Compare(collector.cpu, "save, cpu, no fsync", "BM_SaveQuiz", "BM_SaveLimitWithoutSync", false);
  std::fflush(stdout);
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(Get().folder, ec);
  RemoveDirectoryRecursive(Get().temp, true);
  return 0;
}
