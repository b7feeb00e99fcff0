#include "richtext/RtfReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#include "richtext/ByteScan.h"
#include "richtext/RtfCodePage.h"
#include "richtext/RtfTokenizer.h"
#include "services/StrUtil.h"

namespace rtf {

namespace {

// Groups nested deeper than this are skipped whole; it bounds the state stack.
constexpr std::size_t kMaxDepth = 256;
// List levels kept per list (RTF lists have 9).
constexpr std::size_t kMaxListLevels = 9;
constexpr int kBulletLevelFormat = 23;  // \levelnfc23

enum class Dest : unsigned char {
  Body,
  FontTable,
  ColorTable,
  ListText,
  Pn,
  ListTable,
  List,
  ListLevel,
  ListOverrideTable,
  ListOverride,
  Footnote,  // text of a footnote: read as paragraphs that follow the document's own
};

// Destinations whose text makes paragraphs.
inline bool IsParagraphDest(Dest d) { return d == Dest::Body || d == Dest::Footnote; }

// The kinds of control word, one per entry of RtfControlWords.def.
enum class Kw : unsigned char {
  Unknown,
  Char,  // a named character (KwInfo::ch)
#define RTF_WORDS(kind, ...) kind,
#define RTF_CHAR(word, ch)
#include "richtext/RtfControlWords.def"
#undef RTF_WORDS
#undef RTF_CHAR
};

struct KwInfo {
  Kw kw = Kw::Unknown;
  char32_t ch = 0;
};

// Open-addressing table of the control words the reader knows (looked up for every control word,
// by the key the tokenizer made while reading it).
class KeywordTable {
 public:
  static constexpr unsigned kSlotBits = 10;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;  // well above the word count

  void Add(std::string_view w, KwInfo info) {
    const std::uint64_t key = WordKey(w);
    std::size_t i = Slot(key);
    while (!m_slots[i].word.empty()) i = (i + 1) & (kSlots - 1);
    m_slots[i] = Entry{w, key, info};
  }
  KwInfo Find(std::string_view w, std::uint64_t key) const {
    for (std::size_t i = Slot(key); !m_slots[i].word.empty(); i = (i + 1) & (kSlots - 1)) {
      const Entry& e = m_slots[i];
      // The key is the whole of a name of up to eight letters.
      if (e.key == key && e.word.size() == w.size() && (w.size() <= 8 || e.word == w)) return e.info;
    }
    return KwInfo{};
  }

 private:
  struct Entry {
    std::string_view word;
    std::uint64_t key = 0;
    KwInfo info;
  };
  static std::size_t Slot(std::uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits); }
  std::array<Entry, kSlots> m_slots{};
};

const KeywordTable& Keywords() {
  static const KeywordTable table = [] {
    KeywordTable t;
#define RTF_WORDS(kind, ...) \
  for (std::string_view w : {__VA_ARGS__}) t.Add(w, KwInfo{Kw::kind, 0});
#define RTF_CHAR(word, ch) t.Add(word, KwInfo{Kw::Char, ch});
#include "richtext/RtfControlWords.def"
#undef RTF_WORDS
#undef RTF_CHAR
    return t;
  }();
  return table;
}

KwInfo Lookup(const Token& word) { return Keywords().Find(word.text, word.wordKey); }

// True when every byte is printable ASCII or a tab.
bool IsPrintableAscii(std::string_view text) {
  using namespace bytescan;
  for (std::size_t i = 0;; ++i) {
    // The next byte that is not printable ASCII.
    i = Find(text, i, [](std::uint64_t w) { return Below(w, 0x20) | High(w) | Equal(w, 0x7F); },
             [](unsigned char c) { return c < 0x20 || c >= 0x7F; });
    if (i == text.size()) return true;
    if (text[i] != '\t') return false;
  }
}

// iconv converters are costly to open: each thread keeps its own for all reads.
CodePages& ThreadCodePages() {
  thread_local CodePages pages;
  return pages;
}

// Character formatting while reading: fonts and colours by their RTF numbers.
struct ReadCharFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  VerticalPos vertical = VerticalPos::Normal;
  int fontNum = -1;  // -1: the \deff font
  int size = 24;
  int colorNum = 0;
  bool hidden = false;  // \v: the text is not shown and not read
  bool operator==(const ReadCharFormat&) const = default;
};

struct GroupState {
  ReadCharFormat cf;
  ParaFormat pf;
  Dest dest = Dest::Body;
  int uc = 1;
  int ls = 0;
  int ilvl = 0;
  bool star = false;      // "\*" opened this group
  bool pnBullet = false;  // Pn: the numbering is a bullet
};

// RTF font numbers -> index in the document's fonts (the first entry of a number wins). The usual
// small numbers are looked up in a table, others in a map.
class FontNumbers {
 public:
  void Add(int number, int index) {
    if (number >= 0 && number < kTableSize) {
      const std::size_t n = static_cast<std::size_t>(number);
      if (m_table.size() <= n) m_table.resize(n + 1, -1);
      if (m_table[n] < 0) m_table[n] = index;
    } else {
      m_others.emplace(number, index);
    }
  }
  // -1 when the number has no entry.
  int Find(int number) const {
    if (number >= 0 && number < kTableSize)
      return static_cast<std::size_t>(number) < m_table.size() ? m_table[static_cast<std::size_t>(number)] : -1;
    const auto it = m_others.find(number);
    return it == m_others.end() ? -1 : it->second;
  }

 private:
  static constexpr int kTableSize = 1024;
  std::vector<int> m_table;
  std::unordered_map<int, int> m_others;
};

struct ListDef {
  int id = 0;
  std::vector<int> levelFormats;
};

class Reader {
 public:
  Reader(std::string_view in, Document& doc, ParagraphSink& sink) : m_tok(in), m_doc(doc), m_sink(sink) {
    m_stack.reserve(32);
  }

  void Execute();

 private:
  GroupState& Top() { return m_stack.back(); }
  bool InBodyText() const {
    const Dest d = m_stack.back().dest;
    return IsParagraphDest(d) || d == Dest::ListText;
  }

  // A control word, handed to the handler of the current destination.
  void OnControlWord(const Token& t);
  // Words that open or skip a destination or set a document property; false for any other word.
  bool OnDestinationWord(const Token& t, Kw kw);
  void OnFontTableWord(const Token& t, Kw kw);
  void OnColorTableWord(const Token& t, Kw kw);
  void OnPnWord(Kw kw);
  void OnListTableWord(const Token& t, Kw kw);
  void OnListOverrideWord(const Token& t, Kw kw);
  // Text, character and paragraph formatting in the body, a footnote or a \listtext.
  void OnBodyWord(const Token& t, const KwInfo& info);
  void OnText(std::string_view text);
  void OnByte(unsigned char b);
  void OnGroupEnd();
  void SkipCurrentGroup();

  // The character of a \uN parameter; false while a high surrogate waits for its low half.
  bool TakeUnicode(int param, char32_t& cp);
  void EmitCodePoint(char32_t cp);
  void AppendUtf8(std::string_view utf8);
  void EndParagraph();
  // Hands the current runs to the sink as a paragraph of the document.
  void EmitParagraph(const ParaFormat& format, const CharFormat& endFormat);
  // Moves the current runs out, leaving none.
  std::vector<Run> TakeRuns();
  void StartFootnote();
  void EndFootnote();
  void FlushListText();
  void FlushPendingHigh();
  void UpdateListBullet();

  int CurrentCodePage();
  const CharFormat& Resolved();
  int FontIndex(int fontNum) const;
  void InvalidateCache() {
    m_cacheValid = false;
    ++m_cfVersion;
  }

  void StartFontEntry(int number);
  void FinishFontEntry();
  void Finish();

  Tokenizer m_tok;
  Document& m_doc;
  ParagraphSink& m_sink;
  std::vector<GroupState> m_stack;
  CodePages& m_codePages = ThreadCodePages();

  int m_ansiCp = 1252;
  int m_deff = 0;
  int m_ucSkip = 0;                 // fallback characters of a \uN still to skip
  char16_t m_pendingHigh = 0;       // high surrogate waiting for its low half
  unsigned char m_pendingLead = 0;  // lead byte of a double-byte character
  int m_pendingLeadCp = 0;

  // Runs of the current paragraph: the first m_nRuns of m_runs (the others keep their buffers for
  // the next paragraphs).
  std::vector<Run> m_runs;
  std::size_t m_nRuns = 0;
  std::size_t m_nParagraphs = 0;  // paragraphs of the document handed to the sink
  bool m_anyBullet = false;
  // Footnotes: their paragraphs (put after the document's own), the runs of the document's paragraph
  // that a footnote interrupts, and the number of footnotes begun (what \chftn shows).
  std::vector<Paragraph> m_footnotes;
  std::vector<Run> m_bodyRuns;
  int m_footnoteCount = 0;
  std::string m_scratch;

  // \listtext of the current paragraph, kept until the paragraph shows whether it is a bullet.
  std::string m_listText;
  bool m_listTextPending = false;

  // Font table.
  FontNumbers m_fontNums;
  bool m_fontOpen = false;
  bool m_fontHasCharset = false;
  Font m_font;
  std::string m_fontName;
  // Colour table: RTF index -> model colour index (0 automatic).
  std::vector<int> m_colorMap;
  Color m_color;
  bool m_colorHasComponent = false;
  // Lists.
  std::vector<ListDef> m_lists;
  std::vector<std::pair<int, int>> m_overrides;     // \ls number, \listid of each \listoverride
  std::unordered_map<int, int> m_lsToList;          // \ls number -> \listid (the first override)
  std::unordered_map<int, std::size_t> m_listById;  // \listid -> index in m_lists (the first list)

  // Resolved format cache. m_cfVersion changes whenever the current format may have changed; the
  // cache and the last run hold the format of the version they were made at.
  std::uint64_t m_cfVersion = 1;
  std::uint64_t m_cacheVersion = 0;
  std::uint64_t m_runVersion = 0;
  bool m_cacheValid = false;
  ReadCharFormat m_cacheKey;
  CharFormat m_cacheValue;
  bool m_cacheCpValid = false;
  int m_cacheCpFont = 0;
  int m_cacheCp = 1252;
};

void Reader::Execute() {
  m_stack.emplace_back();  // outside every group
  for (;;) {
    const Token t = m_tok.Next();
    switch (t.type) {
      case TokenType::End: Finish(); return;
      case TokenType::GroupStart:
        m_ucSkip = 0;
        m_pendingLead = 0;
        if (m_stack.size() >= kMaxDepth) {
          m_tok.SkipGroup();
          break;
        }
        m_stack.push_back(m_stack.back());
        Top().star = false;
        Top().pnBullet = false;
        break;
      case TokenType::GroupEnd:
        m_ucSkip = 0;
        m_pendingLead = 0;
        // A stray "}" before the document's group, or one that closes the document's group before
        // the end of the text: the text goes on in the document's state.
        if (m_stack.size() <= 2) break;
        OnGroupEnd();
        break;
      case TokenType::ControlWord: OnControlWord(t); break;
      case TokenType::ControlSymbol: {
        const char c = t.text.empty() ? '\0' : t.text[0];
        if (c == '*') {
          Top().star = true;
          break;
        }
        if (m_ucSkip > 0) {
          --m_ucSkip;
          break;
        }
        switch (c) {
          case '\\': OnText("\\"); break;
          case '{': OnText("{"); break;
          case '}': OnText("}"); break;
          case '~':
            if (InBodyText()) EmitCodePoint(0x00A0);
            break;
          case '-':
            if (InBodyText()) EmitCodePoint(0x00AD);
            break;
          case '_':
            if (InBodyText()) EmitCodePoint(0x2011);
            break;
          default: break;  // \: \| and the like
        }
        break;
      }
      case TokenType::HexByte:
        if (m_ucSkip > 0) {
          --m_ucSkip;
          break;
        }
        OnByte(t.byte);
        break;
      case TokenType::Text: OnText(t.text); break;
      case TokenType::Binary:
        if (m_ucSkip > 0) --m_ucSkip;
        break;
    }
  }
}

void Reader::SkipCurrentGroup() {
  m_tok.SkipGroup();
  m_stack.pop_back();
  ++m_cfVersion;
}

void Reader::OnGroupEnd() {
  if (m_stack.back().dest == Dest::Footnote && m_stack[m_stack.size() - 2].dest != Dest::Footnote) EndFootnote();
  const GroupState popped = m_stack.back();
  m_stack.pop_back();
  ++m_cfVersion;
  GroupState& top = Top();
  switch (popped.dest) {
    case Dest::FontTable:
      if (top.dest != Dest::FontTable) {
        FinishFontEntry();
        InvalidateCache();
      }
      break;
    case Dest::ColorTable:
      if (top.dest != Dest::ColorTable) InvalidateCache();
      break;
    case Dest::Pn:
      if (IsParagraphDest(top.dest)) top.pf.bullet = popped.pnBullet;
      break;
    case Dest::ListText:
      if (top.dest != Dest::ListText) m_listTextPending = true;
      break;
    case Dest::ListOverride:
      if (top.dest != Dest::ListOverride && !m_overrides.empty())
        m_lsToList.emplace(m_overrides.back().first, m_overrides.back().second);
      break;
    default: break;
  }
}

void Reader::OnControlWord(const Token& t) {
  const KwInfo info = Lookup(t);
  // A control word is one character of a \uN fallback (\u8217\rquote), as \'hh and text are.
  if (m_ucSkip > 0 && info.kw != Kw::U) {
    --m_ucSkip;
    return;
  }
  GroupState& st = Top();

  if (st.star) {
    st.star = false;
    if (info.kw != Kw::Pn && info.kw != Kw::Listtable && info.kw != Kw::Listoverridetable) {
      if (m_stack.size() > 2) SkipCurrentGroup();
      return;
    }
  }
  if (info.kw != Kw::U && info.kw != Kw::Unknown) m_pendingLead = 0;
  if (info.kw == Kw::Unknown || OnDestinationWord(t, info.kw)) return;

  switch (st.dest) {
    case Dest::FontTable: OnFontTableWord(t, info.kw); return;
    case Dest::ColorTable: OnColorTableWord(t, info.kw); return;
    case Dest::Pn: OnPnWord(info.kw); return;
    case Dest::ListTable:
    case Dest::List:
    case Dest::ListLevel: OnListTableWord(t, info.kw); return;
    case Dest::ListOverrideTable:
    case Dest::ListOverride: OnListOverrideWord(t, info.kw); return;
    case Dest::Body:
    case Dest::Footnote:
    case Dest::ListText: OnBodyWord(t, info); return;
  }
}

bool Reader::OnDestinationWord(const Token& t, Kw kw) {
  GroupState& st = Top();
  const int p = t.param;
  const Dest dest = st.dest;
  // Destinations open only in a group of their own inside the document's group.
  const bool nested = m_stack.size() > 2;
  switch (kw) {
    case Kw::SkipDest:
      if (nested) SkipCurrentGroup();
      return true;
    case Kw::Ansicpg:
      if (t.hasParam && p > 0) m_ansiCp = p;
      m_cacheCpValid = false;
      return true;
    case Kw::Deff:
      if (t.hasParam) m_deff = p;
      InvalidateCache();
      m_cacheCpValid = false;
      return true;
    case Kw::Fonttbl:
      if (nested) st.dest = Dest::FontTable;
      return true;
    case Kw::Colortbl:
      if (nested) st.dest = Dest::ColorTable;
      m_colorHasComponent = false;
      m_color = Color{};
      return true;
    case Kw::Listtable:
      if (nested) st.dest = Dest::ListTable;
      return true;
    case Kw::Listoverridetable:
      if (nested) st.dest = Dest::ListOverrideTable;
      return true;
    case Kw::Listtext:
      if (IsParagraphDest(dest) && nested) {
        st.dest = Dest::ListText;
        m_listText.clear();
        m_listTextPending = false;
      }
      return true;
    case Kw::Pn:
      if (IsParagraphDest(dest) && nested) {
        st.dest = Dest::Pn;
        st.pnBullet = false;
      }
      return true;
    case Kw::Footnote:
      // A footnote inside a footnote, or outside the text, is skipped.
      if (!nested) return true;
      if (dest == Dest::Body)
        StartFootnote();
      else
        SkipCurrentGroup();
      return true;
    default: return false;
  }
}

void Reader::OnFontTableWord(const Token& t, Kw kw) {
  GroupState& st = Top();
  const int p = t.param;
  switch (kw) {
    case Kw::F: StartFontEntry(t.hasParam ? p : 0); break;
    case Kw::Family:
      if (m_fontOpen) m_font.family = std::string(t.text);
      break;
    case Kw::Fcharset:
      if (m_fontOpen) {
        m_font.charset = t.hasParam ? p : 0;
        m_fontHasCharset = true;
      }
      break;
    case Kw::Fprq:
      if (m_fontOpen) m_font.pitch = !t.hasParam ? 0 : (p < 0 ? -1 : p);
      break;
    case Kw::U:
      if (m_fontOpen && t.hasParam) {
        char32_t cp = 0;
        if (TakeUnicode(p, cp) && cp >= 0x20 && cp != 0x7F) str::AppendUtf8(m_fontName, XmlSafeChar(cp));
        m_ucSkip = st.uc;
      }
      break;
    case Kw::Uc: st.uc = t.hasParam && p > 0 ? p : 0; break;
    default: break;
  }
}

void Reader::OnColorTableWord(const Token& t, Kw kw) {
  const int p = t.param;
  switch (kw) {
    case Kw::Red:
      m_color.red = std::clamp(p, 0, 255);
      m_colorHasComponent = true;
      break;
    case Kw::Green:
      m_color.green = std::clamp(p, 0, 255);
      m_colorHasComponent = true;
      break;
    case Kw::Blue:
      m_color.blue = std::clamp(p, 0, 255);
      m_colorHasComponent = true;
      break;
    default: break;
  }
}

void Reader::OnPnWord(Kw kw) {
  GroupState& st = Top();
  if (kw == Kw::PnBullet) st.pnBullet = true;
  if (kw == Kw::PnNumbered) st.pnBullet = false;
}

void Reader::OnListTableWord(const Token& t, Kw kw) {
  GroupState& st = Top();
  const int p = t.param;
  const Dest dest = st.dest;
  switch (kw) {
    case Kw::List:
      st.dest = Dest::List;
      m_lists.emplace_back();
      break;
    case Kw::Listlevel:
      if (!m_lists.empty()) {
        st.dest = Dest::ListLevel;
        if (m_lists.back().levelFormats.size() < kMaxListLevels) m_lists.back().levelFormats.push_back(0);
      }
      break;
    case Kw::Levelnfc:
      if (dest == Dest::ListLevel && !m_lists.empty() && !m_lists.back().levelFormats.empty())
        m_lists.back().levelFormats.back() = p;
      break;
    case Kw::Listid:
      if (dest == Dest::List && !m_lists.empty()) {
        m_lists.back().id = p;
        m_listById.emplace(p, m_lists.size() - 1);
      }
      break;
    default: break;
  }
}

void Reader::OnListOverrideWord(const Token& t, Kw kw) {
  GroupState& st = Top();
  const int p = t.param;
  const Dest dest = st.dest;
  switch (kw) {
    case Kw::Listoverride:
      st.dest = Dest::ListOverride;
      m_overrides.emplace_back(0, 0);
      break;
    case Kw::Listid:
      if (dest == Dest::ListOverride && !m_overrides.empty()) m_overrides.back().second = p;
      break;
    case Kw::Ls:
      if (dest == Dest::ListOverride && !m_overrides.empty()) m_overrides.back().first = p;
      break;
    default: break;
  }
}

void Reader::OnBodyWord(const Token& t, const KwInfo& info) {
  GroupState& st = Top();
  const int p = t.param;
  const bool on = !t.hasParam || p != 0;
  const Dest dest = st.dest;
  ReadCharFormat& cf = st.cf;
  ParaFormat& pf = st.pf;
  switch (info.kw) {
    case Kw::Par:
    case Kw::Line:
    case Kw::Tab:
    case Kw::Char:
    case Kw::U:
    case Kw::Uc:
    case Kw::Chftn: break;  // these leave the character format as it is
    default: ++m_cfVersion; break;
  }
  switch (info.kw) {
    case Kw::F: cf.fontNum = t.hasParam ? p : 0; break;
    case Kw::Fs: cf.size = (t.hasParam && p > 0) ? std::min(p, 3276) : 24; break;
    case Kw::Cf: cf.colorNum = p > 0 ? p : 0; break;
    case Kw::B: cf.bold = on; break;
    case Kw::I: cf.italic = on; break;
    case Kw::Ul: cf.underline = on; break;
    case Kw::Ulnone: cf.underline = false; break;
    case Kw::Strike: cf.strike = on; break;
    case Kw::Sub: cf.vertical = on ? VerticalPos::Sub : VerticalPos::Normal; break;
    case Kw::Super: cf.vertical = on ? VerticalPos::Super : VerticalPos::Normal; break;
    case Kw::Nosupersub: cf.vertical = VerticalPos::Normal; break;
    case Kw::Up: cf.vertical = (t.hasParam && p == 0) ? VerticalPos::Normal : VerticalPos::Super; break;
    case Kw::Dn: cf.vertical = (t.hasParam && p == 0) ? VerticalPos::Normal : VerticalPos::Sub; break;
    case Kw::Plain: cf = ReadCharFormat{}; break;
    case Kw::Pard:
      pf = ParaFormat{};
      st.ls = 0;
      st.ilvl = 0;
      break;
    case Kw::Par:
      // A hidden paragraph mark joins its paragraph to the next.
      if (IsParagraphDest(dest) && !cf.hidden) EndParagraph();
      break;
    case Kw::Hidden: cf.hidden = on; break;
    case Kw::Chftn:
      // The automatic footnote number: the next footnote's in the text, its own in a footnote.
      AppendUtf8(std::to_string(dest == Dest::Footnote ? m_footnoteCount : m_footnoteCount + 1));
      break;
    case Kw::Line: EmitCodePoint(U'\v'); break;
    case Kw::Tab: EmitCodePoint(U'\t'); break;
    case Kw::Char: EmitCodePoint(info.ch); break;
    case Kw::Ql: pf.align = Align::Left; break;
    case Kw::Qr: pf.align = Align::Right; break;
    case Kw::Qc: pf.align = Align::Center; break;
    case Kw::Qj: pf.align = Align::Justify; break;
    case Kw::Li: pf.leftIndent = p; break;
    case Kw::Ri: pf.rightIndent = p; break;
    case Kw::Fi: pf.firstIndent = p; break;
    case Kw::Sb: pf.spaceBefore = p; break;
    case Kw::Sa: pf.spaceAfter = p; break;
    case Kw::Uc: st.uc = t.hasParam && p > 0 ? p : 0; break;
    case Kw::U: {
      if (!t.hasParam) break;
      char32_t cp = 0;
      if (TakeUnicode(p, cp)) {
        // Line ends are no text in RTF; other controls and what XML cannot hold become U+FFFD.
        if (cp != U'\r' && cp != U'\n') EmitCodePoint(cp == U'\t' ? cp : XmlSafeChar(cp));
      }
      m_ucSkip = st.uc;
      break;
    }
    case Kw::Ls:
      st.ls = p;
      UpdateListBullet();
      break;
    case Kw::Ilvl:
      st.ilvl = p;
      UpdateListBullet();
      break;
    default: break;
  }
}

void Reader::UpdateListBullet() {
  GroupState& st = Top();
  if (st.ls <= 0) return;
  bool bullet = false;
  const auto o = m_lsToList.find(st.ls);
  const auto l = o == m_lsToList.end() ? m_listById.end() : m_listById.find(o->second);
  if (l != m_listById.end()) {
    const std::vector<int>& levels = m_lists[l->second].levelFormats;
    if (!levels.empty()) {
      const std::size_t level =
          std::min<std::size_t>(st.ilvl < 0 ? 0 : static_cast<std::size_t>(st.ilvl), levels.size() - 1);
      bullet = levels[level] == kBulletLevelFormat;
    }
  }
  st.pf.bullet = bullet;
  if (bullet) {
    m_listTextPending = false;
    m_listText.clear();
  }
}

void Reader::OnText(std::string_view text) {
  GroupState& st = Top();
  if (m_ucSkip > 0) {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(m_ucSkip), text.size());
    m_ucSkip -= static_cast<int>(n);
    text.remove_prefix(n);
    if (text.empty()) return;
  }
  switch (st.dest) {
    case Dest::Body:
    case Dest::Footnote:
    case Dest::ListText: break;
    case Dest::FontTable:
      if (!m_fontOpen) return;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ';') {
          FinishFontEntry();
          return;
        }
        OnByte(static_cast<unsigned char>(text[i]));
      }
      return;
    case Dest::ColorTable:
      for (char c : text) {
        if (c != ';') continue;
        if (m_colorHasComponent) {
          m_doc.colors.push_back(m_color);
          m_colorMap.push_back(static_cast<int>(m_doc.colors.size()));
        } else {
          m_colorMap.push_back(0);
        }
        m_color = Color{};
        m_colorHasComponent = false;
      }
      return;
    default: return;
  }
  // Plain ASCII in a single-byte code page goes straight into the run.
  if (m_pendingLead == 0 && m_pendingHigh == 0 && IsPrintableAscii(text)) {
    AppendUtf8(text);
    return;
  }
  for (char ch : text) OnByte(static_cast<unsigned char>(ch));
}

void Reader::OnByte(unsigned char b) {
  GroupState& st = Top();
  const bool fontName = st.dest == Dest::FontTable;
  if (!fontName && !InBodyText()) return;
  const int cp =
      fontName ? CodePageForCharset(m_fontHasCharset ? m_font.charset : kCharsetDefault, m_ansiCp) : CurrentCodePage();
  m_scratch.clear();
  if (m_pendingLead) {
    const unsigned char lead = m_pendingLead;
    m_pendingLead = 0;
    if (m_pendingLeadCp != cp || !m_codePages.AppendPair(cp, lead, b, m_scratch)) {
      // The lead byte has no trail byte: it is dropped.
      OnByte(b);
      return;
    }
  } else if (b >= 0x80 && m_codePages.IsDoubleByte(cp) && CodePages::IsLeadByte(cp, b)) {
    m_pendingLead = b;
    m_pendingLeadCp = cp;
    return;
  } else if (b < 0x20 || b == 0x7F) {
    // Control characters other than tab are not text (nor any in a font name).
    if (b != '\t' || fontName) return;
    m_scratch.push_back('\t');
  } else {
    m_codePages.AppendByte(cp, b, m_scratch);
  }
  if (!IsXmlSafeText(m_scratch)) m_scratch = XmlSafeText(m_scratch);
  if (fontName)
    m_fontName.append(m_scratch);
  else
    AppendUtf8(m_scratch);
}

bool Reader::TakeUnicode(int param, char32_t& cp) {
  const int v = param < 0 ? param + 65536 : param;
  if (v >= 0xD800 && v <= 0xDBFF) {
    if (m_pendingHigh) {  // a high surrogate without its low half
      m_pendingHigh = 0;
      EmitCodePoint(0xFFFD);
    }
    m_pendingHigh = static_cast<char16_t>(v);
    return false;
  }
  if (v >= 0xDC00 && v <= 0xDFFF) {
    if (!m_pendingHigh) {
      cp = 0xFFFD;
      return true;
    }
    cp = 0x10000 + ((static_cast<char32_t>(m_pendingHigh) - 0xD800) << 10) + (static_cast<char32_t>(v) - 0xDC00);
    m_pendingHigh = 0;
    return true;
  }
  if (v == 0) return false;
  cp = (v > 0 && v <= 0x10FFFF) ? static_cast<char32_t>(v) : 0xFFFD;
  return true;
}

void Reader::EmitCodePoint(char32_t cp) {
  if (!InBodyText()) return;
  if ((cp < 0x20 && cp != U'\t' && cp != U'\v') || cp == 0x7F) return;
  char buf[4];
  std::size_t n = 0;
  if (cp < 0x80) {
    buf[n++] = static_cast<char>(cp);
  } else {
    std::string tmp;
    str::AppendUtf8(tmp, cp);
    for (char c : tmp) buf[n++] = c;
  }
  AppendUtf8(std::string_view(buf, n));
}

void Reader::AppendUtf8(std::string_view utf8) {
  if (utf8.empty()) return;
  if (Top().cf.hidden) {
    m_pendingHigh = 0;
    return;
  }
  if (m_pendingHigh) {
    m_pendingHigh = 0;
    AppendUtf8("\xEF\xBF\xBD");
  }
  if (Top().dest == Dest::ListText) {
    m_listText.append(utf8);
    return;
  }
  FlushListText();
  if (m_nRuns > 0 && m_runVersion == m_cfVersion) {
    m_runs[m_nRuns - 1].text.append(utf8);
    return;
  }
  const CharFormat& f = Resolved();
  m_runVersion = m_cfVersion;
  if (m_nRuns > 0 && m_runs[m_nRuns - 1].format == f) {
    m_runs[m_nRuns - 1].text.append(utf8);
  } else if (m_nRuns < m_runs.size()) {
    Run& run = m_runs[m_nRuns++];
    run.text.assign(utf8);
    run.format = f;
  } else {
    m_runs.push_back(Run{std::string(utf8), f});
    ++m_nRuns;
  }
}

void Reader::FlushPendingHigh() {
  if (!m_pendingHigh) return;
  m_pendingHigh = 0;
  AppendUtf8("\xEF\xBF\xBD");  // a high surrogate without its low half
}

void Reader::FlushListText() {
  if (!m_listTextPending) return;
  m_listTextPending = false;
  std::string text;
  text.swap(m_listText);
  if (!Top().pf.bullet && !text.empty()) AppendUtf8(text);
}

void Reader::EndParagraph() {
  FlushListText();
  FlushPendingHigh();
  const CharFormat endFormat = Resolved();
  if (Top().dest == Dest::Footnote)
    m_footnotes.push_back(Paragraph{Top().pf, TakeRuns(), endFormat});
  else
    EmitParagraph(Top().pf, endFormat);
}

void Reader::EmitParagraph(const ParaFormat& format, const CharFormat& endFormat) {
  m_anyBullet = m_anyBullet || format.bullet;
  ++m_nParagraphs;
  const bool bSettled = !m_fontOpen && !m_doc.fonts.empty();
  m_sink.OnParagraph(format, std::span<Run>(m_runs.data(), m_nRuns), endFormat, bSettled);
  m_nRuns = 0;
}

std::vector<Run> Reader::TakeRuns() {
  m_runVersion = 0;
  std::vector<Run> runs(std::make_move_iterator(m_runs.begin()),
                        std::make_move_iterator(m_runs.begin() + static_cast<std::ptrdiff_t>(m_nRuns)));
  m_nRuns = 0;
  return runs;
}

void Reader::StartFootnote() {
  FlushListText();
  Top().dest = Dest::Footnote;
  ++m_footnoteCount;
  m_bodyRuns = TakeRuns();
}

void Reader::EndFootnote() {
  if (m_nRuns > 0) EndParagraph();
  m_listTextPending = false;
  m_listText.clear();
  m_nRuns = 0;
  for (Run& run : m_bodyRuns) {
    if (m_nRuns < m_runs.size())
      m_runs[m_nRuns] = std::move(run);
    else
      m_runs.push_back(std::move(run));
    ++m_nRuns;
  }
  m_bodyRuns.clear();
  m_runVersion = 0;
}

int Reader::FontIndex(int fontNum) const {
  int index = m_fontNums.Find(fontNum);
  if (index < 0) index = m_fontNums.Find(m_deff);
  return index < 0 ? 0 : index;
}

const CharFormat& Reader::Resolved() {
  if (m_cacheValid && m_cacheVersion == m_cfVersion) return m_cacheValue;
  const ReadCharFormat& rf = Top().cf;
  m_cacheVersion = m_cfVersion;
  if (m_cacheValid && m_cacheKey == rf) return m_cacheValue;
  CharFormat f;
  f.bold = rf.bold;
  f.italic = rf.italic;
  f.underline = rf.underline;
  f.strike = rf.strike;
  f.vertical = rf.vertical;
  f.size = rf.size;
  f.font = FontIndex(rf.fontNum < 0 ? m_deff : rf.fontNum);
  f.color =
      (rf.colorNum >= 0 && static_cast<std::size_t>(rf.colorNum) < m_colorMap.size()) ? m_colorMap[rf.colorNum] : 0;
  m_cacheKey = rf;
  m_cacheValue = f;
  m_cacheValid = true;
  return m_cacheValue;
}

int Reader::CurrentCodePage() {
  const int fontNum = Top().cf.fontNum < 0 ? m_deff : Top().cf.fontNum;
  if (m_cacheCpValid && m_cacheCpFont == fontNum) return m_cacheCp;
  const int idx = FontIndex(fontNum);
  const int charset =
      (idx >= 0 && static_cast<std::size_t>(idx) < m_doc.fonts.size()) ? m_doc.fonts[idx].charset : kCharsetDefault;
  m_cacheCpFont = fontNum;
  m_cacheCp = CodePageForCharset(charset, m_ansiCp);
  m_cacheCpValid = true;
  return m_cacheCp;
}

void Reader::StartFontEntry(int number) {
  FinishFontEntry();
  m_fontOpen = true;
  m_pendingHigh = 0;
  m_font = Font{};
  m_font.family = "fnil";
  m_font.charset = kCharsetAnsi;
  m_fontHasCharset = false;
  m_fontName.clear();
  m_fontNums.Add(number, static_cast<int>(m_doc.fonts.size()));
  m_doc.fonts.emplace_back();  // filled in by FinishFontEntry
}

void Reader::FinishFontEntry() {
  if (!m_fontOpen) return;
  m_fontOpen = false;
  m_pendingLead = 0;
  m_pendingHigh = 0;
  // A ';' that came escaped cannot be written back inside the entry.
  m_fontName.erase(std::remove(m_fontName.begin(), m_fontName.end(), ';'), m_fontName.end());
  m_font.name = str::TrimWhitespace(m_fontName);
  // An entry without \fcharset is in the document's code page.
  if (!m_fontHasCharset) m_font.charset = CharsetForCodePage(m_ansiCp);
  m_doc.fonts.back() = m_font;
  m_cacheCpValid = false;
  InvalidateCache();
}

void Reader::Finish() {
  FinishFontEntry();
  // An open footnote ends with the text.
  for (std::size_t i = 1; i < m_stack.size(); ++i) {
    if (m_stack[i].dest != Dest::Footnote) continue;
    m_stack.resize(i + 1);
    ++m_cfVersion;
    EndFootnote();
    m_stack.pop_back();
    ++m_cfVersion;
    break;
  }
  FlushListText();
  FlushPendingHigh();
  if (m_nRuns > 0 || m_nParagraphs == 0) {
    const CharFormat endFormat = Resolved();
    EmitParagraph(Top().pf, endFormat);
  }
  for (Paragraph& p : m_footnotes) {
    m_anyBullet = m_anyBullet || p.format.bullet;
    m_sink.OnParagraph(p.format, p.runs, p.endFormat, !m_doc.fonts.empty());
  }
  m_footnotes.clear();
  if (m_doc.fonts.empty()) m_doc.fonts.push_back(DefaultFont());
  if (m_anyBullet && m_doc.FindFontByName("Symbol") < 0) m_doc.fonts.push_back(SymbolFont());
}

// Appends every paragraph to the document.
class DocumentSink : public ParagraphSink {
 public:
  explicit DocumentSink(Document& doc) : m_doc(doc) {}
  void OnParagraph(const ParaFormat& format, std::span<Run> runs, const CharFormat& endFormat, bool) override {
    Paragraph& p = m_doc.paragraphs.emplace_back();
    p.format = format;
    p.runs.assign(std::make_move_iterator(runs.begin()), std::make_move_iterator(runs.end()));
    p.endFormat = endFormat;
  }

 private:
  Document& m_doc;
};

}  // namespace

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view WithoutBom(std::string_view text) {
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  return text;
}

}  // namespace

bool IsRtf(std::string_view text) {
  text = WithoutBom(text);
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  text.remove_prefix(i);
  return text.substr(0, 5) == "{\\rtf" || text.substr(0, 6) == "{\\urtf";
}

bool Read(std::string_view rtf, Document& out) {
  DocumentSink sink(out);
  return Read(rtf, out, sink);
}

bool Read(std::string_view rtf, Document& out, ParagraphSink& sink) {
  out = Document{};
  if (!IsRtf(rtf)) return false;
  Reader reader(WithoutBom(rtf), out, sink);
  reader.Execute();
  return true;
}

}  // namespace rtf
