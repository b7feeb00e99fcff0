/*
 * Byte-based string helpers and converters between UTF-8, UTF-16 and code page 1252. The
 * converters work one code point at a time: DecodeUtf8 and AppendUtf8 are the shared ends, and
 * both put U+FFFD in place of what UTF-8 cannot represent, so conversion goes on past bad input.
 * The functions keep no state. Positions and counts are bytes, so cutting a string can split a
 * multi-byte character.
 */
#include "services/StrUtil.h"

#include <algorithm>
#include <array>

namespace str {

std::string Mid(std::string_view s, long long start, long long count) {
  // Clamping start does not shorten count: Mid("abc", -2, 2) gives "ab".
  if (start < 0) start = 0;
  // substr throws when start lies past the end, so that case is answered here; a count that is too
  // large is cut by substr itself.
  if (count <= 0 || static_cast<unsigned long long>(start) >= s.size()) return {};
  return std::string(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
}

std::string Mid(std::string_view s, long long start) {
  if (start < 0) start = 0;
  if (static_cast<unsigned long long>(start) >= s.size()) return {};
  return std::string(s.substr(static_cast<std::size_t>(start)));
}

std::string Left(std::string_view s, long long count) {
  if (count <= 0) return {};
  return std::string(s.substr(0, static_cast<std::size_t>(count)));
}

std::string Right(std::string_view s, long long count) {
  if (count <= 0) return {};
  // Without this test the subtraction below would wrap for a count above the length.
  if (static_cast<unsigned long long>(count) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - static_cast<std::size_t>(count)));
}

long long Find(std::string_view s, std::string_view needle, long long start) {
  if (start < 0) start = 0;
  // A start equal to the length is allowed, so an empty needle is found there: 3 for "abc" from 3,
  // but -1 from 4.
  if (static_cast<unsigned long long>(start) > s.size()) return -1;
  std::size_t p = s.find(needle, static_cast<std::size_t>(start));
  return p == std::string_view::npos ? -1 : static_cast<long long>(p);
}

long long ReverseFind(std::string_view s, char c) {
  std::size_t p = s.rfind(c);
  return p == std::string_view::npos ? -1 : static_cast<long long>(p);
}

std::string ToLowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string ToUpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
  // The size test must come first, or the subtraction wraps and substr throws.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  // An empty pattern matches at every position, so the loop would not end.
  if (from.empty()) return;
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    // Skipping the inserted text lets "a" be replaced by "aa" without matching its own output.
    pos += to.size();
  }
}

std::string TrimWhitespace(std::string_view s) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // For a blank string b reaches e, the second loop stops at once and the result is empty.
  std::size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Surrogates and values above the Unicode range have no UTF-8 form. Replacing them first lets
  // the branches below assume a valid code point; U+20AC, for example, takes the third branch and
  // becomes E2 82 AC.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The caller must ensure pos < s.size(), since the first byte is read unchecked. Each path
// advances pos by at least one, which is what ends the callers' loops.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int len = 0;
  char32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    // min is the smallest value that needs this length; it exposes overlong forms such as C0 80,
    // which would decode to 0.
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // A sequence cut off by the end advances one byte, so a final E2 82 yields two U+FFFD.
  if (pos + len > s.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i < len; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      // Advancing just past the lead byte keeps what follows: E2 41 42 gives U+FFFD, then "AB".
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += len;
  return cp;
}

bool IsValidUtf8(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t before = pos;
    if (DecodeUtf8(s, pos) == 0xFFFD) {
      // A literal U+FFFD is three bytes EF BF BD; anything else that decoded to it was invalid.
      if (pos - before != 3) return false;
    }
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  // This is enough room, as no input byte yields more than one UTF-16 unit.
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    char32_t cp = DecodeUtf8(s, pos);
    if (cp >= 0x10000) {
      // The remaining 20 bits are split in two: U+1F600 leaves 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t u = s[i];
    // Checking i + 1 first keeps a high surrogate at the end from reading past the text; it falls
    // to the next branch.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      // The low surrogate is already consumed, and would otherwise be output again as U+FFFD.
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    AppendUtf8(out, u);
  }
  return out;
}

namespace {
// cp1252 0x80..0x9F; 0 marks the five undefined bytes (kept as the C1 control of the same value).
constexpr std::array<char16_t, 32> kCp1252High = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

char32_t Cp1252ToCodePoint(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) {
    char16_t u = kCp1252High[c - 0x80];
    // Byte 0x80 gives U+20AC, while 0x81 has a 0 entry and stays U+0081.
    return u ? u : c;
  }
  return c;
}

int CodePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  // Searches the table backwards. U+0081 maps to byte 0x81 through its 0 entry, but U+0080 gives
  // -1 because that byte belongs to U+20AC. Code point 0 has already returned above, so it cannot
  // match a 0 entry.
  for (std::size_t i = 0; i < kCp1252High.size(); ++i)
    if (kCp1252High[i] == cp || (kCp1252High[i] == 0 && cp == 0x80 + i)) return static_cast<int>(0x80 + i);
  return -1;
}

std::string Cp1252ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) AppendUtf8(out, Cp1252ToCodePoint(c));
  return out;
}

std::string Utf8ToCp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    // Invalid UTF-8 decodes to U+FFFD, which has no cp1252 byte, so it also comes out as '?'.
    int b = CodePointToCp1252(DecodeUtf8(s, pos));
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

}  // namespace str
