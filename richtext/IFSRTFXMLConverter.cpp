/*
 * Splits an RTF or plain text into header tables and body, and merges several such texts into one
 * document with shared font and colour tables. The constructor settles whether the text is RTF,
 * rewriting Word's form, and cuts the body at the first "\pard". Parse then turns the header's
 * tables into entry lists. Assimilate, which needs both converters parsed, appends the other's
 * entries and body, shifts the references, folds duplicates and rebuilds the table texts.
 * GetRTFStream splices those texts and the body into the source header. Entry indices and the "\f"
 * and "\cf" numbers in m_csBody have to change together.
 */
#include "richtext/IFSRTFXMLConverter.h"

#include <climits>
#include <exception>
#include <map>
#include <utility>

#include "richtext/RTFCtrlUtilities.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfTokenizer.h"
#include "richtext/RtfWriter.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

// The lone ";" is the empty entry 0, the automatic colour, so the entries read after this tag are
// numbered from 1. A colour table written without it is not matched.
constexpr std::string_view kColorTableTag = "\\colortbl ;";
constexpr std::string_view kFontTableTag = "\\fonttbl";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads "<literal><number>" at pos; a number that cannot be read leaves value 0 and fails.
bool ReadNumberAfter(std::string_view text, std::size_t& pos, std::string_view literal, int& value) {
  // pos and value change only on full success, so a caller can chain calls and stop at the first
  // failure.
  if (text.substr(pos, literal.size()) != literal) return false;
  std::size_t k = pos + literal.size();
  bool negative = false;
  if (k < text.size() && text[k] == '-') {
    negative = true;
    ++k;
  }
  // At most nine digits are taken, which keeps the value inside int. Of a longer number the rest
  // stays at pos, where the caller's next literal then fails to match.
  const std::size_t digits = k;
  long long v = 0;
  while (k < text.size() && IsDigit(text[k]) && k - digits < 9) v = v * 10 + (text[k++] - '0');
  if (k == digits) return false;
  value = static_cast<int>(negative ? -v : v);
  pos = k;
  return true;
}

// Start of a definition's text after "{\f" and its number, or npos when it has no number.
std::size_t AfterFontNumber(std::string_view def) {
  if (def.substr(0, 3) != "{\\f") return std::string_view::npos;
  // "{\f12\fnil" gives 5, the position of "\fnil". "{\fnil" has no digit after "\f", so k stays 3
  // and the result is npos.
  std::size_t k = 3;
  while (k < def.size() && IsDigit(def[k])) ++k;
  return k == 3 ? std::string_view::npos : k;
}

// The group of a header control word (such as "fonttbl") before the document's first "\pard", as the
// tokenizer reads it: the position of the word's backslash and of the group's closing "}" (the end
// of the text when it is not closed). False when the header has no such word.
bool FindHeaderGroup(std::string_view rtf, std::string_view word, std::size_t& wordPos, std::size_t& close) {
  rtf::Tokenizer tokens(rtf);
  int depth = -1;  // depth of the word's group once found
  for (;;) {
    const std::size_t start = tokens.Position();
    const rtf::Token t = tokens.Next();
    if (t.type == rtf::TokenType::End) {
      if (depth < 0) return false;
      close = rtf.size();
      return true;
    }
    if (depth < 0) {
      if (t.type != rtf::TokenType::ControlWord) continue;
      // Reaching the first paragraph ends the search, so the same word inside the document's text
      // is not taken for a header group.
      if (t.text == "pard") return false;
      if (t.text != word) continue;
      // start is where the tokenizer stood before reading the word, so the backslash is looked up
      // from there.
      wordPos = rtf.find('\\', start);
      depth = tokens.Depth();
    } else if (t.type == rtf::TokenType::GroupEnd && tokens.Depth() < depth) {
      close = rtf.find('}', start);
      return true;
    }
  }
}

// The font entries of a font table's text (after "\fonttbl"): each group at its top level is one
// entry; entries written without a group of their own ("\f0\fswiss Arial;") end at their ";".
std::vector<std::string> SplitFontEntries(std::string_view table) {
  std::vector<std::string> entries;
  std::size_t loose = 0;  // start of text outside the entry groups
  std::size_t open = 0;
  // Takes the ungrouped text from loose up to end and cuts it at each ";". Text after the last ";"
  // is dropped.
  const auto addLoose = [&](std::size_t end) {
    std::string_view text = table.substr(loose, end - loose);
    for (std::size_t semi = text.find(';'); semi != std::string_view::npos; semi = text.find(';')) {
      const std::string entry = str::TrimWhitespace(text.substr(0, semi + 1));
      // A lone ";" is skipped. The added braces give the entry the "{\f0...;}" shape that
      // AfterFontNumber expects.
      if (entry.size() > 1) entries.push_back("{" + entry + "}");
      text.remove_prefix(semi + 1);
    }
  };
  rtf::Tokenizer tokens(table);
  for (;;) {
    const std::size_t start = tokens.Position();
    const rtf::Token t = tokens.Next();
    if (t.type == rtf::TokenType::End) break;
    // Depth 1 is an entry's own opening brace. Groups nested deeper stay inside the entry's text.
    if (t.type == rtf::TokenType::GroupStart && tokens.Depth() == 1) {
      open = table.find('{', start);
      addLoose(open);
    } else if (t.type == rtf::TokenType::GroupEnd && tokens.Depth() == 0) {
      const std::size_t close = table.find('}', start);
      entries.emplace_back(table.substr(open, close + 1 - open));
      loose = close + 1;
    }
  }
  // With a group still open, the text after its brace is an incomplete entry and is left out.
  if (tokens.Depth() == 0) addLoose(table.size());
  return entries;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// RTF text that XML can hold: control characters other than tab, CR and LF (no text in RTF) are
// dropped, and U+FFFE and U+FFFF written as RTF text become the escape of U+FFFD.
void MakeRTFXmlSafe(std::string& rtf) {
  // U+FFFE and U+FFFF are EF BF BE and EF BF BF in UTF-8. Masking the last byte with 0xFE makes
  // both compare equal to BE.
  const auto unsafeAt = [&rtf](std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(rtf[i]);
    if (c < 0x20) return c != '\t' && c != '\r' && c != '\n';
    return c == 0xEF && i + 2 < rtf.size() && static_cast<unsigned char>(rtf[i + 1]) == 0xBF &&
           (static_cast<unsigned char>(rtf[i + 2]) & 0xFE) == 0xBE;
  };
  std::size_t i = 0;
  while (i < rtf.size() && !unsafeAt(i)) ++i;
  // Text with nothing to replace returns before a copy is made.
  if (i == rtf.size()) return;
  std::string out(rtf, 0, i);
  for (; i < rtf.size(); ++i) {
    if (!unsafeAt(i)) {
      out += rtf[i];
    } else if (static_cast<unsigned char>(rtf[i]) == 0xEF) {
      out += "\\u-3?";
      i += 2;
    }
  }
  rtf.swap(out);
}

// Position of a header word before the document's first paragraph (never in its text), or -1.
long long FindInHeader(std::string_view rtf, std::string_view what) {
  // Only the first occurrence is considered. When the text has no "\pard", that occurrence counts
  // wherever it stands.
  const long long p = str::Find(rtf, what);
  if (p < 0) return -1;
  const long long pard = CIFSRTFXMLConverter::FindFirstPard(rtf);
  return pard < 0 || p < pard ? p : -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CRGBInfo, CFontInfoEx

std::string CRGBInfo::GetTag() const { return fmt::sprintf("\\cf%d", m_iIndex); }

std::string CRGBInfo::GetTableEntry() const {
  return fmt::sprintf("%s%d%s%d%s%d;", "\\red", m_iRed, "\\green", m_iGreen, "\\blue", m_iBlue);
}

bool CFontInfoEx::operator==(const CFontInfoEx& other) const {
  return GetUnnumberedDefinition() == other.GetUnnumberedDefinition();
}

std::string CFontInfoEx::GetTag() const { return fmt::sprintf("\\f%d", m_iIndex); }

// With index 3, "{\f0\fnil Arial;}" becomes "{\f3\fnil Arial;}". The stored definition keeps its
// old number, so callers that change m_iIndex need not touch it. A definition that does not begin
// with "{" comes back unchanged.
std::string CFontInfoEx::GetRenumberedDefinition() const {
  const std::size_t rest = AfterFontNumber(m_csDefinition);
  if (rest != std::string::npos) return fmt::sprintf("{\\f%d", m_iIndex) + m_csDefinition.substr(rest);
  // A definition without a number gets one in front of its other words.
  if (str::StartsWith(m_csDefinition, "{")) return fmt::sprintf("{\\f%d", m_iIndex) + m_csDefinition.substr(1);
  return m_csDefinition;
}

std::string CFontInfoEx::GetUnnumberedDefinition() const {
  const std::size_t rest = AfterFontNumber(m_csDefinition);
  if (rest == std::string::npos) return m_csDefinition;
  return "{" + m_csDefinition.substr(rest);
}

// ---------------------------------------------------------------------------------------------
// Construction and the header check

CIFSRTFXMLConverter::CIFSRTFXMLConverter() = default;

// The order matters: the mark has to go first because the header check wants "{" as the first
// character, and CutBody relies on m_bIsRTF being settled. Empty text stays non-RTF.
CIFSRTFXMLConverter::CIFSRTFXMLConverter(std::string text) : m_csSource(std::move(text)) {
  // A UTF-8 byte-order mark in front of an RTF document (as a file holds it) is no part of it.
  if (str::StartsWith(m_csSource, kUtf8Bom) && rtf::IsRtf(m_csSource)) m_csSource.erase(0, kUtf8Bom.size());
  if (rtf::IsRtf(m_csSource)) MakeRTFXmlSafe(m_csSource);
  if (!m_csSource.empty()) m_bIsRTF = CheckRTFHeader();
  CutBody();
}

CIFSRTFXMLConverter::HeaderKind CIFSRTFXMLConverter::ClassifyRTFHeader(std::string_view text) {
  if (text.empty() || text.front() != '{') return HeaderKind::NotRTF;
  const long long second = str::Find(text, "{", 1);
  if (second < 0) return HeaderKind::NotRTF;
  const std::string_view header = text.substr(0, static_cast<std::size_t>(second));

  std::vector<std::string_view> words;
  // Cuts the header at its backslashes into at most five words, each shortened at its first digit.
  // "{\rtf1\ansi\ansicpg1252\deff0\deflang1033{" gives \rtf, \ansi, \ansicpg, \deff and \deflang,
  // which is OwnRTF.
  for (std::size_t b = header.find('\\'); b != std::string_view::npos && words.size() < 5;) {
    const std::size_t e = header.find('\\', b + 1);
    std::string_view word = header.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
    for (std::size_t k = 0; k < word.size(); ++k) {
      if (IsDigit(word[k])) {
        word = word.substr(0, k);
        break;
      }
    }
    words.push_back(word);
    b = e;
  }
  // The fifth word only has to exist; its content is not compared.
  if (words.size() < 5) return HeaderKind::NotRTF;
  if (words[0] != "\\rtf") return HeaderKind::NotRTF;
  if (words[1] != "\\ansi" && words[1] != "\\mac" && words[1] != "\\pca" && words[1] != "\\pc")
    return HeaderKind::NotRTF;
  if (words[2] != "\\ansicpg") return HeaderKind::NotRTF;
  return words[3] == "\\deff" ? HeaderKind::OwnRTF : HeaderKind::WordRTF;
}

bool CIFSRTFXMLConverter::CheckRTFHeader() {
  switch (ClassifyRTFHeader(m_csSource)) {
    case HeaderKind::NotRTF: return false;
    case HeaderKind::OwnRTF: return true;
    // When the rewrite fails, the source text is replaced by kErrored, and CutBody then keeps that
    // word as a plain-text body.
    case HeaderKind::WordRTF: m_csSource = Sankontetsusou(m_csSource); return m_csSource != kErrored;
  }
  return false;
}

std::string CIFSRTFXMLConverter::Sankontetsusou(const std::string& wordRTF) {
  TRACE(TRACE_INFO, "CIFSRTFXMLConverter::Sankontetsusou()\n");
  std::string text = str::TrimWhitespace(wordRTF);
  // A document cut off before its last brace gets one, so that the reader is handed a closed
  // group.
  if (text.empty() || text.back() != '}') text += '}';
  std::string rewritten;
  // Because text is required, a Word document that holds none ends as kErrored.
  if (RewriteInOwnForm(text, rewritten, /*requireText=*/true) && !rewritten.empty()) return rewritten;
  TRACE(TRACE_ERROR, "Sankontetsusou() failed to simplify WORD RTF\n");
  return std::string(kErrored);
}

long long CIFSRTFXMLConverter::FindFirstPard(std::string_view rtf) {
  rtf::Tokenizer tokens(rtf);
  for (;;) {
    const std::size_t start = tokens.Position();
    const rtf::Token t = tokens.Next();
    if (t.type == rtf::TokenType::End) return -1;
    if (t.type == rtf::TokenType::ControlWord && t.text == "pard") {
      const std::size_t slash = rtf.find('\\', start);
      return slash == std::string_view::npos ? -1 : static_cast<long long>(slash);
    }
  }
}

// Works in one pass: unchanged stretches are copied from text and only the digits of a matching
// word are replaced. For "\f1\fs20" with 1 mapped to 4, "\f" is copied, "4" written, and "\fs20"
// follows as it was. One pass also means a renumbered reference is not mapped again, so a map may
// shift or swap numbers. Words with a negative number are skipped, so map is never called with
// one.
void CIFSRTFXMLConverter::RenumberControlWord(std::string& text, std::string_view word,
                                              const std::function<int(int)>& map) {
  std::string out;
  std::size_t copied = 0;
  {
    rtf::Tokenizer tokens(text);
    for (;;) {
      const std::size_t start = tokens.Position();
      const rtf::Token t = tokens.Next();
      if (t.type == rtf::TokenType::End) break;
      // A number beyond the int range is no reference: it is left as it stands.
      if (t.type != rtf::TokenType::ControlWord || !t.hasParam || t.paramOverflow || t.param < 0 || t.text != word)
        continue;
      const std::size_t slash = text.find('\\', start);
      if (slash == std::string::npos) continue;
      const std::size_t digits = slash + 1 + t.text.size();
      std::size_t end = digits;
      while (end < text.size() && IsDigit(text[end])) ++end;
      if (end == digits) continue;
      const int renumbered = map(t.param);
      // An unchanged number stays in the stretch still waiting to be copied, because copied does
      // not move.
      if (renumbered == t.param) continue;
      out.append(text, copied, digits - copied);
      out += std::to_string(renumbered);
      copied = end;
    }
  }
  // A replacement moves copied past its digits, so zero means nothing changed and text can stay as
  // it is.
  if (copied == 0) return;
  out.append(text, copied, std::string::npos);
  text.swap(out);
}

bool CIFSRTFXMLConverter::RewriteInOwnForm(std::string_view text, std::string& out, bool requireText) {
  // out is cleared before text is read, so text must not be a view into out.
  out.clear();
  rtf::Document doc;
  if (requireText) return SetFormattedTextWithDefault(doc, text) && GetFormattedText(doc, out);
  if (!rtf::Read(text, doc)) return false;
  out = rtf::Write(doc);
  return true;
}

void CIFSRTFXMLConverter::CutBody() {
  if (!m_bIsRTF) {
    m_csBody = m_csSource;
    return;
  }
  long long pard = FindFirstPard(m_csSource);
  if (pard < 0) {
    // Without a paragraph start the body would take in the header; the program's own form of
    // the same document always has one.
    std::string rewritten;
    // Text is not required here, so a document without any is written with one empty paragraph and
    // still gets a paragraph start.
    if (RewriteInOwnForm(m_csSource, rewritten, /*requireText=*/false)) pard = FindFirstPard(rewritten);
    if (pard < 0 || ClassifyRTFHeader(rewritten) != HeaderKind::OwnRTF) {
      TRACE(TRACE_WARNING, "CIFSRTFXMLConverter::CutBody() --- RTF without a paragraph start is kept as plain text\n");
      m_bIsRTF = false;
      m_csBody = m_csSource;
      return;
    }
    // pard is now a position in the rewritten text, so that text has to become the source before
    // the body is cut from it.
    m_csSource = std::move(rewritten);
  }
  m_csBody = str::Mid(m_csSource, pard);
  // The document's closing brace goes, also when line ends or a terminating zero follow it.
  const std::size_t last = m_csBody.find_last_not_of(std::string_view(" \t\r\n\0", 5));
  if (last != std::string::npos && m_csBody[last] == '}') m_csBody.resize(last);
  // "\plain" resets the character formatting, which "\pard" does not, so a body appended behind
  // this one does not inherit bold, size or colour from its last run.
  m_csBody += "\\plain";
}

// ---------------------------------------------------------------------------------------------
// Reading the tables

void CIFSRTFXMLConverter::Parse() {
  TRACE(TRACE_INFO, "CIFSRTFXMLConverter::Parse() Is RTF = %d \n", m_bIsRTF ? 1 : 0);
  if (m_bIsParse) return;  // the tables are read once
  if (m_bIsRTF) {
    ParseColorTable();
    ParseFontTable();
  }
  // Plain text counts as parsed too, with empty tables, so that Assimilate accepts it.
  m_bIsParse = true;
}

void CIFSRTFXMLConverter::ParseColorTable() {
  const long long tag = FindInHeader(m_csSource, kColorTableTag);
  if (tag < 0) return;
  const long long start = tag + static_cast<long long>(kColorTableTag.size());
  const long long end = str::Find(m_csSource, "}", start);
  // An unclosed table runs to the end of the source.
  m_csColorTable = end < 0 ? str::Mid(m_csSource, start) : str::Mid(m_csSource, start, end - start);

  long long pos = 0;
  for (long long semi = str::Find(m_csColorTable, ";", pos); semi >= 0;
       pos = semi + 1, semi = str::Find(m_csColorTable, ";", pos)) {
    const std::string entry = str::Mid(m_csColorTable, pos, semi + 1 - pos);
    std::size_t p = 0;
    while (p < entry.size() && (entry[p] == ' ' || entry[p] == '\r' || entry[p] == '\n' || entry[p] == '\t')) ++p;
    int rgb[3] = {0, 0, 0};
    // Reading stops at the first component that does not match, leaving the rest at 0. The entry
    // is added all the same, because skipping it would shift the numbers of the colours after it.
    if (ReadNumberAfter(entry, p, "\\red", rgb[0]) && ReadNumberAfter(entry, p, "\\green", rgb[1]))
      ReadNumberAfter(entry, p, "\\blue", rgb[2]);
    // Grows when one more entry would fill the counted capacity, so from 10 it doubles at the
    // tenth colour. If that fails, the colours read so far are kept.
    if (m_iRGBCapacity == static_cast<int>(m_pCRGBInfo.size()) + 1 && !GrowCRGBInfo(0)) return;
    m_pCRGBInfo.emplace_back(rgb[0], rgb[1], rgb[2], static_cast<int>(m_pCRGBInfo.size()) + 1);
  }
}

void CIFSRTFXMLConverter::ParseFontTable() {
  std::size_t tag = 0;
  std::size_t close = 0;
  if (!FindHeaderGroup(m_csSource, "fonttbl", tag, close)) return;
  const std::size_t start = tag + kFontTableTag.size();
  m_csFontTable = m_csSource.substr(start, close - start);

  int tahoma = -1;
  for (std::string& def : SplitFontEntries(m_csFontTable)) {
    if (m_iFontCapacity == static_cast<int>(m_pCFontInfo.size()) + 1 && !GrowCFontInfo(0)) break;
    const int index = static_cast<int>(m_pCFontInfo.size());
    m_pCFontInfo.emplace_back(std::move(def), index);
    // Once the first entry is Tahoma the result stays 0; otherwise the last matching entry is
    // used.
    if (m_pCFontInfo.back().GetUnnumberedDefinition() == kTahomaFontUnnumbered && tahoma != 0) tahoma = index;
  }
  MakeTahomaFontZero(tahoma);
}

// Takes Tahoma's position, or -1 when the table has none. It then goes in front and the others
// move up, so Arial 0 and Times 1 become 1 and 2. At a later position it trades places with entry
// 0, and at 0 no number changes. Whenever numbers change, the body and the source text follow
// them.
void CIFSRTFXMLConverter::MakeTahomaFontZero(int tahoma) {
  if (m_pCFontInfo.empty()) return;
  std::map<int, int> renumber;
  if (tahoma < 0) {
    // Room is secured before any index changes, so a failed growth leaves table and text in step.
    if (m_iFontCapacity <= static_cast<int>(m_pCFontInfo.size()) + 1 && !GrowCFontInfo(0)) return;
    for (CFontInfoEx& f : m_pCFontInfo) {
      renumber[f.m_iIndex] = f.m_iIndex + 1;
      ++f.m_iIndex;
    }
    m_pCFontInfo.insert(m_pCFontInfo.begin(), CFontInfoEx(std::string(kTahomaFont), 0));
  } else if (tahoma > 0) {
    std::swap(m_pCFontInfo[0], m_pCFontInfo[static_cast<std::size_t>(tahoma)]);
    // The swapped entries still carry their old indices here, and these are the map's keys, so
    // they are read before being overwritten below.
    renumber[m_pCFontInfo[0].m_iIndex] = 0;
    renumber[m_pCFontInfo[static_cast<std::size_t>(tahoma)].m_iIndex] = tahoma;
    m_pCFontInfo[0].m_iIndex = 0;
    m_pCFontInfo[static_cast<std::size_t>(tahoma)].m_iIndex = tahoma;
  }
  if (!renumber.empty()) {
    auto map = [&renumber](int n) {
      const auto it = renumber.find(n);
      return it == renumber.end() ? n : it->second;
    };
    // m_csBody was copied out of the source by CutBody, so it needs the same renumbering on its
    // own.
    RenumberControlWord(m_csBody, "f", map);
    // The document's own text moves with its header, so that the source stays one document.
    const long long pard = FindFirstPard(m_csSource);
    // Only the part from the first "\pard" is renumbered here, since the table's own numbers come
    // from the rebuilt entries below.
    if (pard >= 0) {
      std::string tail = m_csSource.substr(static_cast<std::size_t>(pard));
      RenumberControlWord(tail, "f", map);
      m_csSource.replace(static_cast<std::size_t>(pard), std::string::npos, tail);
    }
  }

  std::string rebuilt;
  for (const CFontInfoEx& f : m_pCFontInfo) rebuilt += f.GetRenumberedDefinition();
  std::size_t tag = 0;
  std::size_t close = 0;
  if (FindHeaderGroup(m_csSource, "fonttbl", tag, close)) {
    const std::size_t start = tag + kFontTableTag.size();
    // The header is changed only if its table is still the text ParseFontTable read, which is why
    // m_csFontTable must not be overwritten before this comparison.
    if (m_csSource.compare(start, close - start, m_csFontTable) == 0) m_csSource.replace(start, close - start, rebuilt);
  }
  m_csFontTable = std::move(rebuilt);
}

// Doubles the present capacity plus n: 10 with 5 more becomes 30. The sum is done in long long,
// and a result beyond int is turned into the same failure as a refused allocation. m_iRGBCapacity
// changes only after reserve has succeeded.
bool CIFSRTFXMLConverter::GrowCRGBInfo(int n) {
  const long long capacity = (static_cast<long long>(m_iRGBCapacity) + n) * 2;
  try {
    if (capacity > INT_MAX) throw std::length_error("capacity");
    m_pCRGBInfo.reserve(static_cast<std::size_t>(capacity));
  } catch (const std::exception&) {
    TRACE(TRACE_ERROR, "CIFSRTFXMLConverter::GrowCRGBInfo() failed to grow m_pCRGBInfo\n");
    return false;
  }
  m_iRGBCapacity = static_cast<int>(capacity);
  return true;
}

// Follows the same scheme as GrowCRGBInfo, for the font list.
bool CIFSRTFXMLConverter::GrowCFontInfo(int n) {
  const long long capacity = (static_cast<long long>(m_iFontCapacity) + n) * 2;
  try {
    if (capacity > INT_MAX) throw std::length_error("capacity");
    m_pCFontInfo.reserve(static_cast<std::size_t>(capacity));
  } catch (const std::exception&) {
    TRACE(TRACE_ERROR, "CIFSRTFXMLConverter::GrowCFontInfo() failed to grow m_pCFontInfo \n");
    return false;
  }
  m_iFontCapacity = static_cast<int>(capacity);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Merging

void CIFSRTFXMLConverter::AdoptDocument(const CIFSRTFXMLConverter& other) {
  // The table texts are not copied because RebuildTables writes them from the entries right
  // afterwards. The parsed flag is not set here either, as Assimilate has already checked it.
  m_csSource = other.m_csSource;
  m_csBody = other.m_csBody;
  m_pCRGBInfo = other.m_pCRGBInfo;
  m_pCFontInfo = other.m_pCFontInfo;
  m_iRGBCapacity = std::max(m_iRGBCapacity, other.m_iRGBCapacity);
  m_iFontCapacity = std::max(m_iFontCapacity, other.m_iFontCapacity);
  m_bIsRTF = other.m_bIsRTF;
}

void CIFSRTFXMLConverter::Assimilate(const CIFSRTFXMLConverter& other) {
  TRACE(TRACE_INFO, "CIFSRTFXMLConverter::Assimilate() \n");
  if (!m_bIsParse || !other.m_bIsParse) return;

  if (!m_bIsRTF && m_csBody.empty() && other.m_bIsRTF) {
    // Nothing merged yet: the first document with a header carries the merge.
    AdoptDocument(other);
    Simplify();
    RebuildTables();
    m_bModifiedRTF = true;
    return;
  }

  const int fonts = static_cast<int>(m_pCFontInfo.size());
  const int colors = static_cast<int>(m_pCRGBInfo.size());
  const int addColors = static_cast<int>(other.m_pCRGBInfo.size());
  const int addFonts = static_cast<int>(other.m_pCFontInfo.size());
  // Both lists get their room before an entry is added, so a failure on either returns with
  // entries and body unchanged.
  if (colors + addColors >= m_iRGBCapacity && !GrowCRGBInfo(addColors)) return;
  if (fonts + addFonts >= m_iFontCapacity && !GrowCFontInfo(addFonts)) return;

  for (const CRGBInfo& c : other.m_pCRGBInfo) {
    m_pCRGBInfo.push_back(c);
    // Colours are numbered from 1 and fonts from 0, hence the size after the push here and the
    // size less one below.
    m_pCRGBInfo.back().m_iIndex = static_cast<int>(m_pCRGBInfo.size());
  }
  for (const CFontInfoEx& f : other.m_pCFontInfo) {
    m_pCFontInfo.push_back(f);
    m_pCFontInfo.back().m_iIndex = static_cast<int>(m_pCFontInfo.size()) - 1;
  }

  std::string body = other.m_csBody;
  // A number that the offset would carry beyond the int range is left as it stands.
  RenumberControlWord(body, "f", [fonts](int n) { return n > INT_MAX - fonts ? n : n + fonts; });
  // "\cf0" is the automatic colour and belongs to neither list, so it is not shifted. With three
  // colours already here, the other body's "\cf2" becomes "\cf5".
  RenumberControlWord(body, "cf", [colors](int n) { return n == 0 || n > INT_MAX - colors ? n : n + colors; });
  m_csBody += body;

  // Simplify settles the final numbers over the joined body, and RebuildTables writes them out, so
  // the two cannot change places.
  Simplify();
  RebuildTables();
  m_bModifiedRTF = true;
}

void CIFSRTFXMLConverter::Simplify() {
  TRACE(TRACE_INFO, "CIFSRTFXMLConverter::Simplify()\n");
  // Each table: duplicates fold into their first entry, then every entry takes the number of
  // its position; the body is rewritten once with the combined renumbering.
  auto simplify = [this](auto& entries, int firstNumber, std::string_view word) {
    std::map<int, int> renumber;
    // Fonts A0, B1, A2, C3 become A0, B1, C2 with the map 2 to 0 and 3 to 2. The body is mapped in
    // a single pass, so "\f3" ends as "\f2" and is not carried on to "\f0".
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const int number = static_cast<int>(i) + firstNumber;
      for (std::size_t j = i + 1; j < entries.size();) {
        if (entries[j] == entries[i]) {
          renumber[entries[j].m_iIndex] = number;
          // erase moves the next entry into position j, so j stays where it is.
          entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(j));
        } else {
          ++j;
        }
      }
      if (entries[i].m_iIndex != number) {
        renumber[entries[i].m_iIndex] = number;
        entries[i].m_iIndex = number;
      }
    }
    if (renumber.empty()) return;
    RenumberControlWord(m_csBody, word, [&renumber](int n) {
      const auto it = renumber.find(n);
      return it == renumber.end() ? n : it->second;
    });
  };
  // The first numbers match the tables: fonts start at 0, colours at 1 behind the empty entry.
  simplify(m_pCFontInfo, 0, "f");
  simplify(m_pCRGBInfo, 1, "cf");
}

// Here both texts begin with their tag, unlike the ones Parse stores, which hold just the entries.
// GetRTFStream counts on the tag when it replaces or inserts a whole table.
void CIFSRTFXMLConverter::RebuildTables() {
  m_csColorTable = std::string(kColorTableTag);
  for (const CRGBInfo& c : m_pCRGBInfo) m_csColorTable += c.GetTableEntry();
  m_csFontTable = std::string(kFontTableTag);
  for (const CFontInfoEx& f : m_pCFontInfo) m_csFontTable += f.GetRenumberedDefinition();
}

std::string CIFSRTFXMLConverter::GetRTFStream() {
  TRACE(TRACE_INFO, "CIFSRTFXMLConverter::GetRTFStream() Is ModifiedRTF = %d \n", m_bModifiedRTF ? 1 : 0);
  if (!m_bModifiedRTF) return m_csSource;
  // A merge in which neither side was RTF has no header to splice, so the joined body is the whole
  // result.
  if (!m_bIsRTF) return m_csBody;

  std::string doc = m_csSource;
  std::size_t fontGroupEnd = 0;
  std::size_t fontTag = 0;
  std::size_t fontEnd = 0;
  if (FindHeaderGroup(doc, "fonttbl", fontTag, fontEnd)) {
    doc.replace(fontTag, fontEnd - fontTag, m_csFontTable);
    // The table's closing brace was not replaced, so one more character leads past the group. The
    // limit covers a table that is never closed.
    fontGroupEnd = std::min(fontTag + m_csFontTable.size() + 1, doc.size());
  } else {
    // No font table in the header: one goes in where the header's groups begin.
    const long long at = std::max<long long>(str::Find(doc, "{", 1), 0);
    doc.insert(static_cast<std::size_t>(at), "{" + m_csFontTable + "}");
    // The 2 counts the braces added around the table.
    fontGroupEnd = static_cast<std::size_t>(at) + m_csFontTable.size() + 2;
  }

  // Searched only after the font table is in place, because that edit moves the positions behind
  // it.
  const long long colorTag = FindInHeader(doc, kColorTableTag);
  if (colorTag >= 0) {
    const long long colorEnd = str::Find(doc, "}", colorTag);
    const std::size_t len = colorEnd < 0 ? std::string::npos : static_cast<std::size_t>(colorEnd - colorTag);
    doc.replace(static_cast<std::size_t>(colorTag), len, m_csColorTable);
  } else if (!m_pCRGBInfo.empty()) {
    // A group of its own after the font table, on its own line in front of "\viewkind" when a
    // line end precedes it, as the rich edit writes it.
    const std::string group = "{" + m_csColorTable + "}";
    const long long viewkind = str::Find(doc, "\\viewkind", static_cast<long long>(fontGroupEnd));
    if (viewkind < 0)
      doc.insert(fontGroupEnd, group);
    else {
      const std::size_t at = static_cast<std::size_t>(viewkind);
      std::string lineEnd;
      if (at > fontGroupEnd && doc[at - 1] == '\n')
        lineEnd = (at > fontGroupEnd + 1 && doc[at - 2] == '\r') ? "\r\n" : "\n";
      doc.insert(at, group + lineEnd);
    }
  }

  const long long pard = FindFirstPard(doc);
  // Cuts the old text away and keeps the header. m_csBody starts with its own "\pard", and the
  // brace added at the end replaces the one CutBody removed.
  if (pard >= 0) doc.resize(static_cast<std::size_t>(pard));
  doc += m_csBody;
  doc += '}';

  // The merged document becomes the source, so a second call returns the same text. Entries and
  // body are kept, so another Assimilate can go on from here.
  m_bModifiedRTF = false;
  m_csSource = doc;
  return doc;
}
