// Reads any bytes as RTF, writes the document and reads it again: no crash, no hang, the writer's
// output is a fixed point of reading and writing, and no text holds what XML cannot hold. The
// bytes also go through the merge as two fragments and through the trailing font-tag search, and
// their HTML fragment written paragraph by paragraph must equal the one written from the model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "richtext/RTFContainer.h"
#include "richtext/RtfPlainText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "richtext/TaggedText.h"

namespace {

// Run text may hold the model's '\v' (a line break) besides what XML can hold.
bool IsSafeRunText(std::string_view text) {
  std::string copy(text);
  for (char& c : copy)
    if (c == '\v') c = '\n';
  return rtf::IsXmlSafeText(copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  (void)tagged::TrailingFontTags(in);
  rtf::Document doc;
  if (!rtf::Read(in, doc)) return 0;
  for (const rtf::Font& f : doc.fonts)
    if (!rtf::IsXmlSafeText(f.name)) std::abort();
  for (const rtf::Paragraph& p : doc.paragraphs)
    for (const rtf::Run& r : p.runs)
      if (!IsSafeRunText(r.text)) std::abort();
  if (!rtf::IsXmlSafeText(rtf::ToPlainText(doc))) std::abort();
  const std::string once = rtf::Write(doc);
  rtf::Document again;
  if (!rtf::Read(once, again) || !(again == doc)) std::abort();
  if (rtf::Write(again) != once) std::abort();
  // The fragment written paragraph by paragraph is the fragment of the whole model.
  if (CRTF_HTMLConverter::IsRTFDocument(in)) {
    CRTF_HTMLConverter streamed;
    streamed.Convert(in);
    rtf::Document model;
    CRTF_HTMLConverter whole;
    std::string_view trimmed = in;
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.remove_suffix(1);
    if (!rtf::Read(trimmed, model)) std::abort();
    whole.ConvertDocument(model);
    if (streamed.GetHTML() != whole.GetHTML()) std::abort();
  }
  (void)tagged::MergeRTFFragments({std::string(in), std::string(in)});
  return 0;
}
