// Pieces shared by the DOM parse and the SAX reader: the guard against external loads and the
// UTF-16 decoder that feeds libxml2 UTF-8 (converted input limits its look-ahead to 10 MB).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace xml::detail {

// Installs, once per process, an external entity loader that refuses every load while a guarded
// parse runs on the calling thread; other users of libxml2 keep the loader they had.
void InstallEntityGuard();

// Marks the calling thread as running a guarded parse for the object's life. A refused load sets
// *refused when it is given.
class EntityGuardScope {
 public:
  explicit EntityGuardScope(bool* refused = nullptr);
  ~EntityGuardScope();
  EntityGuardScope(const EntityGuardScope&) = delete;
  EntityGuardScope& operator=(const EntityGuardScope&) = delete;

 private:
  bool* m_savedRefused;
};

// UTF-16 to UTF-8 across chunk boundaries; a broken surrogate pair or an odd byte count is an error.
// Decodes in blocks into a buffer sized for the worst case, four ASCII units at a time.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(bool bigEndian) : m_big(bigEndian) {}

  // out = the UTF-8 of the next n bytes; an odd last byte or a high surrogate waits for the next
  // chunk. False on a broken surrogate pair.
  bool Decode(const unsigned char* p, std::size_t n, std::string& out) {
    out.resize(n / 2 * 3 + 8);  // at most 3 bytes per unit, and one unit from the carried byte
    char* const begin = out.data();
    char* o = begin;
    std::size_t i = 0;
    bool ok = true;
    if (m_hasOdd && n > 0) {
      m_hasOdd = false;
      i = 1;
      ok = Unit(Combine(m_odd, p[0]), o);
    }
    // The mask of the high bits of four units: any set means a unit above 0x7F.
    const std::uint64_t mask = m_big ? 0x80FF80FF80FF80FFull : 0xFF80FF80FF80FF80ull;
    while (ok && i + 2 <= n) {
      if (kLittleEndianHost && m_high == 0) {
        while (i + 8 <= n) {
          std::uint64_t v;
          std::memcpy(&v, p + i, 8);
          if (v & mask) break;
          const std::size_t lo = m_big ? 1 : 0;
          o[0] = static_cast<char>(p[i + lo]);
          o[1] = static_cast<char>(p[i + 2 + lo]);
          o[2] = static_cast<char>(p[i + 4 + lo]);
          o[3] = static_cast<char>(p[i + 6 + lo]);
          o += 4;
          i += 8;
        }
        if (i + 2 > n) break;
      }
      const std::uint32_t u = Combine(p[i], p[i + 1]);
      i += 2;
      if (u < 0x80 && m_high == 0) {
        *o++ = static_cast<char>(u);
      } else {
        ok = Unit(u, o);
      }
    }
    out.resize(static_cast<std::size_t>(o - begin));
    if (!ok) return false;
    if (i < n) {
      m_odd = p[i];
      m_hasOdd = true;
    }
    return true;
  }

  // True when nothing waits for a next chunk: the input ended on a whole character.
  bool Complete() const { return !m_hasOdd && m_high == 0; }

 private:
  static constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

  std::uint32_t Combine(unsigned char a, unsigned char b) const {
    return m_big ? (std::uint32_t{a} << 8) | b : (std::uint32_t{b} << 8) | a;
  }

  bool Unit(std::uint32_t u, char*& o) {
    if (m_high != 0) {
      if (u < 0xDC00 || u > 0xDFFF) return false;
      Append(0x10000 + ((m_high - 0xD800) << 10) + (u - 0xDC00), o);
      m_high = 0;
      return true;
    }
    if (u >= 0xD800 && u <= 0xDBFF) {
      m_high = u;
      return true;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) return false;
    Append(u, o);
    return true;
  }

  static void Append(std::uint32_t c, char*& o) {
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *o++ = static_cast<char>(0xC0 | (c >> 6));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (c >> 12));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (c >> 18));
      *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  bool m_big;
  bool m_hasOdd = false;
  unsigned char m_odd = 0;
  std::uint32_t m_high = 0;
};

}  // namespace xml::detail
