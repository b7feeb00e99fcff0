/*
 * Translates between the model's character format and the mask-and-effects record used by
 * formatting commands. Reading starts in ToRecord, which sets every field; SelectionCharFormat
 * then walks the runs and takes out the mask bits of fields that vary. Writing goes through
 * FromRecord, which may add a font or colour to the document it is given, so the resulting indices
 * are valid only with that document.
 */
#include "platform/wx/RichCharFormat.h"

#include <algorithm>

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the bytes that start a character, since selection offsets are in characters: "a\xC3\xA9"
// is three bytes but two positions.
std::size_t CodePoints(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !IsContinuation(c); }));
}

// Clears the mask bits of the fields in which f differs from the record's first format.
void Narrow(unsigned long& mask, const rtf::CharFormat& first, const rtf::CharFormat& f) {
  if (f.bold != first.bold) mask &= ~CFM_BOLD;
  if (f.italic != first.italic) mask &= ~CFM_ITALIC;
  if (f.underline != first.underline) mask &= ~CFM_UNDERLINE;
  if (f.strike != first.strike) mask &= ~CFM_STRIKEOUT;
  if (f.vertical != first.vertical) mask &= ~CFM_SUBSCRIPT;
  if (f.size != first.size) mask &= ~CFM_SIZE;
  if (f.color != first.color) mask &= ~CFM_COLOR;
  if (f.font != first.font) mask &= ~(CFM_FACE | CFM_CHARSET);
}

}  // namespace

RichCharFormat ToRecord(const rtf::Document& doc, const rtf::CharFormat& f) {
  RichCharFormat r;
  r.mask = CFM_ALL_FIELDS;
  if (f.bold) r.effects |= CFE_BOLD;
  if (f.italic) r.effects |= CFE_ITALIC;
  if (f.underline) r.effects |= CFE_UNDERLINE;
  if (f.strike) r.effects |= CFE_STRIKEOUT;
  if (f.vertical == rtf::VerticalPos::Sub) r.effects |= CFE_SUBSCRIPT;
  if (f.vertical == rtf::VerticalPos::Super) r.effects |= CFE_SUPERSCRIPT;
  // The model's size is in half points, ten twips each: 17 becomes 170.
  r.height = f.size * 10;
  // Colour indices count from 1. Zero, and an index past the table, give the automatic colour.
  if (f.color > 0 && static_cast<std::size_t>(f.color) <= doc.colors.size()) {
    const rtf::Color& c = doc.colors[f.color - 1];
    r.color = static_cast<unsigned long>(c.red & 0xFF) | static_cast<unsigned long>(c.green & 0xFF) << 8 |
              static_cast<unsigned long>(c.blue & 0xFF) << 16;
  } else {
    r.effects |= CFE_AUTOCOLOR;
  }
  if (f.font >= 0 && static_cast<std::size_t>(f.font) < doc.fonts.size()) {
    r.face = doc.fonts[f.font].name;
    r.charset = doc.fonts[f.font].charset;
  }
  return r;
}

RichCharFormat SelectionCharFormat(const rtf::Document& doc, const RichSelection& sel) {
  const rtf::CharFormat first = GetSelectionCharFormat(doc, sel);
  RichCharFormat r = ToRecord(doc, first);
  const std::size_t s = std::min(sel.start, sel.end), e = std::max(sel.start, sel.end);
  if (s == e) return r;
  std::size_t pos = 0;
  for (const rtf::Paragraph& p : doc.paragraphs) {
    for (const rtf::Run& run : p.runs) {
      const std::size_t n = CodePoints(run.text);
      // Half-open ranges overlap when the later start lies before the earlier end. With a
      // selection of 2 to 5, a run at 5 to 9 compares 5 < 5 and is left out, as is an empty run.
      if (std::max(s, pos) < std::min(e, pos + n)) Narrow(r.mask, first, run.format);
      pos += n;
    }
    ++pos;  // the paragraph mark
    if (pos >= e) break;
  }
  return r;
}

unsigned long FromRecord(const RichCharFormat& rec, rtf::Document& doc, rtf::CharFormat& out) {
  unsigned long mask = rec.mask & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SUBSCRIPT);
  out.bold = (rec.effects & CFE_BOLD) != 0;
  out.italic = (rec.effects & CFE_ITALIC) != 0;
  out.underline = (rec.effects & CFE_UNDERLINE) != 0;
  out.strike = (rec.effects & CFE_STRIKEOUT) != 0;
  out.vertical = (rec.effects & CFE_SUPERSCRIPT) ? rtf::VerticalPos::Super
                 : (rec.effects & CFE_SUBSCRIPT) ? rtf::VerticalPos::Sub
                                                 : rtf::VerticalPos::Normal;
  // Rounds to the nearest half point: 165 twips give 17, 164 give 16. A height of 3 would round to
  // 0 and is raised to 1.
  if ((rec.mask & CFM_SIZE) && rec.height > 0) {
    out.size = std::max(1, (rec.height + 5) / 10);
    mask |= CFM_SIZE;
  }
  if (rec.mask & CFM_COLOR) {
    if (rec.effects & CFE_AUTOCOLOR) {
      out.color = 0;
    } else {
      const rtf::Color c{static_cast<int>(rec.color & 0xFF), static_cast<int>((rec.color >> 8) & 0xFF),
                         static_cast<int>((rec.color >> 16) & 0xFF)};
      out.color = doc.FindOrAddColor(c);
    }
    mask |= CFM_COLOR;
  }
  // The character set matters only for a face the document lacks; CFM_CHARSET alone changes
  // nothing and is not in the returned mask.
  if ((rec.mask & CFM_FACE) && !rec.face.empty()) {
    int index = doc.FindFontByName(rec.face);
    if (index < 0) {
      rtf::Font f;
      f.name = rec.face;
      f.charset = (rec.mask & CFM_CHARSET) ? rec.charset : rtf::kCharsetAnsi;
      index = doc.FindOrAddFont(f);
    }
    out.font = index;
    mask |= CFM_FACE;
  }
  return mask;
}
