// Finds the first byte of a kind in a text eight bytes at a time: the scans of the RTF tokenizer,
// the reader and the HTML writer over runs of plain text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rtf::bytescan {

static_assert(std::endian::native == std::endian::little, "the scans take the lowest byte of a word as its first");

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Masks of a word of eight bytes: the high bit of each byte that is below n (n <= 0x80), at or
// above 0x80, or equal to c. A byte after the first one marked may be marked wrongly (a borrow),
// the first one marked never is, and that is the only one Find uses.
constexpr std::uint64_t Below(std::uint64_t word, unsigned n) { return (word - kOnes * n) & ~word & kHighs; }
constexpr std::uint64_t High(std::uint64_t word) { return word & kHighs; }
constexpr std::uint64_t Equal(std::uint64_t word, unsigned char c) { return Below(word ^ (kOnes * c), 1); }

// Position of the first byte at or after from that byteTest accepts (text.size() for none).
// wordMask marks, as above, the bytes of a word that byteTest accepts.
template <class WordMask, class ByteTest>
std::size_t Find(std::string_view text, std::size_t from, WordMask wordMask, ByteTest byteTest) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = from;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (const std::uint64_t mask = wordMask(word)) return i + static_cast<std::size_t>(std::countr_zero(mask)) / 8;
  }
  if (i < n && n >= 8) {
    // Fewer than eight bytes left: the text's last eight bytes, shifted so that the first byte left
    // is the lowest (zeros come in at the top and are cut off from the marks).
    std::uint64_t word;
    std::memcpy(&word, p + n - 8, 8);
    const unsigned nLeft = static_cast<unsigned>(n - i);
    word >>= 8 * (8 - nLeft);
    const std::uint64_t mask = wordMask(word) & ((std::uint64_t{1} << (8 * nLeft)) - 1);
    return mask ? i + static_cast<std::size_t>(std::countr_zero(mask)) / 8 : n;
  }
  while (i < n && !byteTest(static_cast<unsigned char>(p[i]))) ++i;  // a text of fewer than eight bytes
  return i;
}

}  // namespace rtf::bytescan
