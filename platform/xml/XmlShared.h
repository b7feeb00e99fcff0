// Pieces shared by the DOM parse and the SAX reader: the guard against external loads and the
// UTF-16 decoder that feeds libxml2 UTF-8 (converted input limits its look-ahead to 10 MB).
#pragma once

#include <cstddef>
#include <cstdint>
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
class Utf16Decoder {
 public:
  explicit Utf16Decoder(bool bigEndian) : m_big(bigEndian) {}

  // out = the UTF-8 of the next n bytes; an odd last byte or a high surrogate waits for the next
  // chunk. False on a broken surrogate pair.
  bool Decode(const unsigned char* p, std::size_t n, std::string& out) {
    out.clear();
    out.reserve(n + n / 2 + 8);
    std::size_t i = 0;
    if (m_hasOdd && n > 0) {
      const unsigned char pair[2] = {m_odd, p[0]};
      m_hasOdd = false;
      i = 1;
      if (!Unit(Combine(pair[0], pair[1]), out)) return false;
    }
    for (; i + 2 <= n; i += 2) {
      const std::uint32_t u = Combine(p[i], p[i + 1]);
      if (u < 0x80 && m_high == 0) {
        out += static_cast<char>(u);
        continue;
      }
      if (!Unit(u, out)) return false;
    }
    if (i < n) {
      m_odd = p[i];
      m_hasOdd = true;
    }
    return true;
  }

  // True when nothing waits for a next chunk: the input ended on a whole character.
  bool Complete() const { return !m_hasOdd && m_high == 0; }

 private:
  std::uint32_t Combine(unsigned char a, unsigned char b) const {
    return m_big ? (std::uint32_t{a} << 8) | b : (std::uint32_t{b} << 8) | a;
  }

  bool Unit(std::uint32_t u, std::string& out) {
    if (m_high != 0) {
      if (u < 0xDC00 || u > 0xDFFF) return false;
      Append(0x10000 + ((m_high - 0xD800) << 10) + (u - 0xDC00), out);
      m_high = 0;
      return true;
    }
    if (u >= 0xD800 && u <= 0xDBFF) {
      m_high = u;
      return true;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) return false;
    Append(u, out);
    return true;
  }

  static void Append(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  bool m_big;
  bool m_hasOdd = false;
  unsigned char m_odd = 0;
  std::uint32_t m_high = 0;
};

}  // namespace xml::detail
