/*
 * Checks how imported text is turned into UTF-8, first on byte strings in memory and then through
 * files on disk. The file reader gives the same decoded text and adds its own refusals, for size
 * and for paths that are not regular files. A refused read leaves the caller's text alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "services/ImportText.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

TEST(ImportText, DecodesByMarkElseUtf8ElseWindows1252) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  // The UTF-16 inputs hold zero bytes, so they need an explicit length. The surrogate pair D83D
  // DE00 becomes U+1F600, and half a unit at the end becomes U+FFFD.
  const Case cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF<Q>Z\xC3\xBCrich", "<Q>Z\xC3\xBCrich"},
      {"UTF-16LE mark", std::string("\xFF\xFE<\0Q\0>\0\xFC\0\xAC\x20", 12), "<Q>\xC3\xBC\xE2\x82\xAC"},
      {"UTF-16BE mark", std::string("\xFE\xFF\0<\0Q\0>\0\xFC\x20\xAC", 12), "<Q>\xC3\xBC\xE2\x82\xAC"},
      {"UTF-16LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
      {"UTF-16LE odd last byte",
       std::string("\xFF\xFE"
                   "A\0B",
                   5),
       "A\xEF\xBF\xBD"},
      {"plain UTF-8", "<Q>Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D", "<Q>Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D"},
      {"plain ASCII", "<Quiz>\r\n<Title>T", "<Quiz>\r\n<Title>T"},
      {"Windows-1252", "<Q>Caf\xE9 \x93quoted\x94 \x80", "<Q>Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC"},
      {"UTF-8 mark, then a bad byte",
       "\xEF\xBB\xBF"
       "a\xFF",
       "a\xEF\xBF\xBD"},
      {"RTF with 8-bit bytes kept as they are", "{\\rtf1\\ansi Caf\xE9}", "{\\rtf1\\ansi Caf\xE9}"},
      {"RTF after white space", " \r\n{\\rtf1 \xE9}", " \r\n{\\rtf1 \xE9}"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeImportText(c.bytes), c.text) << c.what;
}

TEST(ImportText, ReadsRegularFilesUpToTheCap) {
  const fs::path dir = TestScratchDir() / "import-text";
  fs::create_directories(dir);
  // The literal is split because a hex escape takes in all hex digits that follow, and the letters
  // a, d and e are such digits.
  WriteFileBytes(dir / "cp1252.txt",
                 "<Q>Fa\xE7"
                 "ade");
  std::string text, why;
  ASSERT_TRUE(ReadImportTextFile((dir / "cp1252.txt").string(), text));
  EXPECT_EQ(text,
            "<Q>Fa\xC3\xA7"
            "ade");

  WriteFileBytes(dir / "empty.txt", "");
  text = "x";
  EXPECT_TRUE(ReadImportTextFile((dir / "empty.txt").string(), text));
  EXPECT_EQ(text, "");

  text = "kept";
  // The file has 9 bytes, which is over the cap of 5 given here.
  EXPECT_FALSE(ReadImportTextFile((dir / "cp1252.txt").string(), text, 5, &why));
  EXPECT_EQ(text, "kept");
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(ReadImportTextFile((dir / "missing.txt").string(), text, kMaxImportTextBytes, &why));
  EXPECT_FALSE(ReadImportTextFile(dir.string(), text, kMaxImportTextBytes, &why));
  // The directory is not emptied at the start, and create_symlink throws if the name is already
  // there.
  fs::remove(dir / "link.txt");
  fs::create_symlink(dir / "cp1252.txt", dir / "link.txt");
  // Covers the missing file and the directory as well, since text was not reset in between.
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(ReadImportTextFile((dir / "link.txt").string(), text));
  EXPECT_EQ(text,
            "<Q>Fa\xC3\xA7"
            "ade");
}
