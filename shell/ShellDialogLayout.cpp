/*
 * Works out the sizes, names and ids the shell dialogs need, without touching a window. Text
 * measuring comes in as a function, so WrapText works in whatever unit that function returns, and
 * the height of the wrapped lines is what ComputeMessageBoxLayout starts from. ApplyQuizFileRules
 * and FindLanguageFolders are independent of that pair, and nothing here keeps state between
 * calls.
 */
#include "shell/ShellDialogLayout.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace shell {

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(const std::string& csText, const std::string& csEnd) {
  if (csEnd.size() > csText.size()) return false;
  return std::equal(csEnd.begin(), csEnd.end(), csText.end() - static_cast<std::ptrdiff_t>(csEnd.size()),
                    [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

// The length of the UTF-8 sequence that starts at csText[i] (1 for a stray byte).
std::size_t CharLength(const std::string& csText, std::size_t i) {
  // The lead byte gives the expected length, and the count stops early at a byte that is no
  // continuation byte or at the end of the text. The result is at least 1, which keeps
  // WrapParagraph's loop moving.
  const auto c = static_cast<unsigned char>(csText[i]);
  std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  std::size_t len = 1;
  while (len < n && i + len < csText.size() && (static_cast<unsigned char>(csText[i + len]) & 0xC0) == 0x80) ++len;
  return len;
}

// Wraps one paragraph (no line breaks) into lines.
void WrapParagraph(const std::string& csPara, int iWidth, const std::function<int(const std::string&)>& fnMeasure,
                   std::vector<std::string>& lines) {
  std::string line;
  std::size_t i = 0;
  while (i < csPara.size()) {
    // The next word with the spaces before it.
    std::size_t wordStart = i;
    while (wordStart < csPara.size() && csPara[wordStart] == ' ') ++wordStart;
    std::size_t wordEnd = wordStart;
    while (wordEnd < csPara.size() && csPara[wordEnd] != ' ') ++wordEnd;
    const std::string spaces = csPara.substr(i, wordStart - i);
    const std::string word = csPara.substr(wordStart, wordEnd - wordStart);
    i = wordEnd;
    if (word.empty()) break;  // trailing spaces
    // Spaces between words are kept within a line and dropped where it breaks. With one unit per
    // character and iWidth 10, "one two three" gives "one two" (7), since adding " three" makes
    // 13, and then "three".
    if (!line.empty() && fnMeasure(line + spaces + word) <= iWidth) {
      line += spaces + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    if (fnMeasure(word) <= iWidth) {
      line = word;
      continue;
    }
    // A word wider than the line: break it between characters.
    for (std::size_t k = 0; k < word.size();) {
      const std::size_t len = CharLength(word, k);
      const std::string ch = word.substr(k, len);
      // The first character goes on an empty line even when it alone is too wide, so no empty line
      // is produced here. What is left over stays in line, and the next word may join it.
      if (!line.empty() && fnMeasure(line + ch) > iWidth) {
        lines.push_back(line);
        line.clear();
      }
      line += ch;
      k += len;
    }
  }
  // Pushed even when empty, so a blank paragraph keeps its line.
  lines.push_back(line);
}

}  // namespace

std::string LastPathPart(const std::string& csPath) {
  std::size_t end = csPath.size();
  while (end > 0 && csPath[end - 1] == '/') --end;
  const std::size_t slash = csPath.rfind('/', end == 0 ? 0 : end - 1);
  const std::size_t begin = (slash == std::string::npos || end == 0) ? 0 : slash + 1;
  return end == 0 ? std::string() : csPath.substr(begin, end - begin);
}

QuizFileChoice ApplyQuizFileRules(const std::string& csChosenPath, const std::string& csExtension) {
  QuizFileChoice out;
  out.csPath = csChosenPath;
  // The whole path is searched, so a "#" in a folder name refuses it too.
  if (csChosenPath.find('#') != std::string::npos) {
    out.bRefused = true;
    return out;
  }
  if (!csExtension.empty() && !EndsWithNoCase(LastPathPart(out.csPath), csExtension)) {
    while (!out.csPath.empty() && out.csPath.back() == '/') out.csPath.pop_back();
    // Trailing slashes are gone by now: with ".vkt", "/q/test/" becomes "/q/test.vkt".
    out.csPath += csExtension;
  }
  out.csFileName = LastPathPart(out.csPath);
  return out;
}

MessageBoxLayout ComputeMessageBoxLayout(int iTextHeight, const std::array<int, 3>& labelWidths,
                                         const std::array<bool, 3>& bHasLabel) {
  MessageBoxLayout out;
  const int h = std::max(iTextHeight, 0);

  // Button widths; the first button always counts, the others only with a label.
  std::array<int, 3> widths{};
  std::array<bool, 3> counts{};
  int n = 0;
  for (int b = 0; b < 3; ++b) {
    // An unlabelled first button still takes up room, which also keeps n at 1 or more for the
    // division below.
    counts[b] = (b == 0) || bHasLabel[b];
    if (!counts[b]) continue;
    const int labelWidth = bHasLabel[b] ? labelWidths[b] : 0;
    widths[b] = labelWidth < kBoxNarrowLabel ? kBoxMinButton : labelWidth + kBoxButtonPadding;
    ++n;
  }
  const int room = kBoxButtonRoom - 6 * n;
  int sum = 0;
  for (int b = 0; b < 3; ++b)
    if (counts[b]) sum += widths[b];
  int spare = room - sum;
  if (spare < 0) {
    // Buttons wider than share - 10 split what the narrow ones leave. For label widths 200, 200
    // and 30 the buttons start at 215, 215 and 80, n is 3 and room is 414; share is 138, so the
    // first two exceed 128 and get (414 - 80) / 2 = 167.
    const int share = room / n;
    int narrowSum = 0, wide = 0;
    for (int b = 0; b < 3; ++b) {
      if (!counts[b]) continue;
      if (widths[b] > share - 10)
        ++wide;
      else
        narrowSum += widths[b];
    }
    if (wide > 0) {
      const int wideWidth = (room - narrowSum) / wide;
      for (int b = 0; b < 3; ++b)
        if (counts[b] && widths[b] > share - 10) widths[b] = wideWidth;
    }
    spare = 0;
  }

  const int layoutHeight = std::max(h, 32);
  // A spare of 0 also covers buttons that fit exactly. The extra 24 pixels of client height go to
  // the buttons alone, so the gap between text and buttons stays the same.
  out.iButtonHeight = spare == 0 ? 48 : 24;
  out.iClientHeight = layoutHeight + (spare == 0 ? 84 : 60);

  out.icon = {10, 10, 32, 32};
  const int textTop = h < 32 ? (32 - h) / 2 + 10 : 10;
  const int textBottom = h <= 32 ? 42 : h + 10;
  out.text = {52, textTop, 438 - 52, textBottom - textTop};

  // With two buttons of 80 and 115, room is 420 and spare 225, so they start at x 124 and 210.
  int x = spare / 2 + 12;
  const int top = out.iClientHeight - out.iButtonHeight - 13;
  for (int b = 0; b < 3; ++b) {
    if (!counts[b]) continue;
    out.buttons[b] = {x, top, widths[b], out.iButtonHeight};
    out.bCreated[b] = bHasLabel[b];
    x += widths[b] + 6;
  }
  return out;
}

std::vector<std::string> WrapText(const std::string& csText, int iWidth,
                                  const std::function<int(const std::string&)>& fnMeasure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = csText.find('\n', start);
    std::string para = csText.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    WrapParagraph(para, iWidth, fnMeasure, lines);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::uint16_t LanguageFromFolderName(const std::string& csName) {
  // Four hexadecimal digits are the most that fit 16 bits, so value cannot overflow the id.
  if (csName.empty() || csName.size() > 4) return 0;
  unsigned value = 0;
  for (char c : csName) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<std::uint16_t>(value);
}

std::vector<std::uint16_t> FindLanguageFolders(const std::string& csFolder) {
  std::set<std::uint16_t> ids;
  std::error_code ec;
  // The error-code overloads end the loop instead of throwing, so a missing folder gives an empty
  // list. The set merges names such as "409" and "0409".
  for (std::filesystem::directory_iterator it(csFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::uint16_t id = LanguageFromFolderName(it->path().filename().string());
    if (id != 0) ids.insert(id);
  }
  return {ids.begin(), ids.end()};
}

}  // namespace shell
