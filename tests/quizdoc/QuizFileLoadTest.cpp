/*
 * Loads quiz files through CQuizDocumentXML::LoadXML, and in two tests by attaching
 * CQuizSAXHandlerLoad to a SAX reader directly. For versions 5 and 6 the handler decodes ImageData
 * into a file in the temp folder, and the document gets an ImagePath element in its place; version
 * 4 stops the handler, and its ImageData stays in the document. Refused input is judged by the
 * result code, the error text and the files found on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/xml/Xml.h"
#include "questions/XMLHelper.h"
#include "quizdoc/FileStream.h"
#include "quizdoc/QuizDocumentXML.h"
#include "quizdoc/QuizSAXHandlerLoad.h"
#include "services/DirectoryHelper.h"
#include "services/StrUtil.h"
#include "support/QuizFixtures.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(MARNIK_TEST_DATA);

// Every file below the folders, so a test can tell what a load left behind.
std::set<std::string> FilesUnder(const std::vector<fs::path>& roots) {
  std::set<std::string> out;
  for (const fs::path& root : roots) {
    std::error_code ec;
    // With an error code a missing folder gives an empty result instead of an exception, and a
    // failed step ends the walk of that root.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      out.insert(it->path().string());
    }
  }
  return out;
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().string());
  return out;
}

const std::string kDt = "xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\"";

// The declaration says UTF-16, so the result has to go through Utf16File before it is written or
// parsed.
std::string Quiz(const std::string& version, const std::string& questions) {
  return "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Quiz Version=\"" + version +
         "\"><QuizName>N</QuizName><QuestionList>" + questions + "</QuestionList></Quiz>";
}

// The usual data is AAEC, whose letters stand for 0, 0, 4 and 2 in base64; as 6-bit groups these
// join to the bytes 00 01 02, the content expected in the image files.
std::string ImageQuestion(const std::string& type, const std::string& data) {
  return "<Question Type=\"Undefined\"><Text>t</Text><ImageData type=\"" + type + "\" " + kDt + ">" + data +
         "</ImageData></Question>";
}

}  // namespace

TEST(QuizFileLoad, VersionsFourFiveAndSix) {
  const std::string png = ReadFileBytes(kData / "images/small.png");
  struct Case {
    const char* file;
    std::uint32_t result;
    int restored;         // image files written into the temp folder
    bool imageDataStays;  // the file's ImageData is in the document as it was
  } cases[] = {
      {"version6.vkt", 0, 1, false},
      {"version5_nolabel.vkt", 0, 1, false},
      {"version4.vkt", 0, 0, true},
      {"version35.vkt", xml::XML_E_PARSE, 0, false},
  };
  for (const Case& c : cases) {
    const std::string temp = TempFolder();
    CQuizDocumentXML doc;
    EXPECT_EQ(doc.LoadXML((kData / "quizfiles" / c.file).string(), temp), c.result) << c.file;
    const std::set<std::string> files = FilesIn(temp);
    // ASSERT is used because the image branch below dereferences the first file.
    ASSERT_EQ(static_cast<int>(files.size()), c.restored) << c.file;
    // A failed load has no quiz to compare, so the error text is checked and the rest is skipped.
    if (c.result != 0) {
      EXPECT_NE(doc.GetFileError().find("3.5"), std::string::npos) << doc.GetFileError();
      continue;
    }
    xml::Node root = doc.GetXMLDOM()->DocumentElement();
    // Files of versions 4 and 5 must also come out marked 6.0.
    EXPECT_EQ(root.GetAttribute("Version").value_or(""), "6.0") << c.file;
    EXPECT_EQ(doc.GetQuizName(), "a < b & c") << c.file;
    EXPECT_EQ(doc.GetNumberofQuestions(), 2) << c.file;
    EXPECT_EQ(doc.GetQuestionText(1), "second \xC3\xA9") << c.file;
    EXPECT_EQ(doc.GetXMLDOM()->GetElementsByTagName("ImageData").Length(), c.imageDataStays ? 1 : 0) << c.file;
    EXPECT_EQ(doc.GetQuizSummaryItem("CorrectAnswerValueDisplay"), "Each correct answer is worth ") << c.file;
    if (c.restored == 1) {
      const std::string image = *files.begin();
      EXPECT_EQ(ReadFileBytes(image), png) << c.file;
      EXPECT_EQ(fs::path(image).filename().string().substr(0, 7), "IMAGE__");
      EXPECT_EQ(fs::path(image).extension(), ".png");
      xml::Node path = doc.GetXMLDOM()->GetElementsByTagName("ImagePath").Item(0);
      ASSERT_TRUE(path) << c.file;
      EXPECT_EQ(path.Text(), image);
      EXPECT_EQ(path.GetAttribute("Name").value_or(""), fs::path(image).filename().string());
      // The element stands where ImageData stood: second child of its question.
      EXPECT_EQ(path.PreviousSibling().NodeName(), "Text");
    }
  }
}

TEST(QuizFileLoad, MissingLabelIsAppendedAfterTheQuestionList) {
  CQuizDocumentXML doc;
  // Missing labels go to the end of the root, so the order differs from a fresh document, where
  // QuestionList is last.
  ASSERT_EQ(doc.LoadXML((kData / "quizfiles/version5_nolabel.vkt").string(), TempFolder()), 0u);
  xml::Node last = doc.GetXMLDOM()->DocumentElement().LastChild();
  EXPECT_EQ(last.NodeName(), "CorrectAnswerValueDisplay");
  EXPECT_EQ(last.PreviousSibling().NodeName(), "QuestionList");
}

TEST(QuizFileLoad, ReadThroughTheHandlerWithoutVersionOrAfterLeadingBlanks) {
  const fs::path dir = TestScratchDir();
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no version", Utf16File("<Quiz><QuestionList>" + ImageQuestion("jpg", "AAEC") + "</QuestionList></Quiz>")},
      {"blanks before the declaration", "   <?xml version=\"1.0\"?><Quiz Version=\"6.0\"><QuestionList>" +
                                            ImageQuestion("jpg", "AAEC") + "</QuestionList></Quiz>"},
      {"utf-16 blanks before the declaration",
       Utf16File(" \r\n\t<?xml version=\"1.0\" encoding=\"UTF-16\"?><Quiz Version=\"6.0\"><QuestionList>" +
                 ImageQuestion("jpg", "AAEC") + "</QuestionList></Quiz>")},
  };
  for (const Case& c : cases) {
    const std::string temp = TempFolder();
    WriteFileBytes(dir / "in.vkt", c.bytes);
    CQuizDocumentXML doc;
    ASSERT_EQ(doc.LoadXML((dir / "in.vkt").string(), temp), 0u) << c.name << ": " << doc.GetFileError();
    const std::set<std::string> files = FilesIn(temp);
    ASSERT_EQ(files.size(), 1u) << c.name;
    // The length is given because the first byte is zero, which would otherwise end the literal at
    // once.
    EXPECT_EQ(ReadFileBytes(*files.begin()), std::string("\x00\x01\x02", 3)) << c.name;
  }
}

TEST(QuizFileLoad, HostileFilesAreRefusedAndWriteNothingOutsideTheTempFolder) {
  // The entities would expand to 10 times 10 copies of lol, 300 characters, but the document type
  // declaration alone is enough for the refusal: the version 4 case declares no entities and gets
  // the same code.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE Quiz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
      "<Quiz Version=\"6.0\"><QuizName>&lol3;</QuizName></Quiz>";
  const std::string good = ImageQuestion("jpg", "AAEC");
  // The cuts below are in bytes, two per character. The closing tags after the data have 12 + 11 +
  // 15 + 7 = 45 characters, so cutting 94 bytes, or 47 characters, leaves AA of the second image.
  // Cutting 14 bytes takes the closing Quiz tag, and 1 byte splits the last character.
  const std::string full = Quiz("6.0", good + good);
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t result;
    const char* cause;  // part of GetFileError()
  } cases[] = {
      {"doctype with entities",
       Utf16File("<!DOCTYPE Quiz [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Quiz>&e;</Quiz>"), xml::XML_E_DTD_REFUSED,
       "document type declaration"},
      {"billion laughs", laughs, xml::XML_E_DTD_REFUSED, "document type declaration"},
      {"version 4 with a doctype", "<!DOCTYPE Quiz SYSTEM \"http://example.invalid/q.dtd\"><Quiz Version=\"4.0\"/>",
       xml::XML_E_DTD_REFUSED, "document type declaration"},
      {"type climbing out", Utf16File(Quiz("6.0", ImageQuestion("../x", "AAEC"))), 0x80070057, "../x"},
      {"type naming a coder", Utf16File(Quiz("6.0", ImageQuestion("msl", "AAEC"))), 0x80070057, "msl"},
      {"empty type", Utf16File(Quiz("6.0", ImageQuestion("", "AAEC"))), 0x80070057, "not an allowed image type"},
      {"not base64", Utf16File(Quiz("6.0", good + ImageQuestion("jpg", "AA*C"))), xml::XML_E_TYPE, "base64"},
      {"untyped image data",
       Utf16File(Quiz("6.0", "<Question><Text/><ImageData type=\"jpg\">AAEC</ImageData></Question>")), xml::XML_E_TYPE,
       "base64"},
      {"element inside image data", Utf16File(Quiz("6.0", ImageQuestion("jpg", "AA<b/>EC"))), 0x80070057, "element"},
      {"truncated inside image data", Utf16File(full).substr(0, Utf16File(full).size() - 94), xml::XML_E_PARSE,
       "not well-formed"},
      {"truncated after the tags", Utf16File(full).substr(0, Utf16File(full).size() - 14), xml::XML_E_PARSE,
       "not well-formed"},
      {"truncated in a character", Utf16File(full).substr(0, Utf16File(full).size() - 1), 0xC00CE55E, "UTF-16"},
  };
  const fs::path dir = TestScratchDir() / "hostile";
  fs::create_directories(dir);
  const fs::path input = dir / "in.vkt";
  for (const Case& c : cases) {
    const std::string temp = TempFolder();
    // The temp path ends in a slash, so the first parent_path just removes that and the other two
    // climb two folders. Watching from there catches a file written through a type such as ../x.
    const fs::path tempRoot = fs::path(temp).parent_path().parent_path().parent_path();
    WriteFileBytes(input, c.bytes);
    // Taken after the input is written, so that in.vkt does not count as new.
    const std::set<std::string> before = FilesUnder({dir, tempRoot});
    CQuizDocumentXML doc;
    EXPECT_EQ(doc.LoadXML(input.string(), temp), c.result) << c.name;
    EXPECT_NE(doc.GetFileError().find(c.cause), std::string::npos) << c.name << ": " << doc.GetFileError();
    // Whatever is new lies in the document's temp folder and is a complete image file.
    for (const std::string& f : FilesUnder({dir, tempRoot})) {
      if (before.count(f) != 0) continue;
      // A first image may already be on disk when the second one fails, as in the not base64 case,
      // so new files are allowed if they are whole and in the right folder.
      EXPECT_EQ(fs::path(f).parent_path().string() + "/", temp) << c.name << ": " << f;
      EXPECT_EQ(ReadFileBytes(f), std::string("\x00\x01\x02", 3)) << c.name << ": " << f;
    }
  }
}

TEST(QuizFileLoad, ImageDataWithoutATempFolderStopsThePass) {
  // Goes to the handler directly, without LoadXML: an image with nowhere to put it must end the
  // pass.
  CQuizSAXHandlerLoad handler("");
  xml::sax::Reader reader;
  reader.SetContentHandler(&handler);
  EXPECT_EQ(reader.ParseBytes(Utf16File(Quiz("6.0", ImageQuestion("jpg", "AAEC")))), 0x80070057u);
  EXPECT_NE(handler.GetErrorText().find("no temp folder"), std::string::npos) << handler.GetErrorText();
}

TEST(QuizFileLoad, WithoutATempFolderNothingIsLoaded) {
  const fs::path file = TestScratchDir() / "no-temp.vkt";
  for (const char* version : {"4.0", "5.0", "6.0"}) {
    // The empty body shows that the folder is demanded even if no image needs it; the null DOM
    // shows that a refused load leaves no document behind.
    for (const std::string& body : {ImageQuestion("jpg", "AAEC"), std::string()}) {
      WriteFileBytes(file, Utf16File(Quiz(version, body)));
      CQuizDocumentXML doc;
      EXPECT_EQ(doc.LoadXML(file.string(), ""), 0x80070057u) << version;
      EXPECT_NE(doc.GetFileError().find("no temp folder"), std::string::npos) << version << ": " << doc.GetFileError();
      EXPECT_EQ(doc.GetXMLDOM(), nullptr) << version;
    }
  }
}

// The handler stops at the Quiz start tag, before the image is reached: the version is already
// known, but no image was restored and the tag was not added to the text.
TEST(QuizFileLoad, OldVersionStopsThePassAtTheQuizTag) {
  CQuizSAXHandlerLoad handler(TempFolder());
  xml::sax::Reader reader;
  reader.SetContentHandler(&handler);
  EXPECT_EQ(reader.ParseBytes(Utf16File(Quiz("4.0", ImageQuestion("jpg", "AAEC")))), 0x80004004u);
  EXPECT_EQ(handler.GetQuizVersion(), "4.0");
  EXPECT_TRUE(handler.GetRestoredImages().empty());
  EXPECT_EQ(handler.GetXMLText().find("<Quiz"), std::string::npos);
}

TEST(QuizFileLoad, SkipWhiteSpacePositionsTheStream) {
  // SkipWhiteSpace leaves the stream at the first "<", or at a UTF-16 mark that stands directly
  // before it; a UTF-8 mark is skipped. With FF FE, a UTF-16 blank and then "<", the mark is not
  // adjacent and is passed over. Lengths are explicit where a literal contains zero bytes.
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t result;
    std::string next;  // what the stream then reads
  } cases[] = {
      {"utf-16 mark", std::string("\xFF\xFE<\0a\0", 6), 0, std::string("\xFF\xFE<\0", 4)},
      {"blanks", "   <a/>", 0, "<a/>"},
      {"utf-8 mark", "\xEF\xBB\xBF<a/>", 0, "<a/>"},
      {"mark not before the first <", std::string("\xFF\xFE \0<\0", 6), 0, std::string("<\0", 2)},
      {"mark after blanks", std::string("  \xFF\xFE<\0", 6), 0, std::string("\xFF\xFE<\0", 4)},
      {"mark bytes apart", std::string("\xFF \xFE<", 4), 0, "<"},
      {"no <", "no tags", 0x80070057, ""},
      {"empty", "", 0x80070057, ""},
  };
  const fs::path file = TestScratchDir() / "skip.bin";
  for (const Case& c : cases) {
    WriteFileBytes(file, c.bytes);
    CFileStream stream;
    ASSERT_EQ(stream.Open(file.string()), 0u);
    EXPECT_EQ(SkipWhiteSpace(&stream), c.result) << c.name;
    // After a failure the stream position is left open by this test, so nothing is read.
    if (c.result != 0) continue;
    std::string got(c.next.size(), '\0');
    std::size_t n = 0;
    ASSERT_EQ(stream.Read(got.data(), got.size(), &n), 0u);
    EXPECT_EQ(got.substr(0, n), c.next) << c.name;
  }
}

TEST(QuizFileLoad, MissingFileOrFolderFailsToOpen) {
  CQuizDocumentXML doc;
  EXPECT_NE(doc.LoadXML((TestScratchDir() / "none.vkt").string(), TempFolder()), 0u);
  EXPECT_NE(doc.GetFileError().find("cannot be opened"), std::string::npos);
  // A folder must fail as well as a missing file; a non-zero result is asked for, not a certain
  // code.
  EXPECT_NE(doc.LoadXML(TestScratchDir().string(), TempFolder()), 0u);
}
