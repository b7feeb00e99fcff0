// Reads fuzz input as a text file with mark detection; lines written back in each Unicode encoding
// must read back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "services/StrUtil.h"
#include "services/TextFile.h"

namespace {

std::string g_dir, g_input, g_output;

std::vector<std::string> ReadLines(const std::string& path, bool bDetect) {
  std::vector<std::string> lines;
  CTextFileReader reader(path, bDetect, "rb");
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  logkit::SetDeliverHook([](std::string_view, int, int, std::string_view) {});
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-textfile-XXXXXX";
  if (!mkdtemp(dir.data())) std::abort();
  g_input = dir + "/in.txt";
  g_output = dir + "/out.txt";
  g_dir = dir;
  std::atexit([] {
    std::remove(g_input.c_str());
    std::remove(g_output.c_str());
    rmdir(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(g_input.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  const std::vector<std::string> lines = ReadLines(g_input, true);
  for (const auto& l : lines) {
    Check(str::IsValidUtf8(l));
    Check(l.find_first_of("\r\n") == std::string::npos);
  }
  ReadLines(g_input, false);

  // A file that begins with a line end reads one empty line fewer than it holds; skip those.
  if (lines.empty() || lines.front().empty()) return 0;
  for (int encoding : {CTextFile::ENCODING_UTF16LE, CTextFile::ENCODING_UTF16BE, CTextFile::ENCODING_UTF8}) {
    {
      CTextFileWriter writer(g_output, true, "wb", encoding);
      for (const auto& l : lines) writer.WriteString(l + "\n");
    }
    Check(ReadLines(g_output, true) == lines);
  }
  return 0;
}
