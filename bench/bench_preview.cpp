// The preview page of a generated 100-question quiz (every question type, rich text, an image in
// every third question): the whole export (document, HTML fragments, transform, page file) and the
// transform alone, each with cold caches (stylesheet and RTF-to-HTML) and warm ones; the transform
// also without the native page functions, for comparison.
// Budget: under 150 ms cold and under 50 ms warm for the whole export.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/xml/Xslt.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "quizdoc/Quiz.h"
#include "quizdoc/QuizDocumentXML.h"
#include "richtext/RTFContainer.h"
#include "services/DirectoryHelper.h"

namespace {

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

const char* const kWords[] = {"the", "quiz", "answer", "photosynthesis", "cell", "energy", "which", "of",
                              "these", "is", "correct", "a", "river", "mountain", "number", "equation",
                              "history", "Napoleon", "1815", "chlorophyll"};

// A rich-text field in the rich edit's dialect with a few formatting changes.
std::string Field(Lcg& rng, int nWords) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
      "{\\f1\\fswiss\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs17 ";
  for (int w = 0; w < nWords; ++w) {
    if (w > 0) rtf += ' ';
    const char* word = kWords[rng.Next(sizeof kWords / sizeof kWords[0])];
    switch (rng.Next(10)) {
      case 0: rtf += std::string("\\b ") + word + "\\b0 "; break;
      case 1: rtf += std::string("\\i ") + word + "\\i0 "; break;
      case 2: rtf += std::string("\\cf1 ") + word + "\\cf0 "; break;
      case 3: rtf += std::string("\\f1\\fs20 ") + word + "\\f0\\fs17 "; break;
      case 4: rtf += "caf\\'e9"; break;
      default: rtf += word; break;
    }
  }
  rtf += ".\\par\r\n}\r\n";
  return rtf;
}

void FillQuiz(CQuiz& quiz, const std::string& imagePath) {
  Lcg rng(42);
  quiz.SetQuizName(Field(rng, 4));
  quiz.SetClass(Field(rng, 3));
  quiz.SetTeacher(Field(rng, 2));
  quiz.SetQuizInstructions(Field(rng, 30));
  for (int i = 0; i < 100; ++i) {
    std::unique_ptr<CQuestionBase> q;
    switch (i % 6) {
      case 0: {
        auto mc = std::make_unique<CQuestionMultipleChoiceStatic>();
        for (int k = 1; k <= 5; ++k) mc->SetAnswer(k, Field(rng, 3));
        mc->SetCorrectAnswer(2);
        q = std::move(mc);
        break;
      }
      case 1: {
        auto mc = std::make_unique<CQuestionMultipleChoiceRandom>();
        for (int k = 1; k <= 4; ++k) mc->SetAnswer(k, Field(rng, 3));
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
        for (int k = 1; k <= 5; ++k) o->SetAnswer(k, Field(rng, 2));
        q = std::move(o);
        break;
      }
      case 4: {
        auto m = std::make_unique<CQuestionMatching>();
        for (int k = 1; k <= 5; ++k) {
          m->SetAnswerA(k, Field(rng, 2));
          m->SetAnswerB(k, Field(rng, 2));
        }
        q = std::move(m);
        break;
      }
      default:
        q = std::make_unique<CQuestionEssay>();
        break;
    }
    q->SetText(Field(rng, 12 + static_cast<int>(rng.Next(20))));
    if (i % 3 == 0) q->SetImagePath(imagePath);
    quiz.AddQuestion(q.get());
  }
}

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
    FillQuiz(quiz, image);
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

BENCHMARK_MAIN();
