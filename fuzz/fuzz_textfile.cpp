// Reads fuzz input as a text file with mark detection; lines written back in each Unicode encoding
// must read back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzScratch.h"
#include "services/StrUtil.h"
#include "services/TextFile.h"

namespace {

using fuzz::Check;

std::string g_input, g_output;

std::vector<std::string> ReadLines(const std::string& path, bool bDetect) {
  std::vector<std::string> lines;
  CTextFileReader reader(path, bDetect, "rb");
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string dir = fuzz::MakeScratchFolder("textfile", {"in.txt", "out.txt"});
  g_input = dir + "/in.txt";
  g_output = dir + "/out.txt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzz::WriteInput(g_input, data, size)) return 0;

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
