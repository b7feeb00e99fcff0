// The About box's page order, build line, licence decoding and link targets.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "shell/AboutText.h"
#include "support/TestEnv.h"

using about::AboutPage;
namespace fs = std::filesystem;

TEST(AboutPageOrder, DescriptionLicenseCopyrightTechSupport) {
  using V = std::vector<AboutPage>;
  EXPECT_EQ(about::AboutPageOrder(true, true),
            (V{AboutPage::Description, AboutPage::License, AboutPage::Copyright, AboutPage::TechSupport}));
  EXPECT_EQ(about::AboutPageOrder(true, false),
            (V{AboutPage::Description, AboutPage::Copyright, AboutPage::TechSupport}));
  EXPECT_EQ(about::AboutPageOrder(false, true), (V{AboutPage::License, AboutPage::Copyright, AboutPage::TechSupport}));
}

TEST(AboutBuildLine, VersionTimeAndDateFillTheFormat) {
  // The day is padded with a space to two characters, as the compiler's __DATE__ writes it, so
  // "Mar  4 2026" must come through with both spaces.
  EXPECT_EQ(about::FormatBuildLine("Build %s %s %s", "7.0.0.0", "09:05:01", "Mar  4 2026"),
            "Build 7.0.0.0 09:05:01 Mar  4 2026");
  // Values are never read as formats; a fourth %s has nothing.
  EXPECT_EQ(about::FormatBuildLine("%s|%s|%s|%s 100%%", "%s", "%d", "%n"), "%s|%d|%n| 100%");
  // The real version, time and date change from build to build, so just the shape is matched. The
  // class [ 1-3] takes the padding space of a one-digit day as well as a leading digit.
  const std::string line = about::ProgramBuildLine("Build %s %s %s");
  EXPECT_TRUE(
      std::regex_match(line, std::regex(R"(Build \d+\.\d+\.\d+\.\d+ \d\d:\d\d:\d\d [A-Z][a-z][a-z] [ 1-3]\d \d{4})")))
      << line;
}

TEST(AboutLicense, DecodesUtf16WithItsMarkAndEightBitText) {
  // The UTF-16 cases pass an explicit length because their bytes hold zeros, at which a plain C
  // string would end. The mark is a literal of its own, since in "\xFEA" the A would be read as
  // another hex digit. Traced: 3D D8 00 DE are the units D83D and DE00, which join to U+1F600, in
  // UTF-8 F0 9F 98 80. In the Windows-1252 case E9 is followed by a space, which is not valid
  // UTF-8, so the bytes are taken as eight-bit text.
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {std::string("\xFF\xFE"
                   "A\0\xE9\0\x2D\x20",
                   8),
       "A\xC3\xA9\xE2\x80\xAD"},  // UTF-16LE, mark dropped
      {std::string("\xFF\xFE"
                   "\x3D\xD8\x00\xDE",
                   6),
       "\xF0\x9F\x98\x80"},  // a surrogate pair
      {std::string("\xFF\xFE"
                   "a\0\0\0b\0",
                   8),
       "a"},  // ends at a terminator
      {std::string("\xFF\xFE"
                   "\x00\xD8z\0",
                   6),
       "\xEF\xBF\xBDz"},                                             // a lone surrogate
      {"\xEF\xBB\xBFPlain UTF-8 \xC3\xA9", "Plain UTF-8 \xC3\xA9"},  // UTF-8, mark dropped
      {"Caf\xE9 \x93quoted\x94 \x80", "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC"},  // Windows-1252
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(about::DecodeLicenseText(c.bytes), c.text);
}

TEST(AboutLicense, MissingOversizedOrOddFilesAreLeftOut) {
  const fs::path dir = TestScratchDir() / "licence";
  fs::create_directories(dir / "0409");
  WriteFileBytes(dir / "license.txt", std::string("\xFF\xFE"
                                                  "O\0K\0",
                                                  6));
  WriteFileBytes(dir / "empty.txt", "");
  // One byte over the limit, the smallest size that has to be refused.
  WriteFileBytes(dir / "big.txt", std::string(about::kMaxLicenseBytes + 1, 'x'));
  WriteFileBytes(dir / "0409" / "license0409.txt", "Licence");

  std::string text;
  EXPECT_TRUE(about::LoadLicenseFile("license.txt", text, dir.string()));  // taken in the program folder
  EXPECT_EQ(text, "OK");
  EXPECT_TRUE(about::LoadLicenseFile((dir / "0409" / "license0409.txt").string(), text));
  EXPECT_EQ(text, "Licence");
  // An empty file still counts as loaded, so a caller must tell failure by the return value and
  // not by empty text.
  EXPECT_TRUE(about::LoadLicenseFile((dir / "empty.txt").string(), text));
  EXPECT_EQ(text, "");

  // Five ways to fail: no name, no such file, too many bytes, a folder in place of a file, and a
  // bare name that the program folder does not hold.
  for (const std::string& path : {std::string(), (dir / "missing.txt").string(), (dir / "big.txt").string(),
                                  dir.string() + "/0409", std::string("nothing.txt")}) {
    // Filled beforehand so that the check below proves a failed load clears the caller's text and
    // does not just leave it alone.
    text = "stale";
    EXPECT_FALSE(about::LoadLicenseFile(path, text, dir.string())) << path;
    EXPECT_EQ(text, "") << path;
  }
}

TEST(AboutLinks, OnlyWebAndMailTargetsOpen) {
  // An empty optional means the target is refused. An address without a scheme gains mailto:,
  // while accepted targets that have one keep their spelling, capitals included. Targets starting
  // with a dash are refused even with an @ in them, because a program given one as its argument
  // could take it for an option.
  struct Case {
    const char* target;
    std::optional<std::string> opened;
  } cases[] = {
      {"https://www.lumivane.example/support", "https://www.lumivane.example/support"},
      {"http://lumivane.example", "http://lumivane.example"},
      {"HTTPS://Lumivane.example", "HTTPS://Lumivane.example"},
      {"https://a@b", "https://a@b"},  // a web link with user info stays a web link
      {"mailto:support@lumivane.example", "mailto:support@lumivane.example"},
      {"support@lumivane.example", "mailto:support@lumivane.example"},
      {"a@b", "mailto:a@b"},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"ftp://x@y", std::nullopt},
      {"smb://server/share", std::nullopt},
      {"/usr/bin/xterm", std::nullopt},
      {"--help@x", std::nullopt},
      {"mailto:-x", std::nullopt},
      {"http:", std::nullopt},
      {"www.lumivane.example", std::nullopt},
      {"https://a b", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(about::ResolveLinkTarget(c.target), c.opened) << c.target;
}
