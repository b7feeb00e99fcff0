#include "richtext/RTFContainer.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <span>
#include <system_error>
#include <thread>

#include "richtext/ByteScan.h"
#include "richtext/RtfReader.h"
#include "richtext/SymbolFontMap.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

// ---------------------------------------------------------------------------------------------
// Conversion entry points

bool ConvertRTFToHTML(std::string& html, const std::string& rtf) {
  if (rtf.empty()) return false;
  return ConvertRTFToHTMLCached(html, rtf);
}

bool ConvertRTFToHTMLCached(std::string& html, const std::string& rtf) {
  if (rtf.empty()) return false;
  if (&html == &rtf) {
    const std::string copy = rtf;  // html and rtf are one string: convert it in place
    return ConvertRTFToHTMLCached(html, copy);
  }
  CRTFConversionContainer& cache = CRTFConversionContainer::GetInstance();
  const bool bCacheable = rtf.size() < CRTFConversionContainer::kMaxEntryBytes;
  CRTFConversionContainer::Key key{};
  if (bCacheable) {
    key = CRTFConversionContainer::MakeKey(rtf);
    if (cache.LookupKey(key, html)) return true;
  }

  // Written straight into html: the room of a string that held an earlier fragment is reused.
  CRTF_HTMLConverter::ConvertTo(rtf, html);
  if (html.empty()) {
    // Not RTF, or nothing in it: the text itself, made safe for a page.
    if (rtf::IsXmlSafeText(rtf))
      AppendHTMLEscaped(html, rtf);
    else
      AppendHTMLEscaped(html, rtf::XmlSafeText(rtf));
    return true;
  }
  if (bCacheable) cache.AddKey(key, html);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The cache

CRTFConversionContainer& CRTFConversionContainer::GetInstance() {
  static CRTFConversionContainer instance;
  return instance;
}

bool CRTFConversionContainer::Lookup(const std::string& rtf, std::string& html) {
  return LookupKey(MakeKey(rtf), html);
}

bool CRTFConversionContainer::LookupKey(const Key& key, std::string& html) {
  std::lock_guard lock(m_Mutex);
  auto it = m_Map.find(key);
  if (it == m_Map.end()) return false;
  m_Entries.splice(m_Entries.begin(), m_Entries, it->second);
  html = it->second->html;
  return true;
}

bool CRTFConversionContainer::GetConvertedString(const std::string& rtf, std::string& html) {
  if (Lookup(rtf, html)) return true;
  TRACE(TRACE_INFO, "CRTFConversionContainer::GetConvertedString() --- Could not find %s \n", rtf);
  return false;
}

void CRTFConversionContainer::AddString(const std::string& rtf, const std::string& html) { AddKey(MakeKey(rtf), html); }

void CRTFConversionContainer::AddKey(const Key& key, const std::string& html) {
  if (html.empty()) return;
  const std::size_t nEntry = key.rtf.size() + html.size();
  std::lock_guard lock(m_Mutex);
  if (nEntry > kMaxEntryBytes || nEntry > m_nMaxBytes) {
    // Too large to keep: an older, different result for the same text goes too.
    auto it = m_Map.find(key);
    if (it != m_Map.end()) {
      m_nBytes -= it->second->rtf.size() + it->second->html.size();
      const EntryList::iterator entry = it->second;
      m_Map.erase(it);
      m_Entries.erase(entry);
    }
    return;
  }
  auto it = m_Map.find(key);
  if (it != m_Map.end()) {
    Entry& entry = *it->second;
    if (entry.html != html) {
      TRACE(TRACE_ERROR,
            "CRTFConversionContainer::AddString --- We're trying to add string to the map, but the rtf string is "
            "already there but the html strings are differnt! \n");
      m_nBytes = m_nBytes - entry.html.size() + html.size();
      entry.html = html;
    }
    m_Entries.splice(m_Entries.begin(), m_Entries, it->second);
  } else {
    m_Entries.push_front(Entry{std::string(key.rtf), html});
    m_Map.emplace(Key{m_Entries.front().rtf, key.hash}, m_Entries.begin());
    m_nBytes += key.rtf.size() + html.size();
  }
  TrimLocked();
}

void CRTFConversionContainer::RemoveAll() {
  std::lock_guard lock(m_Mutex);
  m_Map.clear();
  m_Entries.clear();
  m_nBytes = 0;
}

std::size_t CRTFConversionContainer::GetCount() const {
  std::lock_guard lock(m_Mutex);
  return m_Map.size();
}

std::size_t CRTFConversionContainer::GetByteSize() const {
  std::lock_guard lock(m_Mutex);
  return m_nBytes;
}

void CRTFConversionContainer::SetMaxBytes(std::size_t nMaxBytes) {
  std::lock_guard lock(m_Mutex);
  m_nMaxBytes = nMaxBytes;
  TrimLocked();
}

void CRTFConversionContainer::TrimLocked() {
  while (m_nBytes > m_nMaxBytes && !m_Entries.empty()) {
    const Entry& oldest = m_Entries.back();
    m_nBytes -= oldest.rtf.size() + oldest.html.size();
    m_Map.erase(MakeKey(oldest.rtf));
    m_Entries.pop_back();
  }
}

// ---------------------------------------------------------------------------------------------
// The converter

namespace {

struct FontKey {
  int font = 0;
  int size = 0;
  int color = 0;
  bool operator==(const FontKey&) const = default;
};

enum class Effect { Bold, Italic, Underline, Sub, Super };  // the order in which they open
constexpr unsigned Bit(Effect e) { return 1u << static_cast<unsigned>(e); }

void AppendDecimal(std::string& out, long long n) {
  char digits[24];
  char* p = digits + sizeof digits;
  const bool bNegative = n < 0;
  unsigned long long u = bNegative ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (bNegative) *--p = '-';
  out.append(p, static_cast<std::size_t>(digits + sizeof digits - p));
}

void AppendCharRef(std::string& out, std::uint32_t cp) {
  out += "&#";
  AppendDecimal(out, cp);
  out += ';';
}

// A face name in an attribute value: escaped, non-ASCII characters as character references.
void AppendFaceName(std::string& out, std::string_view face) {
  std::size_t i = 0;
  while (i < face.size()) {
    const unsigned char c = static_cast<unsigned char>(face[i]);
    if (c < 0x80) {
      if (c >= 0x20) AppendHTMLEscaped(out, face.substr(i, 1));
      ++i;
    } else {
      AppendCharRef(out, static_cast<std::uint32_t>(rtf::XmlSafeChar(str::DecodeUtf8(face, i))));
    }
  }
}

// Characters written as they stand: printable ASCII other than the four that HTML escapes.
constexpr auto kPlainChar = [] {
  std::array<bool, 256> table{};
  for (int c = 0x20; c < 0x80; ++c) table[static_cast<std::size_t>(c)] = c != '&' && c != '<' && c != '>' && c != '"';
  return table;
}();

// Position of the first character at or after from that is not written as it stands.
std::size_t FindNotPlain(std::string_view text, std::size_t from) {
  using namespace rtf::bytescan;
  return Find(
      text, from,
      [](std::uint64_t w) {
        return Below(w, 0x20) | High(w) | Equal(w, '&') | Equal(w, '<') | Equal(w, '>') | Equal(w, '"');
      },
      [](unsigned char c) { return !kPlainChar[c]; });
}

// The framed tags of the elements that never change, as the fragment writer writes them.
struct FramedTags {
  std::string bold, boldOff, italic, italicOff, underline, underlineOff, sub, super, noSuperSub;
  std::string bullet, lineBreak, left, centre, right, fontClose;
  std::string tab;  // a text element: unframed

  FramedTags() {
    bold = Framed(CHTMLBoldElement("b"));
    boldOff = Framed(CHTMLBoldElement("b0"));
    italic = Framed(CHTMLItalicElement("i"));
    italicOff = Framed(CHTMLItalicElement("i0"));
    underline = Framed(CHTMLUnderlineElement("ul"));
    underlineOff = Framed(CHTMLUnderlineElement("ulnone"));
    sub = Framed(CHTMLSuperSubElement("sub"));
    super = Framed(CHTMLSuperSubElement("super"));
    noSuperSub = Framed(CHTMLSuperSubElement("nosupersub"));
    bullet = Framed(CHTMLBulletElement("li"));
    lineBreak = Framed(CHTMLParagraphElement("par"));
    left = Framed(CHTMLAlignmentElement("ql", HTML_STATE_OPEN));
    centre = Framed(CHTMLAlignmentElement("qc", HTML_STATE_OPEN));
    right = Framed(CHTMLAlignmentElement("qr", HTML_STATE_OPEN));
    CHTMLFontElement close("font");
    close.SetState(HTML_STATE_CLOSE);
    fontClose = Framed(close);
    CHTMLTabElement tabElement("tab");
    tabElement.AppendTag(tab);
  }

  // What the fragment writer writes for one element that is not a text element.
  static std::string Framed(const CHTMLElement& element) {
    HTMLElementList list;
    list.emplace_back(const_cast<CHTMLElement*>(&element), HTMLElementDeleter(false));
    std::string out;
    AppendHTMLFragment(out, list, 2);  // a line break is written while the count is above 1
    return out;
  }
};

const FramedTags& Tags() {
  static const FramedTags tags;
  return tags;
}

bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v'; });
}

// Appends to a string through a cursor. The string is grown a chunk at a time past what is
// written (the chunk's bytes are overwritten), so that each write is a copy into room already
// made, without a call per write; Finish cuts the string to what was written.
class OutputCursor {
 public:
  explicit OutputCursor(std::string& s) : m_s(s) { m_p = m_end = s.data() + s.size(); }
  OutputCursor(const OutputCursor&) = delete;
  OutputCursor& operator=(const OutputCursor&) = delete;

  // Room for n bytes at the cursor; write them and call Advance with the count written.
  char* Room(std::size_t n) {
    if (static_cast<std::size_t>(m_end - m_p) < n) Grow(n);
    return m_p;
  }
  void Advance(char* p) { m_p = p; }
  void Put(const char* s, std::size_t n) {
    char* p = Room(n);
    CopyShort(p, s, n);
    m_p = p + n;
  }
  void Put(std::string_view s) { Put(s.data(), s.size()); }
  void Put(char c) {
    char* p = Room(1);
    *p = c;
    m_p = p + 1;
  }
  // Takes back the last n bytes written.
  void Unput(std::size_t n) { m_p -= n; }
  void Finish() { m_s.resize(static_cast<std::size_t>(m_p - m_s.data())); }

 private:
  static constexpr std::size_t kChunk = 32u << 10;

  // Most writes are a tag or a word: copied inline in words of fixed size (the last one
  // overlapping), not through a call.
  static void CopyShort(char* d, const char* s, std::size_t n) {
    if (n >= 16) {
      if (n > 256) {
        std::memcpy(d, s, n);
        return;
      }
      for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(d + i, s + i, 16);
      std::memcpy(d + n - 16, s + n - 16, 16);
    } else if (n >= 8) {
      std::memcpy(d, s, 8);
      std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(d, s, 4);
      std::memcpy(d + n - 4, s + n - 4, 4);
    } else {
      for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
    }
  }

  void Grow(std::size_t n) {
    const std::size_t nUsed = static_cast<std::size_t>(m_p - m_s.data());
    std::size_t nSize = nUsed + std::max(n, kChunk);
    // Within the room the string has, up to its end; beyond it, the string grows its room
    // geometrically.
    if (nUsed + n <= m_s.capacity()) nSize = std::min(nSize, m_s.capacity());
    m_s.resize(nSize);
    m_p = m_s.data() + nUsed;
    m_end = m_s.data() + m_s.size();
  }

  std::string& m_s;
  char* m_p;
  char* m_end;
};

// Writes the fragment of a document model in one pass, as the element list of HtmlElement.h would
// be written: an alignment tag where the paragraph format changes, a font tag where face, size or
// colour change, effect tags kept properly nested inside the font tag and closed at each paragraph
// end, a bullet before the first text of a bulleted paragraph, and a line break after every
// paragraph and at every '\v', the last line break of the fragment left out.
// The paragraphs come one at a time; doc holds the font and colour tables their runs refer to.
class HtmlWriter {
 public:
  HtmlWriter(const rtf::Document& doc, std::string& out) : m_Doc(doc), m_Out(out) {}
  HtmlWriter(const HtmlWriter&) = delete;
  HtmlWriter& operator=(const HtmlWriter&) = delete;

  void WriteParagraph(const rtf::ParaFormat& format, std::span<const rtf::Run> runs) {
    BeginParagraph(format);
    for (const rtf::Run& run : runs) AddRun(run.format, run.text);
    EndParagraph();
  }

  // A paragraph written run by run: BeginParagraph, AddRun for each run, EndParagraph.
  void BeginParagraph(const rtf::ParaFormat& format) {
    if (!m_bHasPrevious || !(format == m_Previous)) AddAlignment(format.align);
    m_Previous = format;
    m_bHasPrevious = true;
    m_bBulletPending = format.bullet;
  }
  void EndParagraph() {
    CloseEffects(0);
    AddParagraph();
  }

  void AddRun(const rtf::CharFormat& f, std::string_view text) {
    const FontKey key{f.font, f.size, f.color};
    if (!m_bFontOpen || !(key == m_OpenFont)) {
      CloseEffects(0);
      OpenFont(key);
    }

    unsigned wanted = 0;  // the set of Bit(effect)
    if (f.bold) wanted |= Bit(Effect::Bold);
    if (f.italic) wanted |= Bit(Effect::Italic);
    if (f.underline) wanted |= Bit(Effect::Underline);
    if (f.vertical == rtf::VerticalPos::Sub) wanted |= Bit(Effect::Sub);
    if (f.vertical == rtf::VerticalPos::Super) wanted |= Bit(Effect::Super);

    // Close from the first open effect that is no longer wanted, then open what is missing.
    if (wanted != m_OpenSet) {
      for (std::size_t i = 0; i < m_nOpen; ++i) {
        if (!(wanted & Bit(m_Open[i]))) {
          CloseEffects(i);
          break;
        }
      }
      // The missing ones in their order, which is the order of their bits.
      for (unsigned missing = wanted & ~m_OpenSet; missing != 0; missing &= missing - 1)
        OpenEffect(static_cast<Effect>(std::countr_zero(missing)));
    }

    if (m_bOpenFontSymbol)
      AddText(rtf::SymbolTextToUnicode(text));
    else
      AddText(text);
  }

  // After the last paragraph.
  void Finish() {
    // The last line break is the last thing written: the fragment drops it.
    if (m_nParagraphCount > 0) m_Out.Unput(m_Tags.lineBreak.size());
    m_Out.Finish();
  }

  void Write() {
    for (const rtf::Paragraph& para : m_Doc.paragraphs) WriteParagraph(para.format, para.runs);
    Finish();
  }

 private:
  void AddAlignment(rtf::Align align) {
    m_Out.Put(align == rtf::Align::Center  ? m_Tags.centre
              : align == rtf::Align::Right ? m_Tags.right
                                           : m_Tags.left);
  }

  void AddParagraph() {
    m_Out.Put(m_Tags.lineBreak);
    ++m_nParagraphCount;
  }

  void OpenFont(const FontKey& key) {
    if (m_bFontOpen) m_Out.Put(m_Tags.fontClose);
    const FontTag& tag = FontTagOf(key);
    m_Out.Put(tag.framed);
    m_bOpenFontSymbol = tag.bSymbol;
    m_bFontOpen = true;
    m_OpenFont = key;
  }

  struct FontTag {
    FontKey key;
    std::string framed;    // the framed opening font tag
    bool bSymbol = false;  // the face is "Symbol": its text is written as the characters it shows
  };

  // The framed opening tag of a face, size and colour, made once per conversion.
  const FontTag& FontTagOf(const FontKey& key) {
    if (m_pLastFont && m_pLastFont->key == key) return *m_pLastFont;
    for (const FontTag& t : m_FontTags) {
      if (t.key == key) {
        m_pLastFont = &t;
        return t;
      }
    }
    std::string style = "\"font-size: ";
    AppendDecimal(style, key.size / 2 + 2);
    style += "pt; font-family:";
    if (key.font >= 0 && static_cast<std::size_t>(key.font) < m_Doc.fonts.size()) {
      std::string face = m_Doc.fonts[static_cast<std::size_t>(key.font)].name;
      face.erase(std::remove(face.begin(), face.end(), ';'), face.end());
      AppendFaceName(style, str::TrimWhitespace(face));
    }
    style += ";\"";

    int rgb[3] = {0, 0, 0};
    if (key.color > 0 && static_cast<std::size_t>(key.color) <= m_Doc.colors.size()) {
      const rtf::Color& c = m_Doc.colors[static_cast<std::size_t>(key.color) - 1];
      rgb[0] = std::clamp(c.red, 0, 255);
      rgb[1] = std::clamp(c.green, 0, 255);
      rgb[2] = std::clamp(c.blue, 0, 255);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string color = "\"#";
    for (int v : rgb) {
      color += kHex[v >> 4];
      color += kHex[v & 15];
    }
    color += '"';

    CHTMLFontElement open("font");
    open.SetState(HTML_STATE_OPEN);
    open.SetAttribute("style", style);
    open.SetAttribute("color", color);
    m_FontTags.push_back(FontTag{key, FramedTags::Framed(open), rtf::IsSymbolFace(m_Doc, key.font)});
    m_pLastFont = nullptr;  // the vector may have moved
    return m_FontTags.back();
  }

  void OpenEffect(Effect e) {
    m_Out.Put(*m_OpenTag[static_cast<std::size_t>(e)]);
    m_Open[m_nOpen++] = e;
    m_OpenSet |= Bit(e);
  }

  // Closes the open effects from the innermost down to (and including) position from.
  void CloseEffects(std::size_t from) {
    while (m_nOpen > from) {
      const Effect e = m_Open[--m_nOpen];
      m_OpenSet &= ~Bit(e);
      m_Out.Put(*m_CloseTag[static_cast<std::size_t>(e)]);
    }
  }

  void AddText(std::string_view text) {
    OutputCursor& out = m_Out;
    std::size_t i = 0;
    while (i < text.size()) {
      // Bulk-copy the characters that need no escaping.
      const std::size_t j = FindNotPlain(text, i);
      if (j > i) {
        if (m_bBulletPending && !IsBlank(text.substr(i, j - i))) AddBullet();
        out.Put(text.data() + i, j - i);
        i = j;
        if (i >= text.size()) break;
      }
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\t') {
        out.Put(m_Tags.tab);
        ++i;
      } else if (c == '\v') {
        AddParagraph();
        ++i;
      } else if (c < 0x80) {
        if (m_bBulletPending && c != '\r' && c != '\n') AddBullet();
        if (c == '&')
          out.Put("&amp;", 5);
        else if (c == '<')
          out.Put("&lt;", 4);
        else if (c == '>')
          out.Put("&gt;", 4);
        else if (c == '"')
          out.Put("&quot;", 6);
        else if (c == '\r' || c == '\n')
          out.Put(static_cast<char>(c));
        else if (c != 0)
          PutCharRef(0xFFFD);  // XML cannot hold other controls
        ++i;
      } else {
        if (m_bBulletPending) AddBullet();
        PutCharRef(static_cast<std::uint32_t>(rtf::XmlSafeChar(str::DecodeUtf8(text, i))));
      }
    }
  }

  // "&#N;" at the cursor.
  void PutCharRef(std::uint32_t cp) {
    char digits[10];
    char* d = digits + sizeof digits;
    do {
      *--d = static_cast<char>('0' + cp % 10);
      cp /= 10;
    } while (cp != 0);
    const std::size_t nDigits = static_cast<std::size_t>(digits + sizeof digits - d);
    char* p = m_Out.Room(nDigits + 3);
    *p++ = '&';
    *p++ = '#';
    std::memcpy(p, d, nDigits);
    p += nDigits;
    *p++ = ';';
    m_Out.Advance(p);
  }

  // The bullet goes before the first text of its paragraph that is not blank.
  void AddBullet() {
    m_Out.Put(m_Tags.bullet);
    m_bBulletPending = false;
  }

  const rtf::Document& m_Doc;
  OutputCursor m_Out;
  const FramedTags& m_Tags = Tags();
  // The tags that open and close each effect, by Effect.
  const std::array<const std::string*, 5> m_OpenTag{&m_Tags.bold, &m_Tags.italic, &m_Tags.underline, &m_Tags.sub,
                                                    &m_Tags.super};
  const std::array<const std::string*, 5> m_CloseTag{&m_Tags.boldOff, &m_Tags.italicOff, &m_Tags.underlineOff,
                                                     &m_Tags.noSuperSub, &m_Tags.noSuperSub};
  rtf::ParaFormat m_Previous;
  bool m_bHasPrevious = false;
  std::vector<FontTag> m_FontTags;
  const FontTag* m_pLastFont = nullptr;
  int m_nParagraphCount = 0;
  bool m_bFontOpen = false;
  FontKey m_OpenFont;
  bool m_bOpenFontSymbol = false;
  std::array<Effect, 5> m_Open{};  // the open effects, outermost first
  std::size_t m_nOpen = 0;
  unsigned m_OpenSet = 0;  // the set of Bit(effect) of m_Open
  bool m_bBulletPending = false;
};

// Writes each paragraph as the reader ends it. Paragraphs that come before the font and colour
// tables are settled wait, with all that follow them, until the whole text is read.
// Passes each paragraph on as it is read, except those read before the font and colour tables have
// settled: they, and every paragraph after them, wait until the reader has ended.
class SettledParagraphSink : public rtf::ParagraphSink {
 public:
  void OnParagraph(const rtf::ParaFormat& format, std::span<rtf::Run> runs, const rtf::CharFormat& endFormat,
                   bool bTablesSettled) final {
    if (!bTablesSettled || !m_Waiting.empty()) {
      m_Waiting.push_back(rtf::Paragraph{format, std::vector<rtf::Run>(runs.begin(), runs.end()), endFormat});
      return;
    }
    Take(format, runs);
  }

 protected:
  virtual void Take(const rtf::ParaFormat& format, std::span<const rtf::Run> runs) = 0;
  // After the reader: the tables are final.
  void TakeWaiting() {
    for (const rtf::Paragraph& para : m_Waiting) Take(para.format, para.runs);
    m_Waiting.clear();
  }

 private:
  std::vector<rtf::Paragraph> m_Waiting;
};

class HtmlSink : public SettledParagraphSink {
 public:
  HtmlSink(const rtf::Document& tables, std::string& out) : m_Writer(tables, out) {}

  void Finish() {
    TakeWaiting();
    m_Writer.Finish();
  }

 private:
  void Take(const rtf::ParaFormat& format, std::span<const rtf::Run> runs) override {
    m_Writer.WriteParagraph(format, runs);
  }

  HtmlWriter m_Writer;
};

// Texts from this size on are read and written on two threads.
constexpr std::size_t kPipelinedBytes = 1u << 20;

// As HtmlSink, with the writer on a second thread: the reader hands it the paragraphs in batches and
// reads on while the writer writes. For large texts, where reading and writing each take about half
// the time. Only the writer thread touches out until Finish or Stop returns.
class PipelinedHtmlSink : public SettledParagraphSink {
 public:
  PipelinedHtmlSink(const rtf::Document& tables, std::string& out) : m_Writer(m_Tables, out), m_ReaderTables(tables) {
    try {
      m_Thread = std::thread([this] { WriterLoop(); });
    } catch (const std::system_error&) {
      // No thread: Started() tells the caller to write on its own thread.
    }
  }
  ~PipelinedHtmlSink() override { Stop(); }
  PipelinedHtmlSink(const PipelinedHtmlSink&) = delete;
  PipelinedHtmlSink& operator=(const PipelinedHtmlSink&) = delete;

  bool Started() const { return m_Thread.joinable(); }

  // After the reader: the tables are final. Rethrows what the writer threw.
  void Finish() {
    TakeWaiting();
    Hand();
    Stop();
    if (m_Error) std::rethrow_exception(m_Error);
    m_Writer.Finish();
  }

  // Lets the writer finish what it was handed and waits for it.
  void Stop() {
    if (!m_Thread.joinable()) return;
    {
      std::lock_guard lock(m_Mutex);
      m_bDone = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
  }

 private:
  static constexpr std::size_t kBatchRuns = 2048;
  static constexpr std::size_t kQueuedBatches = 8;

  struct FlatRun {
    rtf::CharFormat format;
    std::size_t offset = 0;  // of its text in Batch::text
    std::size_t size = 0;
  };
  struct FlatParagraph {
    rtf::ParaFormat format;
    std::size_t nRuns = 0;
  };
  struct Batch {
    std::string text;
    std::vector<FlatRun> runs;
    std::vector<FlatParagraph> paragraphs;
    std::vector<rtf::Font> fonts;  // the tables as they were when the batch was handed
    std::vector<rtf::Color> colors;
    void Clear() {
      text.clear();
      runs.clear();
      paragraphs.clear();
    }
  };

  void Take(const rtf::ParaFormat& format, std::span<const rtf::Run> runs) override {
    for (const rtf::Run& run : runs) {
      m_Fill.runs.push_back(FlatRun{run.format, m_Fill.text.size(), run.text.size()});
      m_Fill.text += run.text;
    }
    m_Fill.paragraphs.push_back(FlatParagraph{format, runs.size()});
    if (m_Fill.runs.size() >= kBatchRuns) Hand();
  }

  // Queues the filled batch for the writer, waiting while kQueuedBatches wait already.
  void Hand() {
    if (m_Fill.paragraphs.empty()) return;
    // Every entry the batch's runs refer to holds its final value.
    m_Fill.fonts = m_ReaderTables.fonts;
    m_Fill.colors = m_ReaderTables.colors;
    {
      std::unique_lock lock(m_Mutex);
      m_Changed.wait(lock, [this] { return m_Queue.size() < kQueuedBatches || m_bFailed; });
      if (!m_bFailed) {
        m_Queue.push_back(std::move(m_Fill));
        m_Fill = Batch{};
        if (!m_Spare.empty()) {
          m_Fill = std::move(m_Spare.back());  // its room is kept
          m_Spare.pop_back();
        }
      }
    }
    m_Changed.notify_all();
    m_Fill.Clear();
  }

  void WriterLoop() {
    try {
      for (;;) {
        {
          std::unique_lock lock(m_Mutex);
          m_Spare.push_back(std::move(m_Work));
          m_Work = Batch{};
          m_Changed.wait(lock, [this] { return !m_Queue.empty() || m_bDone; });
          if (m_Queue.empty()) return;
          m_Work = std::move(m_Queue.front());
          m_Queue.pop_front();
        }
        m_Changed.notify_all();
        Write(m_Work);
      }
    } catch (...) {
      {
        std::lock_guard lock(m_Mutex);
        m_Error = std::current_exception();
        m_bFailed = true;
      }
      m_Changed.notify_all();
    }
  }

  void Write(Batch& batch) {
    m_Tables.fonts.swap(batch.fonts);
    m_Tables.colors.swap(batch.colors);
    const FlatRun* run = batch.runs.data();
    for (const FlatParagraph& para : batch.paragraphs) {
      m_Writer.BeginParagraph(para.format);
      for (const FlatRun* end = run + para.nRuns; run != end; ++run)
        m_Writer.AddRun(run->format, std::string_view(batch.text.data() + run->offset, run->size));
      m_Writer.EndParagraph();
    }
  }

  // What each thread writes as it goes stands on cache lines of its own (kLine apart).
  static constexpr std::size_t kLine = 64;
  // The writer's (apart from the base's waiting paragraphs, which are the reader's).
  alignas(kLine) rtf::Document m_Tables;  // its copy of the tables
  HtmlWriter m_Writer;
  Batch m_Work;
  // The reader's.
  alignas(kLine) const rtf::Document& m_ReaderTables;  // filled as it reads
  Batch m_Fill;
  // Under m_Mutex: the batches handed over, and those written, to be filled again.
  alignas(kLine) std::deque<Batch> m_Queue;
  std::vector<Batch> m_Spare;
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  bool m_bDone = false;
  bool m_bFailed = false;
  std::exception_ptr m_Error;
  std::thread m_Thread;  // last: started when the rest is made
};

// Asks for huge pages under the room of a large output: far fewer page faults as it fills.
void AdviseHugePages(std::string& s) {
  constexpr std::uintptr_t kHuge = 2u << 20;
  if (s.capacity() < 4 * kHuge) return;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(s.data());
  const std::uintptr_t begin = (start + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t end = (start + s.capacity()) & ~(kHuge - 1);
  if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

std::string_view TrimLineEnds(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool CRTF_HTMLConverter::IsRTFDocument(std::string_view text) {
  text = TrimLineEnds(text);
  return text.size() >= 7 && (text.starts_with("{\\rtf1") || text.starts_with("{\\urtf1")) && text.back() == '}';
}

void CRTF_HTMLConverter::SetRTF(const std::string& rtf) { m_csInput = rtf; }

void CRTF_HTMLConverter::Convert() { Convert(m_csInput); }

void CRTF_HTMLConverter::ConvertTo(std::string_view rtf, std::string& out) {
  out.clear();
  if (!IsRTFDocument(rtf)) return;

  // Framed tags make the fragment up to about eight times the size of its RTF: room for that,
  // so that a large fragment is not copied as it grows (untouched room costs no memory).
  const std::size_t nRoom = rtf.size() * 8 + 256;
  if (out.capacity() < nRoom) {
    out.reserve(nRoom);
    AdviseHugePages(out);
  }
  rtf::Document tables;
  if (rtf.size() >= kPipelinedBytes) {
    PipelinedHtmlSink sink(tables, out);
    if (sink.Started()) {
      if (!rtf::Read(TrimLineEnds(rtf), tables, sink)) {
        sink.Stop();
        out.clear();
        return;
      }
      sink.Finish();
      return;
    }
  }
  HtmlSink sink(tables, out);
  if (!rtf::Read(TrimLineEnds(rtf), tables, sink)) {
    out.clear();
    return;
  }
  sink.Finish();
}

void CRTF_HTMLConverter::ConvertDocument(const rtf::Document& doc) {
  m_csOutput.clear();
  HtmlWriter(doc, m_csOutput).Write();
}
