// Reads any bytes as RTF, writes the document and reads it again: no crash, no hang, and the
// writer's output is a fixed point of reading and writing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "richtext/RtfPlainText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  rtf::Document doc;
  if (!rtf::Read(in, doc)) return 0;
  (void)rtf::ToPlainText(doc);
  const std::string once = rtf::Write(doc);
  rtf::Document again;
  if (!rtf::Read(once, again) || !(again == doc)) std::abort();
  if (rtf::Write(again) != once) std::abort();
  return 0;
}
