// RTF to HTML of the rich-text fields of a 100-question quiz, with a cold conversion cache.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "richtext/RTFContainer.h"
#include "richtext/RtfReader.h"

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

const char* const kWords[] = {"the",    "quiz",    "answer",  "photosynthesis", "cell", "energy",  "which",
                              "of",     "these",   "is",      "correct",        "a",    "river",   "mountain",
                              "number", "equation", "history", "Napoleon",       "1815", "chlorophyll"};

// One paragraph of text in the rich edit's dialect, with bold, italic, underline, colour,
// font and size changes and a few character escapes.
void AppendSentence(std::string& rtf, Lcg& rng) {
  const int nWords = 6 + static_cast<int>(rng.Next(14));
  for (int w = 0; w < nWords; ++w) {
    if (w > 0) rtf += ' ';
    const char* word = kWords[rng.Next(sizeof kWords / sizeof kWords[0])];
    switch (rng.Next(16)) {
      case 0: rtf += "\\b "; rtf += word; rtf += "\\b0 "; break;
      case 1: rtf += "\\i "; rtf += word; rtf += "\\i0 "; break;
      case 2: rtf += "\\ul "; rtf += word; rtf += "\\ulnone "; break;
      case 3: rtf += "\\cf1 "; rtf += word; rtf += "\\cf0 "; break;
      case 4: rtf += "\\cf2\\b "; rtf += word; rtf += "\\cf0\\b0 "; break;
      case 5: rtf += "\\f1\\fs20 "; rtf += word; rtf += "\\f0\\fs17 "; break;
      case 6: rtf += word; rtf += "\\super 2\\nosupersub "; break;
      case 7: rtf += "caf\\'e9"; break;
      case 8: rtf += "\\u8730?x"; break;
      default: rtf += word; break;
    }
  }
  rtf += '.';
}

std::string MakeField(Lcg& rng, std::size_t nMinBytes) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
      "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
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
        AppendSentence(rtf, rng);
      }
      rtf += "\\par\r\n\\pard ";
    }
    if (rng.Next(6) == 0) rtf += "\\pard\\qc ";
    AppendSentence(rtf, rng);
  }
  rtf += "\\par\r\n}\r\n";
  return rtf;
}

// Question texts of 300 bytes to 4 KB and five answers of 150 to 900 bytes each.
const std::vector<std::string>& QuizFields() {
  static const std::vector<std::string> fields = [] {
    std::vector<std::string> out;
    Lcg rng(20240611u);
    for (int q = 0; q < 100; ++q) {
      out.push_back(MakeField(rng, 300 + rng.Next(3700)));
      for (int a = 0; a < 5; ++a) out.push_back(MakeField(rng, 150 + rng.Next(750)));
    }
    return out;
  }();
  return fields;
}

std::int64_t TotalBytes(const std::vector<std::string>& fields) {
  std::int64_t n = 0;
  for (const std::string& f : fields) n += static_cast<std::int64_t>(f.size());
  return n;
}

void BM_RtfToHtmlColdCache(benchmark::State& state) {
  const auto& fields = QuizFields();
  CRTFConversionContainer& cache = CRTFConversionContainer::GetInstance();
  std::string html;
  for (auto _ : state) {
    cache.RemoveAll();
    for (const std::string& rtf : fields) {
      ConvertRTFToHTML(html, rtf);
      benchmark::DoNotOptimize(html.data());
    }
  }
  cache.RemoveAll();
  state.SetBytesProcessed(state.iterations() * TotalBytes(fields));
  state.counters["fields"] = static_cast<double>(fields.size());
}
BENCHMARK(BM_RtfToHtmlColdCache)->Unit(benchmark::kMillisecond);

// The reader alone over the same fields: the share of the conversion spent outside the HTML sink.
void BM_RtfReadOnly(benchmark::State& state) {
  const auto& fields = QuizFields();
  for (auto _ : state) {
    for (const std::string& rtf : fields) {
      rtf::Document doc;
      benchmark::DoNotOptimize(rtf::Read(rtf, doc));
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(fields));
}
BENCHMARK(BM_RtfReadOnly)->Unit(benchmark::kMillisecond);

void BM_RtfToHtmlWarmCache(benchmark::State& state) {
  const auto& fields = QuizFields();
  CRTFConversionContainer& cache = CRTFConversionContainer::GetInstance();
  cache.RemoveAll();
  std::string html;
  for (const std::string& rtf : fields) ConvertRTFToHTML(html, rtf);
  for (auto _ : state) {
    for (const std::string& rtf : fields) {
      ConvertRTFToHTML(html, rtf);
      benchmark::DoNotOptimize(html.data());
    }
  }
  cache.RemoveAll();
  state.SetBytesProcessed(state.iterations() * TotalBytes(fields));
}
BENCHMARK(BM_RtfToHtmlWarmCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
