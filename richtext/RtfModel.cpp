/*
 * Looks up or appends font and colour table entries, counts a document's text in code points, and
 * checks or repairs UTF-8 for XML. The check and the repair both pass over plain ASCII in bulk
 * through SafeAsciiRun and decode only the characters that stop it.
 */
#include "richtext/RtfModel.h"

#include "services/StrUtil.h"

namespace rtf {

Font DefaultFont() { return Font{"Tahoma", kCharsetAnsi, "fnil", -1}; }
Font SymbolFont() { return Font{"Symbol", kCharsetSymbol, "fnil", -1}; }

int Document::FindOrAddFont(const Font& f) {
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (fonts[i] == f) return static_cast<int>(i);
  // Equality covers every field, so the same face name with another charset gets its own entry.
  fonts.push_back(f);
  return static_cast<int>(fonts.size() - 1);
}

int Document::FindOrAddColor(const Color& c) {
  for (std::size_t i = 0; i < colors.size(); ++i)
    if (colors[i] == c) return static_cast<int>(i + 1);
  // The size after the append is the new entry's 1-based index: the first colour gets 1, as 0
  // means automatic.
  colors.push_back(c);
  return static_cast<int>(colors.size());
}

int Document::FindFontByName(std::string_view name) const {
  const std::string wanted = str::ToLowerAscii(name);
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (str::ToLowerAscii(fonts[i].name) == wanted) return static_cast<int>(i);
  return -1;
}

namespace {

// Length of the stretch from pos of printable ASCII and tab, LF, CR (always safe).
std::size_t SafeAsciiRun(std::string_view s, std::size_t pos) {
  std::size_t i = pos;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) break;
    ++i;
  }
  return i - pos;
}

}  // namespace

bool IsXmlSafeText(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    i += SafeAsciiRun(utf8, i);
    if (i >= utf8.size()) break;
    const std::size_t before = i;
    const char32_t cp = str::DecodeUtf8(utf8, i);
    // A genuine U+FFFD in the text takes three bytes (EF BF BD); one decoded from any other number
    // of bytes counts as invalid input.
    if (!IsXmlChar(cp) || (cp == 0xFFFD && i - before != 3)) return false;
  }
  return true;
}

void AppendXmlSafe(std::string& out, std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t n = SafeAsciiRun(utf8, i);
    out.append(utf8.substr(i, n));
    i += n;
    if (i >= utf8.size()) break;
    str::AppendUtf8(out, XmlSafeChar(str::DecodeUtf8(utf8, i)));
  }
}

std::string XmlSafeText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  AppendXmlSafe(out, utf8);
  return out;
}

namespace {
std::size_t CountCodePoints(std::string_view s) {
  std::size_t n = 0;
  // Continuation bytes (10xxxxxx) are not counted, so the two bytes C3 A9 add one.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

std::size_t Document::TextLength() const {
  std::size_t n = 0;
  for (const Paragraph& p : paragraphs)
    for (const Run& r : p.runs) n += CountCodePoints(r.text);
  // The guard keeps the unsigned subtraction from wrapping when there are no paragraphs; three
  // paragraphs add 2.
  if (paragraphs.size() > 1) n += paragraphs.size() - 1;
  return n;
}

}  // namespace rtf
