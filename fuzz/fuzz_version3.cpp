// Writes fuzz input to a file and reads it as an old (version 3) quiz file: never crashes, never
// reads past what the file holds, and what it yields keeps the layout's rules.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "quizdoc/QuizVersion3Helper.h"

namespace {

using fuzz::Check;

std::string g_path;

bool IsText(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7F) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_path = fuzz::MakeScratchFolder("version3", {"x.vkt"}) + "/x.vkt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzz::WriteInput(g_path, data, size)) return 0;

  CQuizVersion3Helper helper;
  Check(helper.OpenVersion3File(g_path));
  int headers = 0;
  for (std::string s = helper.GetNextHeaderString(); !s.empty(); s = helper.GetNextHeaderString()) {
    Check(IsText(s));
    ++headers;
  }
  Check(headers <= 3);
  const int count = helper.GetQuestionCount();
  Check(headers == 3 ? count >= -128 && count <= 127 : count == -1);

  std::size_t textBytes = 0;
  int read = 0;
  for (; auto q = helper.GetQuestion(read); ++read) {
    Check(!q->GetText().empty() && IsText(q->GetText()));
    textBytes += q->GetText().size();
    for (int k = 1; k <= 4; ++k) {
      Check(IsText(q->GetAnswer(k)));
      textBytes += q->GetAnswer(k).size();
    }
    Check(q->GetAnswer(5).empty());
  }
  // A question takes at least eight bytes of the file: a text byte, its line feed, the correct
  // answer and the five line feeds of the count field and the answers.
  Check(headers == 3 || read == 0);
  // No more questions than the count asks for, and never more than a quiz holds.
  Check(read <= (count > 0 ? count : 0) && read <= 100);
  Check(static_cast<std::size_t>(read) * 8 <= size && textBytes <= size);
  Check(helper.CloseVersion3File());
  return 0;
}
