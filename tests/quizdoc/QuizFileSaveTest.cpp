#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/xml/Xml.h"
#include "questions/Question.h"
#include "questions/XMLHelper.h"
#include "quizdoc/QuizDocumentXML.h"
#include "quizdoc/QuizSAXHandlerSave.h"
#include "services/DirectoryHelper.h"
#include "services/StrUtil.h"
#include "support/PermissionsEnforced.h"
#include "support/QuizFixtures.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// The text of a written file: the byte-order mark checked and removed, UTF-16LE turned into UTF-8.
std::string FileText(const fs::path& p) {
  const std::string bytes = ReadFileBytes(p);
  EXPECT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes.size() % 2, 0u);
  std::u16string units;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    units +=
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return str::Utf16ToUtf8(units);
}

struct Item {
  std::string text;
  std::string image;
};

// A fresh document with the title items set and one undefined question per item.
void Build(CQuizDocumentXML& doc, const std::string& name, const std::vector<Item>& items) {
  ASSERT_TRUE(doc.InitializeDocument());
  doc.SetQuizName(name);
  xml::Node list = XMLHelper::GetQuestionListNodes(doc.GetXMLDOM()).Item(0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    CQuestionUndefined q(items[i].text);
    q.SetImagePath(items[i].image);
    xml::Node e = XMLHelper::CreateElementNode(doc.GetXMLDOM(), "Question");
    ASSERT_TRUE(q.SaveQuestionDataTo(e, static_cast<int>(i) + 1, false));
    list.AppendChild(e);
  }
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

std::string Bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return s;
}

const char* const kImageTag =
    "<ImageData type=\"jpg\" xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\">";

}  // namespace

TEST(QuizFileSave, FreshDocumentIsWrittenByteForByte) {
  CQuizDocumentXML doc;
  Build(doc, "", {});
  const fs::path file = TestScratchDir() / "fresh.vkt";
  ASSERT_EQ(doc.SaveXML(file.string()), 0u) << doc.GetFileError();
  EXPECT_EQ(
      FileText(file),
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><?xml-stylesheet type='text/xsl' href='quiz.xslt'?>"
      "<Quiz Version=\"6.0\"><QuizNameDisplay>Quiz Name:</QuizNameDisplay>"
      "<QuizInstructionsDisplay>Instructions:</QuizInstructionsDisplay><TeacherDisplay>Teacher:</TeacherDisplay>"
      "<ClassDisplay>Class:</ClassDisplay><CorrectAnswerDisplay>Correct Answer</CorrectAnswerDisplay>"
      "<CorrectOrderDisplay>Correct Order</CorrectOrderDisplay><CorrectMatchDisplay>Correct Match</CorrectMatchDisplay>"
      "<List>List</List><StudentAnswerDisplay>Student Answer</StudentAnswerDisplay>"
      "<StudentOrderDisplay>Student Order</StudentOrderDisplay><StudentMatchDisplay>Student Match</StudentMatchDisplay>"
      "<QuizSubmitInstructions>When you are ready to send the quiz back to the teacher click &apos;Submit to "
      "Teacher&apos;.</QuizSubmitInstructions><QuizSubmitButton>Submit to Teacher</QuizSubmitButton>"
      "<StudentNameDisplay>Student Name:</StudentNameDisplay><StudentMarkDisplay>Mark:</StudentMarkDisplay>"
      "<PointsDisplay> point(s).</PointsDisplay><EntireQuestionValueDisplay>This question is worth "
      "</EntireQuestionValueDisplay><CorrectAnswerValueDisplay>Each correct answer is worth "
      "</CorrectAnswerValueDisplay><QuizResultsDisplay>Marked Quiz Result</QuizResultsDisplay>"
      "<Teacher></Teacher><Class></Class><QuizName></QuizName><QuizInstructions></QuizInstructions>"
      "<QuestionList></QuestionList></Quiz>");
}

TEST(QuizFileSave, TextsAttributesAndCharactersAreEscapedAndEncoded) {
  CQuizDocumentXML doc;
  Build(doc, "a < b & c", {{"\"q\" > 'p' \xC3\xA9 \xF0\x9F\x98\x80", ""}});
  xml::Node question = doc.GetXMLDOM()->GetElementsByTagName("Question").Item(0);
  question.SetAttribute("Note", std::string_view("x & \"y\""));
  xml::Node number = doc.GetXMLDOM()->CreateElement("Value");
  number.SetNodeTypedValue(std::int32_t{7});
  question.AppendChild(number);

  const fs::path file = TestScratchDir() / "escape.vkt";
  ASSERT_EQ(doc.SaveXML(file.string()), 0u) << doc.GetFileError();
  const std::string text = FileText(file);
  EXPECT_NE(text.find("<QuizName>a &lt; b &amp; c</QuizName>"), std::string::npos);
  EXPECT_NE(text.find("<Question Type=\"Undefined\" Note=\"x &amp; &quot;y&quot;\">"), std::string::npos) << text;
  EXPECT_NE(text.find("<Text>&quot;q&quot; &gt; &apos;p&apos; \xC3\xA9 \xF0\x9F\x98\x80</Text>"), std::string::npos);
  EXPECT_NE(text.find("<Value xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"int\">7</Value>"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("/>"), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // U+00E9 is the two bytes E9 00; U+1F600 a surrogate pair.
  const std::string bytes = ReadFileBytes(file);
  EXPECT_NE(bytes.find(std::string("\x20\x00\xE9\x00\x20\x00\x3D\xD8\x00\xDE", 10)), std::string::npos);
  // And the file reads back to the same texts.
  CQuizDocumentXML back;
  ASSERT_EQ(back.LoadXML(file.string(), TempFolder()), 0u) << back.GetFileError();
  EXPECT_EQ(back.GetQuizName(), "a < b & c");
  EXPECT_EQ(back.GetQuestionText(0), "\"q\" > 'p' \xC3\xA9 \xF0\x9F\x98\x80");
}

TEST(QuizFileSave, ImagesBecomeImageDataWithTheirBytesInBase64) {
  const std::string temp = TempFolder();
  std::vector<Item> items;
  std::vector<std::string> images;
  for (std::size_t n : {0u, 1u, 2u, 3u, 1000u, 300000u}) {
    const std::string path = temp + "IMAGE__N" + std::to_string(n) + ".jpg";
    WriteFileBytes(path, Bytes(n));
    images.push_back(Bytes(n));
    items.push_back({"q", path});
  }
  CQuizDocumentXML doc;
  Build(doc, "", items);
  const fs::path file = TestScratchDir() / "images.vkt";
  ASSERT_EQ(doc.SaveXML(file.string(), temp), 0u) << doc.GetFileError();
  const std::string text = FileText(file);
  EXPECT_EQ(text.find("ImagePath"), std::string::npos);
  std::size_t at = 0;
  for (const std::string& image : images) {
    const std::string expected = "<Text>q</Text>" + std::string(kImageTag) + xml::Base64Encode(image) + "</ImageData>";
    at = text.find(expected, at);
    ASSERT_NE(at, std::string::npos) << image.size();
  }
}

TEST(QuizFileSave, OnlyRegularImageFilesOfTheTempFolderAreEmbedded) {
  const std::string temp = TempFolder();
  const fs::path outside = TestScratchDir() / "outside";
  fs::create_directories(outside);
  WriteFileBytes(outside / "secret.jpg", "SECRET");
  WriteFileBytes(temp + "IMAGE__A&B.jpg", "amp");
  WriteFileBytes(temp + "IMAGE__TEXT.txt", "text");
  fs::create_symlink(outside / "secret.jpg", temp + "IMAGE__LINK.jpg");
  fs::create_directory_symlink(outside, temp + "sub");
  fs::create_directory(temp + "IMAGE__DIR.jpg");
  struct Case {
    const char* name;
    std::string path;
    bool embedded;
  } cases[] = {
      {"name with &", temp + "IMAGE__A&B.jpg", true},
      {"outside the temp folder", (outside / "secret.jpg").string(), false},
      {"climbing out", temp + "../../../outside/secret.jpg", false},
      {"through a linked folder", temp + "sub/secret.jpg", false},
      {"a link", temp + "IMAGE__LINK.jpg", false},
      {"missing outside the temp folder", (outside / "gone.jpg").string(), false},
      {"a folder", temp + "IMAGE__DIR.jpg", false},
      {"not an image type", temp + "IMAGE__TEXT.txt", false},
      {"no point", temp + "IMAGE", false},
  };
  const std::set<std::string> before = FilesIn(temp);
  for (const Case& c : cases) {
    CQuizDocumentXML doc;
    Build(doc, "", {{"q", c.path}});
    const fs::path file = TestScratchDir() / "rules.vkt";
    ASSERT_EQ(doc.SaveXML(file.string(), temp), 0u) << c.name;
    const std::string text = FileText(file);
    EXPECT_EQ(Count(text, "<ImageData"), c.embedded ? 1u : 0u) << c.name;
    EXPECT_EQ(text.find("SECRET"), std::string::npos);
    EXPECT_EQ(text.find(xml::Base64Encode("SECRET")), std::string::npos) << c.name;
    if (c.embedded) {
      EXPECT_NE(text.find(xml::Base64Encode("amp")), std::string::npos);
    }
    EXPECT_NE(text.find("<Question Type=\"Undefined\"><Text>q</Text>"), std::string::npos) << c.name;
  }
  EXPECT_EQ(FilesIn(temp), before);  // a missing image is not created
}

TEST(QuizFileSave, WithoutATempFolderImagesComeFromDocumentTempFolders) {
  const std::string temp = TempFolder();
  WriteFileBytes(temp + "IMAGE__OWN.jpg", "own");
  const fs::path other = TestScratchDir() / "vkt7";
  fs::create_directories(other);
  WriteFileBytes(other / "IMAGE__ELSE.jpg", "else");
  CQuizDocumentXML doc;
  Build(doc, "", {{"a", temp + "IMAGE__OWN.jpg"}, {"b", (other / "IMAGE__ELSE.jpg").string()}});
  const fs::path file = TestScratchDir() / "notemp.vkt";
  ASSERT_EQ(doc.SaveXML(file.string()), 0u);
  const std::string text = FileText(file);
  EXPECT_NE(text.find(xml::Base64Encode("own")), std::string::npos);
  EXPECT_EQ(text.find(xml::Base64Encode("else")), std::string::npos);
}

TEST(QuizFileSave, SaveLoadSaveGivesTheSameBytesAndImages) {
  const std::string temp = TempFolder();
  WriteFileBytes(temp + "IMAGE__ONE.jpg", Bytes(5000));
  WriteFileBytes(temp + "IMAGE__TWO.png", Bytes(70001));
  CQuizDocumentXML doc;
  Build(doc, "{\\rtf1 a < b & c}", {{"one", temp + "IMAGE__ONE.jpg"}, {"none", ""}, {"two", temp + "IMAGE__TWO.png"}});
  const fs::path first = TestScratchDir() / "first.vkt", second = TestScratchDir() / "second.vkt";
  ASSERT_EQ(doc.SaveXML(first.string(), temp), 0u);

  const std::string temp2 = TempFolder();
  CQuizDocumentXML loaded;
  ASSERT_EQ(loaded.LoadXML(first.string(), temp2), 0u) << loaded.GetFileError();
  xml::NodeList paths = loaded.GetXMLDOM()->GetElementsByTagName("ImagePath");
  ASSERT_EQ(paths.Length(), 2);
  EXPECT_EQ(ReadFileBytes(paths.Item(0).Text()), Bytes(5000));
  EXPECT_EQ(ReadFileBytes(paths.Item(1).Text()), Bytes(70001));
  EXPECT_EQ(fs::path(paths.Item(1).Text()).extension(), ".png");
  EXPECT_EQ(fs::path(paths.Item(0).Text()).parent_path().string() + "/", temp2);

  ASSERT_EQ(loaded.SaveXML(second.string(), temp2), 0u) << loaded.GetFileError();
  EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));
}

TEST(QuizFileSave, FailedSaveLeavesTheOldFileAsItWas) {
  const std::string temp = TempFolder();
  WriteFileBytes(temp + "IMAGE__BIG.jpg", Bytes(400000));
  CQuizDocumentXML doc;
  Build(doc, "new", {{"q", temp + "IMAGE__BIG.jpg"}});
  const fs::path folder = TestScratchDir() / "atomic";
  fs::create_directories(folder);
  const fs::path file = folder / "quiz.vkt";
  const std::string old = "old content that must survive";
  WriteFileBytes(file, old);

  // The write fails part-way: files may not grow past 64 KB.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::uint32_t hr = doc.SaveXML(file.string(), temp);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_NE(hr, 0u);
  EXPECT_NE(doc.GetFileError().find("could not be written"), std::string::npos) << doc.GetFileError();
  EXPECT_EQ(ReadFileBytes(file), old);
  EXPECT_EQ(FilesIn(folder), std::set<std::string>{"quiz.vkt"});

  // A folder where nothing can be created: the save fails and nothing changes.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(folder.c_str(), W_OK) != 0) {  // root may write anyway
    EXPECT_NE(doc.SaveXML(file.string(), temp), 0u);
    EXPECT_EQ(ReadFileBytes(file), old);
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"quiz.vkt"});
  }
  fs::permissions(folder, fs::perms::owner_all);
}

TEST(QuizFileSave, SaveReplacesTheFileKeepingItsModeAndLinks) {
  CQuizDocumentXML doc;
  Build(doc, "new", {});
  const fs::path folder = TestScratchDir() / "replace";
  fs::create_directories(folder);
  const fs::path file = folder / "real.vkt", link = folder / "link.vkt";
  WriteFileBytes(file, "old");
  ::chmod(file.c_str(), 0640);
  fs::create_symlink(file, link);

  ASSERT_EQ(doc.SaveXML(link.string()), 0u) << doc.GetFileError();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(FileText(file).find("<QuizName>new</QuizName>"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"link.vkt", "real.vkt"}));
}

TEST(QuizFileSave, AnImageThatCannotBeReadFailsTheSave) {
  const std::string temp = TempFolder();
  const std::string image = temp + "IMAGE__LOCK.jpg";
  WriteFileBytes(image, "locked");
  ::chmod(image.c_str(), 0);
  CQuizDocumentXML doc;
  Build(doc, "", {{"q", image}});
  const fs::path folder = TestScratchDir() / "unreadable";
  fs::create_directories(folder);
  const fs::path file = folder / "quiz.vkt";
  WriteFileBytes(file, "old");
  std::uint32_t hr = 0;
  {
    PermissionsEnforced enforced;
    hr = doc.SaveXML(file.string(), temp);
  }
  EXPECT_NE(hr, 0u);
  EXPECT_NE(doc.GetFileError().find("cannot be opened"), std::string::npos) << doc.GetFileError();
  EXPECT_EQ(ReadFileBytes(file), "old");
  EXPECT_EQ(FilesIn(folder), std::set<std::string>{"quiz.vkt"});
}

TEST(QuizFileSave, AnImageGoneFromTheTempFolderFailsTheSaveAndKeepsTheOldFile) {
  const std::string temp = TempFolder();
  const std::string goneFolder = TempFolder();
  fs::remove_all(goneFolder);
  struct Case {
    const char* name;
    std::string image;
    std::string folder;  // given to SaveXML
  } cases[] = {
      {"missing from the given folder", temp + "IMAGE__GONE.jpg", temp},
      {"missing from a document folder", temp + "IMAGE__GONE.jpg", ""},
      {"its folder gone too", goneFolder + "IMAGE__GONE.jpg", goneFolder},
      {"its document folder gone too", goneFolder + "IMAGE__GONE.jpg", ""},
  };
  const fs::path folder = TestScratchDir() / "gone";
  fs::create_directories(folder);
  const fs::path file = folder / "quiz.vkt";
  for (const Case& c : cases) {
    WriteFileBytes(file, "old");
    CQuizDocumentXML doc;
    Build(doc, "", {{"q", c.image}});
    EXPECT_EQ(doc.SaveXML(file.string(), c.folder), 0x80070002u) << c.name;
    EXPECT_NE(doc.GetFileError().find("is missing from the temp folder"), std::string::npos) << doc.GetFileError();
    EXPECT_EQ(ReadFileBytes(file), "old") << c.name;
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"quiz.vkt"}) << c.name;
    EXPECT_FALSE(fs::exists(c.image)) << c.name;
  }
}

TEST(QuizFileSave, ReadOnlyFileIsNotReplaced) {
  CQuizDocumentXML doc;
  Build(doc, "new", {});
  const fs::path folder = TestScratchDir() / "readonly";
  fs::create_directories(folder);
  const fs::path file = folder / "quiz.vkt";
  WriteFileBytes(file, "old");
  ::chmod(file.c_str(), 0444);
  std::uint32_t hr = 0;
  {
    PermissionsEnforced enforced;
    hr = doc.SaveXML(file.string());
  }
  EXPECT_NE(hr, 0u);
  EXPECT_EQ(ReadFileBytes(file), "old");
  EXPECT_EQ(FilesIn(folder), std::set<std::string>{"quiz.vkt"});
}
