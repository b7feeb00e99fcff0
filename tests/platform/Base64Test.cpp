// Base64 codec: RFC 4648 vectors, line-broken input, bad input.
#include <gtest/gtest.h>

#include "platform/xml/Xml.h"

using xml::Base64Decode;
using xml::Base64Encode;
using namespace std::string_literals;

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFF\xFE\x00"s, "//4A"},
  };
  for (const auto& [plain, coded] : vectors) {
    EXPECT_EQ(Base64Encode(plain), coded);
    EXPECT_EQ(Base64Decode(coded), plain) << coded;
  }
}

TEST(Base64, RoundTripsEveryByteValueAndLength) {
  std::string bytes;
  for (int i = 0; i < 256 * 3 + 2; ++i) bytes += static_cast<char>(i * 131 + 7);
  for (std::size_t len : {0u, 1u, 2u, 3u, 4u, 5u, 255u, 256u, 257u, 770u}) {
    std::string p = bytes.substr(0, len);
    EXPECT_EQ(Base64Decode(Base64Encode(p)), p) << len;
  }
}

TEST(Base64, SkipsLineBreaksAndBlanks) {
  const std::string plain = "The quick brown fox jumps over the lazy dog";
  const std::string coded = Base64Encode(plain);
  std::string broken;
  for (std::size_t i = 0; i < coded.size(); ++i) {
    broken += coded[i];
    if (i % 7 == 6) broken += "\r\n";
    if (i % 11 == 10) broken += " \t";
  }
  EXPECT_EQ(Base64Decode(broken), plain);
  EXPECT_EQ(Base64Decode("\n  Zm9v\r\nYg==\n  "), "foob");
  EXPECT_EQ(Base64Decode("Zm9vYg= =\n"), "foob");
}

TEST(Base64, AcceptsAMissingFinalPadding) {
  EXPECT_EQ(Base64Decode("Zg"), "f");
  EXPECT_EQ(Base64Decode("Zm8"), "fo");
}

TEST(Base64, RefusesBadInput) {
  const std::string bad[] = {
      "Zm9v!",     // not in the alphabet
      "Zm-v",      // URL-safe alphabet is not base64 here
      "Z",         // one character cannot carry a byte
      "Zm9vZ",     // nor can a lone final one
      "Zg=",       // short padding
      "Zm8==",     // too much padding
      "Zg==Zg==",  // data after padding
      "=Zg=",      // padding first
      "====",
      "Zm9v\x80",  // a byte above ASCII
      "Zm\0v"s,    // NUL
  };
  for (const std::string& b : bad) EXPECT_EQ(Base64Decode(b), std::nullopt) << b;
}
