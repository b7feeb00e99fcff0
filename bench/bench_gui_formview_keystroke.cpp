// Typing into a 100-question quiz in the editing view: one real key event (wxUIActionSimulator, an X
// key press and release) into the focused question field, until the document's question holds the
// new text (the field's change, the edit road and the store). No budget of its own in the design:
// the figure is printed beside the nearest one, the 50 ms of rebuilding the live dialogs.
// Runs under a display (run_all.sh starts Xvfb for bench_gui_*).
#include <benchmark/benchmark.h>

#include <string>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "bench/BenchGuiSupport.h"
#include "bench/BenchSupport.h"
#include "editview/DlgQuestion.h"
#include "editview/PellowenFormView.h"
#include "platform/wx/GuiTestSupport.h"
#include "shell/PellowenDoc.h"

namespace {

using namespace std::chrono_literals;
constexpr double kBudgetMs = 50.0;

void BM_KeystrokeToDocument(benchmark::State& state) {
  CPellowenDoc doc;
  bench::FillQuiz(*doc.GetQuiz(), 100, [](int) { return std::string(); });
  CEditSession session;
  wxFrame* frame = nullptr;
  CPellowenFormView* view = bench::ShowFormViewFrame(doc, session, frame);
  CDlgQuestion* dlg = view->GetQuestionDlg(0);
  RichField* field = dlg ? dlg->GetQuestionTextCtrl() : nullptr;
  if (!field || !marnik::gui::FocusForInput(field)) {
    frame->Destroy();
    return state.SkipWithError("the first question's field cannot take the focus");
  }
  marnik::gui::PumpPending();
  wxUIActionSimulator sim;
  for (auto _ : state) {
    const std::string before = doc.GetQuestion(0)->GetText();
    sim.Char('k');
    if (!marnik::gui::PumpUntil([&] { return doc.GetQuestion(0)->GetText() != before; }, 5000ms)) {
      state.SkipWithError("the document did not get the character");
      break;
    }
  }
  state.counters["budget_ms"] = kBudgetMs;
  frame->Destroy();
  marnik::gui::PumpPending();
}
BENCHMARK(BM_KeystrokeToDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!marnik::gui::StartGuiTestApp(argc, argv)) return 2;
  bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  const double ms = collector.Ms("BM_KeystrokeToDocument");
  if (ms >= 0)
    std::printf("%-40s %8.2f ms   (nearest budget, rebuilding the live dialogs: %.0f ms: %s)\n",
                "one key into a field of a 100-question quiz", ms, kBudgetMs, bench::Verdict(ms, kBudgetMs));
  std::fflush(stdout);
  marnik::gui::StopGuiTestApp();
  benchmark::Shutdown();
  return 0;
}
