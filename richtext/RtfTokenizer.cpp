#include "richtext/RtfTokenizer.h"

#include <bit>
#include <climits>
#include <cstring>

#include "richtext/ByteScan.h"

namespace rtf {

namespace {

inline bool IsLetter(unsigned char c) { return static_cast<unsigned char>((c | 0x20) - 'a') < 26; }  // a-z, A-Z

// The bytes of a word that are not ASCII letters (marked as bytescan's masks are): with the case
// bit set, a letter is one of 'a' to 'z'.
constexpr std::uint64_t NotLetters(std::uint64_t word) {
  using namespace bytescan;
  const std::uint64_t lower = word | (kOnes * 0x20);
  return Below(lower, 'a') | High(lower) | High(lower + kOnes * 5);  // + 5: 'z' + 1 and above reach 0x80
}
inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

inline int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void Tokenizer::ReadControl(Token& t) {
  const std::size_t n = m_in.size();
  ++m_pos;  // the backslash
  if (m_pos >= n) return;
  const unsigned char c = static_cast<unsigned char>(m_in[m_pos]);
  if (IsLetter(c)) {
    const std::size_t start = m_pos;
    std::uint64_t key = 0;
    std::uint64_t notLetters = 0;
    if (m_pos + 8 <= n) {
      std::memcpy(&key, m_in.data() + m_pos, 8);
      notLetters = NotLetters(key);
    }
    if (notLetters != 0) {
      // The usual short name: its end and its key from one word of eight bytes.
      const unsigned nLetters = static_cast<unsigned>(std::countr_zero(notLetters)) / 8;
      key &= (std::uint64_t{1} << (8 * nLetters)) - 1;
      m_pos += nLetters;
    } else {
      while (m_pos < n && m_pos - start < kMaxWordLength && IsLetter(static_cast<unsigned char>(m_in[m_pos])))
        ++m_pos;
      key = WordKey(m_in.substr(start, m_pos - start));
    }
    t.type = TokenType::ControlWord;
    t.text = std::string_view(m_in.data() + start, m_pos - start);
    t.wordKey = key;
    if (notLetters == 0)  // letters beyond kMaxWordLength are consumed
      while (m_pos < n && IsLetter(static_cast<unsigned char>(m_in[m_pos]))) ++m_pos;
    bool negative = false;
    if (m_pos + 1 < n && m_in[m_pos] == '-' && IsDigit(static_cast<unsigned char>(m_in[m_pos + 1]))) {
      negative = true;
      ++m_pos;
    }
    if (m_pos < n && IsDigit(static_cast<unsigned char>(m_in[m_pos]))) {
      long long v = 0;
      while (m_pos < n && IsDigit(static_cast<unsigned char>(m_in[m_pos]))) {
        if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (m_in[m_pos] - '0');
        ++m_pos;
      }
      if (negative) v = -v;
      t.paramOverflow = v > INT_MAX || v < INT_MIN;
      if (v > INT_MAX) v = INT_MAX;
      if (v < INT_MIN) v = INT_MIN;
      t.hasParam = true;
      t.param = static_cast<int>(v);
    }
    if (m_pos < n && m_in[m_pos] == ' ') ++m_pos;
    if (t.text == "bin" && t.hasParam && t.param > 0) {
      std::size_t len2 = static_cast<std::size_t>(t.param);
      if (len2 > n - m_pos) len2 = n - m_pos;
      t.type = TokenType::Binary;
      t.text = m_in.substr(m_pos, len2);
      t.hasParam = false;
      t.param = 0;
      m_pos += len2;
    }
    return;
  }
  if (c == '\'') {
    ++m_pos;
    int value = 0;
    for (int i = 0; i < 2 && m_pos < n; ++i) {
      const int h = HexValue(static_cast<unsigned char>(m_in[m_pos]));
      if (h < 0) break;
      value = value * 16 + h;
      ++m_pos;
    }
    t.type = TokenType::HexByte;
    t.byte = static_cast<unsigned char>(value);
    return;
  }
  if (c == '\r' || c == '\n') {
    // A backslash before a line end is a paragraph mark.
    ++m_pos;
    t.type = TokenType::ControlWord;
    t.text = "par";
    t.wordKey = WordKey("par");
    return;
  }
  t.type = TokenType::ControlSymbol;
  t.text = m_in.substr(m_pos, 1);
  ++m_pos;
  return;
}

void Tokenizer::SkipGroup() {
  const int target = m_depth > 0 ? m_depth - 1 : 0;
  const std::size_t n = m_in.size();
  while (m_pos < n) {
    const char c = m_in[m_pos];
    if (c == '{') {
      ++m_depth;
      ++m_pos;
    } else if (c == '}') {
      ++m_pos;
      if (m_depth > 0) --m_depth;
      if (m_depth == target) return;
    } else if (c == '\\') {
      Token t;
      ReadControl(t);  // escaped braces and \bin data stay out of the count
    } else {
      ++m_pos;
      while (m_pos < n && m_in[m_pos] != '{' && m_in[m_pos] != '}' && m_in[m_pos] != '\\') ++m_pos;
    }
  }
}

}  // namespace rtf
