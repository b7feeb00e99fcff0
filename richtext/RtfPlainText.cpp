/*
 * Flattens the paragraphs and their runs into one string, dropping the formatting.
 */
#include "richtext/RtfPlainText.h"

namespace rtf {

std::string ToPlainText(const Document& doc) {
  std::string out;
  std::size_t total = 0;
  for (const Paragraph& p : doc.paragraphs)
    for (const Run& r : p.runs) total += r.text.size() + 2;
  out.reserve(total);
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    if (i > 0) out.append("\r\n");
    for (const Run& r : doc.paragraphs[i].runs) {
      std::size_t start = 0;
      // k goes one past the end to flush the last piece: "a\vb" writes "a" and a line end at k =
      // 1, then "b" at k = 3. AppendXmlSafe would turn a '\v' into U+FFFD.
      for (std::size_t k = 0; k <= r.text.size(); ++k) {
        if (k < r.text.size() && r.text[k] != '\v') continue;
        AppendXmlSafe(out, std::string_view(r.text).substr(start, k - start));
        if (k < r.text.size()) out.append("\r\n");
        start = k + 1;
      }
    }
  }
  return out;
}

}  // namespace rtf
