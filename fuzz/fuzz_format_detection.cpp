// Writes fuzz input to a quiz file and detects its format: never crashes, never allocates more
// than the file holds, and always gives one of the formats of a quiz file name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "quizdoc/FormatInterpreter.h"

namespace {

using fuzz::Check;

std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_path = fuzz::MakeScratchFolder("format", {"x.vkt"}) + "/x.vkt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzz::WriteInput(g_path, data, size)) return 0;

  CFileException ex;
  const int format = FormatInterpreter::GetFileFormatOfQuiz(g_path, &ex);
  Check(format >= FormatVersion3 && format <= FormatUnknown && format != FormatHTML);
  Check(ex.m_cause == CFileException::none);
  FormatInterpreter::IsUtf16Text(data, size);
  return 0;
}
