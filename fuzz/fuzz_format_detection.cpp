// Writes fuzz input to a quiz file and detects its format: never crashes, never allocates more
// than the file holds, and always gives one of the formats of a quiz file name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log/LogKit.h"
#include "quizdoc/FormatInterpreter.h"

namespace {

std::string g_dir, g_path;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  logkit::SetDeliverHook([](std::string_view, int, int, std::string_view) {});
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-format-XXXXXX";
  if (!mkdtemp(dir.data())) std::abort();
  g_dir = dir;
  g_path = dir + "/x.vkt";
  std::atexit([] {
    std::remove(g_path.c_str());
    rmdir(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(g_path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  CFileException ex;
  const int format = FormatInterpreter::GetFileFormatOfQuiz(g_path, &ex);
  Check(format >= FormatVersion3 && format <= FormatUnknown && format != FormatHTML);
  Check(ex.m_cause == CFileException::none);
  FormatInterpreter::IsUtf16Text(data, size);
  return 0;
}
