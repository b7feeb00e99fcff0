/*
 * Turns a strip id and a cell into steps (plain text, RTF, or a sign in the Symbol or Lucida font)
 * and works them into RTF text at kMarker. SymbolSteps picks the table; ApplySteps puts each step
 * in front of the marker, so they stand in list order, and then removes the marker. A font step
 * adds its font to the font table when it is missing and afterwards returns to the font current
 * before it. CellLabel reads the same steps for the grid's labels. GridRows, CellAt and
 * MoveSelection do the grid's arithmetic, including a last row that is not full.
 */
#include "editview/MathSymbols.h"

#include <algorithm>
#include <cstdint>

#include "richtext/SymbolFontMap.h"
#include "services/StrUtil.h"

namespace mathsym {

namespace {

// Format puts the font number in place of "%d". The face names must equal those
// InsertFontBeforeMarker searches for, or each symbol would add another entry.
constexpr std::string_view kSymbolEntry = "{\\f%d\\fnil\\fcharset2 Symbol;}";
constexpr std::string_view kLucidaEntry = "{\\f%d\\fnil\\fprq12\\fcharset0 Lucida Sans Unicode;}";

// The kind decides the escaping in ApplySteps: Text has its braces and backslashes escaped, while
// the other three are taken as RTF. Symbol and Lucida steps are also wrapped in a font switch.
Step T(std::string s) { return {StepKind::Text, std::move(s)}; }
Step R(std::string s) { return {StepKind::Rtf, std::move(s)}; }
Step S(std::string s) { return {StepKind::Symbol, std::move(s)}; }
Step L(std::string s) { return {StepKind::Lucida, std::move(s)}; }

std::vector<Step> EqualSteps(int cell) {
  switch (cell) {
    case 0: return {T("= ")};
    case 1: return {S("\\u0163?")};
    case 2: return {S("\\u0179?")};
    case 3: return {T("< ")};
    case 4: return {T("> ")};
    case 5: return {L("\\u8800?")};
    case 6: return {S("\\u0187?")};
    case 7: return {L("\\u8773?")};
    case 8: return {S("\\u0181?")};
    case 9: return {L("\\u8883?")};
    case 10: return {L("\\u8882?")};
    case 11: return {L("\\u8880?")};
    case 12: return {L("\\u8881?")};
  }
  return {};
}

std::vector<Step> OperatorSteps(int cell) {
  switch (cell) {
    case 0: return {R("\\super a\\nosupersub \\u8725/\\sub b\\nosupersub  ")};
    case 1: return {T("\xC3\xB7 ")};
    case 2: return {T("\xC3\x97 ")};
    case 3: return {L("\xE2\x8B\x85")};
    case 4: return {T("+ ")};
    case 5: return {T("- ")};
    case 6: return {S("\\u0214?")};
    case 7: return {R("\\super a\\nosupersub  "), S("\\u0214?")};
    case 8: return {R("X\\super ^a\\nosupersub  ")};
  }
  return {};
}

// The first 24 cells are four groups of six: plain, inverse, hyperbolic, inverse hyperbolic. Cell
// 20 is 20 - 18 = 2 in the last group, so "tanh" with a raised -1.
std::vector<Step> FunctionSteps(int cell) {
  static const char* const trig[] = {"sin", "cos", "tan", "csc", "sec", "cot"};
  if (cell >= 0 && cell < 6) return {T(std::string(trig[cell]) + "( ) ")};
  if (cell >= 6 && cell < 12) return {R(std::string(trig[cell - 6]) + "\\super -1\\nosupersub ( ) ")};
  if (cell >= 12 && cell < 18) return {T(std::string(trig[cell - 12]) + "h( ) ")};
  if (cell >= 18 && cell < 24) return {R(std::string(trig[cell - 18]) + "h\\super -1\\nosupersub ( ) ")};
  switch (cell) {
    case 24: return {T("EXP( ) ")};
    case 25: return {T("ln( ) ")};
    case 26: return {R("log\\sub 2 \\nosupersub ( ) ")};
    case 27: return {R("log\\sub 10 \\nosupersub ( ) ")};
    case 28: return {R("log\\sub a \\nosupersub (b) ")};
    // The letter G shows as capital gamma in the Symbol font. The brackets are a step of their
    // own, so they keep the font of the surrounding text.
    case 29: return {S("G"), T("( ) ")};
    // The arrow and the infinity sign come from different fonts, so the lower limit is split in
    // two steps, each with its own \sub and \nosupersub.
    case 30: return {T("lim"), L("\\sub n\\u8594?\\nosupersub"), S("\\sub\\u0165?\\nosupersub"), T("( ) ")};
    case 31: return {R("\\sub n\\nosupersub C\\sub k\\nosupersub  ")};
    case 32: return {R("\\sub n\\nosupersub P\\sub k\\nosupersub  ")};
    case 33: return {T("f(x) ")};
    case 34: return {T("g(x) ")};
    case 35: return {T("h(x) ")};
    case 36: return {T("(n)! ")};
    case 37: return {R("*10\\super ^b\\nosupersub  ")};
    case 38: return {T("E[ ] ")};
    case 39: return {L("\\u8968? \\u8969?")};
    case 40: return {L("\\u8970? \\u8971?")};
  }
  return {};
}

std::vector<Step> ArrowSteps(int cell) {
  // The first letter names the font and the rest is the code in it.
  static const char* const steps[] = {"S174", "S172", "S171", "L8593", "S175", "L8597",
                                      "S222", "S220", "S219", "S221",  "S223", "L8661"};
  if (cell < 0 || cell >= 12) return {};
  const std::string s = steps[cell];
  const std::string code = s.substr(1);
  const std::string rtf = "\\u" + std::string(code.size() < 4 ? "0" : "") + code + "?";
  return {s[0] == 'S' ? S(rtf) : L(rtf)};
}

std::vector<Step> LogicSteps(int cell) {
  // Cell 5 sits between "and" and "or" and the quantifiers: exclusive or (U+22BB).
  static const char* const steps[] = {"\\u8756?", "\\u8757?", "\\u8803?", "\\u8743?", "\\u8744?",
                                      "\\u8891?", "\\u8707?", "\\u8708?", "\\u8704?", "\\u0172?",
                                      "\\u8866?", "\\u8872?", "\\u8876?", "\\u8877?", "\\u8788?"};
  if (cell < 0 || cell >= 15) return {};
  return {L(steps[cell])};
}

// The grid has three columns, so the row picks the sign and the column the limits. Cell 5 is 5 / 3
// = 1, the double integral, and 5 % 3 = 2, both limits: a, sign, b, dx.
std::vector<Step> IntegralSteps(int cell) {
  if (cell < 0 || cell >= 9) return {};
  static const char* const signs[] = {"\\u8747?", "\\u8748?", "\\u8749?"};
  const Step a = R("\\sub a\\nosupersub  "), b = R("\\super b\\nosupersub  "), d = T("dx ");
  const Step sign = L(signs[cell / 3]);
  switch (cell % 3) {
    case 0: return {sign, d};
    case 1: return {a, sign, d};
    default: return {a, sign, b, d};
  }
}

std::vector<Step> SetSteps(int cell) {
  static const char* const steps[] = {"\\u8745?", "\\u8746?", "\\u8835?", "\\u8839?", "\\u8841?",
                                      "\\u8837?", "\\u8709?", "\\u8836?", "\\u8840?", "\\u8838?",
                                      "\\u8834?", "\\u8712?", "\\u8713?", "\\u8716?", "\\u8715?"};
  if (cell >= 0 && cell < 15) return {L(steps[cell])};
  if (cell == 15) return {T("# ")};
  return {};
}

std::vector<Step> DerivativeSteps(int cell) {
  switch (cell) {
    case 0: return {R("\\super d\\nosupersub\\u8725/\\sub dt\\nosupersub  ")};
    case 1: return {L("\\super\\u8706?\\nosupersub\\u8725/\\sub\\u8706?t\\nosupersub  ")};
    // Curl, divergence, gradient: the barred nabla, a space for the operand, the operator.
    case 2: return {L("\\u8711?\\u0773? \\u0215?")};
    case 3: return {L("\\u8711?\\u0773? \\u8901?")};
    case 4: return {L("\\u8711?\\u0773? ")};
    case 5: return {L("\\u8710?")};
    // An apostrophe is the fallback here, so a prime still looks like one without Unicode.
    case 6: return {L("\\u8242'")};
    case 7: return {L("\\u8242'\\u8242'")};
    case 8: return {L("\\u8242'\\u8242'\\u8242'")};
  }
  return {};
}

std::vector<Step> MiscSteps(int cell) {
  static const char* const steps[] = {"\\u8735?", "\\u8736?", "\\u8869?", "\\u8741?", "\\u8742?",
                                      "\\u0177?", "\\u0176?", "\\u8943?", "\\u8230?", "\\u8942?",
                                      "\\u8945?", "\\u8944?", "\\u8462?"};
  // Cell 0 comes from the Symbol font and is not in the table, which is why the other cells look
  // up cell - 1.
  if (cell == 0) return {S("\\u0165?")};
  if (cell >= 1 && cell < 14) return {L(steps[cell - 1])};
  return {};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The text an RTF fragment shows (control words dropped, "\uN" and its fallback as the character).
std::string FragmentText(std::string_view rtf, bool symbolFont) {
  std::string out;
  std::size_t i = 0;
  while (i < rtf.size()) {
    const char c = rtf[i];
    if (c == '\\' && i + 1 < rtf.size() && IsAlpha(rtf[i + 1])) {
      std::size_t j = i + 1;
      while (j < rtf.size() && IsAlpha(rtf[j])) ++j;
      const std::string_view word = rtf.substr(i + 1, j - i - 1);
      std::size_t k = j;
      if (k < rtf.size() && rtf[k] == '-') ++k;
      while (k < rtf.size() && IsDigit(rtf[k])) ++k;
      long n = 0;
      for (std::size_t d = j; d < k; ++d)
        if (IsDigit(rtf[d])) n = n * 10 + (rtf[d] - '0');
      // One space belongs to the control word; a second one is text and is kept.
      if (k < rtf.size() && rtf[k] == ' ') ++k;
      i = k;
      if (word == "u") {
        // Without this step the "?" would show behind the sign in the label.
        if (i < rtf.size()) ++i;  // the fallback character
        // A Symbol position without a Unicode match falls back to its own number.
        const char32_t cp = symbolFont ? rtf::SymbolToUnicode(static_cast<char32_t>(n)) : static_cast<char32_t>(n);
        str::AppendUtf8(out, cp != 0 ? cp : static_cast<char32_t>(n));
      }
      continue;
    }
    if (c == '\\' && i + 1 < rtf.size()) {
      out.push_back(rtf[i + 1]);
      i += 2;
      continue;
    }
    // Bytes from 0x80 up are parts of UTF-8 characters and are copied unchanged.
    if (symbolFont && static_cast<unsigned char>(c) < 0x80) {
      const char32_t cp = rtf::SymbolToUnicode(static_cast<unsigned char>(c));
      str::AppendUtf8(out, cp != 0 ? cp : static_cast<unsigned char>(c));
    } else {
      out.push_back(c);
    }
    ++i;
  }
  return out;
}

// The top-level entries of the font table: [begin, end) of each entry group.
struct FontTable {
  std::size_t begin = std::string_view::npos;  // position of "\fonttbl"
  std::size_t close = std::string_view::npos;  // the table's closing brace (npos: unclosed)
  std::vector<std::pair<std::size_t, std::size_t>> entries;
};

// Finds the entries by counting braces. In "{\fonttbl{\f0 Arial;}}" begin is 1, the one entry is
// [9, 21) and close is 21. Without a table, begin stays npos and there are no entries.
FontTable ScanFontTable(std::string_view rtf) {
  FontTable t;
  t.begin = rtf.find("\\fonttbl");
  if (t.begin == std::string_view::npos) return t;
  // The scan starts behind the table's own opening brace, so that group already counts as depth 1
  // and an entry is depth 2.
  int depth = 1;
  std::size_t entryStart = 0;
  for (std::size_t i = t.begin; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '\\') {
      ++i;  // an escaped brace or backslash is no group
      continue;
    }
    if (c == '{') {
      if (++depth == 2) entryStart = i;
    } else if (c == '}') {
      if (depth == 2) t.entries.emplace_back(entryStart, i + 1);
      if (depth == 1) {
        t.close = i;
        break;
      }
      --depth;
    }
  }
  return t;
}

// The number and face name of one entry "{\f<n>...<controls> Face Name;}".
void ParseEntry(std::string_view entry, int& number, std::string& face) {
  number = -1;
  face.clear();
  int depth = 0;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    const char c = entry[i];
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      // Text in nested groups, such as an alternative font name, is passed over below so that it
      // does not get into the face name.
      --depth;
    } else if (depth > 1) {
      if (c == '\\') ++i;
    } else if (c == '\\' && i + 1 < entry.size() && IsAlpha(entry[i + 1])) {
      std::size_t j = i + 1;
      while (j < entry.size() && IsAlpha(entry[j])) ++j;
      std::size_t k = j;
      if (k < entry.size() && entry[k] == '-') ++k;
      while (k < entry.size() && IsDigit(entry[k])) ++k;
      // The whole word must be "f", which leaves out \fnil and \fcharset; the first number found
      // is kept.
      if (entry.substr(i + 1, j - i - 1) == "f" && k > j && number < 0)
        number = std::stoi(std::string(entry.substr(j, k - j)));
      if (k < entry.size() && entry[k] == ' ') ++k;
      // The loop adds one, so the next turn starts at k.
      i = k - 1;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';') {
      break;
    } else {
      face.push_back(c);
    }
  }
  face = str::TrimWhitespace(face);
}

std::string Format(std::string_view pattern, int n) {
  std::string out(pattern);
  const std::size_t p = out.find("%d");
  if (p != std::string::npos) out.replace(p, 2, std::to_string(n));
  return out;
}

// The search goes on at p, not behind it, because the erased place now holds the following text,
// which may be another marker.
void RemoveMarkers(std::string& rtf) {
  for (std::size_t p = rtf.find(kMarker); p != std::string::npos; p = rtf.find(kMarker, p))
    rtf.erase(p, kMarker.size());
}

}  // namespace

// The last two numbers of a row are its columns and its cell count. SymbolSteps refuses cells from
// the count on, so a cell added to a step function needs a higher count here. The array is static
// because the buttons and grids keep references to its elements.
const std::array<Strip, 13>& Strips() {
  static const std::array<Strip, 13> strips = {{
      {1070, "=", 7, 7, 146, "Equation Symbols", 21, 20, 2, 13},
      {1051, "x/y", 41, 7, 174, "Operator Symbols", 21, 20, 3, 9},
      {1071, "f(x)", 75, 7, 175, "Function Symbols", 36, 20, 6, 41},
      {1072, "->", 109, 7, 177, "Arrow Symbols", 21, 20, 3, 12},
      {1073, "Logic", 143, 7, 176, "Logic Operator Symbols", 21, 20, 3, 15},
      {1074, "Int", 177, 7, 160, "Integral Symbols", 21, 20, 3, 9},
      {1083, "Set", 211, 7, 178, "Set Theory Symbols", 20, 20, 4, 16},
      {1078, "d/dt", 23, 21, 161, "Derivative Symbols", 21, 20, 3, 9},
      {1079, "ALPHA", 57, 21, 155, "Upper Greek Characters", 21, 20, 4, 26},
      {1080, "alpha", 91, 21, 156, "Lower Greek Characters", 21, 20, 4, 26},
      {1081, "Sum", 125, 21, 158, "Summation Symbols", 21, 20, 3, 3},
      {1082, "Prod", 159, 21, 159, "Product Symbols", 21, 20, 3, 3},
      {1084, "Misc", 193, 21, 179, "Equation Symbols", 22, 18, 3, 14},
  }};
  return strips;
}

const Strip* FindStrip(int id) {
  for (const Strip& s : Strips())
    if (s.id == id) return &s;
  return nullptr;
}

// The range is checked before the switch, so the step functions get cells below the strip's count.
// An unknown strip or cell gives an empty list, which the caller takes as nothing to insert.
std::vector<Step> SymbolSteps(int stripId, int cell) {
  const Strip* strip = FindStrip(stripId);
  if (strip == nullptr || cell < 0 || cell >= strip->count) return {};
  switch (stripId) {
    case 1070: return EqualSteps(cell);
    case 1051: return OperatorSteps(cell);
    case 1071: return FunctionSteps(cell);
    case 1072: return ArrowSteps(cell);
    case 1073: return LogicSteps(cell);
    case 1074: return IntegralSteps(cell);
    case 1083: return SetSteps(cell);
    case 1078: return DerivativeSteps(cell);
    // The Symbol font has Greek letters at the places of the Latin ones: cell 6 gives "G", shown
    // as capital gamma.
    case 1079: return {S(std::string(1, static_cast<char>('A' + cell)))};
    case 1080: return {S(std::string(1, static_cast<char>('a' + cell)))};
    // The lower limits start at 0 for the sum and the upper limit of the product is n.
    case 1081:
      if (cell == 0) return {S("S"), R("\\super n\\sub i=0\\nosupersub  ")};
      if (cell == 1) return {S("S"), R("\\sub i=0\\nosupersub  ")};
      return {S("S")};
    case 1082:
      if (cell == 0) return {S("P"), R("\\super n\\sub i=1\\nosupersub  ")};
      if (cell == 1) return {S("P"), R("\\sub i=1\\nosupersub  ")};
      return {S("P")};
    case 1084: return MiscSteps(cell);
  }
  return {};
}

// Strip 1071, cell 6, has "sin\super -1\nosupersub ( ) " and gives "sin-1( )": raised text is
// shown flat and the trim takes the closing space.
std::string CellLabel(int stripId, int cell) {
  std::string out;
  for (const Step& s : SymbolSteps(stripId, cell)) {
    if (s.kind == StepKind::Text)
      out += s.text;
    else
      out += FragmentText(s.text, s.kind == StepKind::Symbol);
  }
  return str::TrimWhitespace(out);
}

// Rounds up, so 13 cells in 2 columns take 6 + 1 = 7 rows.
int GridRows(int count, int columns) {
  if (columns <= 0 || count <= 0) return 0;
  return count / columns + (count % columns ? 1 : 0);
}

// With 23 x 19 cells, 3 columns and 14 cells, the point (50, 80) is column 2, row 4, so index 14;
// that slot is empty and gives -1. The point (30, 80) gives 13.
int CellAt(int x, int y, int w, int h, int columns, int count) {
  if (w <= 0 || h <= 0 || columns <= 0 || x < 0 || y < 0) return -1;
  const int rows = GridRows(count, columns);
  const int c = x / w, r = y / h;
  if (c >= columns || r >= rows) return -1;
  const int index = r * columns + c;
  return index < count ? index : -1;
}

// Moves wrap inside the row or column and pass over empty slots. With 13 cells in 2 columns, Down
// from 11 goes to 1, because column 1 has 6 cells, and Right from 12 stays, being alone in its
// row. Without a valid selection the first cell is taken.
int MoveSelection(int selected, Arrow arrow, int columns, int count) {
  if (columns <= 0 || count <= 0) return -1;
  if (selected < 0 || selected >= count) return 0;
  const int rows = GridRows(count, columns);
  int r = selected / columns, c = selected % columns;
  // The cells of a row and of a column that exist.
  const auto rowLength = [&](int row) { return std::min(columns, count - row * columns); };
  const auto columnLength = [&](int col) { return col < count % columns || count % columns == 0 ? rows : rows - 1; };
  switch (arrow) {
    case Arrow::Right: c = (c + 1) % rowLength(r); break;
    // Adding the length before subtracting 1 keeps the left side of % from going negative at
    // column 0.
    case Arrow::Left: c = (c + rowLength(r) - 1) % rowLength(r); break;
    case Arrow::Down: r = (r + 1) % columnLength(c); break;
    case Arrow::Up: r = (r + columnLength(c) - 1) % columnLength(c); break;
  }
  return r * columns + c;
}

std::string EscapeNonAscii(std::string_view rtf) {
  std::string out;
  std::size_t i = 0;
  while (i < rtf.size()) {
    if (static_cast<unsigned char>(rtf[i]) < 0x80) {
      out.push_back(rtf[i++]);
      continue;
    }
    const std::size_t start = i;
    char32_t cp = str::DecodeUtf8(rtf, i);
    // If the decoder did not move on, one byte is skipped so that the loop ends.
    if (i == start) ++i;
    if (cp > 0xFFFF) cp = '?';
    out += "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(cp))) + "?";
  }
  return out;
}

int CountFontEntries(std::string_view rtf) { return static_cast<int>(ScanFontTable(rtf).entries.size()); }

// Compares the full face name and returns the number written in the entry, which need not be its
// place in the table; -1 when there is none.
int FindFontEntry(std::string_view rtf, std::string_view face) {
  const FontTable t = ScanFontTable(rtf);
  for (const auto& [b, e] : t.entries) {
    int number = -1;
    std::string name;
    ParseEntry(rtf.substr(b, e - b), number, name);
    if (number >= 0 && name == face) return number;
  }
  return -1;
}

// Returns the last "\f<n>" between the header and pos, or an empty string. A digit must follow the
// f, so "\fs24" is not taken for a font.
std::string CurrentFontAt(std::string_view rtf, std::size_t pos) {
  // The search starts behind the font table, whose entries have "\f<n>" too and would be mistaken
  // for font switches.
  std::size_t from = rtf.find("\\viewkind");
  if (from == std::string_view::npos) {
    const FontTable t = ScanFontTable(rtf);
    from = t.begin == std::string_view::npos ? 0 : (t.close == std::string_view::npos ? rtf.size() : t.close + 1);
  }
  std::string found;
  pos = std::min(pos, rtf.size());
  for (std::size_t i = from; i < pos; ++i) {
    if (rtf[i] != '\\') continue;
    if (i + 1 < rtf.size() && rtf[i + 1] == 'f' && i + 2 < rtf.size() && IsDigit(rtf[i + 2])) {
      std::size_t k = i + 2;
      while (k < rtf.size() && IsDigit(rtf[k])) ++k;
      found = std::string(rtf.substr(i, k - i));
    }
    ++i;  // "\\" is an escaped backslash, "\f" was looked at
  }
  return found;
}

namespace {

// The text goes in front of the marker and pushes it on, so the next fragment lands behind this
// one. The marker is left for the caller to remove.
bool InsertBeforeMarker(std::string& rtf, std::string_view fragment) {
  const std::size_t p = rtf.find(kMarker);
  if (p == std::string::npos) return false;
  rtf.insert(p, fragment);
  return true;
}

bool InsertFontBeforeMarker(std::string& rtf, StepKind font, std::string_view symbolRtf) {
  if (rtf.find(kMarker) == std::string::npos) return false;
  const std::string_view face = font == StepKind::Symbol ? "Symbol" : "Lucida Sans Unicode";
  // The work is done on a copy, so a false return leaves rtf unchanged.
  std::string text = rtf;
  int n = FindFontEntry(text, face);
  if (n < 0) {
    const FontTable t = ScanFontTable(text);
    if (t.begin == std::string::npos) return false;
    // The new number must be free: with entries \f0 and \f3 the count gives 2, and 3 + 1 raises it
    // to 4.
    int next = static_cast<int>(t.entries.size());
    for (const auto& [b, e] : t.entries) {
      int number = -1;
      std::string name;
      ParseEntry(std::string_view(text).substr(b, e - b), number, name);
      next = std::max(next, number + 1);
    }
    const std::string entry = Format(font == StepKind::Symbol ? kSymbolEntry : kLucidaEntry, next);
    // The entry goes in before the table's closing brace, or at the end of the text when the table
    // is not closed.
    text.insert(t.close == std::string::npos ? text.size() : t.close, entry);
    n = next;
  }
  // Searched for only now, since a new font entry has moved the marker.
  const std::size_t marker = text.find(kMarker);
  const std::string insertion = "\\f" + std::to_string(n) + std::string(symbolRtf) + CurrentFontAt(text, marker) + "  ";
  text.insert(marker, insertion);
  rtf = std::move(text);
  return true;
}

std::string EscapeText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '{' || c == '}') out.push_back('\\');
    out.push_back(c);
  }
  return EscapeNonAscii(out);
}

}  // namespace

bool InsertAtMarker(std::string& rtf, std::string_view fragment) {
  if (!InsertBeforeMarker(rtf, fragment)) return false;
  RemoveMarkers(rtf);
  return true;
}

bool InsertWithFont(std::string& rtf, StepKind font, std::string_view symbolRtf) {
  if (!InsertFontBeforeMarker(rtf, font, symbolRtf)) return false;
  RemoveMarkers(rtf);
  return true;
}

// All steps or none: they are applied to a copy, and rtf is replaced after the last one has
// succeeded.
bool ApplySteps(std::string& rtf, const std::vector<Step>& steps) {
  std::string text = rtf;
  for (const Step& s : steps) {
    bool ok = false;
    switch (s.kind) {
      case StepKind::Text: ok = InsertBeforeMarker(text, EscapeText(s.text)); break;
      case StepKind::Rtf: ok = InsertBeforeMarker(text, EscapeNonAscii(s.text)); break;
      case StepKind::Symbol:
      case StepKind::Lucida: ok = InsertFontBeforeMarker(text, s.kind, EscapeNonAscii(s.text)); break;
    }
    if (!ok) return false;
  }
  // Each step has checked for the marker itself; this test is for an empty list, which also needs
  // one and then just removes it.
  if (text.find(kMarker) == std::string::npos) return false;
  RemoveMarkers(text);
  rtf = std::move(text);
  return true;
}

}  // namespace mathsym
