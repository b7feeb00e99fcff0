/*
 * Moves rich text between strings and a field's document model, and queries or changes the
 * formatting of a selection in that model. Strings enter through rtf::Read and leave through
 * rtf::Write or rtf::ToPlainText. Selection code counts positions in code points through Layout, a
 * snapshot built from the document for each operation and stale once text changes. An effect
 * toggle reads the current effects, works out the new set and hands it to ApplyCharFormat, which
 * splits runs at the selection's ends and joins equal neighbours again. The URL decoding at the
 * end works on plain strings alone.
 */
#include "richtext/RTFCtrlUtilities.h"

#include <algorithm>

#include "richtext/RtfPlainText.h"
#include "richtext/RtfReader.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

// UTF-8 continuation bytes have the bit pattern 10xxxxxx; the cast keeps the test independent of
// whether char is signed.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset of the code point with index n in s (s.size() when n is at or past the end).
std::size_t ByteOffset(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  while (i < s.size() && n > 0) {
    // Steps over one lead byte and its continuation bytes, so the offset never falls inside a
    // character: in "éa" index 1 gives byte 2.
    ++i;
    while (i < s.size() && IsContinuation(s[i])) ++i;
    --n;
  }
  return i;
}

// Counts the bytes that start a character, which for valid UTF-8 is the number of code points.
// Selection positions use this unit, so run sizes in bytes must not be mixed with them.
std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0;
  for (char c : s)
    if (!IsContinuation(c)) ++n;
  return n;
}

// Leaves out the paragraph mark; Layout adds one position for it.
std::size_t ParagraphLength(const rtf::Paragraph& p) {
  std::size_t n = 0;
  for (const rtf::Run& r : p.runs) n += CodePoints(r.text);
  return n;
}

// Where a selection lies: for each paragraph its first position; paragraph i covers
// [start[i], start[i] + length[i]] with its mark at start[i] + length[i].
struct Layout {
  std::vector<std::size_t> start;
  std::vector<std::size_t> length;

  explicit Layout(const rtf::Document& doc) {
    // Paragraphs "ab" and "c" get starts 0 and 3 and lengths 2 and 1: position 2 is the first
    // mark, and the + 1 below makes room for it.
    std::size_t pos = 0;
    for (const rtf::Paragraph& p : doc.paragraphs) {
      start.push_back(pos);
      length.push_back(ParagraphLength(p));
      pos += length.back() + 1;
    }
  }
  // The paragraph holding position pos (the last one for positions past the end).
  std::size_t ParagraphAt(std::size_t pos) const {
    // The comparison includes the mark's position, so a caret at the end of a paragraph belongs to
    // that paragraph and not to the next.
    for (std::size_t i = 0; i < start.size(); ++i)
      if (pos <= start[i] + length[i]) return i;
    return start.empty() ? 0 : start.size() - 1;
  }
};

// The paragraphs a selection touches: [first, last].
std::pair<std::size_t, std::size_t> SelectedParagraphs(const Layout& lay, const RichSelection& sel) {
  // A selection may have been made backwards, so its ends are put in order first.
  const std::size_t s = std::min(sel.start, sel.end);
  const std::size_t e = std::max(sel.start, sel.end);
  const std::size_t first = lay.ParagraphAt(s);
  // The end is exclusive, hence e - 1: with "ab" and "c", selection 0 to 3 covers only the first
  // paragraph and its mark. The test e > s also keeps e - 1 from wrapping below zero for a caret
  // at 0.
  const std::size_t last = e > s ? lay.ParagraphAt(e - 1) : first;
  return {first, std::max(first, last)};
}

// Maps the model's fields to CFE_ bits. Strikeout has no bit here, so the effect queries and
// toggles don't see it.
unsigned long EffectsOf(const rtf::CharFormat& f) {
  unsigned long e = 0;
  if (f.bold) e |= CFE_BOLD;
  if (f.italic) e |= CFE_ITALIC;
  if (f.underline) e |= CFE_UNDERLINE;
  if (f.vertical == rtf::VerticalPos::Sub) e |= CFE_SUBSCRIPT;
  if (f.vertical == rtf::VerticalPos::Super) e |= CFE_SUPERSCRIPT;
  return e;
}

// The reverse of EffectsOf. The model has a single vertical position, so superscript wins if both
// bits are set; fields without a bit keep the values of the f passed in.
rtf::CharFormat WithEffects(rtf::CharFormat f, unsigned long e) {
  f.bold = (e & CFE_BOLD) != 0;
  f.italic = (e & CFE_ITALIC) != 0;
  f.underline = (e & CFE_UNDERLINE) != 0;
  f.vertical = (e & CFE_SUPERSCRIPT) ? rtf::VerticalPos::Super
               : (e & CFE_SUBSCRIPT) ? rtf::VerticalPos::Sub
                                     : rtf::VerticalPos::Normal;
  return f;
}

// Copies only the fields named by mask. CFM_SUBSCRIPT stands for the whole vertical position, so
// it carries superscript and normal as well.
void Merge(rtf::CharFormat& into, const rtf::CharFormat& from, unsigned long mask) {
  if (mask & CFM_BOLD) into.bold = from.bold;
  if (mask & CFM_ITALIC) into.italic = from.italic;
  if (mask & CFM_UNDERLINE) into.underline = from.underline;
  if (mask & CFM_STRIKEOUT) into.strike = from.strike;
  if (mask & CFM_SUBSCRIPT) into.vertical = from.vertical;
  if (mask & CFM_SIZE) into.size = from.size;
  if (mask & CFM_COLOR) into.color = from.color;
  if (mask & CFM_FACE) into.font = from.font;
}

// Joins neighbouring runs of one format and drops empty runs.
void Normalise(rtf::Paragraph& p) {
  std::vector<rtf::Run> out;
  out.reserve(p.runs.size());
  for (rtf::Run& r : p.runs) {
    // Empty runs go first, so that two equal runs with an empty one between them still become
    // neighbours and are joined.
    if (r.text.empty()) continue;
    if (!out.empty() && out.back().format == r.format)
      out.back().text += r.text;
    else
      out.push_back(std::move(r));
  }
  p.runs = std::move(out);
}

// The format at a caret: the character before it, the one after it at a paragraph start,
// the paragraph mark in an empty paragraph.
rtf::CharFormat CaretFormat(const rtf::Document& doc, std::size_t pos) {
  if (doc.paragraphs.empty()) return rtf::CharFormat{};
  const Layout lay(doc);
  const std::size_t i = lay.ParagraphAt(pos);
  const rtf::Paragraph& p = doc.paragraphs[i];
  std::size_t local = pos > lay.start[i] ? pos - lay.start[i] : 0;
  // Must come before the uses of front() and back() below, which need at least one run.
  if (p.runs.empty()) return p.endFormat;
  if (local == 0) return p.runs.front().format;
  for (const rtf::Run& r : p.runs) {
    const std::size_t n = CodePoints(r.text);
    // With runs "ab" and "cd", local 2 still takes the first run, since the character before the
    // caret is "b"; local 3 leaves 1 after the subtraction and takes the second.
    if (local <= n) return r.format;
    local -= n;
  }
  return p.runs.back().format;
}

// Calls fn(format&) for every character format in [s, e): run pieces (split as needed) and the
// marks of the paragraphs whose break lies inside the range.
template <typename Fn>
void ForEachFormatIn(rtf::Document& doc, std::size_t s, std::size_t e, Fn fn) {
  const Layout lay(doc);
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    rtf::Paragraph& p = doc.paragraphs[i];
    const std::size_t ps = lay.start[i];
    const std::size_t pe = ps + lay.length[i];  // position of the mark
    // The mark's position pe still counts as inside, so a range that starts on the mark is not
    // skipped and can reach the mark step below.
    if (e <= ps || s > pe) continue;
    const std::size_t ls = s > ps ? s - ps : 0;
    const std::size_t le = std::min(e, pe) - ps;
    if (le > ls) {
      std::vector<rtf::Run> runs;
      // A range has two ends and so adds at most two pieces to the paragraph, whatever the number
      // of runs.
      runs.reserve(p.runs.size() + 2);
      std::size_t pos = 0;
      for (rtf::Run& r : p.runs) {
        const std::size_t n = CodePoints(r.text);
        // Cuts the range down to this run, in characters from its start. For runs of 5 and 5
        // characters and a range 3 to 7, the first run gives a = 3, b = 5 and the second a = 0, b
        // = 2; a run outside the range gives a == b and is kept whole.
        const std::size_t a = std::clamp(ls, pos, pos + n) - pos;
        const std::size_t b = std::clamp(le, pos, pos + n) - pos;
        pos += n;
        if (a == b) {
          runs.push_back(std::move(r));
          continue;
        }
        // The cut points are code points, but substr needs bytes.
        const std::size_t ba = ByteOffset(r.text, a);
        const std::size_t bb = ByteOffset(r.text, b);
        if (ba > 0) runs.push_back(rtf::Run{r.text.substr(0, ba), r.format});
        rtf::Run mid{r.text.substr(ba, bb - ba), r.format};
        fn(mid.format);
        runs.push_back(std::move(mid));
        if (bb < r.text.size()) runs.push_back(rtf::Run{r.text.substr(bb), r.format});
      }
      p.runs = std::move(runs);
      // The new format may equal that of a neighbour, so the pieces are joined again; otherwise
      // repeated formatting would leave more and more runs. Positions stay valid because the text
      // is unchanged.
      Normalise(p);
    }
    // The mark is selected when the range runs past it (the last mark: past the end).
    if (e > pe) fn(p.endFormat);
  }
}

}  // namespace

bool SetFormattedText(rtf::Document& field, std::string_view rtfText) {
  if (rtfText.empty()) {
    TRACE(TRACE_INFO, "SetFormattedText --- tried to stream in a 0 length string \n");
    return false;
  }
  // Read into a local document, so that a failed read leaves field as it was.
  rtf::Document doc;
  if (!rtf::Read(rtfText, doc)) return false;
  field = std::move(doc);
  return true;
}

std::string WrapInDefaultHeader(std::string_view text) {
  // The header leaves its group open, and the "}" added last closes it; the space ends the
  // header's last control word, so that the text can't run into it.
  std::string out(rtf::kDefaultRtfHeader);
  out.push_back(' ');
  out += rtf::PlainTextAsRtfBody(text);
  out.push_back('}');
  return out;
}

bool SetFormattedTextWithDefault(rtf::Document& field, std::string_view text) {
  if (SetFormattedText(field, text)) return true;
  // The first call has already traced the empty text, and wrapping it would turn a failure into an
  // empty document.
  if (text.empty()) return false;
  return SetFormattedText(field, WrapInDefaultHeader(str::TrimWhitespace(text)));
}

bool GetFormattedText(const rtf::Document& field, std::string& out) {
  if (field.TextLength() == 0) {
    out.clear();
    return false;
  }
  out = rtf::Write(field);
  return true;
}

std::string GetPlainText(const rtf::Document& field) { return rtf::ToPlainText(field); }

bool CompareRTF(const std::string& a, const std::string& b) {
  // An empty text can't be normalised; it equals only another empty text.
  if (a.empty() || b.empty()) return a == b;
  rtf::Document da, db;
  std::string na, nb;
  // Reading and writing both texts the same way removes differences in spelling that the model
  // doesn't hold. If any of the four steps fails, the raw strings decide.
  if (SetFormattedTextWithDefault(da, a) && GetFormattedText(da, na) && SetFormattedTextWithDefault(db, b) &&
      GetFormattedText(db, nb))
    return na == nb;
  return a == b;
}

void ConvertRTFToPlainText(std::string& text) {
  rtf::Document doc;
  if (SetFormattedTextWithDefault(doc, text)) text = rtf::ToPlainText(doc);
}

rtf::CharFormat GetSelectionCharFormat(const rtf::Document& field, const RichSelection& sel) {
  if (sel.start == sel.end) return sel.insertionFormat ? *sel.insertionFormat : CaretFormat(field, sel.start);
  // CaretFormat looks at the character before a position, so start + 1 asks for the first selected
  // one: for a selection 3 to 7 within a paragraph's text, position 4 yields the character at 3.
  return CaretFormat(field, std::min(sel.start, sel.end) + 1);
}

namespace {

// Effects on for every character of the selection (for the marks only when it holds no text).
unsigned long SelectionEffects(const rtf::Document& field, const RichSelection& sel) {
  if (sel.start == sel.end) return EffectsOf(GetSelectionCharFormat(field, sel));
  // Both sets start with all effects on, and each format clears those it lacks: a bold run (1) and
  // a bold italic run (3) leave 1, bold only.
  unsigned long textAll = FORMAT_EFFECTS_MASK, markAll = FORMAT_EFFECTS_MASK;
  bool anyText = false, anyMark = false;
  const std::size_t s = std::min(sel.start, sel.end), e = std::max(sel.start, sel.end);
  const Layout lay(field);
  for (std::size_t i = 0; i < field.paragraphs.size(); ++i) {
    const std::size_t ps = lay.start[i], pe = ps + lay.length[i];
    if (e <= ps || s > pe) continue;
    if (e > pe) {
      markAll &= EffectsOf(field.paragraphs[i].endFormat);
      anyMark = true;
    }
    const std::size_t ls = s > ps ? s - ps : 0, le = std::min(e, pe) - ps;
    std::size_t pos = 0;
    for (const rtf::Run& r : field.paragraphs[i].runs) {
      const std::size_t n = CodePoints(r.text);
      // True only when the run and the range share at least one character; touching at an edge
      // doesn't count.
      if (std::max(ls, pos) < std::min(le, pos + n)) {
        textAll &= EffectsOf(r.format);
        anyText = true;
      }
      pos += n;
    }
  }
  if (anyText) return textAll;
  if (anyMark) return markAll;
  // Reached when the range covers neither text nor a mark, as in a document without paragraphs.
  return EffectsOf(CaretFormat(field, s));
}

}  // namespace

unsigned long GetFormat(const rtf::Document& field, const RichSelection& sel, int formatType) {
  switch (formatType) {
    case FORMAT_TYPE_EFFECT: return SelectionEffects(field, sel) & FORMAT_EFFECTS_MASK;
    case FORMAT_TYPE_ALIGNMENT:
    case FORMAT_TYPE_BULLET: {
      // A document without paragraphs reports the defaults, left and no bullet, as there is no
      // first paragraph to index.
      if (field.paragraphs.empty()) return formatType == FORMAT_TYPE_ALIGNMENT ? PFA_LEFT : 0;
      const Layout lay(field);
      const rtf::ParaFormat& pf = field.paragraphs[SelectedParagraphs(lay, sel).first].format;
      if (formatType == FORMAT_TYPE_ALIGNMENT) return static_cast<unsigned long>(pf.align);
      return pf.bullet ? PFN_BULLET : 0;
    }
    default: return 0;
  }
}

bool IsFormatSet(const rtf::Document& field, const RichSelection& sel, unsigned long value, int formatType) {
  switch (formatType) {
    // One shared bit is enough for effects. Alignments are plain numbers and must be compared
    // whole: centre (3) shares bits with both left (1) and right (2).
    case FORMAT_TYPE_EFFECT: return (value & GetFormat(field, sel, formatType)) != 0;
    case FORMAT_TYPE_ALIGNMENT:
    case FORMAT_TYPE_BULLET: return GetFormat(field, sel, formatType) == value;
    default: return false;
  }
}

unsigned long ToggledEffects(unsigned long current, unsigned long value) {
  const unsigned long e = current & FORMAT_EFFECTS_MASK;
  // The order of the tests matters. Toggling bold (0x1) on bold italic (0x3) leaves italic (0x2);
  // superscript on bold subscript (0x10001) gives 0x20001, since the two positions exclude each
  // other.
  if (value == e) return 0;
  if (e == 0) return value;
  if (e & value) return e & ~value;
  if (value == CFE_SUPERSCRIPT && (e & CFE_SUBSCRIPT)) return (e | CFE_SUPERSCRIPT) & ~CFE_SUBSCRIPT;
  if (value == CFE_SUBSCRIPT && (e & CFE_SUPERSCRIPT)) return (e | CFE_SUBSCRIPT) & ~CFE_SUPERSCRIPT;
  return e | value;
}

void ApplyCharFormat(rtf::Document& field, RichSelection& sel, const rtf::CharFormat& format, unsigned long mask) {
  if (sel.start == sel.end) {
    // Starts from the format now in force at the caret, so that fields outside mask survive. The
    // document stays untouched; only the selection remembers the result.
    rtf::CharFormat f = GetSelectionCharFormat(field, sel);
    Merge(f, format, mask);
    sel.insertionFormat = f;
    return;
  }
  ForEachFormatIn(field, std::min(sel.start, sel.end), std::max(sel.start, sel.end),
                  [&](rtf::CharFormat& f) { Merge(f, format, mask); });
}

bool ToggleFormat(rtf::Document& field, RichSelection& sel, unsigned long value, int formatType) {
  switch (formatType) {
    case FORMAT_TYPE_EFFECT: {
      const unsigned long n = ToggledEffects(GetFormat(field, sel, FORMAT_TYPE_EFFECT), value);
      const rtf::CharFormat f = WithEffects(rtf::CharFormat{}, n);
      // The mask covers just the five effects, so the default values in f for font, size, colour
      // and strikeout are never copied.
      ApplyCharFormat(field, sel, f, CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SUBSCRIPT);
      return true;
    }
    case FORMAT_TYPE_ALIGNMENT: {
      // The range check comes before the cast to rtf::Align, whose values have to match the PFA_
      // numbers here and in GetFormat.
      if (value < PFA_LEFT || value > PFA_CENTER || field.paragraphs.empty()) return true;
      const Layout lay(field);
      const auto [first, last] = SelectedParagraphs(lay, sel);
      for (std::size_t i = first; i <= last; ++i) field.paragraphs[i].format.align = static_cast<rtf::Align>(value);
      return true;
    }
    case FORMAT_TYPE_BULLET: {
      // Gives the bullet a paragraph to sit on; SelectedParagraphs would otherwise return index 0
      // of an empty list.
      if (field.paragraphs.empty()) field.paragraphs.emplace_back();
      const Layout lay(field);
      const auto [first, last] = SelectedParagraphs(lay, sel);
      // The first paragraph decides for all, so a mixed selection ends up uniform instead of each
      // paragraph flipping.
      const bool on = !field.paragraphs[first].format.bullet;
      for (std::size_t i = first; i <= last; ++i) {
        rtf::ParaFormat& pf = field.paragraphs[i].format;
        pf.bullet = on;
        pf.leftIndent = on ? rtf::kBulletLeftIndent : 0;
        pf.firstIndent = on ? rtf::kBulletFirstIndent : 0;
      }
      // Appended at the end of the table, so the font indexes already used by runs stay valid.
      if (on && field.FindFontByName("Symbol") < 0) field.fonts.push_back(rtf::SymbolFont());
      return true;
    }
    default: return false;
  }
}

namespace {

// Lower-case digits give -1, so "%2f" is left in the text as it stands.
int UpperHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Code page 850 for 0x80..0x9F.
constexpr char16_t kCp850High[32] = {0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
                                     0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
                                     0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
                                     0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192};

// The character of an escape's code, or 0 when the code is not decoded.
char32_t EscapedChar(int code) {
  // Letters, digits, the space and control codes other than CR and LF give 0, so "%41" stays
  // literal. The range 0x80 to 0x9F goes through the code page 850 table (0x82 is U+00E9), while
  // from 0xA0 the code is the code point itself.
  if (code == 0x0D || code == 0x0A) return static_cast<char32_t>(code);
  if ((code >= 0x21 && code <= 0x2F) || (code >= 0x3A && code <= 0x40) || (code >= 0x5B && code <= 0x60) ||
      (code >= 0x7B && code <= 0x7E))
    return static_cast<char32_t>(code);
  if (code == 0x7F) return 0x00A6;
  if (code >= 0x80 && code <= 0x9F) return kCp850High[code - 0x80];
  if (code >= 0xA0 && code <= 0xFF) return static_cast<char32_t>(code);
  return 0;
}

// The escaped byte at pos ("%XX"), or -1.
int EscapedByte(const std::string& text, std::size_t pos) {
  // Both digits must lie within the text; the size test comes first, so no index runs past the
  // end.
  if (pos + 2 >= text.size() || text[pos] != '%') return -1;
  const int hi = UpperHex(text[pos + 1]), lo = UpperHex(text[pos + 2]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// A multi-byte UTF-8 character escaped byte by byte from pos ("%C3%A9"), or 0 when the escapes there
// are not one; consumed is the length of its escapes.
char32_t Utf8EscapeRun(const std::string& text, std::size_t pos, std::size_t& consumed) {
  const int lead = EscapedByte(text, pos);
  // Lead bytes 0xC0 and 0xC1 could only start overlong forms and are left out. Values above 0xF4
  // fall into the three-byte branch and are refused by the next test.
  const int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || lead > 0xF4) return 0;
  std::string bytes(1, static_cast<char>(lead));
  for (int k = 1; k < length; ++k) {
    const int b = EscapedByte(text, pos + 3 * static_cast<std::size_t>(k));
    // Also catches the -1 of a missing or malformed escape.
    if (b < 0x80 || b > 0xBF) return 0;
    bytes.push_back(static_cast<char>(b));
  }
  std::size_t at = 0;
  const char32_t cp = str::DecodeUtf8(bytes, at);
  // The bytes must decode as exactly one character. For "%C3%A9" the result is U+00E9 and consumed
  // is 6.
  if (at != bytes.size() || cp == 0xFFFD) return 0;
  consumed = 3 * static_cast<std::size_t>(length);
  return cp;
}

}  // namespace

void DecodeURLEscapes(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
      continue;
    }
    if (c == '%' && i + 2 < text.size() && UpperHex(text[i + 1]) >= 0 && UpperHex(text[i + 2]) >= 0) {
      // Pages are sent as UTF-8: a run of escapes that forms one UTF-8 character is that character.
      std::size_t consumed = 0;
      // Tried before the single-byte reading, which would turn "%C3%A9" into two characters. A
      // lone "%E9" fails here and becomes U+00E9 below.
      const char32_t utf8 = Utf8EscapeRun(text, i, consumed);
      if (utf8 != 0) {
        str::AppendUtf8(out, utf8);
        // One less than the escapes' length, as the loop adds the last step.
        i += consumed - 1;
        continue;
      }
      const char32_t ch = EscapedChar(UpperHex(text[i + 1]) * 16 + UpperHex(text[i + 2]));
      if (ch != 0) {
        str::AppendUtf8(out, ch);
        i += 2;
        continue;
      }
    }
    out.push_back(c);
  }
  // Results went to a separate string and are not scanned again: "%252B" becomes "%2B" and not
  // "+".
  text = std::move(out);
}
