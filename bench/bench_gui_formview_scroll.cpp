// Scrolling a 100-question quiz in the editing view: a thumb jump that moves the live window rebuilds
// the ~20 live question dialogs (windows destroyed, made and filled, then placed).
// Budget: under 50 ms per jump. Runs under a display (run_all.sh starts Xvfb for bench_gui_*).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <wx/frame.h>

#include "bench/BenchGuiSupport.h"
#include "bench/BenchSupport.h"
#include "editview/PellowenFormView.h"
#include "platform/wx/GuiTestSupport.h"
#include "shell/PellowenDoc.h"

namespace {

constexpr double kBudgetMs = 50.0;

void BM_ThumbJumpRebuild(benchmark::State& state) {
  CPellowenDoc doc;
  bench::FillQuiz(*doc.GetQuiz(), 100, [](int) { return std::string(); });
  CEditSession session;
  wxFrame* frame = nullptr;
  CPellowenFormView* view = bench::ShowFormViewFrame(doc, session, frame);
  marnik::gui::PumpPending();
  const int targets[] = {view->GetDialogTop(50), view->GetMaxScrollPosition(), view->GetDialogTop(30), 0};
  int k = 0;
  for (auto _ : state) {
    const int first = view->GetFirstLiveDlg();
    view->OnThumbTrack(targets[k++ % 4]);
    if (view->GetFirstLiveDlg() == first) {
      state.SkipWithError("the live window did not move");
      break;
    }
    state.PauseTiming();
    marnik::gui::PumpPending();  // paint between jumps, outside the measured rebuild
    state.ResumeTiming();
  }
  state.counters["budget_ms"] = kBudgetMs;
  state.counters["live_windows"] = view->GetLiveWindowCount();
  frame->Destroy();
  marnik::gui::PumpPending();
}
BENCHMARK(BM_ThumbJumpRebuild)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!marnik::gui::StartGuiTestApp(argc, argv)) return 2;
  std::printf("Budget: rebuilding the live dialogs of a 100-question quiz on a thumb jump under %.0f ms\n", kBudgetMs);
  bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  const double ms = collector.Ms("BM_ThumbJumpRebuild");
  if (ms >= 0) std::printf("%-36s %8.1f ms   (budget %.0f ms: %s)\n", "thumb jump, live dialogs rebuilt", ms, kBudgetMs, bench::Verdict(ms, kBudgetMs));
  std::fflush(stdout);
  marnik::gui::StopGuiTestApp();
  benchmark::Shutdown();
  return 0;
}
