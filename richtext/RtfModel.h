// The rich-text document model: a font table, a colour table and paragraphs of formatted runs.
// Every RTF text of the program is read into this model (RtfReader.h) and written from it
// (RtfWriter.h); the HTML sink, the plain-text sink and the fragment merging work on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

// Paragraph alignment; the values are the rich edit's PFA_ codes.
enum class Align : int { Left = 1, Right = 2, Center = 3, Justify = 4 };

// Subscript / superscript of a run.
enum class VerticalPos : int { Normal = 0, Sub = 1, Super = 2 };

// Character sets of font entries (\fcharsetN) that the reader and writer know by name.
constexpr int kCharsetAnsi = 0;
constexpr int kCharsetDefault = 1;
constexpr int kCharsetSymbol = 2;
constexpr int kCharsetGb2312 = 134;  // Simplified Chinese, code page 936

// One font-table entry. Written as "{\f<index>\<family>[\fprq<pitch>]\fcharset<charset> <name>;}".
struct Font {
  std::string name;             // face name, UTF-8, without the closing ';'
  int charset = kCharsetAnsi;   // \fcharsetN
  std::string family = "fnil";  // family control word without its backslash: fnil, froman, fswiss, ...
  int pitch = -1;               // \fprqN, -1 when the entry has none
  bool operator==(const Font&) const = default;
};

// One colour-table entry (the automatic colour is not an entry: see CharFormat::color).
struct Color {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Color&) const = default;
};

// Character formatting of a run.
struct CharFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  VerticalPos vertical = VerticalPos::Normal;
  int font = 0;   // index into Document::fonts
  int size = 24;  // font size in half-points (\fsN)
  int color = 0;  // 0 = automatic colour, k > 0 = Document::colors[k - 1] (\cfN)
  bool operator==(const CharFormat&) const = default;
};

// A stretch of text with one character format. The text is UTF-8; a tab is '\t' (\tab) and a
// line break inside the paragraph is '\v' (\line). RTF's named characters (\emdash, \bullet,
// \lquote, \~ ...) are their Unicode characters.
struct Run {
  std::string text;
  CharFormat format;
  bool operator==(const Run&) const = default;
};

// Paragraph formatting; indents and spacing in twips, as in RTF (\li, \ri, \fi, \sb, \sa).
struct ParaFormat {
  Align align = Align::Left;
  int leftIndent = 0;
  int rightIndent = 0;
  int firstIndent = 0;  // first-line indent relative to leftIndent (negative for a hanging indent)
  int spaceBefore = 0;
  int spaceAfter = 0;
  bool bullet = false;  // a bulleted paragraph (the rich edit's PFN_BULLET)
  bool operator==(const ParaFormat&) const = default;
};

// The program's bullet indentation: start indent 0, offset 10 twips.
constexpr int kBulletLeftIndent = 10;
constexpr int kBulletFirstIndent = -10;

struct Paragraph {
  ParaFormat format;
  std::vector<Run> runs;  // no empty runs; neighbouring runs differ in format
  CharFormat endFormat;   // format of the paragraph mark (what an empty paragraph shows)
  bool operator==(const Paragraph&) const = default;
};

// A whole rich text. After rtf::Read the font table is never empty and holds a "Symbol" font
// when a paragraph has a bullet; every run's font and colour index is valid.
struct Document {
  std::vector<Font> fonts;    // written as \f0, \f1, ... in this order
  std::vector<Color> colors;  // written as \cf1, \cf2, ... in this order
  std::vector<Paragraph> paragraphs;
  bool operator==(const Document&) const = default;

  // Index of an equal font, appended when there is none.
  int FindOrAddFont(const Font& f);
  // Colour index (1-based, as in CharFormat::color) of an equal colour, appended when there is none.
  int FindOrAddColor(const Color& c);
  // Index of the first font with this face name (ASCII case-insensitive), or -1.
  int FindFontByName(std::string_view name) const;
  // Length of the text in characters (code points), a paragraph break between paragraphs counting
  // as one; the mark after the last paragraph does not count. 0 means the document holds no text.
  std::size_t TextLength() const;
};

// True for the characters that XML 1.0 can hold: tab, LF, CR, U+0020 to U+D7FF, U+E000 to U+FFFD
// and U+10000 to U+10FFFF (no other C0 control, no surrogate, not U+FFFE or U+FFFF).
constexpr bool IsXmlChar(char32_t cp) {
  return cp == U'\t' || cp == U'\n' || cp == U'\r' || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}
// The character itself when XML 1.0 can hold it, otherwise U+FFFD.
constexpr char32_t XmlSafeChar(char32_t cp) { return IsXmlChar(cp) ? cp : 0xFFFD; }
// True when the UTF-8 text is valid and holds only characters that XML 1.0 can hold.
bool IsXmlSafeText(std::string_view utf8);
// Appends the UTF-8 text with every character that XML 1.0 cannot hold, and every byte that is not
// valid UTF-8, as U+FFFD.
void AppendXmlSafe(std::string& out, std::string_view utf8);
std::string XmlSafeText(std::string_view utf8);

// The font of the default header: "{\f0\fnil\fcharset0 Tahoma;}".
Font DefaultFont();
// The bullet font the writer refers to: "{\fN\fnil\fcharset2 Symbol;}".
Font SymbolFont();

}  // namespace rtf
