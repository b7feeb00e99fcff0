// RTF to HTML, each beside the rich-text tokenizer alone over the same bytes (the limit):
// - the rich-text fields of a 100-question quiz with a cold conversion cache (at least 50 MB/s);
// - one generated 20 MB RTF of short paragraphs with mixed faces, sizes, colours, effects and
//   escapes: at least 100 MB/s, at least 50 x the speed of `unrtf --html` on the same file, and a
//   peak memory (in a fresh process, above one that only read the input) of at most 4 x the
//   output's size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "richtext/RTFContainer.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfTokenizer.h"

namespace {

constexpr std::size_t kMixedBytes = 20u << 20;

// Question texts of 300 bytes to 4 KB and five answers of 150 to 900 bytes each.
const std::vector<std::string>& QuizFields() {
  static const std::vector<std::string> fields = [] {
    std::vector<std::string> out;
    bench::Lcg rng(20240611u);
    for (int q = 0; q < 100; ++q) {
      out.push_back(bench::MakeField(rng, 300 + rng.Next(3700)));
      for (int a = 0; a < 5; ++a) out.push_back(bench::MakeField(rng, 150 + rng.Next(750)));
    }
    return out;
  }();
  return fields;
}

const std::string& Mixed() {
  static const std::string text = [] {
    bench::Lcg rng(7u);
    return bench::MakeField(rng, kMixedBytes);
  }();
  return text;
}

std::int64_t TotalBytes(const std::vector<std::string>& fields) {
  std::int64_t n = 0;
  for (const std::string& f : fields) n += static_cast<std::int64_t>(f.size());
  return n;
}

std::size_t Tokenize(std::string_view rtf) {
  rtf::Tokenizer tok(rtf);
  std::size_t n = 0;
  while (tok.Next().type != rtf::TokenType::End) ++n;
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

void BM_RtfTokenizeFields(benchmark::State& state) {
  const auto& fields = QuizFields();
  for (auto _ : state) {
    for (const std::string& rtf : fields) benchmark::DoNotOptimize(Tokenize(rtf));
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(fields));
}
BENCHMARK(BM_RtfTokenizeFields)->Unit(benchmark::kMillisecond);

// The reader alone over the same fields: the share of the conversion spent outside the HTML writer.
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

std::size_t g_mixedHtmlBytes = 0;

// bFreshOutput: every conversion writes into a new string (the memory of the previous output is
// given back first), as the first conversion of a field does; otherwise into the previous output's
// room, as a caller that keeps its string does (html.clear() keeps the capacity).
void RtfToHtmlMixed(benchmark::State& state, bool bFreshOutput) {
  const std::string& rtf = Mixed();
  CRTFConversionContainer& cache = CRTFConversionContainer::GetInstance();
  std::string html;
  for (auto _ : state) {
    state.PauseTiming();
    cache.RemoveAll();
    if (bFreshOutput)
      std::string().swap(html);
    else
      html.clear();
    state.ResumeTiming();
    ConvertRTFToHTML(html, rtf);
    benchmark::DoNotOptimize(html.data());
  }
  g_mixedHtmlBytes = html.size();
  cache.RemoveAll();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rtf.size()));
  state.counters["html_bytes"] = static_cast<double>(html.size());
}
void BM_RtfToHtmlMixed(benchmark::State& state) { RtfToHtmlMixed(state, true); }
void BM_RtfToHtmlMixedReused(benchmark::State& state) { RtfToHtmlMixed(state, false); }
BENCHMARK(BM_RtfToHtmlMixed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RtfToHtmlMixedReused)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RtfTokenizeMixed(benchmark::State& state) {
  const std::string& rtf = Mixed();
  for (auto _ : state) benchmark::DoNotOptimize(Tokenize(rtf));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rtf.size()));
}
BENCHMARK(BM_RtfTokenizeMixed)->Unit(benchmark::kMillisecond);

// Child mode: reads the RTF file and, when asked, converts it; prints its peak memory.
int PeakConvertChild(const char* path, bool bConvert) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string rtf = s.str();
  if (rtf.empty()) return 1;
  bool bOk = true;
  if (bConvert) {
    std::string html;
    bOk = ConvertRTFToHTML(html, rtf) && !html.empty();
  }
  std::printf("%lld\n", bench::OwnPeakBytes());
  return bOk ? 0 : 1;
}

double MBps(double bytes, double ms) { return ms > 0 ? bytes / (1 << 20) / (ms / 1000) : 0; }

void Line(const char* work, double bytes, double ms, double limitMs) {
  std::printf("%-26s %9.1f ms %8.1f MB/s   tokenizer %8.1f ms %8.1f MB/s   ratio %.2f\n", work, ms, MBps(bytes, ms),
              limitMs, MBps(bytes, limitMs), limitMs > 0 ? ms / limitMs : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--peak-read") return PeakConvertChild(argv[2], false);
  if (argc == 3 && std::string(argv[1]) == "--peak-convert") return PeakConvertChild(argv[2], true);
  benchmark::Initialize(&argc, argv);
  bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  const double fieldBytes = static_cast<double>(TotalBytes(QuizFields()));
  const double coldMs = collector.Ms("BM_RtfToHtmlColdCache");
  if (coldMs > 0) {
    Line("fields, cold cache", fieldBytes, coldMs, collector.Ms("BM_RtfTokenizeFields"));
    std::printf("  (budget 50 MB/s: %s)\n", MBps(fieldBytes, coldMs) >= 50 ? "ok" : "OVER");
  }

  const double mixedMs = collector.Ms("BM_RtfToHtmlMixed");
  if (mixedMs > 0) {
    const double bytes = static_cast<double>(Mixed().size());
    const double speed = MBps(bytes, mixedMs);
    const double tokenizerMs = collector.Ms("BM_RtfTokenizeMixed");
    Line("mixed 20 MB, new output", bytes, mixedMs, tokenizerMs);
    std::printf("  (budget 100 MB/s: %s)\n", speed >= 100 ? "ok" : "OVER");
    const double reusedMs = collector.Ms("BM_RtfToHtmlMixedReused");
    if (reusedMs > 0) {
      Line("mixed 20 MB, reused output", bytes, reusedMs, tokenizerMs);
      std::printf("  (budget 100 MB/s: %s)\n", MBps(bytes, reusedMs) >= 100 ? "ok" : "OVER");
    }

    const std::string file = (std::filesystem::temp_directory_path() / "bench-mixed.rtf").string();
    std::ofstream(file, std::ios::binary) << Mixed();
    const double unrtf = bench::TimeCommand({"unrtf", "--html", file});
    if (unrtf > 0) {
      const double factor = unrtf * 1000 / mixedMs;
      std::printf("  unrtf --html %.1f ms %.2f MB/s: %.0f x faster with new output   (budget 50 x: %s)\n",
                  unrtf * 1000, MBps(bytes, unrtf * 1000), factor, factor >= 50 ? "ok" : "OVER");
      if (reusedMs > 0) {
        const double reusedFactor = unrtf * 1000 / reusedMs;
        std::printf("  %.0f x faster with reused output   (budget 50 x: %s)\n", reusedFactor,
                    reusedFactor >= 50 ? "ok" : "OVER");
      }
    } else {
      std::printf("  unrtf --html did not run (make bench installs it)\n");
    }
    const long long idle = bench::ChildPeakBytes({"--peak-read", file});
    const long long peak = bench::ChildPeakBytes({"--peak-convert", file});
    if (idle >= 0 && peak >= 0 && g_mixedHtmlBytes > 0) {
      const double mb = static_cast<double>(peak - idle) / (1 << 20);
      const double out = static_cast<double>(g_mixedHtmlBytes) / (1 << 20);
      std::printf("  peak memory %.1f MB for %.1f MB of HTML (%.2f x)   (budget 4.00 x: %s)\n", mb, out, mb / out,
                  bench::Verdict(mb / out, 4.0));
    }
    std::filesystem::remove(file);
  }
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}
