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
      for (char c : r.text) {
        if (c == '\v')
          out.append("\r\n");
        else
          out.push_back(c);
      }
    }
  }
  return out;
}

}  // namespace rtf
