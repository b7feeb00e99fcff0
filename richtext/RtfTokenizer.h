// RTF tokenizer: splits RTF text into groups, control words, control symbols, \'hh bytes and text.
// Works on a borrowed view, never allocates, never throws; every call consumes input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "richtext/ByteScan.h"

namespace rtf {

// The key of a control word's name that the tokenizer gives with it, for look-ups: its first eight
// letters packed into a number, the first letter in the lowest byte (the bytes after a shorter name
// are zero, so a name of up to eight letters is its key alone).
constexpr std::uint64_t WordKey(std::string_view word) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < word.size() && i < 8; ++i)
    key |= std::uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
  return key;
}

enum class TokenType {
  End,            // no more input
  GroupStart,     // "{"
  GroupEnd,       // "}"
  ControlWord,    // "\name" with an optional signed parameter; the one delimiting space is consumed
  ControlSymbol,  // "\" and one non-letter character (not "'"), such as \~ \* \{ \} \\ \-
  HexByte,        // "\'hh"
  Text,           // a run of literal text without CR and LF (which RTF ignores)
  Binary,         // the data of "\binN" (N bytes, clamped to the input)
};

struct Token {
  TokenType type = TokenType::End;
  std::string_view text;       // Text and Binary: the bytes; ControlWord: the name (letters only,
                               // at most kMaxWordLength); ControlSymbol: the one character
  bool hasParam = false;       // ControlWord: a parameter was given
  int param = 0;               // ControlWord: the parameter, clamped to the int range
  bool paramOverflow = false;  // ControlWord: the parameter did not fit an int (param is clamped)
  unsigned char byte = 0;      // HexByte: the value of the (at most two) hex digits present
  std::uint64_t wordKey = 0;   // ControlWord: WordKey(text), made while the name was read
};

class Tokenizer {
 public:
  static constexpr std::size_t kMaxWordLength = 32;  // longer names are cut (the rest is consumed)

  explicit Tokenizer(std::string_view input) : m_in(input) {}

  // The next token; TokenType::End at the end of the input. (Inline: the reader calls it for
  // every token.)
  Token Next();
  // Skips the rest of the group whose "{" was the last group token read, up to and including
  // its closing "}" (or the end of the input); \binN data is skipped as data.
  void SkipGroup();

  std::size_t Position() const { return m_pos; }
  // Number of groups open at the current position ("}" beyond the first group does not go below 0).
  int Depth() const { return m_depth; }

 private:
  // Reads the control after a backslash into t (left as it is when the input ends there).
  void ReadControl(Token& t);
  // Position of the first byte at or after from that ends a text run: a backslash, a brace, CR or LF.
  static std::size_t FindStop(std::string_view text, std::size_t from) {
    using namespace bytescan;
    return Find(
        text, from,
        [](std::uint64_t w) { return Equal(w, '\\') | Equal(w, '{') | Equal(w, '}') | Equal(w, '\r') | Equal(w, '\n'); },
        [](unsigned char c) { return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n'; });
  }

  std::string_view m_in;
  std::size_t m_pos = 0;
  int m_depth = 0;
};

inline Token Tokenizer::Next() {
  const std::size_t n = m_in.size();
  Token t;  // built in place (one object for every return: no copy)
  while (m_pos < n) {
    const unsigned char c = static_cast<unsigned char>(m_in[m_pos]);
    if (c == '\r' || c == '\n') {
      ++m_pos;
      continue;
    }
    if (c == '{') {
      ++m_pos;
      ++m_depth;
      t.type = TokenType::GroupStart;
      return t;
    }
    if (c == '}') {
      ++m_pos;
      if (m_depth > 0) --m_depth;
      t.type = TokenType::GroupEnd;
      return t;
    }
    if (c == '\\') {
      ReadControl(t);
      if (t.type == TokenType::End) continue;  // a lone backslash at the very end
      return t;
    }
    const std::size_t start = m_pos;
    m_pos = FindStop(m_in, m_pos);
    t.type = TokenType::Text;
    t.text = std::string_view(m_in.data() + start, m_pos - start);
    return t;
  }
  t = Token{};
  return t;
}

}  // namespace rtf
