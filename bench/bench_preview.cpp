// The preview page of a generated 100-question quiz (every question type, rich text, an image in
// every third question): the whole export (document, HTML fragments, transform, page file) and the
// transform alone, each with cold caches (stylesheet and RTF-to-HTML) and warm ones; the transform
// also without the native page functions, for comparison.
// Budget: under 150 ms cold and under 50 ms warm for the whole export.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/xml/Xslt.h"
#include "quizdoc/Quiz.h"
#include "quizdoc/QuizDocumentXML.h"
#include "richtext/RTFContainer.h"
#include "services/DirectoryHelper.h"

namespace {

struct Fixture {
  std::string temp;
  std::string page;
  CQuiz quiz;
  bool ok = false;

  Fixture() {
    // the stylesheets lie in the build's program folder, beside this folder
    const std::string bin = (std::filesystem::path(xml::xslt::GetProgramFolder()) / ".." / "bin").string();
    xml::xslt::SetProgramFolder(bin);
    if (!CreateTempFolder("vkt", &temp)) return;
    const std::string image = temp + "IMAGE__BENCH00001.jpg";
    std::ofstream(image, std::ios::binary) << std::string(200 * 1024, '\x55');
    page = temp + "Quiz_Preview.htm";
    bench::FillQuiz(quiz, 100, [&](int i) { return i % 3 == 0 ? image : std::string(); });
    ok = !xml::xslt::ResolveStylesheet("quizpreview.xslt").empty();
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void ClearCaches() {
  xml::xslt::ClearStylesheetCache();
  CRTFConversionContainer::GetInstance().RemoveAll();
}

void BM_PreviewExportCold(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) return state.SkipWithError("no quizpreview.xslt in the program folder");
  for (auto _ : state) {
    state.PauseTiming();
    ClearCaches();
    state.ResumeTiming();
    if (!f.quiz.SaveQuizAsHTML(f.page, 3)) return state.SkipWithError("export failed");
  }
}
BENCHMARK(BM_PreviewExportCold)->Unit(benchmark::kMillisecond);

void BM_PreviewExportWarm(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) return state.SkipWithError("no quizpreview.xslt in the program folder");
  f.quiz.SaveQuizAsHTML(f.page, 3);
  for (auto _ : state) {
    if (!f.quiz.SaveQuizAsHTML(f.page, 3)) return state.SkipWithError("export failed");
  }
  state.counters["page_bytes"] = static_cast<double>(std::filesystem::file_size(f.page));
}
BENCHMARK(BM_PreviewExportWarm)->Unit(benchmark::kMillisecond);

// The transform alone, over the document the export builds; with the native page functions, or
// with the stylesheets' own templates in their place (which must give the same page).
void TransformOnly(benchmark::State& state, bool cold, bool native) {
  Fixture& f = Shared();
  if (!f.ok) return state.SkipWithError("no quizpreview.xslt in the program folder");
  CQuizDocumentXML doc;
  f.quiz.PopulateCQuizDocumentXML(&doc, true);
  xml::xslt::TransformOptions options;
  options.readableFolders.push_back(f.temp);
  options.pageFunctions = native;
  xml::xslt::TransformOptions other = options;
  other.pageFunctions = !native;
  const xml::xslt::TransformResult first = xml::xslt::TransformDocument(*doc.GetXMLDOM(), "quizpreview.xslt", options);
  if (!first.ok || first.output != xml::xslt::TransformDocument(*doc.GetXMLDOM(), "quizpreview.xslt", other).output)
    return state.SkipWithError("the page functions and the templates give different pages");
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      xml::xslt::ClearStylesheetCache();
      state.ResumeTiming();
    }
    xml::xslt::TransformResult r = xml::xslt::TransformDocument(*doc.GetXMLDOM(), "quizpreview.xslt", options);
    if (!r.ok) return state.SkipWithError(r.messages.c_str());
    benchmark::DoNotOptimize(r.output.data());
  }
}
void BM_PreviewTransformCold(benchmark::State& state) { TransformOnly(state, true, true); }
void BM_PreviewTransformWarm(benchmark::State& state) { TransformOnly(state, false, true); }
void BM_PreviewTransformWarmTemplates(benchmark::State& state) { TransformOnly(state, false, false); }
BENCHMARK(BM_PreviewTransformCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewTransformWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewTransformWarmTemplates)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  auto line = [&](const char* work, const char* name, double budgetMs) {
    const double ms = collector.Ms(name);
    if (ms >= 0)
      std::printf("%-28s %8.1f ms   (budget %.0f ms: %s)\n", work, ms, budgetMs, bench::Verdict(ms, budgetMs));
  };
  line("preview export, cold", "BM_PreviewExportCold", 150);
  line("preview export, warm", "BM_PreviewExportWarm", 50);
  const double native = collector.Ms("BM_PreviewTransformWarm"),
               templates = collector.Ms("BM_PreviewTransformWarmTemplates");
  if (native > 0 && templates > 0)
    std::printf("%-28s %8.1f ms   templates %8.1f ms   ratio %.2f\n", "transform, warm", native, templates,
                native / templates);
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}
