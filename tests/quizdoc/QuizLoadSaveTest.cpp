#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/xml/Xml.h"
#include "questions/Question.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "quizdoc/FormatInterpreter.h"
#include "quizdoc/Quiz.h"
#include "quizdoc/QuizDocumentXML.h"
#include "services/DirectoryHelper.h"
#include "services/StrUtil.h"
#include "services/Trace.h"
#include "support/PermissionsEnforced.h"
#include "support/QuizFixtures.h"
#include "support/TestEnv.h"
#include "support/TraceCapture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(MARNIK_TEST_DATA);

// The text of a saved quiz file (after its byte-order mark) as UTF-8.
std::string TextOfFile(const fs::path& path) {
  const std::string bytes = ReadFileBytes(path);
  std::u16string units;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    units.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return str::Utf16ToUtf8(units);
}

// The offset of the first byte in which two files differ, -1 when they are the same.
long FirstDifference(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

// A folder of its own for each test's files.
fs::path NewDir(const std::string& name) {
  const fs::path dir = TestScratchDir() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string Rtf(const std::string& text) {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}"
         "\\viewkind4\\uc1\\pard\\f0\\fs17 " +
         text + "\\par\n}";
}

// A quiz file of the given version, optionally without the CorrectAnswerValueDisplay label: an
// essay, then a multiple-choice question with an embedded PNG.
std::string XmlQuizFile(const std::string& version, bool bAllLabels = true) {
  const std::string png = ReadFileBytes(kData / "images/small.png");
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><?xml-stylesheet type='text/xsl' href='quiz.xslt'?>"
      "<Quiz Version=\"" +
      version + "\"><QuizNameDisplay>Quiz Name:</QuizNameDisplay>";
  if (bAllLabels) xml += "<CorrectAnswerValueDisplay>Each correct answer is worth </CorrectAnswerValueDisplay>";
  xml +=
      "<Teacher>Mr O&apos;Neil</Teacher><Class>7B</Class><QuizName>a &lt; b &amp; c</QuizName>"
      "<QuizInstructions>Answer all</QuizInstructions><QuestionList>"
      "<Question Type=\"Essay\"><Text>Describe rain</Text><Essay><Number>1</Number></Essay></Question>"
      "<Question Type=\"MultipleChoiceStatic\"><Text>Pick b</Text>"
      "<ImageData type=\"png\" xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\">" +
      xml::Base64Encode(png) +
      "</ImageData><MultipleChoiceStatic><Number>2</Number><Answer DisplayOrder=\"1\">a</Answer>"
      "<Answer DisplayOrder=\"2\" CorrectAnswer=\"2\">b</Answer><Answer DisplayOrder=\"3\"></Answer>"
      "<Answer DisplayOrder=\"4\"></Answer><Answer DisplayOrder=\"5\"></Answer></MultipleChoiceStatic></Question>"
      "</QuestionList></Quiz>";
  return Utf16File(xml);
}

// A quiz that holds something and is modified, to see what a load leaves of it.
void FillQuiz(CQuiz& quiz, int iQuestions) {
  quiz.SetQuizName(Rtf("Old"));
  for (int i = 0; i < iQuestions; ++i) {
    CQuestionEssay essay(Rtf("old " + std::to_string(i)));
    quiz.AddQuestion(&essay);
  }
  ASSERT_TRUE(quiz.IsModified());
}

TEST(QuizLoad, EveryFormatThroughLoadQuiz) {
  const fs::path dir = NewDir("load-table");
  fs::copy_file(kData / "quizfiles/v3/spelling.vkt", dir / "spelling.vkt");
  WriteFileBytes(dir / "v4.vkt", XmlQuizFile("4.0"));
  WriteFileBytes(dir / "v5-no-label.vkt", XmlQuizFile("5.0", false));
  WriteFileBytes(dir / "v6.vkt", XmlQuizFile("6.0"));
  WriteFileBytes(dir / "v35.vkt", XmlQuizFile("3.5"));
  WriteFileBytes(dir / "broken.vkt", Utf16File("<?xml version=\"1.0\"?><Quiz Version=\"6.0\"><QuizName>x</Quiz>"));
  WriteFileBytes(dir / "junk.vkt", std::string("\0\0\0\0", 4));
  WriteFileBytes(dir / "page.htm", XmlQuizFile("6.0"));
  WriteFileBytes(dir / "doctype.vkt", Utf16File("<?xml version=\"1.0\"?><!DOCTYPE Quiz><Quiz Version=\"6.0\"/>"));
  WriteFileBytes(dir / "type.vkt", Utf16File("<Quiz Version=\"6.0\"><QuestionList><Question><Text/>"
                                             "<ImageData type=\"exe\" xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" "
                                             "dt:dt=\"bin.base64\">AAEC</ImageData></Question></QuestionList></Quiz>"));
  WriteFileBytes(dir / "base64.vkt",
                 Utf16File("<Quiz Version=\"6.0\"><QuestionList><Question><Text/>"
                           "<ImageData type=\"png\" xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" "
                           "dt:dt=\"bin.base64\">A*EC</ImageData></Question></QuestionList></Quiz>"));
  const std::string whole = XmlQuizFile("6.0");
  WriteFileBytes(dir / "truncated.vkt", whole.substr(0, whole.size() - 40));

  struct Case {
    const char* file;
    bool ok;
    const char* name;  // quiz name after the load
    int questions;
    int restoredImages;  // image files written into the temp folder
    int cause;           // left in the caller's exception object
    const char* reason;  // part of the reason handed back
  } cases[] = {
      {"spelling.vkt", true, "Spelling Quiz", 2, 0, CFileException::none, ""},
      {"v4.vkt", true, "a < b & c", 2, 0, CFileException::none, ""},
      {"v5-no-label.vkt", true, "a < b & c", 2, 1, CFileException::none, ""},
      {"v6.vkt", true, "a < b & c", 2, 1, CFileException::none, ""},
      {"v35.vkt", false, "", 0, 0, CFileException::none, "not a quiz file of a known version"},
      {"broken.vkt", false, "", 0, 0, CFileException::none, "not well-formed"},
      {"junk.vkt", false, "", 0, 0, CFileException::none, "not a quiz file"},
      {"page.htm", false, "", 0, 0, CFileException::none, "not a quiz file"},
      {"doctype.vkt", false, "", 0, 0, CFileException::none, "document type declaration"},
      {"type.vkt", false, "", 0, 0, CFileException::none, "not an allowed image type"},
      {"base64.vkt", false, "", 0, 0, CFileException::none, "not valid base64"},
      {"truncated.vkt", false, "", 0, 1, CFileException::none, "not well-formed"},
      {"missing.vkt", false, "", 0, 0, CFileException::fileNotFound, "The file could not be located"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string temp = TempFolder();
    CQuiz quiz;
    FillQuiz(quiz, 1);
    CFileException ex;
    ex.m_cause = CFileException::genericException;
    const std::string path = (dir / c.file).string();
    std::string reason = "stale";
    EXPECT_EQ(quiz.LoadQuiz(path, temp, &ex, &reason), c.ok);
    EXPECT_EQ(ex.m_cause, c.cause);
    if (c.ok) {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    if (c.cause != CFileException::none) {
      EXPECT_EQ(ex.m_strFileName, path);
    }
    EXPECT_EQ(quiz.GetQuizName(), c.name);
    EXPECT_EQ(quiz.GetQuestionCount(), c.questions);
    EXPECT_FALSE(quiz.IsModified());
    EXPECT_EQ(static_cast<int>(FilesIn(temp).size()), c.restoredImages);
    if (!c.ok) {
      // Nothing of the old content and nothing half-read stays.
      EXPECT_EQ(quiz.GetTeacher(), "");
      EXPECT_EQ(quiz.GetClass(), "");
      EXPECT_EQ(quiz.GetQuizInstructions(), "");
      continue;
    }
    EXPECT_TRUE(quiz.IsJustLoaded());
    // Two questions loaded into a quiz that held one.
    EXPECT_EQ(quiz.GetCountAtLoad(), 1);
    if (c.file == std::string("spelling.vkt")) continue;
    EXPECT_EQ(quiz.GetTeacher(), "Mr O'Neil");
    EXPECT_EQ(quiz.GetClass(), "7B");
    EXPECT_EQ(quiz.GetQuizInstructions(), "Answer all");
    ASSERT_EQ(quiz.GetQuestion(0)->GetType(), Essay);
    EXPECT_EQ(quiz.GetQuestion(0)->GetText(), "Describe rain");
    const auto* mc = dynamic_cast<const CQuestionMultipleChoiceStatic*>(quiz.GetQuestion(1));
    ASSERT_NE(mc, nullptr);
    EXPECT_EQ(mc->GetCorrectAnswer(), 2);
    EXPECT_EQ(mc->GetAnswer2(), "b");
    if (c.restoredImages == 1) {
      // The image is back in the temp folder, byte for byte.
      EXPECT_EQ(fs::path(mc->GetImagePath()).parent_path(), fs::path(temp).parent_path());
      EXPECT_EQ(ReadFileBytes(mc->GetImagePath()), ReadFileBytes(kData / "images/small.png"));
    } else {
      // Version 4 is read as it is: its ImageData is no image path.
      EXPECT_EQ(mc->GetImagePath(), "");
    }
  }
}

TEST(QuizLoad, VersionThreeKeepsOnlyCompleteQuestionsUpToTheCount) {
  CQuiz quiz;
  ASSERT_TRUE(quiz.LoadQuiz((kData / "quizfiles/v3/spelling.vkt").string(), TempFolder(), nullptr));
  EXPECT_EQ(quiz.GetQuizName(), "Spelling Quiz");
  EXPECT_EQ(quiz.GetClass(), "Grade 4");
  EXPECT_EQ(quiz.GetTeacher(), "Mrs Smith");
  EXPECT_EQ(quiz.GetQuizInstructions(), "");
  // The file's count is 3: its second question has one answer and is dropped, its fourth is past
  // the count.
  ASSERT_EQ(quiz.GetQuestionCount(), 2);
  const auto* first = dynamic_cast<const CQuestionMultipleChoiceStatic*>(quiz.GetQuestion(0));
  const auto* second = dynamic_cast<const CQuestionMultipleChoiceStatic*>(quiz.GetQuestion(1));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetText(), "Which word is spelt right?");
  EXPECT_EQ(first->GetCorrectAnswer(), 2);
  EXPECT_EQ(first->GetAnswer2(), "receive");
  EXPECT_EQ(second->GetText(), "Pick the plural of mouse");
  EXPECT_EQ(second->GetCorrectAnswer(), 3);
  EXPECT_EQ(second->GetAnswer4(), "mouse");
}

TEST(QuizLoad, VersionThreeOpenFailureGivesItsCause) {
  CQuiz quiz;
  CFileException ex;
  const std::string missing = (TestScratchDir() / "gone.vkt").string();
  EXPECT_FALSE(quiz.LoadQuizVersionThree(missing, &ex));
  EXPECT_EQ(ex.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(ex.m_strFileName, missing);
}

TEST(QuizLoad, CountAtLoadLessTheQuestionsHeldBefore) {
  const fs::path file = NewDir("count-at-load") / "three.vkt";
  {
    CQuiz source;
    for (const char* text : {"one", "two", "three"}) {
      CQuestionEssay essay(Rtf(text));
      source.AddQuestion(&essay);
    }
    ASSERT_TRUE(source.SaveQuiz(file.string()));
  }
  for (const auto& [before, countAtLoad] : {std::pair{5, 3}, std::pair{1, 2}, std::pair{0, 3}}) {
    CQuiz quiz;
    FillQuiz(quiz, before);
    ASSERT_TRUE(quiz.LoadQuiz(file.string(), TempFolder(), nullptr));
    EXPECT_EQ(quiz.GetQuestionCount(), 3);
    EXPECT_EQ(quiz.GetCountAtLoad(), countAtLoad) << before;
  }
}

TEST(QuizLoad, EmptyPathChangesNothing) {
  CQuiz quiz;
  FillQuiz(quiz, 2);
  EXPECT_FALSE(quiz.LoadQuiz("", TempFolder(), nullptr));
  EXPECT_EQ(quiz.GetQuestionCount(), 2);
  EXPECT_TRUE(quiz.IsModified());
}

TEST(QuizLoad, VersionFiveLabelRestoredInPlaceOnSave) {
  const fs::path dir = NewDir("v5-label");
  WriteFileBytes(dir / "in.vkt", XmlQuizFile("5.0", false));
  CQuiz quiz;
  ASSERT_TRUE(quiz.LoadQuiz((dir / "in.vkt").string(), TempFolder(), nullptr));
  ASSERT_TRUE(quiz.SaveQuiz((dir / "out.vkt").string()));
  const std::string text = TextOfFile(dir / "out.vkt");
  EXPECT_NE(text.find("<EntireQuestionValueDisplay>This question is worth </EntireQuestionValueDisplay>"
                      "<CorrectAnswerValueDisplay>Each correct answer is worth </CorrectAnswerValueDisplay>"
                      "<QuizResultsDisplay>"),
            std::string::npos);
  EXPECT_NE(text.find("<Quiz Version=\"6.0\">"), std::string::npos);
}

// Every question type, an image and markup characters in the title fields.
void BuildAllTypesQuiz(CQuiz& quiz, const std::string& image) {
  quiz.SetQuizName(Rtf("a < b & c"));
  quiz.SetClass(Rtf("7B"));
  quiz.SetTeacher(Rtf("Mr O'Neil \"Sir\""));
  quiz.SetQuizInstructions(Rtf("Answer > half"));

  CQuestionMultipleChoiceRandom random;
  random.SetText(Rtf("Which are fruits?"));
  random.SetAnswer1(Rtf("Apple"));
  random.SetAnswer2(Rtf("Stone"));
  random.SetAnswer4(Rtf("Chair"));
  quiz.AddQuestion(&random);

  CQuestionMultipleChoiceStatic fixed;
  fixed.SetText(Rtf("What is in the picture?"));
  fixed.SetImagePath(image);
  fixed.SetAnswer1(Rtf("A dot"));
  fixed.SetAnswer2(Rtf("A line"));
  fixed.SetAnswer3(Rtf("Nothing"));
  fixed.SetCorrectAnswer(2);
  quiz.AddQuestion(&fixed);

  CQuestionAndAnswer qa;
  qa.SetText(Rtf("Capital of France?"));
  qa.SetAutoMark(1);
  qa.SetAnswer1("Paris");
  qa.SetAnswer2("paris");
  quiz.AddQuestion(&qa);

  CQuestionOrdering ordering;
  ordering.SetText(Rtf("Order by size"));
  ordering.SetAnswer1(Rtf("ant"));
  ordering.SetAnswer2(Rtf("dog"));
  ordering.SetAnswer3(Rtf("whale"));
  ordering.SetMarkAll(false);
  ordering.SetEntireQuestionValue(3);
  ordering.SetCorrectAnswerValue(0.5f);
  quiz.AddQuestion(&ordering);

  CQuestionMatching matching;
  matching.SetText(Rtf("Match the pairs"));
  matching.SetAnswerA1(Rtf("cat"));
  matching.SetAnswerB1(Rtf("kitten"));
  matching.SetAnswerA2(Rtf("dog"));
  matching.SetAnswerB2(Rtf("puppy"));
  matching.SetMarkAll(true);
  matching.SetEntireQuestionValue(2);
  matching.SetCorrectAnswerValue(1.25f);
  quiz.AddQuestion(&matching);

  CQuestionEssay essay(Rtf("Describe rain"));
  quiz.AddQuestion(&essay);
}

TEST(QuizSave, GoldenFileAndRoundTrip) {
  const std::string jpg = ReadFileBytes(kData / "images/small.jpg");
  const std::string temp = TempFolder();
  const std::string image = GetUniqueFileName(temp, "IMAGE__", "jpg");
  ASSERT_FALSE(image.empty());
  WriteFileBytes(image, jpg);

  const fs::path dir = NewDir("golden");
  CQuiz quiz;
  BuildAllTypesQuiz(quiz, image);
  ASSERT_EQ(quiz.GetQuestionCount(), 6);
  ASSERT_TRUE(quiz.SaveQuiz((dir / "first.vkt").string()));
  EXPECT_FALSE(quiz.IsModified());
  const std::string first = ReadFileBytes(dir / "first.vkt");
  EXPECT_EQ(FirstDifference(first, ReadFileBytes(kData / "quizfiles/golden/all-types.vkt")), -1);

  // Load into a fresh temp folder and save again: the same bytes, the same image.
  const std::string temp2 = TempFolder();
  CQuiz loaded;
  ASSERT_TRUE(loaded.LoadQuiz((dir / "first.vkt").string(), temp2, nullptr));
  ASSERT_EQ(loaded.GetQuestionCount(), 6);
  const std::string restored = loaded.GetQuestion(1)->GetImagePath();
  EXPECT_EQ(fs::path(restored).parent_path(), fs::path(temp2).parent_path());
  EXPECT_EQ(ReadFileBytes(restored), jpg);
  ASSERT_TRUE(loaded.SaveQuiz((dir / "second.vkt").string()));
  EXPECT_EQ(FirstDifference(ReadFileBytes(dir / "second.vkt"), first), -1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(loaded.GetQuestion(i)->GetType(), quiz.GetQuestion(i)->GetType());
  EXPECT_EQ(loaded.GetQuizName(), quiz.GetQuizName());
  EXPECT_EQ(loaded.GetTeacher(), quiz.GetTeacher());
}

TEST(QuizSave, EmptyQuizAndOverwrite) {
  const fs::path dir = NewDir("overwrite");
  const fs::path file = dir / "quiz.vkt";
  CQuiz quiz;
  ASSERT_TRUE(quiz.SaveQuiz(file.string()));
  const std::string empty = TextOfFile(file);
  EXPECT_NE(empty.find("<QuestionList></QuestionList></Quiz>"), std::string::npos);

  CQuestionEssay essay(Rtf("Describe rain"));
  quiz.AddQuestion(&essay);
  ASSERT_TRUE(quiz.SaveQuiz(file.string()));
  EXPECT_FALSE(quiz.IsModified());
  EXPECT_NE(TextOfFile(file).find("Describe rain"), std::string::npos);
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(FilesIn(dir), std::set<std::string>{"quiz.vkt"});
}

TEST(QuizSave, RefusedPathsCreateNothingAndKeepTheQuizModified) {
  const fs::path dir = NewDir("refused");
  fs::create_directories(dir / "folder.vkt");
  for (const std::string& path : {std::string(), (dir / "quiz.txt").string(), (dir / "no/such/quiz.vkt").string(),
                                  (dir / "folder.vkt").string()}) {
    CQuiz quiz;
    FillQuiz(quiz, 1);
    EXPECT_FALSE(quiz.SaveQuiz(path)) << path;
    EXPECT_TRUE(quiz.IsModified()) << path;
  }
  EXPECT_EQ(FilesIn(dir), std::set<std::string>{"folder.vkt"});
  EXPECT_TRUE(fs::is_empty(dir / "folder.vkt"));
}

// The check before a save answers as the save would, for new and existing names alike.
TEST(QuizSave, TheWritabilityCheckRefusesWhatCannotBeWritten) {
  const fs::path dir = NewDir("writability");
  fs::create_directories(dir / "locked");
  WriteFileBytes(dir / "old.vkt", "old");
  WriteFileBytes(dir / "readonly.vkt", "kept");
  ::chmod((dir / "readonly.vkt").c_str(), 0444);
  fs::create_symlink(dir / "nowhere.vkt", dir / "dangling.vkt");
  struct Case {
    const char* what;
    fs::path path;
    bool bSaved;
  } cases[] = {
      {"a new name in a writable folder", dir / "new.vkt", true},
      {"an existing writable file", dir / "old.vkt", true},
      {"a new name in a folder that is not writable", dir / "locked/new.vkt", false},
      {"a folder that does not exist", dir / "missing/new.vkt", false},
      {"a read-only existing file", dir / "readonly.vkt", false},
      {"a link to nothing", dir / "dangling.vkt", false},
  };
  ::chmod((dir / "locked").c_str(), 0555);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQuiz quiz;
    FillQuiz(quiz, 1);
    TraceCapture traces;
    bool bSaved = false;
    {
      PermissionsEnforced enforced;
      bSaved = quiz.SaveQuiz(c.path.string());
    }
    EXPECT_EQ(bSaved, c.bSaved);
    EXPECT_EQ(quiz.IsModified(), !c.bSaved);
    // A refusal comes from the check, before any document is built.
    EXPECT_EQ(traces.Contains(TRACE_ERROR, "CQuiz::SaveQuiz() - Couldn't create file"), !c.bSaved);
  }
  EXPECT_EQ(ReadFileBytes(dir / "readonly.vkt"), "kept");
  EXPECT_TRUE(fs::is_empty(dir / "locked"));
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_FALSE(fs::exists(dir / "nowhere.vkt"));
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"dangling.vkt", "locked", "new.vkt", "old.vkt", "readonly.vkt"}));
  ::chmod((dir / "locked").c_str(), 0755);
}

// Every file event in a folder while a quiz is saved under a new name there.
std::vector<std::pair<std::string, std::uint32_t>> FolderEventsOfSave(const fs::path& dir, const fs::path& file) {
  std::vector<std::pair<std::string, std::uint32_t>> events;
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(fd, 0);
  if (fd < 0) return events;
  EXPECT_GE(::inotify_add_watch(fd, dir.c_str(), IN_ALL_EVENTS), 0);
  CQuiz quiz;
  FillQuiz(quiz, 2);
  EXPECT_TRUE(quiz.SaveQuiz(file.string()));
  alignas(inotify_event) char buffer[16384];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      events.emplace_back(e->len > 0 ? std::string(e->name) : std::string(), e->mask);
      p += sizeof(inotify_event) + e->len;
    }
  }
  ::close(fd);
  return events;
}

TEST(QuizSave, ANewNameAppearsOnlyAsTheCompleteFile) {
  const fs::path dir = NewDir("new-name");
  const fs::path file = dir / "quiz.vkt";
  const auto events = FolderEventsOfSave(dir, file);
  ASSERT_FALSE(events.empty());
  // Nothing is created, opened or removed under the quiz's name: it comes into being by the rename
  // of the finished temp file, so a kill at any moment leaves no empty or partial quiz there.
  int arrivals = 0;
  for (const auto& [name, mask] : events) {
    if (name != file.filename().string()) continue;
    EXPECT_EQ(mask, static_cast<std::uint32_t>(IN_MOVED_TO)) << std::hex << mask;
    ++arrivals;
  }
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(FilesIn(dir), std::set<std::string>{"quiz.vkt"});
  CQuiz loaded;
  ASSERT_TRUE(loaded.LoadQuiz(file.string(), TempFolder(), nullptr));
  EXPECT_EQ(loaded.GetQuestionCount(), 2);
}

// An essay that cannot write itself into the document.
class UnwritableEssay : public CQuestionEssay {
 public:
  bool SaveQuestionDataTo(xml::Node, int, bool) override { return false; }
};

TEST(QuizSave, QuestionThatCannotBeWrittenFailsTheSave) {
  const QuestionClassEntry old = RegisterQuestionClass(
      Essay, {[]() -> std::unique_ptr<CQuestionBase> { return std::make_unique<UnwritableEssay>(); }, nullptr});
  const fs::path dir = NewDir("unwritable");
  const fs::path file = dir / "quiz.vkt";
  WriteFileBytes(file, "old content");

  CQuiz quiz;
  CQuestionMultipleChoiceStatic fixed;
  fixed.SetText(Rtf("Pick one"));
  fixed.SetAnswer1(Rtf("a"));
  fixed.SetAnswer2(Rtf("b"));
  quiz.AddQuestion(&fixed);
  CQuestionEssay essay(Rtf("Describe rain"));
  quiz.AddQuestion(&essay);
  ASSERT_TRUE(quiz.IsModified());

  EXPECT_FALSE(quiz.SaveQuiz(file.string()));
  EXPECT_TRUE(quiz.IsModified());
  EXPECT_EQ(ReadFileBytes(file), "old content");
  EXPECT_FALSE(quiz.SaveQuiz((dir / "new.vkt").string()));
  EXPECT_EQ(FilesIn(dir), std::set<std::string>{"quiz.vkt"});
  RegisterQuestionClass(Essay, old);
}

TEST(QuizSave, CharactersXmlCannotHoldAreSavedAsReplacementCharacters) {
  const fs::path file = NewDir("bad-chars") / "quiz.vkt";
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* what;
    std::string text;
    std::string saved;
  } cases[] = {
      {"U+FFFF",
       "a\xEF\xBF\xBF"
       "b",
       "a" + fffd + "b"},
      {"U+FFFE",
       "\xEF\xBF\xBE"
       "b",
       fffd + "b"},
      {"NUL", std::string("Mr\0X", 4), "Mr" + fffd + "X"},
      {"C0 control", "x\x01y", "x" + fffd + "y"},
      {"lone surrogate", "s\xED\xB0\x80", "s" + fffd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(file, "old content");
    CQuiz quiz;
    quiz.SetQuizName(c.text);
    quiz.SetTeacher(c.text);
    CQuestionEssay essay(c.text);
    quiz.AddQuestion(&essay);
    TraceCapture traces;
    // Every save succeeds, the first and the later ones.
    for (int round = 0; round < 2; ++round) {
      quiz.SetModified(true);
      ASSERT_TRUE(quiz.SaveQuiz(file.string())) << round;
      EXPECT_FALSE(quiz.IsModified());
    }
    EXPECT_TRUE(traces.Contains(TRACE_WARNING, "CQuizDocumentXML::SaveXML() - 3 characters that XML cannot hold"));
    CQuiz loaded;
    ASSERT_TRUE(loaded.LoadQuiz(file.string(), TempFolder(), nullptr));
    EXPECT_EQ(loaded.GetQuizName(), c.saved);
    EXPECT_EQ(loaded.GetTeacher(), c.saved);
    ASSERT_EQ(loaded.GetQuestionCount(), 1);
    EXPECT_EQ(loaded.GetQuestion(0)->GetText(), c.saved);
  }
}

// A multiple-choice question whose element reading fails with an XML error.
class UnreadableMultipleChoice : public CQuestionMultipleChoiceStatic {
 public:
  bool LoadQuestionDataFrom(xml::Node) override { throw xml::XmlError(xml::XML_E_FAIL, "unreadable"); }
};

TEST(QuizLoad, FailurePartWayLeavesAnEmptyQuiz) {
  const QuestionClassEntry old = RegisterQuestionClass(
      MultipleChoiceStatic,
      {[]() -> std::unique_ptr<CQuestionBase> { return std::make_unique<UnreadableMultipleChoice>(); }, nullptr});
  const fs::path file = NewDir("half-loaded") / "quiz.vkt";
  for (const char* version : {"5.0", "6.0"}) {
    // The title fields and the essay are read before the multiple-choice question fails.
    WriteFileBytes(file, XmlQuizFile(version));
    CQuiz quiz;
    FillQuiz(quiz, 2);
    EXPECT_FALSE(quiz.LoadQuiz(file.string(), TempFolder(), nullptr)) << version;
    EXPECT_EQ(quiz.GetQuestionCount(), 0) << version;
    EXPECT_EQ(quiz.GetQuizName(), "") << version;
    EXPECT_EQ(quiz.GetTeacher(), "") << version;
    EXPECT_FALSE(quiz.IsModified()) << version;
  }
  RegisterQuestionClass(MultipleChoiceStatic, old);
}

}  // namespace

TEST(QuizSave, AnImageGoneFromTheTempFolderFailsTheSave) {
  const std::string temp = TempFolder();
  WriteFileBytes(temp + "IMAGE__PIC.jpg", ReadFileBytes(kData / "images/small.jpg"));
  CQuiz quiz;
  CQuestionEssay essay(Rtf("Describe rain"));
  essay.SetImagePath(temp + "IMAGE__PIC.jpg");
  quiz.AddQuestion(&essay);
  const fs::path file = NewDir("gone-image") / "quiz.vkt";
  ASSERT_TRUE(quiz.SaveQuiz(file.string()));
  const std::string good = ReadFileBytes(file);

  fs::remove(temp + "IMAGE__PIC.jpg");
  quiz.SetModified(true);
  EXPECT_FALSE(quiz.SaveQuiz(file.string()));
  EXPECT_TRUE(quiz.IsModified());
  EXPECT_EQ(ReadFileBytes(file), good);
}

TEST(QuizLoad, WithoutATempFolderNothingIsLoaded) {
  const fs::path dir = NewDir("no-temp");
  WriteFileBytes(dir / "v4.vkt", XmlQuizFile("4.0"));
  WriteFileBytes(dir / "v5.vkt", XmlQuizFile("5.0"));
  WriteFileBytes(dir / "v6.vkt", XmlQuizFile("6.0"));
  for (const char* file : {"v4.vkt", "v5.vkt", "v6.vkt"}) {
    CQuiz quiz;
    std::string reason;
    EXPECT_FALSE(quiz.LoadQuiz((dir / file).string(), "", nullptr, &reason)) << file;
    EXPECT_NE(reason.find("no temp folder"), std::string::npos) << file << ": " << reason;
    EXPECT_EQ(quiz.GetQuestionCount(), 0) << file;
  }
}
