// Switching a 100-question quiz to the preview with the web view already made: the document writes the
// page (export and transform) and the web view loads it, until its load is reported.
// Budget: under 150 ms per switch. Runs under a display (run_all.sh starts Xvfb for bench_gui_*).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <wx/frame.h>

#include "bench/BenchSupport.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/xml/Xslt.h"
#include "shell/PellowenDoc.h"
#include "shell/QuizHTMLPreview.h"

namespace {

using namespace std::chrono_literals;
constexpr double kBudgetMs = 150.0;

void BM_SwitchToPreview(benchmark::State& state) {
  const std::string bin = (std::filesystem::path(xml::xslt::GetProgramFolder()) / ".." / "bin").string();
  xml::xslt::SetProgramFolder(bin);
  CPellowenDoc doc;
  if (!doc.HasTempFolder()) return state.SkipWithError("no temp folder");
  const std::string image = doc.GetTempFolder() + "IMAGE__BENCH00001.jpg";
  std::ofstream(image, std::ios::binary) << std::string(200 * 1024, '\x55');
  bench::FillQuiz(*doc.GetQuiz(), 100, [&](int i) { return i % 3 == 0 ? image : std::string(); });

  auto* frame = new wxFrame(nullptr, wxID_ANY, "Preview", wxPoint(0, 0), wxSize(900, 760));
  auto* preview = new CQuizHTMLPreview(frame, doc);
  frame->Show();
  preview->OnInitialUpdate();  // makes the web view and loads once
  if (!marnik::gui::PumpUntil([&] { return preview->GetLoadCount() == 1; }, 30000ms)) {
    frame->Destroy();
    return state.SkipWithError("the first preview did not load");
  }
  for (auto _ : state) {
    const int before = preview->GetLoadCount();
    doc.UpdateAllViews(nullptr);
    if (!marnik::gui::PumpUntil([&] { return preview->GetLoadCount() > before; }, 10000ms)) {
      state.SkipWithError("the preview did not load");
      break;
    }
  }
  state.counters["budget_ms"] = kBudgetMs;
  frame->Destroy();
  marnik::gui::PumpPending();
  xml::xslt::SetProgramFolder("");
}
BENCHMARK(BM_SwitchToPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!marnik::gui::StartGuiTestApp(argc, argv)) return 2;
  std::printf("Budget: switching to the preview of a 100-question quiz under %.0f ms (web view made)\n", kBudgetMs);
  bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  const double ms = collector.Ms("BM_SwitchToPreview");
  if (ms >= 0) std::printf("%-36s %8.1f ms   (budget %.0f ms: %s)\n", "switch to the preview", ms, kBudgetMs, bench::Verdict(ms, kBudgetMs));
  std::fflush(stdout);
  marnik::gui::StopGuiTestApp();
  benchmark::Shutdown();
  return 0;
}
