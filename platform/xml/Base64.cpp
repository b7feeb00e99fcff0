// Base64 codec (RFC 4648 alphabet) for bin.base64 values; the decoder skips line breaks and blanks.
#include <array>
#include <cstdint>

#include "platform/xml/Xml.h"

namespace xml {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The three markers all have bits 0xC0 set, while a sextet (0 to 63) has neither. Base64Decode
// relies on this to test four characters with one OR.
constexpr std::uint8_t kSkip = 0xFE;
constexpr std::uint8_t kPad = 0xFD;
constexpr std::uint8_t kBad = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeTable() {
  std::array<std::uint8_t, 256> t{};
  // Starting from kBad refuses every byte that the lines below give no meaning.
  for (auto& v : t) v = kBad;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  t[' '] = t['\t'] = t['\r'] = t['\n'] = kSkip;
  t['='] = kPad;
  return t;
}

constexpr std::array<std::uint8_t, 256> kTable = MakeTable();

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  // Rounds up to whole groups: 4 input bytes give (4 + 2) / 3 * 4 = 8 characters, and empty input
  // gives none.
  std::string out((n + 2) / 3 * 4, '\0');
  char* o = out.data();
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    o[2] = kAlphabet[(v >> 6) & 63];
    o[3] = kAlphabet[v & 63];
    o += 4;
  }
  if (i < n) {
    // One or two bytes are left, and absent ones count as zero bits. "Ma" gives v = 0x4D6100, so
    // the sextets 19, 22 and 4 become "TWE", followed by one "=".
    std::uint32_t v = std::uint32_t{in[i]} << 16;
    if (i + 1 < n) v |= std::uint32_t{in[i + 1]} << 8;
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    o[2] = i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
    o[3] = '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::string out;
  // An upper bound, cut to the real length at the end: 7 characters reserve 6 bytes and yield 5.
  out.resize(n / 4 * 3 + 3);
  char* o = out.data();
  std::size_t i = 0;
  std::uint32_t acc = 0;
  int have = 0;  // sextets gathered in acc
  while (i < n) {
    // Fast path: four alphabet characters in a row.
    if (have == 0) {
      // Runs only between groups. A blank inside a group leaves its rest to the slow path below,
      // and this loop resumes once have is 0 again.
      while (i + 4 <= n) {
        const std::uint8_t a = kTable[in[i]], b = kTable[in[i + 1]], c = kTable[in[i + 2]], d = kTable[in[i + 3]];
        if ((a | b | c | d) & 0xC0) break;
        const std::uint32_t v = (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d;
        o[0] = static_cast<char>(v >> 16);
        o[1] = static_cast<char>(v >> 8);
        o[2] = static_cast<char>(v);
        o += 3;
        i += 4;
      }
      if (i >= n) break;
    }
    const std::uint8_t v = kTable[in[i++]];
    if (v < 64) {
      acc = (acc << 6) | v;
      if (++have == 4) {
        o[0] = static_cast<char>(acc >> 16);
        o[1] = static_cast<char>(acc >> 8);
        o[2] = static_cast<char>(acc);
        o += 3;
        acc = 0;
        have = 0;
      }
    } else if (v == kSkip) {
      continue;
    } else if (v == kPad) {
      // Padding ends the data: "xx==" or "xxx=", then only blanks.
      int pads = 1;
      for (; i < n; ++i) {
        const std::uint8_t w = kTable[in[i]];
        if (w == kPad) {
          ++pads;
        } else if (w != kSkip) {
          return std::nullopt;
        }
      }
      // Sextets and pads must make up four, so a lone "=" or "x===" is refused.
      if (!((have == 2 && pads == 2) || (have == 3 && pads == 1))) return std::nullopt;
      break;
    } else {
      return std::nullopt;
    }
  }
  // A final group without padding: two or three characters carry one or two bytes.
  if (have == 1) return std::nullopt;
  // Two characters hold 12 bits, of which the upper 8 are the byte: "TQ" is 19 and 16, acc is
  // 1232, and 1232 >> 4 = 77, the letter M.
  if (have == 2) {
    *o++ = static_cast<char>(acc >> 4);
  } else if (have == 3) {
    *o++ = static_cast<char>(acc >> 10);
    *o++ = static_cast<char>(acc >> 2);
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

}  // namespace xml
