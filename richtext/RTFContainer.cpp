#include "richtext/RTFContainer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "richtext/RtfReader.h"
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
  const CRTFConversionContainer::Key key = CRTFConversionContainer::MakeKey(rtf);
  if (cache.LookupKey(key, html)) return true;

  CRTF_HTMLConverter converter;
  converter.Convert(rtf);
  if (converter.GetHTML().empty()) {
    // Not RTF, or nothing in it: the text itself, made safe for a page.
    html.clear();
    if (rtf::IsXmlSafeText(rtf))
      AppendHTMLEscaped(html, rtf);
    else
      AppendHTMLEscaped(html, rtf::XmlSafeText(rtf));
    return true;
  }
  converter.TakeHTML(html);
  cache.AddKey(key, html);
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

void CRTFConversionContainer::AddString(const std::string& rtf, const std::string& html) {
  AddKey(MakeKey(rtf), html);
}

void CRTFConversionContainer::AddKey(const Key& key, const std::string& html) {
  if (html.empty()) return;
  std::lock_guard lock(m_Mutex);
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

enum class Effect { Bold, Italic, Underline, Sub, Super };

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

// The elements that never change, shared by every conversion; the element lists borrow them.
struct SharedElements {
  CHTMLBoldElement bold{"b"};
  CHTMLBoldElement boldOff{"b0"};
  CHTMLItalicElement italic{"i"};
  CHTMLItalicElement italicOff{"i0"};
  CHTMLUnderlineElement underline{"ul"};
  CHTMLUnderlineElement underlineOff{"ulnone"};
  CHTMLSuperSubElement sub{"sub"};
  CHTMLSuperSubElement super{"super"};
  CHTMLSuperSubElement noSuperSub{"nosupersub"};
  CHTMLBulletElement bullet{"li"};
  CHTMLParagraphElement lineBreak{"par"};
  CHTMLAlignmentElement left{"ql", HTML_STATE_OPEN};
  CHTMLAlignmentElement centre{"qc", HTML_STATE_OPEN};
  CHTMLAlignmentElement right{"qr", HTML_STATE_OPEN};
  CHTMLTabElement tab{"tab"};
  CHTMLFontElement fontClose{"font"};
  SharedElements() { fontClose.SetState(HTML_STATE_CLOSE); }
};

SharedElements& Shared() {
  static SharedElements elements;
  return elements;
}

bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v'; });
}

// Walks the model's paragraphs and runs and makes the element list: an alignment element where the
// paragraph format changes, a font element where face, size or colour change, effect tags kept
// properly nested inside the font tag and closed at each paragraph end, a bullet before the first
// text of a bulleted paragraph, and a line break after every paragraph and at every '\v'.
class ElementBuilder {
 public:
  ElementBuilder(const rtf::Document& doc, HTMLElementList& elements, int& nParagraphCount)
      : m_Doc(doc), m_Elements(elements), m_nParagraphCount(nParagraphCount) {}

  void Build() {
    const rtf::ParaFormat* pPrevious = nullptr;
    for (const rtf::Paragraph& para : m_Doc.paragraphs) {
      if (!pPrevious || !(para.format == *pPrevious)) AddAlignment(para.format.align);
      pPrevious = &para.format;
      m_bBulletPending = para.format.bullet;
      for (const rtf::Run& run : para.runs) AddRun(run);
      CloseEffects(0);
      AddParagraph();
    }
  }

 private:
  void AddShared(CHTMLElement& element) { m_Elements.emplace_back(&element, HTMLElementDeleter(false)); }

  void AddAlignment(rtf::Align align) {
    SharedElements& s = m_Shared;
    AddShared(align == rtf::Align::Center ? s.centre : align == rtf::Align::Right ? s.right : s.left);
  }

  void AddParagraph() {
    AddShared(m_Shared.lineBreak);
    ++m_nParagraphCount;
  }

  void AddRun(const rtf::Run& run) {
    const rtf::CharFormat& f = run.format;
    const FontKey key{f.font, f.size, f.color};
    if (!m_bFontOpen || !(key == m_OpenFont)) {
      CloseEffects(0);
      OpenFont(key);
    }

    std::array<Effect, 4> wanted{};
    std::size_t nWanted = 0;
    if (f.bold) wanted[nWanted++] = Effect::Bold;
    if (f.italic) wanted[nWanted++] = Effect::Italic;
    if (f.underline) wanted[nWanted++] = Effect::Underline;
    if (f.vertical == rtf::VerticalPos::Sub) wanted[nWanted++] = Effect::Sub;
    if (f.vertical == rtf::VerticalPos::Super) wanted[nWanted++] = Effect::Super;
    const auto isWanted = [&](Effect e) {
      return std::find(wanted.begin(), wanted.begin() + nWanted, e) != wanted.begin() + nWanted;
    };

    // Close from the first open effect that is no longer wanted, then open what is missing.
    for (std::size_t i = 0; i < m_nOpen; ++i) {
      if (!isWanted(m_Open[i])) {
        CloseEffects(i);
        break;
      }
    }
    for (std::size_t w = 0; w < nWanted; ++w) {
      if (std::find(m_Open.begin(), m_Open.begin() + m_nOpen, wanted[w]) == m_Open.begin() + m_nOpen)
        OpenEffect(wanted[w]);
    }

    AddText(run.text);
  }

  void OpenFont(const FontKey& key) {
    if (m_bFontOpen) AddShared(m_Shared.fontClose);
    const FontAttributes& attributes = AttributesOf(key);
    HTMLElementPtr open(new CHTMLFontElement("font"));
    open->SetState(HTML_STATE_OPEN);
    open->SetAttribute("style", attributes.style);
    open->SetAttribute("color", attributes.color);
    m_Elements.push_back(std::move(open));
    m_bFontOpen = true;
    m_OpenFont = key;
  }

  struct FontAttributes {
    FontKey key;
    std::string style;  // "font-size: Npt; font-family:Face;" in quotes
    std::string color;  // "#rrggbb" in quotes
  };

  // The attribute values of a font tag, made once per face, size and colour of the document.
  const FontAttributes& AttributesOf(const FontKey& key) {
    for (const FontAttributes& a : m_FontAttributes) {
      if (a.key == key) return a;
    }
    FontAttributes a;
    a.key = key;
    a.style = "\"font-size: ";
    AppendDecimal(a.style, key.size / 2 + 2);
    a.style += "pt; font-family:";
    if (key.font >= 0 && static_cast<std::size_t>(key.font) < m_Doc.fonts.size()) {
      std::string face = m_Doc.fonts[static_cast<std::size_t>(key.font)].name;
      face.erase(std::remove(face.begin(), face.end(), ';'), face.end());
      AppendFaceName(a.style, str::TrimWhitespace(face));
    }
    a.style += ";\"";

    int rgb[3] = {0, 0, 0};
    if (key.color > 0 && static_cast<std::size_t>(key.color) <= m_Doc.colors.size()) {
      const rtf::Color& c = m_Doc.colors[static_cast<std::size_t>(key.color) - 1];
      rgb[0] = std::clamp(c.red, 0, 255);
      rgb[1] = std::clamp(c.green, 0, 255);
      rgb[2] = std::clamp(c.blue, 0, 255);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    a.color = "\"#";
    for (int v : rgb) {
      a.color += kHex[v >> 4];
      a.color += kHex[v & 15];
    }
    a.color += '"';
    m_FontAttributes.push_back(std::move(a));
    return m_FontAttributes.back();
  }

  void OpenEffect(Effect e) {
    SharedElements& s = m_Shared;
    switch (e) {
      case Effect::Bold: AddShared(s.bold); break;
      case Effect::Italic: AddShared(s.italic); break;
      case Effect::Underline: AddShared(s.underline); break;
      case Effect::Sub: AddShared(s.sub); break;
      case Effect::Super: AddShared(s.super); break;
    }
    m_Open[m_nOpen++] = e;
  }

  // Closes the open effects from the innermost down to (and including) position from.
  void CloseEffects(std::size_t from) {
    SharedElements& s = m_Shared;
    while (m_nOpen > from) {
      switch (m_Open[--m_nOpen]) {
        case Effect::Bold: AddShared(s.boldOff); break;
        case Effect::Italic: AddShared(s.italicOff); break;
        case Effect::Underline: AddShared(s.underlineOff); break;
        case Effect::Sub:
        case Effect::Super: AddShared(s.noSuperSub); break;
      }
    }
  }

  void AddText(std::string_view text) {
    std::string& buffer = m_Buffer;
    std::size_t i = 0;
    while (i < text.size()) {
      // Bulk-copy the characters that need no escaping.
      std::size_t j = i;
      while (j < text.size() && kPlainChar[static_cast<unsigned char>(text[j])]) ++j;
      if (j > i) {
        if (m_bBulletPending && !IsBlank(text.substr(i, j - i))) AddBullet(buffer);
        buffer.append(text.substr(i, j - i));
        i = j;
        if (i >= text.size()) break;
      }
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\t') {
        FlushText(buffer);
        AddShared(m_Shared.tab);
        ++i;
      } else if (c == '\v') {
        FlushText(buffer);
        AddParagraph();
        ++i;
      } else if (c < 0x80) {
        if (m_bBulletPending && c != '\r' && c != '\n') AddBullet(buffer);
        if (c == '&') buffer += "&amp;";
        else if (c == '<') buffer += "&lt;";
        else if (c == '>') buffer += "&gt;";
        else if (c == '"') buffer += "&quot;";
        else if (c == '\r' || c == '\n') buffer += static_cast<char>(c);
        else if (c != 0) AppendCharRef(buffer, 0xFFFD);  // XML cannot hold other controls
        ++i;
      } else {
        if (m_bBulletPending) AddBullet(buffer);
        const char32_t cp = rtf::XmlSafeChar(str::DecodeUtf8(text, i));
        AppendCharRef(buffer, static_cast<std::uint32_t>(cp));
      }
    }
    FlushText(buffer);
  }

  // The bullet goes before the first text of its paragraph that is not blank.
  void AddBullet(std::string& buffer) {
    FlushText(buffer);
    AddShared(m_Shared.bullet);
    m_bBulletPending = false;
  }

  void FlushText(std::string& buffer) {
    if (buffer.empty()) return;
    HTMLElementPtr text(new CHTMLElement);
    text->SetState(HTML_STATE_TEXT);
    text->SetKeyword(buffer);
    m_Elements.push_back(std::move(text));
    buffer.clear();
  }

  const rtf::Document& m_Doc;
  SharedElements& m_Shared = Shared();
  std::vector<FontAttributes> m_FontAttributes;
  HTMLElementList& m_Elements;
  int& m_nParagraphCount;
  bool m_bFontOpen = false;
  FontKey m_OpenFont;
  std::array<Effect, 5> m_Open{};
  std::size_t m_nOpen = 0;
  bool m_bBulletPending = false;
  std::string m_Buffer;  // text of the element being made
};

std::string_view TrimLineEnds(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool CRTF_HTMLConverter::IsRTFDocument(std::string_view text) {
  text = TrimLineEnds(text);
  return text.size() >= 7 && (text.starts_with("{\\rtf1") || text.starts_with("{\\urtf1")) && text.back() == '}';
}

void CRTF_HTMLConverter::SetRTF(const std::string& rtf) {
  m_nParagraphCount = 0;
  m_csInput = rtf;
}

void CRTF_HTMLConverter::Convert() { Convert(m_csInput); }

void CRTF_HTMLConverter::Convert(std::string_view rtf) {
  m_csOutput.clear();
  m_Elements.clear();
  m_nParagraphCount = 0;
  if (!IsRTFDocument(rtf)) return;

  rtf::Document doc;
  if (!rtf::Read(TrimLineEnds(rtf), doc)) return;
  m_Elements.reserve(rtf.size() / 8 + 8);
  BuildElements(doc);
  m_csOutput.reserve(rtf.size() + m_Elements.size() * 48);
  AppendHTMLFragment(m_csOutput, m_Elements, m_nParagraphCount);
}

void CRTF_HTMLConverter::BuildElements(const rtf::Document& doc) {
  ElementBuilder(doc, m_Elements, m_nParagraphCount).Build();
}
