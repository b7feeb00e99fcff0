// Opening and saving quiz files, each beside the raw cost of the same work measured in the same run:
//   open  <= 1.2 x (a bare libxml2 SAX pass over the same file + decoding the same base64 + writing
//                   the same image files)
//   save  <= 1.1 x (write() of the same bytes + fsync + encoding the same base64)
// on a 100-question quiz with a 200 KB image in every question (about 55 MB of UTF-16 XML); and
// the open of quizzes of 10 to 10,000 questions with small images: the cost per question from 100
// questions up stays within 1.5 x of the 100-question figure, and the peak memory of an open (in a
// fresh process, above an idle one) stays within the file size plus 16 MB.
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

#include "bench/BenchSupport.h"
#include "platform/xml/Xml.h"
#include "quizdoc/Quiz.h"
#include "quizdoc/QuizDocumentXML.h"
#include "services/DirectoryHelper.h"

namespace {

constexpr std::size_t kLargeImageBytes = 200 * 1024;
constexpr std::size_t kSmallImageBytes = 2 * 1024;
constexpr int kLargeQuestions = 100;
const int kSizes[] = {10, 100, 1000, 10000};

struct QuizFile {
  std::string temp;  // the document's temp folder with the images
  std::string path;  // the saved quiz
  std::size_t fileSize = 0;
  std::vector<std::string> images;  // the image bytes
  std::vector<std::string> base64;  // their base64 text
  std::unique_ptr<CQuizDocumentXML> doc;
};

std::string Folder() {
  static const std::string folder = [] {
    std::string root;
    if (!GetUserTempRoot("vkt", &root)) std::abort();
    const std::string f = root + "bench-files-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

// A quiz of n questions, each with an image of imageBytes random bytes, saved as a quiz file.
QuizFile MakeQuizFile(int n, std::size_t imageBytes) {
  QuizFile x;
  if (!CreateTempFolder("vkt", &x.temp)) std::abort();
  x.path = Folder() + "quiz" + std::to_string(n) + "-" + std::to_string(imageBytes) + ".vkt";
  std::mt19937 gen(42);
  std::vector<std::string> paths;
  for (int i = 0; i < n; ++i) {
    std::string image(imageBytes, '\0');
    for (char& c : image) c = static_cast<char>(gen());
    const std::string path = x.temp + "IMAGE__BENCH" + std::to_string(i) + ".jpg";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
      std::fwrite(image.data(), 1, image.size(), out);
      std::fclose(out);
    }
    paths.push_back(path);
    x.base64.push_back(xml::Base64Encode(image));
    x.images.push_back(std::move(image));
  }
  CQuiz quiz;
  bench::FillQuiz(quiz, n, [&](int i) { return paths[static_cast<std::size_t>(i)]; });
  x.doc = std::make_unique<CQuizDocumentXML>();
  if (!quiz.PopulateCQuizDocumentXML(x.doc.get(), false)) std::abort();
  if (x.doc->SaveXML(x.path, x.temp) != 0) std::abort();
  x.fileSize = std::filesystem::file_size(x.path);
  return x;
}

QuizFile& Large() {
  static QuizFile f = MakeQuizFile(kLargeQuestions, kLargeImageBytes);
  return f;
}

QuizFile& Small(int n) {
  static std::map<int, QuizFile> files;
  auto it = files.find(n);
  if (it == files.end()) it = files.emplace(n, MakeQuizFile(n, kSmallImageBytes)).first;
  return it->second;
}

void OpenQuiz(benchmark::State& state, const QuizFile& f) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string temp;
    if (!CreateTempFolder("vkt", &temp)) std::abort();
    state.ResumeTiming();
    {
      CQuizDocumentXML doc;
      if (doc.LoadXML(f.path, temp) != 0) state.SkipWithError(doc.GetFileError().c_str());
    }
    state.PauseTiming();
    RemoveDirectoryRecursive(temp, true);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.fileSize));
}

// The limit of an open: libxml2 reads the file with SAX callbacks that do nothing, then the same
// base64 is decoded and written to image files in a temp folder.
void NoElementStart(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                    const xmlChar**) {}
void NoElementEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void NoCharacters(void*, const xmlChar*, int) {}

bool BareSaxPass(const std::string& path) {
  xmlSAXHandler h{};
  h.initialized = XML_SAX2_MAGIC;
  h.startElementNs = NoElementStart;
  h.endElementNs = NoElementEnd;
  h.characters = NoCharacters;
  h.ignorableWhitespace = NoCharacters;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> buffer(256 * 1024);
  ssize_t n = ::read(fd, buffer.data(), buffer.size());
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&h, nullptr, buffer.data(), n > 0 ? static_cast<int>(n) : 0, nullptr);
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_HUGE);
  while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) xmlParseChunk(ctxt, buffer.data(), static_cast<int>(n), 0);
  xmlParseChunk(ctxt, nullptr, 0, 1);
  const bool ok = ctxt->wellFormed != 0;
  xmlFreeParserCtxt(ctxt);
  ::close(fd);
  return ok;
}

void OpenLimit(benchmark::State& state, const QuizFile& f) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string temp;
    if (!CreateTempFolder("vkt", &temp)) std::abort();
    state.ResumeTiming();
    if (!BareSaxPass(f.path)) state.SkipWithError("libxml2 refused the file");
    int i = 0;
    for (const std::string& text : f.base64) {
      std::optional<std::string> bytes = xml::Base64Decode(text);
      const std::string path = temp + "IMAGE__" + std::to_string(i++) + ".jpg";
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0 || !bytes || ::write(fd, bytes->data(), bytes->size()) != static_cast<ssize_t>(bytes->size()))
        state.SkipWithError("an image could not be written");
      if (fd >= 0) ::close(fd);
    }
    state.PauseTiming();
    RemoveDirectoryRecursive(temp, true);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.fileSize));
}

void BM_OpenQuiz(benchmark::State& state) { OpenQuiz(state, Large()); }
void BM_OpenLimit(benchmark::State& state) { OpenLimit(state, Large()); }

void BM_OpenQuestions(benchmark::State& state) {
  OpenQuiz(state, Small(static_cast<int>(state.range(0))));
  state.counters["questions"] = static_cast<double>(state.range(0));
}
void BM_OpenQuestionsLimit(benchmark::State& state) { OpenLimit(state, Small(static_cast<int>(state.range(0)))); }

void BM_SaveQuiz(benchmark::State& state) {
  QuizFile& f = Large();
  const std::string path = Folder() + "saved.vkt";
  for (auto _ : state) {
    if (f.doc->SaveXML(path, f.temp) != 0) state.SkipWithError(f.doc->GetFileError().c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.fileSize));
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return bytes;
  char buf[1 << 16];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) bytes.append(buf, n);
  std::fclose(in);
  return bytes;
}

void WriteLimit(benchmark::State& state, bool sync) {
  QuizFile& f = Large();
  const std::string bytes = ReadAll(f.path);
  const std::string path = Folder() + "raw.vkt";
  for (auto _ : state) {
    for (const std::string& image : f.images) benchmark::DoNotOptimize(xml::Base64Encode(image));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (sync) ::fsync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.fileSize));
}

void BM_SaveLimit(benchmark::State& state) { WriteLimit(state, true); }
void BM_SaveLimitWithoutSync(benchmark::State& state) { WriteLimit(state, false); }

BENCHMARK(BM_OpenQuiz)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenLimit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveQuiz)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveLimit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveLimitWithoutSync)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenQuestions)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenQuestionsLimit)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One line: the time, the limit and their ratio; with a budget, the verdict against it.
void Compare(const bench::Collector& c, const char* work, const std::string& mine, const std::string& limit,
             double budget, bool bCpu = false) {
  const double a = c.Ms(mine, bCpu), b = c.Ms(limit, bCpu);
  if (a < 0 || b <= 0) return;
  std::printf("%-24s %9.1f ms   limit %9.1f ms   ratio %.2f", work, a, b, a / b);
  if (budget > 0) std::printf("   (budget %.2f: %s)", budget, bench::Verdict(a / b, budget));
  std::printf("\n");
}

// Child mode: opens the quiz file (none: only starts up) and prints its peak memory.
int PeakOpenChild(const char* path) {
  std::string temp;
  if (!CreateTempFolder("vkt", &temp)) return 1;
  int rc = 0;
  if (path[0] != '\0') {
    CQuizDocumentXML doc;
    rc = doc.LoadXML(path, temp) == 0 ? 0 : 1;
  }
  RemoveDirectoryRecursive(temp, true);
  std::printf("%lld\n", bench::OwnPeakBytes());
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--peak-open") return PeakOpenChild(argv[2]);
  benchmark::Initialize(&argc, argv);
  std::printf("quiz file: %zu bytes, %d images of %zu bytes\n", Large().fileSize, kLargeQuestions, kLargeImageBytes);
  for (int n : kSizes) std::printf("quiz file of %d questions: %zu bytes\n", n, Small(n).fileSize);
  bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  Compare(collector, "open", "BM_OpenQuiz", "BM_OpenLimit", 1.2);
  Compare(collector, "save", "BM_SaveQuiz", "BM_SaveLimit", 1.1);
  // For information: processor time against writing without the wait for the disk.
  Compare(collector, "save, cpu, no fsync", "BM_SaveQuiz", "BM_SaveLimitWithoutSync", 0, true);

  const long long idle = bench::ChildPeakBytes({"--peak-open", ""});
  const double per100 = collector.Ms("BM_OpenQuestions/100") / 100;
  for (int n : kSizes) {
    const std::string mine = "BM_OpenQuestions/" + std::to_string(n);
    const std::string limit = "BM_OpenQuestionsLimit/" + std::to_string(n);
    const double ms = collector.Ms(mine);
    if (ms < 0) continue;
    char work[40];
    std::snprintf(work, sizeof work, "open, %d questions", n);
    Compare(collector, work, mine, limit, 0);
    const double perQuestion = ms / n;
    std::printf("  %8.3f ms per question", perQuestion);
    if (per100 > 0) {
      std::printf(", %.2f x the 100-question figure", perQuestion / per100);
      if (n > 100) std::printf("   (budget 1.50: %s)", bench::Verdict(perQuestion / per100, 1.5));
    }
    const QuizFile& f = Small(n);
    const long long peak = bench::ChildPeakBytes({"--peak-open", f.path});
    if (peak >= 0 && idle >= 0) {
      const double mb = static_cast<double>(peak - idle) / (1 << 20),
                   file = static_cast<double>(f.fileSize) / (1 << 20);
      std::printf("\n  peak memory %.1f MB for a file of %.1f MB (%.2f x)   (budget %.1f MB: %s)", mb, file, mb / file,
                  file + 16, bench::Verdict(mb, file + 16));
    }
    std::printf("\n");
  }
  std::fflush(stdout);
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
  RemoveDirectoryRecursive(Large().temp, true);
  for (int n : kSizes) RemoveDirectoryRecursive(Small(n).temp, true);
  return 0;
}
