/*
 * Turns a document model into RTF text, and plain text into escaped RTF fragments. One pass
 * settles the font table, writes the header tables, then walks the paragraphs and their runs,
 * emitting only the formatting that changes. The font table must be final before the header goes
 * out, because runs refer to fonts by index and take their code page from the font. All output
 * passes through one small emitter that remembers whether a control word is still waiting for its
 * delimiting space.
 */
#include "richtext/RtfWriter.h"

#include <algorithm>
#include <charconv>

#include "richtext/RtfCodePage.h"
#include "services/StrUtil.h"

namespace rtf {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Output with the control-word delimiter rule: a space goes between a control word and text that
// could be read as part of it.
class Out {
 public:
  explicit Out(std::string& s) : m_s(s) {}

  void Word(std::string_view w) {
    m_s.push_back('\\');
    m_s.append(w);
    m_delim = true;
  }
  void Word(std::string_view w, int n) {
    // The delimiter stays pending after the number, so text "5" after \fs20 becomes "\fs20 5" and
    // not "\fs205".
    Word(w);
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    m_s.append(buf, r.ptr);
  }
  // Drops a pending delimiter without writing a space, so after a control word s must begin with
  // something that cannot extend it, such as a backslash, a brace, ";" or a line end.
  void Raw(std::string_view s) {
    m_s.append(s);
    m_delim = false;
  }
  void Hex(unsigned char b) {
    const char h[4] = {'\\', '\'', kHex[b >> 4], kHex[b & 0xF]};
    Raw(std::string_view(h, 4));
  }
  void Plain(std::string_view s) {
    if (s.empty()) return;
    // Needed even when s itself starts with a space: a reader consumes one space after a control
    // word, and the text would lose it.
    if (m_delim) m_s.push_back(' ');
    m_s.append(s);
    m_delim = false;
  }
  void EndDelimiter() {
    if (m_delim) m_s.push_back(' ');
    m_delim = false;
  }

  // Text in a code page: escapes, \tab, \line, \'hh for the code page's characters, \uN? beyond.
  void Text(std::string_view utf8, int codePage, CodePages& cps) {
    std::size_t i = 0;
    std::string bytes;
    while (i < utf8.size()) {
      // Plain ASCII stretch.
      std::size_t j = i;
      while (j < utf8.size()) {
        const unsigned char c = static_cast<unsigned char>(utf8[j]);
        if (c < 0x20 || c >= 0x7F || c == '\\' || c == '{' || c == '}') break;
        ++j;
      }
      if (j > i) {
        Plain(utf8.substr(i, j - i));
        i = j;
        continue;
      }
      // What XML cannot hold is written as U+FFFD (control characters are dropped below).
      char32_t cp = str::DecodeUtf8(utf8, i);
      if (cp >= 0x20) cp = XmlSafeChar(cp);
      switch (cp) {
        case U'\\': Raw("\\\\"); continue;
        case U'{': Raw("\\{"); continue;
        case U'}': Raw("\\}"); continue;
        case U'\t': Word("tab"); continue;
        // A '\r' matches no case and is dropped further down, so "\r\n" inside a run gives a
        // single \line.
        case U'\v':
        case U'\n': Word("line"); continue;
        default: break;
      }
      if (cp < 0x20 || cp == 0x7F) continue;  // control characters are not written
      if (cps.Encode(codePage, cp, bytes)) {
        for (char b : bytes) Hex(static_cast<unsigned char>(b));  // trail bytes too: one may be ';'
        continue;
      }
      if (cp <= 0xFFFF) {
        Unicode(static_cast<int>(cp));
      } else {
        const char32_t v = cp - 0x10000;
        Unicode(static_cast<int>(0xD800 + (v >> 10)));
        Unicode(static_cast<int>(0xDC00 + (v & 0x3FF)));
      }
    }
  }

 private:
  void Unicode(int unit) {
    Word("u", unit > 32767 ? unit - 65536 : unit);
    Raw("?");
  }

  std::string& m_s;
  bool m_delim = false;
};

// One instance per thread, shared by the writers and EscapeText calls on that thread without
// locking.
CodePages& ThreadCodePages() {
  thread_local CodePages pages;
  return pages;
}

class Writer {
 public:
  // m_out keeps a reference to m_text, so a copied Writer would still append to the first one's
  // text.
  explicit Writer(const Document& doc) : m_doc(doc), m_out(m_text) {}

  std::string Execute();

 private:
  void Header();
  void FontEntry(int index, const Font& f);
  void ParagraphControls(const ParaFormat& pf);
  void SetFormat(const CharFormat& f);
  CharFormat Valid(CharFormat f) const;
  int CodePageOf(int font) const;

  const Document& m_doc;
  std::string m_text;
  Out m_out;
  CodePages& m_cps = ThreadCodePages();
  std::vector<Font> m_fonts;  // the written font table
  int m_symbolFont = -1;
  CharFormat m_cur;
  bool m_curValid = false;
};

// Moves the text out at the end, so a Writer serves for one call.
std::string Writer::Execute() {
  std::size_t size = 256;
  for (const Paragraph& p : m_doc.paragraphs)
    for (const Run& r : p.runs) size += r.text.size() + 16;
  m_text.reserve(size + size / 4);

  m_fonts = m_doc.fonts;
  // Keeps index 0 usable, which Valid relies on as its fallback font.
  if (m_fonts.empty()) m_fonts.push_back(DefaultFont());
  bool bullets = false;
  for (const Paragraph& p : m_doc.paragraphs) bullets = bullets || p.format.bullet;
  if (bullets) {
    for (std::size_t i = 0; i < m_fonts.size() && m_symbolFont < 0; ++i)
      if (str::ToLowerAscii(m_fonts[i].name) == "symbol") m_symbolFont = static_cast<int>(i);
    if (m_symbolFont < 0) {
      // Appended at the end so that the font indexes in the runs stay right.
      m_fonts.push_back(SymbolFont());
      m_symbolFont = static_cast<int>(m_fonts.size() - 1);
    }
  }

  Header();
  m_out.Word("viewkind", 4);
  m_out.Word("uc", 1);

  static const Paragraph kEmpty{};
  // A document without paragraphs is still written as one empty paragraph.
  const std::size_t count = std::max<std::size_t>(m_doc.paragraphs.size(), 1);
  const ParaFormat* prev = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    const Paragraph& p = m_doc.paragraphs.empty() ? kEmpty : m_doc.paragraphs[i];
    // Paragraph properties carry over past \par, so an equal format needs no new \pard. A bullet's
    // \pntext belongs to a single paragraph and is repeated each time.
    if (!prev || !(p.format == *prev)) {
      ParagraphControls(p.format);
    } else if (p.format.bullet) {
      m_out.Raw("{\\pntext\\f");
      m_out.Raw(std::to_string(m_symbolFont));
      m_out.Raw("\\'B7\\tab}");
    }
    prev = &p.format;
    for (const Run& r : p.runs) {
      if (r.text.empty()) continue;
      // Validated first, so that \fN and the code page used to encode the text come from the same
      // existing font.
      const CharFormat f = Valid(r.format);
      SetFormat(f);
      m_out.Text(r.text, CodePageOf(f.font), m_cps);
    }
    // Set before \par so that the paragraph mark carries the end format, also in a paragraph
    // without text.
    SetFormat(Valid(p.endFormat));
    m_out.Word("par");
    m_out.Raw("\r\n");
  }
  m_out.Raw("}\r\n");
  return std::move(m_text);
}

void Writer::Header() {
  m_out.Raw("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl");
  for (std::size_t i = 0; i < m_fonts.size(); ++i) FontEntry(static_cast<int>(i), m_fonts[i]);
  m_out.Raw("}\r\n");
  if (!m_doc.colors.empty()) {
    // The leading ";" makes entry 0 the automatic colour, so \cf1 is the model's first colour.
    m_out.Raw("{\\colortbl ;");
    for (const Color& c : m_doc.colors) {
      m_out.Word("red", std::clamp(c.red, 0, 255));
      m_out.Word("green", std::clamp(c.green, 0, 255));
      m_out.Word("blue", std::clamp(c.blue, 0, 255));
      m_out.Raw(";");
    }
    m_out.Raw("}\r\n");
  }
}

void Writer::FontEntry(int index, const Font& f) {
  m_out.Raw("{");
  m_out.Word("f", index);
  std::string family = f.family.empty() ? std::string("fnil") : f.family;
  // The family is written as a control word, so anything but ASCII letters would end it early or
  // be read as its parameter or as markup.
  family.erase(std::remove_if(family.begin(), family.end(),
                              [](char c) { return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')); }),
               family.end());
  if (family.empty()) family = "fnil";
  m_out.Word(family);
  if (f.pitch >= 0) m_out.Word("fprq", f.pitch);
  m_out.Word("fcharset", f.charset);
  std::string name = f.name;
  // A ";" ends a font table entry, so it cannot stay in the name.
  name.erase(std::remove(name.begin(), name.end(), ';'), name.end());
  m_out.EndDelimiter();
  m_out.Text(name, CodePageForCharset(f.charset, 1252), m_cps);
  m_out.Raw(";}");
}

void Writer::ParagraphControls(const ParaFormat& pf) {
  // \pard resets to left alignment and zero indents and spacing, which is why only other values
  // follow.
  m_out.Word("pard");
  if (pf.bullet) {
    const std::string s = std::to_string(m_symbolFont);
    m_out.Raw("{\\pntext\\f" + s + "\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + s + "\\pnindent0{\\pntxtb\\'B7}}");
  }
  if (pf.firstIndent != 0) m_out.Word("fi", pf.firstIndent);
  if (pf.leftIndent != 0) m_out.Word("li", pf.leftIndent);
  if (pf.rightIndent != 0) m_out.Word("ri", pf.rightIndent);
  if (pf.spaceBefore != 0) m_out.Word("sb", pf.spaceBefore);
  if (pf.spaceAfter != 0) m_out.Word("sa", pf.spaceAfter);
  switch (pf.align) {
    case Align::Right: m_out.Word("qr"); break;
    case Align::Center: m_out.Word("qc"); break;
    case Align::Justify: m_out.Word("qj"); break;
    case Align::Left: break;
  }
}

CharFormat Writer::Valid(CharFormat f) const {
  if (f.font < 0 || static_cast<std::size_t>(f.font) >= m_fonts.size()) f.font = 0;
  // A colour equal to the table's size is valid because numbering starts at 1: with two colours,
  // 0, 1 and 2 are allowed.
  if (f.color < 0 || static_cast<std::size_t>(f.color) > m_doc.colors.size()) f.color = 0;
  if (f.size < 1) f.size = 1;
  return f;
}

// Indexes without a check, so font must have passed through Valid.
int Writer::CodePageOf(int font) const { return CodePageForCharset(m_fonts[font].charset, 1252); }

// Writes the difference from the last format set, which carries on across paragraphs. On the first
// call there is nothing to compare with: switched-off attributes and colour 0 are left out as
// defaults, but font and size are always written.
void Writer::SetFormat(const CharFormat& f) {
  const bool all = !m_curValid;
  const CharFormat& c = m_cur;
  if (all ? f.color != 0 : f.color != c.color) m_out.Word("cf", f.color);
  if (all ? f.underline : f.underline != c.underline) m_out.Word(f.underline ? "ul" : "ulnone");
  if (all ? f.bold : f.bold != c.bold) m_out.Word(f.bold ? "b" : "b0");
  if (all ? f.italic : f.italic != c.italic) m_out.Word(f.italic ? "i" : "i0");
  if (all ? f.strike : f.strike != c.strike) m_out.Word(f.strike ? "strike" : "strike0");
  if (all ? f.vertical != VerticalPos::Normal : f.vertical != c.vertical) {
    switch (f.vertical) {
      case VerticalPos::Sub: m_out.Word("sub"); break;
      case VerticalPos::Super: m_out.Word("super"); break;
      case VerticalPos::Normal: m_out.Word("nosupersub"); break;
    }
  }
  if (all || f.font != c.font) m_out.Word("f", f.font);
  if (all || f.size != c.size) m_out.Word("fs", f.size);
  m_cur = f;
  m_curValid = true;
}

}  // namespace

std::string Write(const Document& doc) {
  Writer w(doc);
  return w.Execute();
}

std::string EscapeText(std::string_view utf8) {
  std::string s;
  s.reserve(utf8.size() + 8);
  Out out(s);
  out.Text(utf8, 1252, ThreadCodePages());
  // Closes a trailing \tab, \line or similar, so that whatever the caller appends cannot run into
  // it.
  out.EndDelimiter();
  return s;
}

// Puts \par between lines, not after the last: "a\r\nb" gives "a\par b", while a final line break
// leaves a closing "\par ".
std::string PlainTextAsRtfBody(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  // The "<=" allows one more round for the empty line after a final line break.
  while (i <= text.size()) {
    std::size_t j = text.find_first_of("\r\n", i);
    if (j == std::string_view::npos) j = text.size();
    out += EscapeText(text.substr(i, j - i));
    if (j >= text.size()) break;
    out += "\\par ";
    i = j + ((text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ? 2 : 1);
  }
  return out;
}

}  // namespace rtf
