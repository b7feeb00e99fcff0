// Scrolling a 100-question quiz in the editing view: a thumb jump that moves the live window rebuilds
// the ~20 live question dialogs (windows destroyed, made and filled, then placed).
// Budget: under 50 ms per jump. Runs under a display (run_all.sh starts Xvfb for bench_gui_*).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "editview/PellowenFormView.h"
#include "platform/wx/GuiTestSupport.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "richtext/RTFCtrlUtilities.h"
#include "shell/PellowenDoc.h"

namespace {

constexpr double kBudgetMs = 50.0;

std::string Rtf(const std::string& text) { return WrapInDefaultHeader(text); }

void FillQuiz(CPellowenDoc& doc) {
  for (int i = 0; i < 100; ++i) {
    std::unique_ptr<CQuestionBase> q;
    switch (i % 5) {
      case 0: {
        auto mc = std::make_unique<CQuestionMultipleChoiceStatic>();
        for (int k = 1; k <= 5; ++k) mc->SetAnswer(k, Rtf("Answer " + std::to_string(k)));
        mc->SetCorrectAnswer(2);
        q = std::move(mc);
        break;
      }
      case 1: q = std::make_unique<CQuestionAndAnswer>(); break;
      case 2: {
        auto o = std::make_unique<CQuestionOrdering>();
        for (int k = 1; k <= 5; ++k) o->SetAnswer(k, Rtf("Step " + std::to_string(k)));
        q = std::move(o);
        break;
      }
      case 3: {
        auto m = std::make_unique<CQuestionMatching>();
        for (int k = 1; k <= 5; ++k) {
          m->SetAnswerA(k, Rtf("River " + std::to_string(k)));
          m->SetAnswerB(k, Rtf("Country " + std::to_string(k)));
        }
        q = std::move(m);
        break;
      }
      default: q = std::make_unique<CQuestionEssay>(); break;
    }
    q->SetText(Rtf("Question " + std::to_string(i + 1) + ": which statement about energy is correct?"));
    doc.GetQuiz()->AddQuestion(q.get());
  }
}

void BM_ThumbJumpRebuild(benchmark::State& state) {
  CPellowenDoc doc;
  FillQuiz(doc);
  CEditSession session;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Edit", wxPoint(0, 0), wxSize(760, 720));
  auto* view = new CPellowenFormView(frame, doc, session);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(view, 1, wxEXPAND);
  frame->SetSizer(sizer);
  frame->Show();
  frame->Layout();
  view->OnInitialUpdate();
  marnik::gui::PumpUntil([&] { return frame->IsShownOnScreen(); });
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
  benchmark::RunSpecifiedBenchmarks();
  marnik::gui::StopGuiTestApp();
  benchmark::Shutdown();
  return 0;
}
