/*
 * Checks how the format of a quiz file is found from its name and then from its first strings or
 * text. The helpers build file contents byte by byte, either as UTF-16 text or as length-prefixed
 * archive strings. Detect writes them to the scratch folder and hands the path to
 * GetFileFormatOfQuiz, which answers with a format code. The fixture collects log messages in
 * traces during each test, so cases can also tell a quiet "unknown" from a reported failure. Names
 * that are not quiz names must be settled without opening the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "quizdoc/FormatInterpreter.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// Each character becomes one little-endian unit by adding a zero high byte, so '<' turns into 3C
// 00. That is right for ASCII input only.
std::string Utf16(std::string_view ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

const std::string kBom = "\xFF\xFE";

// The XML declaration holds its own version="1.0" in lower case ahead of the quiz's Version
// attribute, so a search that ignored case would stop at the wrong number.
std::string OwnFile(const char* version) {
  return kBom + Utf16(std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                  "<?xml-stylesheet type='text/xsl' href='quiz.xslt'?><Quiz Version=\"") +
                      version + "\"><QuizNameDisplay>Quiz Name:</QuizNameDisplay><QuestionList></QuestionList></Quiz>");
}

// A framework archive string of 8-bit characters.
std::string Str(std::string_view s) {
  std::string out;
  // Lengths below 255 take one byte. Longer ones take FF and then two bytes, low byte first: 300
  // characters give FF 2C 01.
  if (s.size() < 0xFF) {
    out += static_cast<char>(s.size());
  } else {
    out += "\xFF";
    out += static_cast<char>(s.size() & 0xFF);
    out += static_cast<char>(s.size() >> 8);
  }
  return out + std::string(s);
}

// The same with 16-bit characters.
std::string WideStr(std::string_view s) {
  // FF FE FF marks a 16-bit string, and the length byte after it counts characters, not bytes.
  // This helper writes just the short form, so s must stay below 255 characters.
  return std::string("\xFF\xFE\xFF", 3) + static_cast<char>(s.size()) + Utf16(s);
}

class FormatInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logkit::SetDeliverHook([this](std::string_view, int, int, std::string_view m) { traces.emplace_back(m); });
  }
  void TearDown() override { logkit::SetDeliverHook(nullptr); }

  // The default name has the quiz extension, since otherwise the content would not be read at all.
  // Calls that keep this name overwrite the same file, so each case must be judged before the next
  // one is written.
  int Detect(const std::string& content, const char* name = "x.vkt") {
    const fs::path p = TestScratchDir() / name;
    WriteFileBytes(p, content);
    return FormatInterpreter::GetFileFormatOfQuiz(p.string(), nullptr);
  }

  std::vector<std::string> traces;
};

TEST_F(FormatInterpreterTest, QuizAndHtmlFileNames) {
  // The quiz extension is matched in any case and may stand in the middle of the path, but not at
  // its very start: ".vkt" fails while "/x/.vkt" passes. The HTML extension is matched in lower
  // case only. "a.vkt.htm" satisfies both tests.
  struct Case {
    const char* path;
    bool quiz;
    bool html;
  } cases[] = {
      {"/q/test.vkt", true, false}, {"/q/TEST.VKT", true, false}, {".vkt", false, false},    {"a.vkt.bak", true, false},
      {"a.vk", false, false},       {"", false, false},           {"page.htm", false, true}, {"page.html", false, true},
      {"page.HTM", false, false},   {".htm", false, false},       {"a.vkt.htm", true, true}, {"/x/.vkt", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatInterpreter::IsQuizFileName(c.path), c.quiz) << c.path;
    EXPECT_EQ(FormatInterpreter::IsHTMLFileName(c.path), c.html) << c.path;
  }
}

TEST_F(FormatInterpreterTest, NamesThatAreNoQuizFileAreNotOpened) {
  const fs::path html = TestScratchDir() / "missing.htm";
  struct Case {
    std::string path;
    int format;
  } cases[] = {
      {"", FormatUnknown},
      {html.string(), FormatHTML},
      {(TestScratchDir() / "missing.html").string(), FormatHTML},
      {(TestScratchDir() / "missing.HTM").string(), FormatUnknown},
      {(TestScratchDir() / "notes.txt").string(), FormatUnknown},
  };
  for (const Case& c : cases) {
    CFileException ex;
    EXPECT_EQ(FormatInterpreter::GetFileFormatOfQuiz(c.path, &ex), c.format) << c.path;
    // None of these files exist, so an attempt to open one would leave a cause here or a message
    // in traces. Both staying empty shows that the name alone decided.
    EXPECT_EQ(ex.m_cause, CFileException::none);
  }
  EXPECT_TRUE(traces.empty());
}

TEST_F(FormatInterpreterTest, Utf16Files) {
  // The lower-case version in the declaration must not count. The text makes 6070 bytes with its
  // mark, so the search has to go on past the first 4096-byte block before it gives up.
  std::string noVersion = kBom + Utf16("<?xml version=\"1.0\"?><Quiz>" + std::string(3000, 'a') + "</Quiz>");
  // "Version" across a 4096-byte block boundary, and its mark across the next one.
  std::string straddle = kBom + Utf16(std::string(2041, ' ') + "<Quiz Version=\"4.0\"></Quiz>");
  // The byte-order mark and 2039 spaces fill 4080 bytes and "<Quiz " takes 12 more, so Version
  // starts at byte 4092 and its third letter at byte 4096.
  std::string markCut = kBom + Utf16(std::string(2039, ' ') + "<Quiz Version=\"5.0\"></Quiz>");
  // The "without mark" case keeps 100 characters: 39 of declaration, 51 of stylesheet line, 6 of
  // "<Quiz " and then "Vers", so the word is cut short. "just the mark" shows that one digit after
  // the quote is enough, and "odd byte count" that a single trailing byte does no harm.
  struct Case {
    const char* what;
    std::string content;
    int format;
  } cases[] = {
      {"own version 6", OwnFile("6.0"), FormatVersion6},
      {"version 5", OwnFile("5.0"), FormatVersion5},
      {"version 4", OwnFile("4.0"), FormatVersion4},
      {"version 3.5", OwnFile("3.5"), FormatUnknown},
      {"without mark", OwnFile("6.0").substr(0, 2 + 2 * 100), FormatUnknown},
      {"no Version anywhere", noVersion, FormatUnknown},
      {"no byte-order mark", Utf16("<?xml version=\"1.0\"?><Quiz Version=\"6.0\"></Quiz>"), FormatVersion6},
      {"word across blocks", straddle, FormatVersion4},
      {"mark across blocks", markCut, FormatVersion5},
      {"mark cut by the end", kBom + Utf16("<Quiz Version=\""), FormatUnknown},
      {"just the mark", kBom + Utf16("Version=\"6"), FormatVersion6},
      {"odd byte count", OwnFile("6.0") + "x", FormatVersion6},
  };
  for (const Case& c : cases) EXPECT_EQ(Detect(c.content), c.format) << c.what;
}

TEST_F(FormatInterpreterTest, ArchiveFiles) {
  // Adding '\0' as a character puts a real zero byte, an empty archive string, into the content;
  // inside a literal it would end the text.
  const std::string v3 = Str("Spelling Test") + '\0' + "Grade 4" + '\0' + "Mrs Smith" + '\x02' + "Question\n";
  // A first string with ?xml in it makes the reader go on through later strings until one holds
  // Version. If that string has both 4 and 5, the 5 wins although it comes second. The long string
  // has 310 characters, so its length is written as FF 36 01.
  struct Case {
    const char* what;
    std::string content;
    int format;
  } cases[] = {
      {"version 3", v3, FormatVersion3},
      {"wide second string", Str("?xml") + WideStr("<Quiz Version=\"6.0\">"), FormatVersion6},
      // FF FE at the start is the UTF-16 mark, also when a 16-bit archive string begins there.
      {"wide first string", WideStr("Quiz") + "rest", FormatUnknown},
      {"empty first string", std::string("\0Class\0", 7), FormatUnknown},
      {"8-bit xml, version 5", Str("?xml version=\"1.0\"") + Str("a") + Str("<Quiz Version=\"5.0\">"), FormatVersion5},
      {"8-bit xml, version 4", Str("<?xml") + Str("Version=\"4.0\"") + "tail", FormatVersion4},
      {"8-bit xml, version 6", Str("<?xml") + Str("Version=\"6.0\""), FormatVersion6},
      {"8-bit xml, both 4 and 5", Str("<?xml") + Str("Version=\"4 Version=\"5"), FormatVersion5},
      {"8-bit xml, no mark", Str("<?xml") + Str("Version=7"), FormatUnknown},
      {"wide xml", WideStr("<?xml") + WideStr("<Quiz Version=\"6.0\">"), FormatVersion6},
      {"long string", Str("?xml") + Str(std::string(300, 'x') + "Version=\"5"), FormatVersion5},
      {"big-endian mark", "\xFE\xFF" + Utf16("<Quiz Version=\"6.0\">"), FormatUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(Detect(c.content), c.format) << c.what;
}

TEST_F(FormatInterpreterTest, TruncatedAndHostileArchiveStrings) {
  const std::string eof =
      "Caught Archive Exception in GetFileFormatOfQuiz() Reached end of file while reading an object.";
  const std::string bad = "Caught Archive Exception in GetFileFormatOfQuiz()  Invalid file format.";
  // Each length claims more than the file holds. The literal "\x20" is split from "abc" because
  // those letters would be read as further hex digits. In the 64-bit cases eight length bytes
  // follow seven FF bytes: 0x80000000 is refused as a bad format, while 4096 is accepted as a
  // length and then runs into the end of the file.
  struct Case {
    const char* what;
    std::string content;
    std::string trace;
  } cases[] = {
      {"empty file", "", eof},
      {"length past the end",
       "\x20"
       "abc",
       eof},
      {"xml without a Version string", Str("?xml") + Str("a") + Str("b"), eof},
      {"cut in the 16-bit length", "\xFF\x10", eof},
      {"2 GB 32-bit length", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7) + "abc", eof},
      {"4 GB 32-bit wide length", Str("?xml") + std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFE\xFF\xFF\xFF", 10), eof},
      {"64-bit length over 2 GB", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\x80\x00\x00\x00\x00", 15), bad},
      {"64-bit length past the end",
       std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x10\x00\x00\x00\x00\x00\x00", 15) + "ab", eof},
  };
  for (const Case& c : cases) {
    traces.clear();
    EXPECT_EQ(Detect(c.content), FormatUnknown) << c.what;
    // The traces were cleared for this case, so exactly one message must come from this one
    // detection.
    ASSERT_EQ(traces.size(), 1u) << c.what;
    EXPECT_EQ(traces[0], c.trace) << c.what;
  }
}

TEST_F(FormatInterpreterTest, FilesThatCannotBeOpened) {
  const fs::path missing = TestScratchDir() / "missing.vkt";
  CFileException ex;
  EXPECT_EQ(FormatInterpreter::GetFileFormatOfQuiz(missing.string(), &ex), FormatUnknown);
  EXPECT_EQ(ex.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(ex.m_strFileName, missing.string());
  // The log text depends on the caller: with an exception object it gives the cause and the file
  // name, without one it says that none was passed.
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0], "FormatInterpreter::GetFileFormatOfQuiz() --- Open of " + missing.string() +
                           " failed with The file could not be located (" + missing.string() + ") ");

  traces.clear();
  EXPECT_EQ(FormatInterpreter::GetFileFormatOfQuiz(missing.string(), nullptr), FormatUnknown);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0], "FormatInterpreter::GetFileFormatOfQuiz() --- Open of " + missing.string() +
                           " failed no CFileException was passed ");

  // Only regular files are read: a folder, and a pipe that would block a plain open.
  const fs::path folder = TestScratchDir() / "folder.vkt";
  const fs::path pipe = TestScratchDir() / "pipe.vkt";
  fs::create_directories(folder);
  // mkfifo fails if the name is already there, so this test needs a scratch folder without an
  // earlier pipe.vkt.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const fs::path& p : {folder, pipe}) {
    CFileException e;
    EXPECT_EQ(FormatInterpreter::GetFileFormatOfQuiz(p.string(), &e), FormatUnknown) << p;
    EXPECT_EQ(e.m_cause, CFileException::accessDenied) << p;
  }
}

TEST_F(FormatInterpreterTest, FileExceptionCauseTexts) {
  // Codes past the last known one, 14, share one general text, while a negative code gives an
  // empty string. The spaces before "The disk is full" are part of the expected text.
  struct Case {
    int cause;
    const char* text;
  } cases[] = {
      {0, "No error occurred"},
      {2, "The file could not be located"},
      {11, "SHARE.EXE was not loaded, or a shared region was locked"},
      {13, "   The disk is full"},
      {14, "The end of file was reached"},
      {15, "Unknown File Exception"},
      {1000, "Unknown File Exception"},
      {-1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatInterpreter::GetFileExceptionCauseText(c.cause), c.text) << c.cause;
}

TEST_F(FormatInterpreterTest, Utf16Heuristic) {
  // A byte-order mark settles it at once. Otherwise the share of ASCII units counts: three of four
  // is enough, two of four is not. A single unit is too little to judge, and a zero unit rules the
  // text out even where three of the four units are ASCII.
  struct Case {
    const char* what;
    std::string bytes;
    bool unicode;
  } cases[] = {
      {"byte-order mark", "\xFF\xFE", true},
      {"mark before any text", "\xFF\xFE\x00\x04\x01\x04", true},
      {"ASCII as UTF-16", Utf16("<?xml"), true},
      {"three of four ASCII", Utf16("<?x") + "\x10\x04", true},
      {"half ASCII", Utf16("<?") + "\x10\x04\x11\x04", false},
      {"8-bit text", "Quiz Name", false},
      {"archive string", "\x09Quiz Name", false},
      {"big-endian mark", "\xFE\xFF\x00<\x00?", false},
      {"one unit", Utf16("<"), false},
      {"zero unit", Utf16("<?") + std::string(2, '\0') + Utf16("x"), false},
      {"nothing", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatInterpreter::IsUtf16Text(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()),
              c.unicode)
        << c.what;
  }
}

}  // namespace
