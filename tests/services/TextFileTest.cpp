/*
 * Runs the text file reader and writer against exact bytes on disk. The reader tests write raw
 * bytes, read them back line by line through ReadAll and compare both the UTF-8 lines and the
 * encoding found. The writer tests go the other way, from UTF-8 text to file bytes, and one test
 * joins both directions. Encoding 0 is ANSI (code page 1252), 1 is UTF-16LE, 2 is UTF-16BE and 3
 * is UTF-8. Files go into the scratch folder, and tables of cases reuse one path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/TextFile.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

std::string Scratch(const std::string& name) { return (TestScratchDir() / name).string(); }

// Reads until ReadLine fails and only then asks for the encoding. EXPECT_TRUE does not stop the
// function, so a file that fails to open gives an empty list as well as a test failure.
std::vector<std::string> ReadAll(const std::string& path, bool bDetect, int* pEncoding = nullptr) {
  CTextFileReader reader(path, bDetect, "rb");
  EXPECT_TRUE(reader.IsOpen());
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  if (pEncoding) *pEncoding = reader.GetEncoding();
  return lines;
}

// Puts the low byte of each unit first, so U+20AC becomes AC 20. A surrogate pair is two units and
// gives four bytes. No mark is added; the cases put FF FE in front themselves.
std::string Le(const std::u16string& s) {
  std::string out;
  for (char16_t u : s) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

using Lines = std::vector<std::string>;

TEST(TextFileReaderTest, MarksAndLineEnds) {
  // Expected lines are UTF-8 whatever the file holds: the single ANSI byte 80 comes back as E2 82
  // AC. Input that cannot be decoded becomes U+FFFD, which is EF BF BD. Byte strings with zeros
  // inside need an explicit length, or the literal would end at the first zero.
  struct Case {
    const char* what;
    std::string bytes;
    bool bDetect;
    int encoding;
    Lines lines;
  } cases[] = {
      {"utf-16le mark, CR LF", "\xFF\xFE" + Le(u"a\r\n\r\nb"), true, 1, {"a", "", "b"}},
      {"utf-16be mark, LF", std::string("\xFE\xFF\0x\0\n\0y", 8), true, 2, {"x", "y"}},
      {"CR only", "a\r\rb", true, 0, {"a", "", "b"}},
      {"CR LF", "a\r\n\r\nb", true, 0, {"a", "", "b"}},
      {"LF CR is two line ends", "a\n\rb", true, 0, {"a", "", "b"}},
      {"last line without end", "a\nb", true, 0, {"a", "b"}},
      {"final line end adds no line", "a\n", true, 0, {"a"}},
      {"begins with CR LF", "\r\nx", true, 0, {"", "x"}},
      {"empty file", "", true, 0, {}},
      {"utf-8 mark", "\xEF\xBB\xBF\xC3\xA9", true, 3, {"\xC3\xA9"}},
      {"utf-8 mark read as ANSI", "\xEF\xBB\xBF\xC3\xA9", false, 0, {"\xC3\xAF\xC2\xBB\xC2\xBF\xC3\x83\xC2\xA9"}},
      {"EF BB without BF is ANSI",
       "\xEF\xBB"
       "A",
       true,
       0,
       {"\xC3\xAF\xC2\xBB"
        "A"}},
      {"cp1252 euro", "\x80", true, 0, {"\xE2\x82\xAC"}},
      {"utf-8 four-byte sequence is one character", "\xEF\xBB\xBF\xF0\x9F\x98\x80!", true, 3, {"\xF0\x9F\x98\x80!"}},
      {"utf-8 broken sequence keeps the line end", "\xEF\xBB\xBF\xC3\nb", true, 3, {"\xEF\xBF\xBD", "b"}},
      {"utf-8 stray continuation byte", "\xEF\xBB\xBF\x80z", true, 3, {"\xEF\xBF\xBDz"}},
      {"utf-8 overlong line feed",
       "\xEF\xBB\xBF"
       "a\xC0\x8A"
       "b",
       true,
       3,
       {"a\xEF\xBF\xBD"
        "b"}},
      {"utf-16 surrogate pair", "\xFF\xFE" + Le(u"\U0001F600"), true, 1, {"\xF0\x9F\x98\x80"}},
      {"utf-16 odd last byte",
       std::string("\xFF\xFE"
                   "a\0b",
                   5),
       true,
       1,
       {"a\xEF\xBF\xBD"}},
  };
  const std::string path = Scratch("read.txt");
  for (const Case& c : cases) {
    WriteFileBytes(path, c.bytes);
    // Starts at -1, which is no expected encoding, so a value that was never filled in cannot pass
    // for ANSI.
    int encoding = -1;
    EXPECT_EQ(ReadAll(path, c.bDetect, &encoding), c.lines) << c.what;
    EXPECT_EQ(encoding, c.encoding) << c.what;
  }
}

TEST(TextFileReaderTest, LongFirstLineComesBackWhole) {
  std::string longLine;
  // The repeating alphabet makes a lost, doubled or swapped stretch of the line show up in the
  // comparison, which a run of one letter would not.
  for (int i = 0; i < 5000; ++i) longLine += static_cast<char>('a' + i % 26);
  const std::string path = Scratch("long.txt");
  WriteFileBytes(path, longLine + "\r\nend");
  EXPECT_EQ(ReadAll(path, true), (Lines{longLine, "end"}));
}

TEST(TextFileReaderTest, EndAndMissingFileLeaveTheStringUntouched) {
  const std::string path = Scratch("one.txt");
  WriteFileBytes(path, "x");
  CTextFileReader reader(path, true, "rb");
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  // A marker value: a read at the end of the file must return false without clearing or changing
  // the string, and a repeated read must do the same.
  line = "kept";
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_EQ(line, "kept");

  CTextFileReader missing(Scratch("no-such.txt"), true, "rb");
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_FALSE(missing.ReadLine(line));
  EXPECT_EQ(line, "kept");
  EXPECT_EQ(missing.Close(), 0);
}

TEST(TextFileWriterTest, BytesForEachEncoding) {
  struct Case {
    int encoding;
    bool bMark;
    std::string text;
    std::string bytes;
  } cases[] = {
      {0, true, "AB", "AB"},
      {1, true, "AB",
       std::string("\xFF\xFE"
                   "A\0B\0",
                   6)},
      {2, true, "AB", std::string("\xFE\xFF\0A\0B", 6)},
      {3, true, "AB",
       "\xEF\xBB\xBF"
       "AB"},
      {1, false, "AB", std::string("A\0B\0", 4)},
      // e-acute, euro, a character beyond the BMP
      {0, false, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xE9\x80?"},
      {1, false, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", std::string("\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 8)},
      {2, false, "\xF0\x9F\x98\x80", std::string("\xD8\x3D\xDE\x00", 4)},
      {3, false, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {3, false, "a\xFF", "a\xEF\xBF\xBD"},
  };
  const std::string path = Scratch("write.txt");
  for (const Case& c : cases) {
    CTextFileWriter writer(path, c.bMark, "wb", c.encoding);
    ASSERT_TRUE(writer.IsOpen());
    // WriteString does not count the mark. "AB" in encoding 1 gives six bytes in the file, two of
    // them the mark, so the expected result is 4. ANSI has no mark even when one is asked for.
    const std::size_t markSize = c.bMark ? (c.encoding == 3 ? 3 : c.encoding == 0 ? 0 : 2) : 0;
    EXPECT_EQ(writer.WriteString(c.text), static_cast<int>(c.bytes.size() - markSize)) << c.encoding << c.text;
    // Closing comes before the comparison because buffered output need not be on disk until then.
    EXPECT_EQ(writer.Close(), 0);
    EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.encoding << " " << c.text;
  }
}

TEST(TextFileWriterTest, WrittenLinesReadBack) {
  const Lines lines = {"first \xC3\xA9", "", "\xF0\x9F\x98\x80 last"};
  const std::string path = Scratch("round.txt");
  // ANSI is left out because the four-byte character has no place in code page 1252 and would be
  // written as a question mark.
  for (int encoding : {1, 2, 3}) {
    {
      // The inner block destroys the writer before ReadAll opens the same path, so no explicit
      // Close is needed.
      CTextFileWriter writer(path, true, "wb", encoding);
      for (const auto& l : lines) writer.WriteString(l + "\r\n");
    }
    EXPECT_EQ(ReadAll(path, true), lines) << encoding;
  }
}

TEST(TextFileWriterTest, FailuresAreReported) {
  // On Linux this device opens normally but fails writes as if the disk were full, which tests a
  // failed write on an open writer. Systems without it skip the step.
  if (fs::exists("/dev/full")) {
    CTextFileWriter full("/dev/full", true, "wb", 1);
    ASSERT_TRUE(full.IsOpen());
    EXPECT_EQ(full.WriteString("AB"), 0);
  }
  // An encoding outside 0 to 3 must be refused before the file is created, so no empty file is
  // left behind.
  CTextFileWriter badEncoding(Scratch("bad.txt"), true, "wb", 7);
  EXPECT_FALSE(badEncoding.IsOpen());
  EXPECT_EQ(badEncoding.WriteString("AB"), 0);
  EXPECT_FALSE(fs::exists(Scratch("bad.txt")));

  CTextFileWriter noFolder(Scratch("no-folder/x.txt"), false, "wb", 3);
  EXPECT_FALSE(noFolder.IsOpen());
  EXPECT_EQ(noFolder.WriteString("AB"), 0);
}

}  // namespace
