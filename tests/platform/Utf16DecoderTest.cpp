#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xml/XmlShared.h"

namespace {

using xml::detail::Utf16Decoder;

// The UTF-16 bytes of code units, in either order.
std::string Bytes(const std::vector<unsigned>& units, bool big) {
  std::string out;
  for (unsigned u : units) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big ? hi : lo;
    out += big ? lo : hi;
  }
  return out;
}

// Decodes bytes fed in pieces of the given size; false when the decoder refuses them.
bool DecodeInPieces(const std::string& bytes, bool big, std::size_t piece, std::string& utf8) {
  Utf16Decoder decoder(big);
  utf8.clear();
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += piece) {
    const std::string part = bytes.substr(i, piece);
    if (!decoder.Decode(reinterpret_cast<const unsigned char*>(part.data()), part.size(), out)) return false;
    utf8 += out;
  }
  return decoder.Complete();
}

// Runs of ASCII long enough for the four-unit path, broken by two- and three-byte characters and
// surrogate pairs at every alignment, decode the same whatever the piece size and byte order.
TEST(Utf16Decoder, BlocksAndPiecesGiveTheSameText) {
  std::vector<unsigned> units;
  std::string expected;
  for (int k = 0; k < 12; ++k) {
    for (int i = 0; i < k; ++i) {
      units.push_back('a' + static_cast<unsigned>(i));
      expected += static_cast<char>('a' + i);
    }
    switch (k % 4) {
      case 0:
        units.push_back(0xE9);
        expected += "\xC3\xA9";
        break;  // é
      case 1:
        units.push_back(0x4E2D);
        expected += "\xE4\xB8\xAD";
        break;  // 中
      case 2:
        units.insert(units.end(), {0xD83D, 0xDE00});
        expected += "\xF0\x9F\x98\x80";
        break;
      default:
        units.push_back(0x7F);
        expected += '\x7F';
        break;
    }
  }
  for (bool big : {false, true}) {
    const std::string bytes = Bytes(units, big);
    for (std::size_t piece : {1u, 2u, 3u, 7u, 8u, 9u, 16u, 1000u}) {
      std::string utf8;
      ASSERT_TRUE(DecodeInPieces(bytes, big, piece, utf8)) << big << " " << piece;
      EXPECT_EQ(utf8, expected) << big << " " << piece;
    }
  }
}

TEST(Utf16Decoder, BrokenInputIsRefused) {
  struct Case {
    const char* name;
    std::vector<unsigned> units;
    bool complete;  // decodes, but is unfinished at the end
  };
  const Case cases[] = {
      {"low surrogate alone after ASCII", {'a', 'b', 'c', 'd', 'e', 0xDC00, 'f'}, false},
      {"high surrogate before ASCII", {'a', 0xD800, 'b', 'c', 'd', 'e', 'f', 'g'}, false},
      {"high surrogate at the end", {'a', 'b', 'c', 'd', 'e', 0xD800}, true},
  };
  for (const Case& c : cases) {
    for (bool big : {false, true}) {
      std::string utf8;
      EXPECT_FALSE(DecodeInPieces(Bytes(c.units, big), big, 1000, utf8)) << c.name;
      Utf16Decoder decoder(big);
      const std::string bytes = Bytes(c.units, big);
      std::string out;
      EXPECT_EQ(decoder.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out), c.complete)
          << c.name;
    }
  }
  // An odd byte count is left waiting, and is an unfinished end.
  Utf16Decoder decoder(false);
  std::string out;
  const unsigned char odd[] = {'a', 0, 'b', 0, 'c'};
  EXPECT_TRUE(decoder.Decode(odd, sizeof odd, out));
  EXPECT_EQ(out, "ab");
  EXPECT_FALSE(decoder.Complete());
}

}  // namespace
