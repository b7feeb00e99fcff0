// The replay of a fuzz corpus without libFuzzer: linked with one fuzz target, runs every file of the
// folder given (and its subfolders, as libFuzzer reads a corpus) once through LLVMFuzzerTestOneInput,
// in name order. A finding aborts the run (trap or sanitizer report) after the input's name is printed.
// Usage: <target> <corpus folder>. Temp, log and settings files go to a scratch folder of its own.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const fs::path corpus = argv[1];
  std::error_code ec;
  if (!fs::is_directory(corpus, ec)) {
    std::fprintf(stderr, "replay: no corpus folder %s\n", corpus.c_str());
    return 1;
  }
  std::vector<fs::path> inputs;
  for (auto it = fs::recursive_directory_iterator(corpus, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) inputs.push_back(it->path());
  if (ec) {
    std::fprintf(stderr, "replay: cannot list %s: %s\n", corpus.c_str(), ec.message().c_str());
    return 1;
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: %s holds no inputs\n", corpus.c_str());
    return 1;
  }
  std::sort(inputs.begin(), inputs.end());

  std::string scratch = (fs::temp_directory_path() / "fuzz-replay-XXXXXX").string();
  if (!mkdtemp(scratch.data())) {
    std::perror("replay: mkdtemp");
    return 1;
  }
  for (const char* sub : {"tmp", "log", "config"}) fs::create_directories(fs::path(scratch) / sub);
  setenv("TMPDIR", (fs::path(scratch) / "tmp").c_str(), 1);
  setenv("MARNIK_LOG_DIR", (fs::path(scratch) / "log").c_str(), 1);
  setenv("MARNIK_CONFIG_DIR", (fs::path(scratch) / "config").c_str(), 1);

  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (const fs::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
      std::fprintf(stderr, "replay: cannot read %s\n", input.c_str());
      fs::remove_all(scratch, ec);
      return 1;
    }
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", input.c_str(), bytes.size());
    std::fflush(stderr);
    // A buffer of exactly the input's size, as libFuzzer passes it, so reads past its end are caught.
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
  }
  std::fprintf(stderr, "replay: %zu inputs of %s passed\n", inputs.size(), corpus.c_str());
  fs::remove_all(scratch, ec);
  return 0;
}
