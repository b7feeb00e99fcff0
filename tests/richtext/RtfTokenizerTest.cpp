#include "richtext/RtfTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One line per token: G{ G} W<name>[param] S<c> H<hex> T<text> B<size>.
std::string Describe(std::string_view rtf) {
  rtf::Tokenizer tok(rtf);
  std::string out;
  for (int guard = 0; guard < 1000; ++guard) {
    const rtf::Token t = tok.Next();
    switch (t.type) {
      case rtf::TokenType::End: return out;
      case rtf::TokenType::GroupStart: out += "{"; break;
      case rtf::TokenType::GroupEnd: out += "}"; break;
      case rtf::TokenType::ControlWord:
        out += "W" + std::string(t.text);
        if (t.wordKey != rtf::WordKey(t.text)) out += "<key differs>";
        if (t.hasParam) out += "(" + std::to_string(t.param) + ")";
        break;
      case rtf::TokenType::ControlSymbol: out += "S" + std::string(t.text); break;
      case rtf::TokenType::HexByte: out += "H" + std::to_string(t.byte); break;
      case rtf::TokenType::Text: out += "T[" + std::string(t.text) + "]"; break;
      case rtf::TokenType::Binary: out += "B" + std::to_string(t.text.size()); break;
    }
    out += " ";
  }
  return out + "LOOP";
}

struct TokCase {
  const char* rtf;
  const char* tokens;
};

class TokenizerCases : public ::testing::TestWithParam<TokCase> {};

TEST_P(TokenizerCases, SplitsIntoTokens) { EXPECT_EQ(Describe(GetParam().rtf), GetParam().tokens); }

INSTANTIATE_TEST_SUITE_P(Rtf, TokenizerCases,
                         ::testing::Values(TokCase{"{\\b bold}", "{ Wb T[bold] } "},
                                           // the one delimiting space is consumed, a second one is text
                                           TokCase{"\\b0  x", "Wb(0) T[ x] "},
                                           TokCase{"\\li-10\\fi10x", "Wli(-10) Wfi(10) T[x] "},
                                           // a minus without digits is not part of the word
                                           TokCase{"\\b-x", "Wb T[-x] "}, TokCase{"\\'e9\\'B7\\'4", "H233 H183 H4 "},
                                           TokCase{"a\\{b\\}c\\\\d", "T[a] S{ T[b] S} T[c] S\\ T[d] "},
                                           TokCase{"\\*\\~\\-", "S* S~ S- "},
                                           // CR and LF are not text; a backslash before a line end is a paragraph mark
                                           TokCase{"ab\r\ncd\\\ne", "T[ab] T[cd] Wpar T[e] "},
                                           // parameters clamp to the int range
                                           TokCase{"\\u99999999999\\u-99999999999", "Wu(2147483647) Wu(-2147483648) "},
                                           // \bin data is skipped as data, even when it holds braces
                                           TokCase{"\\bin2 {}\\x", "B2 Wx "}, TokCase{"\\bin100 ab", "B2 "},
                                           // a lone backslash at the end, stray closing braces
                                           TokCase{"}}a\\", "} } T[a] "}));

TEST(RtfTokenizer, CutsOverlongWordsAndKeepsGoing) {
  const std::string word(100, 'a');
  EXPECT_EQ(Describe("\\" + word + "5 x"), "W" + std::string(rtf::Tokenizer::kMaxWordLength, 'a') + "(5) T[x] ");
}

// Text runs end at each of the bytes that end them wherever it stands in the run (the scan reads
// eight bytes at a time), and bytes above 0x7F are text.
TEST(RtfTokenizer, TextRunsEndAtEveryPosition) {
  const std::string text = "abcdefghijklmnopq\xC3\xA9rst";
  const std::vector<std::pair<std::string, std::string>> stops = {
      {"{", "{ "}, {"}", "} "}, {"\\b ", "Wb "}, {"\r", ""}, {"\n", ""}};
  for (std::size_t at = 0; at <= text.size(); ++at) {
    for (const auto& [stop, token] : stops) {
      const std::string head = text.substr(0, at);
      const std::string tail = text.substr(at);
      std::string expected = head.empty() ? "" : "T[" + head + "] ";
      expected += token;
      if (!tail.empty()) expected += "T[" + tail + "] ";
      EXPECT_EQ(Describe(head + stop + tail), expected) << at << " " << stop;
    }
  }
}

// Names of every length, inside the text and at its very end (where fewer than eight bytes are left).
TEST(RtfTokenizer, WordsOfEveryLength) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (std::size_t len = 1; len <= 40; ++len) {
    const std::string word = letters.substr(0, len);
    const std::string name = word.substr(0, rtf::Tokenizer::kMaxWordLength);
    EXPECT_EQ(Describe("\\" + word + "12 x"), "W" + name + "(12) T[x] ") << len;
    EXPECT_EQ(Describe("\\" + word + "\\" + word), "W" + name + " W" + name + " ") << len;
    EXPECT_EQ(Describe("x\\" + word + "{"), "T[x] W" + name + " { ") << len;
  }
}

TEST(RtfTokenizer, SkipGroupStopsAfterItsClosingBrace) {
  rtf::Tokenizer tok("{\\pict{\\*\\blip \\} \\bin2 }}ff}}{next}");
  EXPECT_EQ(tok.Next().type, rtf::TokenType::GroupStart);
  tok.SkipGroup();
  EXPECT_EQ(tok.Depth(), 0);
  EXPECT_EQ(tok.Next().type, rtf::TokenType::GroupStart);
  const rtf::Token t = tok.Next();
  EXPECT_EQ(t.type, rtf::TokenType::Text);
  EXPECT_EQ(t.text, "next");
}

TEST(RtfTokenizer, SkipGroupOnUnclosedGroupReachesTheEnd) {
  rtf::Tokenizer tok("{{{abc");
  tok.Next();
  tok.Next();
  tok.SkipGroup();
  EXPECT_EQ(tok.Next().type, rtf::TokenType::End);
}

}  // namespace
