/*
 * Checks that CUTF8Writer puts a byte order mark in front and then writes UTF-8, from UTF-16 or
 * UTF-8 input. Most checks read the bytes back from scratch files; a recording stream shows the
 * sizes of the writes, and a full device makes one fail. The writer closes the FILE it is given,
 * in Close or in its destructor, so the tests do not call fclose.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "quizdoc/UTF8Writer.h"
#include "support/TestEnv.h"

namespace {

const std::string kBom = "\xEF\xBB\xBF";

std::string WrittenBytes(const std::u16string& text) {
  const auto path = TestScratchDir() / "utf8.htm";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  {
    CUTF8Writer writer(f);
    EXPECT_TRUE(writer.WriteString(text));
    EXPECT_TRUE(writer.Close());
  }
  return ReadFileBytes(path);
}

TEST(UTF8WriterTest, EncodesEachCharacter) {
  struct Case {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"", ""},
      {u"A", "\x41"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},  // U+1F600 as one 4-byte sequence
      {u"a\xDBFF\xDFFFz", "a\xF4\x8F\xBF\xBFz"},
      {u"\xD83Dx", "\xEF\xBF\xBDx"},  // lone high surrogate
      {u"\xDE00", "\xEF\xBF\xBD"},    // lone low surrogate
      {std::u16string(u"ab\0cd", 5), "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(WrittenBytes(c.text), kBom + c.bytes);
}

TEST(UTF8WriterTest, Utf8InputPassesThroughAsStandardSequences) {
  const auto path = TestScratchDir() / "utf8b.htm";
  {
    CUTF8Writer writer(std::fopen(path.c_str(), "wb"));
    // The stray byte 0xFF is not valid UTF-8 and comes out as the replacement character, EF BF BD.
    EXPECT_TRUE(writer.WriteString(std::string_view("caf\xC3\xA9 \xF0\x9F\x98\x80 \xFF!")));
  }  // the destructor closes
  EXPECT_EQ(ReadFileBytes(path), kBom + "caf\xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD!");
}

TEST(UTF8WriterTest, ClosedWithoutTextWritesTheMarkOnly) {
  EXPECT_EQ(WrittenBytes(u""), kBom);
  const auto path = TestScratchDir() / "mark.htm";
  { CUTF8Writer writer(std::fopen(path.c_str(), "wb")); }
  EXPECT_EQ(ReadFileBytes(path), kBom);
}

// Records the size of every write that reaches the file.
struct Pieces {
  std::vector<std::size_t> sizes;
  std::string bytes;
};

ssize_t RecordWrite(void* cookie, const char* buf, std::size_t size) {
  auto* p = static_cast<Pieces*>(cookie);
  p->sizes.push_back(size);
  p->bytes.append(buf, size);
  // Reporting the full size tells stdio that everything was taken; less would count as an error.
  return static_cast<ssize_t>(size);
}

TEST(UTF8WriterTest, LongTextArrivesInPiecesOfTheBufferSize) {
  Pieces pieces;
  cookie_io_functions_t io{nullptr, RecordWrite, nullptr, nullptr};
  std::FILE* f = fopencookie(&pieces, "w", io);
  ASSERT_NE(f, nullptr);
  // Without stdio's own buffer, the recorded sizes are those of the writer's buffer.
  ASSERT_EQ(setvbuf(f, nullptr, _IONBF, 0), 0);
  CUTF8Writer writer(f);
  EXPECT_TRUE(writer.WriteString(std::u16string(2000, u'x')));
  EXPECT_TRUE(writer.Close());
  EXPECT_EQ(pieces.bytes, kBom + std::string(2000, 'x'));
  // The mark counts too: 3 + 2000 bytes make 1024 and a rest of 979.
  EXPECT_EQ(pieces.sizes, (std::vector<std::size_t>{1024, 979}));
}

TEST(UTF8WriterTest, ReportsAFailedWrite) {
  // On Linux this device opens normally but refuses each write for lack of space.
  std::FILE* f = std::fopen("/dev/full", "wb");
  ASSERT_NE(f, nullptr);
  CUTF8Writer writer(f);
  EXPECT_FALSE(writer.WriteString(u"no room"));
  EXPECT_TRUE(writer.HasFailed());
  EXPECT_FALSE(writer.Close());
  EXPECT_TRUE(writer.Close());  // nothing left to close
}

TEST(UTF8WriterTest, WithoutAFileNothingIsWrittenAndCloseDoesNothing) {
  CUTF8Writer writer(nullptr);
  EXPECT_TRUE(writer.Close());
  EXPECT_FALSE(writer.WriteString(u"x"));
  EXPECT_TRUE(writer.Close());
}

}  // namespace
