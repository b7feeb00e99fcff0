// Import Text File and Import XML Quiz Bank File with real files: Word documents that LibreOffice
// writes here from tagged text, RTF from LibreOffice and in the editor's dialect, UTF-8 and
// Windows-1252 text, and an ExamView bank with every question type.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DocFakes.h"
#include "platform/office/OfficeConverter.h"
#include "platform/xml/Xslt.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionMatching.h"
#include "services/StrUtil.h"
#include "shell/QuizImport.h"
#include "support/OfficeFixtures.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// The quiz of kTaggedCapitals, whatever road it came by.
void ExpectCapitalsQuiz(const CPellowenDoc& doc, const std::string& what) {
  // Names the source file in the message of any failure below, because callers run this check on
  // several files.
  SCOPED_TRACE(what);
  EXPECT_EQ(PlainTrimmed(doc.GetQuizName()), "Capitals of Europe");
  EXPECT_EQ(PlainTrimmed(doc.GetClass()), "Grade 8");
  EXPECT_EQ(PlainTrimmed(doc.GetTeacher()), "Ms. Dupont");
  EXPECT_EQ(PlainTrimmed(doc.GetQuizInstructions()), "Answer every question.");
  // A fatal failure here leaves this helper before the indexed reads below, but not the test that
  // called it. The argument true makes the count include the blank question at index 3, so three
  // filled questions and one blank give 4.
  ASSERT_EQ(doc.GetQuestionCount(true), 4);
  EXPECT_EQ(doc.GetQuestion(0)->GetType(), Essay);
  EXPECT_EQ(QuestionTextPlain(doc, 0), "Name the capital of Switzerland.");
  // The cast checks the type and opens the choice fields in one step. A question of another type
  // gives null, which the next line stops on.
  const auto* mc = dynamic_cast<const CQuestionMultipleChoiceStatic*>(doc.GetQuestion(1));
  ASSERT_NE(mc, nullptr);
  EXPECT_EQ(PlainTrimmed(mc->GetAnswer1()), "Milan");
  EXPECT_EQ(PlainTrimmed(mc->GetAnswer2()), "Rome");
  // Correct answers count from 1, so 2 means the text of GetAnswer2, Rome, while the question
  // index above counts from 0.
  EXPECT_EQ(mc->GetCorrectAnswer(), 2);
  const auto* qa = dynamic_cast<const CQuestionAndAnswer*>(doc.GetQuestion(2));
  ASSERT_NE(qa, nullptr);
  // The two bytes C3 BC are the letter ü in UTF-8. Whatever encoding the file came in, the
  // document has to hold it like this.
  EXPECT_EQ(PlainTrimmed(qa->GetAnswer1()), "Z\xC3\xBCrich");
  EXPECT_TRUE(doc.GetQuestion(3)->IsBlank());
  // An import leaves an unsaved, untitled quiz: it counts as modified and does not take over the
  // path of the file it came from.
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetTitle(), "Untitled");
  EXPECT_EQ(doc.GetPathName(), "");
}

// Counts direct entries, files and folders alike, without going into subfolders. A folder that
// does not exist makes the iterator throw, so callers pass folders that exist.
std::size_t CountEntries(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// The Word fixtures: made once per test program (each LibreOffice start costs seconds).
class WordImport : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // Runs before the first test of the suite and keeps its outcome in s_made. SetUp reports a
    // failure from there, with a message for each test that needed the documents.
    s_dir = TestScratchDir() / "word";
    fs::create_directories(s_dir);
    WriteFileBytes(s_dir / "capitals.txt", kTaggedCapitals);
    // The && skips the second conversion once the first has failed, so s_made is true only if both
    // documents were written.
    s_made = WriteWithLibreOffice(s_dir / "capitals.txt", "docx", s_dir) &&
             WriteWithLibreOffice(s_dir / "capitals.txt", "doc:MS Word 97", s_dir);
    // The tagged source has to go, because the test expects exactly two entries in this folder,
    // capitals.docx and capitals.doc. A leftover text file would make it 3.
    fs::remove(s_dir / "capitals.txt");
  }

 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a machine without LibreOffice
    // gets one clear message and no string of import errors.
    ASSERT_TRUE(CanImportWordDocuments()) << "LibreOffice is missing (debian-packages.txt installs it)";
    ASSERT_TRUE(s_made) << "LibreOffice could not write the Word fixtures";
  }
  // Static, because SetUpTestSuite runs without a fixture object, and every test gets a new object
  // that must see the same folder and result.
  static inline fs::path s_dir;
  static inline bool s_made = false;
};

}  // namespace

TEST_F(WordImport, DocxAndDocGiveTheQuizTheyHold) {
  for (const char* name : {"capitals.docx", "capitals.doc"}) {
    // A new document for each format, so the second pass cannot succeed on what the first one left
    // behind.
    CPellowenDoc doc;
    const TextImportResult r = ImportTextFile(doc, (s_dir / name).string());
    ASSERT_EQ(r.status, TextImportResult::Status::Imported) << name << ": " << r.message;
    ExpectCapitalsQuiz(doc, name);
    // Only the document's temp folder was used, and it holds nothing of the conversion afterwards.
    EXPECT_EQ(CountEntries(s_dir), 2u) << name;
    EXPECT_EQ(CountEntries(doc.GetTempFolder()), 0u) << name;
  }
}

TEST(TextImport, WithoutLibreOfficeAWordDocumentSaysSo) {
  CPellowenDoc doc;
  // A question that is there before the import. It must still be the single one afterwards, which
  // shows that a failed import does not clear the quiz.
  CQuestionEssay old(WrapInDefaultHeader("kept"));
  doc.GetQuiz()->AddQuestion(&old);
  const fs::path file = TestScratchDir() / "no-office.docx";
  // Not a real document. The file only has to exist under a .docx name, since the missing
  // converter decides the result.
  WriteFileBytes(file, "PK");
  office::ConvertOptions options;
  // Nothing was created at this path, so the test takes the same course on machines that do have
  // LibreOffice.
  options.program = (TestScratchDir() / "no-soffice-here").string();
  const TextImportResult r = ImportTextFile(doc, file.string(), options);
  EXPECT_EQ(r.status, TextImportResult::Status::OfficeMissing);
  EXPECT_EQ(r.message, NoWordImportMessage());
  EXPECT_EQ(doc.GetQuestionCount(true), 1);
}

TEST(TextImport, RtfAndTextFilesGiveTheQuizTheyHold) {
  const fs::path dir = TestScratchDir() / "text-import";
  fs::create_directories(dir);
  // The editor's own dialect: the default header, 8-bit characters as \'hh.
  std::string own = kTaggedCapitals;
  // In RTF a bare line break means nothing and \par ends the paragraph. Each line end therefore
  // becomes \par, and the CR LF after it only ends the control word.
  str::ReplaceAll(own, "\n", "\\par\r\n");
  // \'fc is the byte FC written in hex, which is ü in Windows-1252.
  str::ReplaceAll(own, "Z\xC3\xBCrich", "Z\\'fcrich");
  // The space ends the last control word of the header, so the first tag is not read as part of
  // it. The brace closes the group that the header opens.
  WriteFileBytes(dir / "own.rtf", std::string(DEFAULT_RTF_HEADER) + " " + own + "}\r\n");
  WriteFileBytes(dir / "utf8.txt", kTaggedCapitals);
  std::string cp1252 = kTaggedCapitals;
  // A lone FC byte is not valid UTF-8, so this file can give the right ü only if the import reads
  // it as Windows-1252.
  str::ReplaceAll(cp1252, "Z\xC3\xBCrich", "Z\xFCrich");
  WriteFileBytes(dir / "cp1252.txt", cp1252);
  // The bytes FF FE are the little-endian byte order mark, so the loop writes the low byte of each
  // unit first: ü, which is 00FC, becomes FC 00.
  std::string utf16 = "\xFF\xFE";
  for (char16_t u : str::Utf8ToUtf16(kTaggedCapitals)) {
    utf16 += static_cast<char>(u & 0xFF);
    utf16 += static_cast<char>(u >> 8);
  }
  WriteFileBytes(dir / "utf16.txt", utf16);

  // Four encodings of one text have to end in the same quiz, so a single helper checks them all.
  for (const char* name : {"own.rtf", "utf8.txt", "cp1252.txt", "utf16.txt"}) {
    CPellowenDoc doc;
    const TextImportResult r = ImportTextFile(doc, (dir / name).string());
    ASSERT_EQ(r.status, TextImportResult::Status::Imported) << name << ": " << r.message;
    ExpectCapitalsQuiz(doc, name);
  }
}

TEST(TextImport, RtfFromLibreOffice) {
  CPellowenDoc doc;
  const TextImportResult r =
      ImportTextFile(doc, (fs::path(MARNIK_TEST_DATA) / "import" / "lo-tagged-text.rtf").string());
  ASSERT_EQ(r.status, TextImportResult::Status::Imported) << r.message;
  EXPECT_EQ(PlainTrimmed(doc.GetQuizName()), "Capitals of Europe");
  // Fatal, because the lines below read question 1 by its index.
  ASSERT_EQ(doc.GetQuestionCount(true), 4);
  EXPECT_EQ(doc.GetQuestion(1)->GetType(), MultipleChoiceStatic);
  EXPECT_TRUE(doc.IsQuestionComplete(1));
}

TEST(TextImport, EmptyUnreadableAndQuizlessFilesChangeNothing) {
  const fs::path dir = TestScratchDir() / "text-import-bad";
  fs::create_directories(dir);
  WriteFileBytes(dir / "empty.rtf", "");
  // A complete question, but with no quiz around it. The import has to refuse it as NoQuiz and not
  // add the question on its own.
  WriteFileBytes(dir / "noquiz.txt", "<Q>A question without a quiz<ESSAY>\n");
  struct Case {
    const char* name;
    TextImportResult::Status status;
  };
  // The file missing.txt is never written, which gives the Unreadable case. An existing file of
  // zero bytes is told apart from it as Empty.
  for (const Case& c :
       {Case{"empty.rtf", TextImportResult::Status::Empty}, Case{"noquiz.txt", TextImportResult::Status::NoQuiz},
        Case{"missing.txt", TextImportResult::Status::Unreadable}}) {
    CPellowenDoc doc;
    CQuestionEssay old(WrapInDefaultHeader("kept"));
    doc.GetQuiz()->AddQuestion(&old);
    EXPECT_EQ(ImportTextFile(doc, (dir / c.name).string()).status, c.status) << c.name;
    EXPECT_EQ(doc.GetQuestionCount(true), 1) << c.name;
    // The count alone would still be 1 if the old question had been replaced by another, so its
    // text is checked as well.
    EXPECT_EQ(QuestionTextPlain(doc, 0), "kept") << c.name;
  }
}

// --- ExamView ----------------------------------------------------------------------------------

class ExamViewImport : public ::testing::Test {
 protected:
  // The program folder is a setting shared by the whole test program, so TearDown resets it for
  // the tests that follow.
  void SetUp() override { xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR); }
  void TearDown() override { xml::xslt::SetProgramFolder(""); }
  // A copy of the bank in a folder of its own, to see that nothing is written beside it.
  static std::string BankCopy(const std::string& name, const std::string& bytes) {
    // The folder is named after the file, as in bank-quiz.xml/quiz.xml, so banks of different
    // tests never share one and an untouched folder holds exactly one entry.
    const fs::path dir = TestScratchDir() / ("bank-" + name);
    fs::create_directories(dir);
    WriteFileBytes(dir / name, bytes);
    return (dir / name).string();
  }
};

TEST_F(ExamViewImport, EveryTypeThatFitsComesThroughTheOthersAreCounted) {
  const std::string bank =
      BankCopy("all-types.xml", ReadFileBytes(fs::path(MARNIK_TEST_DATA) / "import" / "examview-all-types.xml"));
  CPellowenDoc doc;
  CountingObserver view;
  doc.AddObserver(&view);
  // Gives the document a path and a title from an earlier file, so that the checks for Untitled
  // and an empty path below prove the import dropped them.
  doc.SetPathName((TestScratchDir() / "last-week.vkt").string(), false);

  const ExamViewImportResult r = ImportExamViewFile(doc, bank);
  ASSERT_EQ(r.status, ExamViewImportResult::Status::Imported);
  // The mc keyed past its fifth choice, the matching item keyed to no choice, the unknown type.
  EXPECT_EQ(r.skipped, 3);
  EXPECT_EQ(ExamViewSkippedMessage(r.skipped),
            "3 questions of the ExamView file have no matching question type and were left out.");
  EXPECT_EQ(ExamViewSkippedMessage(0), "");
  // At least one update must reach the view. The exact number is left open.
  EXPECT_GE(view.updates, 1);
  EXPECT_EQ(doc.GetTitle(), "Untitled");
  EXPECT_EQ(doc.GetPathName(), "");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(CountEntries(fs::path(bank).parent_path()), 1u);  // nothing beside the bank
  // The intermediate file in the document's temp folder must be gone once the import has finished.
  EXPECT_FALSE(fs::exists(doc.GetTempFolder() + kExamViewTempName));

  EXPECT_EQ(PlainTrimmed(doc.GetQuizName()), "Water & Weather");
  EXPECT_EQ(PlainTrimmed(doc.GetQuizInstructions()), "True/False Indicate whether the statement is true or false.");
  // Thirteen is four choice questions (0 to 3), two matching (4 and 5), three with a keyed answer
  // (6 to 8) and four essays (9 to 12). The index checks below rely on this order.
  ASSERT_EQ(doc.GetQuestionCount(true), 13);
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(doc.IsQuestionComplete(i)) << "question " << i;

  // The index counts from 0 and correct from 1. For the second case, correct 2 is the answer
  // False.
  struct Choice {
    int index;
    const char* text;
    std::vector<std::string> answers;
    int correct;
  };
  for (const Choice& c :
       {Choice{0, "Ice is less dense than liquid water.", {"True", "False"}, 1},
        Choice{1, "Clouds are made of water vapour.", {"True", "False"}, 2},
        Choice{2, "Is hail a form of precipitation?", {"Yes", "No"}, 1},
        Choice{3, "Which turns vapour into liquid {droplets}?", {"evaporation", "condensation", "sublimation"}, 2}}) {
    SCOPED_TRACE(c.text);
    const auto* mc = dynamic_cast<const CQuestionMultipleChoiceStatic*>(doc.GetQuestion(c.index));
    ASSERT_NE(mc, nullptr);
    // The braces around droplets are part of the text. RTF uses braces for groups, so they show up
    // here only if the import escaped them.
    EXPECT_EQ(QuestionTextPlain(doc, c.index), c.text);
    // Goes through all five answer places. A true/false question fills two, and places 3 to 5 must
    // be empty.
    for (std::size_t k = 0; k < 5; ++k)
      EXPECT_EQ(PlainTrimmed(mc->GetAnswer(static_cast<int>(k) + 1)), k < c.answers.size() ? c.answers[k] : "");
    EXPECT_EQ(mc->GetCorrectAnswer(), c.correct);
  }
  // Plain text loses formatting, so the bold word is looked for in the raw RTF.
  EXPECT_NE(doc.GetQuestion(3)->GetText().find("{\\b liquid}"), std::string::npos) << doc.GetQuestion(3)->GetText();

  // Six items of one group: two Matching questions of three pairs, each pair with its keyed choice.
  const std::vector<std::vector<std::pair<std::string, std::string>>> matches = {
      {{"infiltration", "soaking into the ground"},
       {"precipitation", "falling from clouds"},
       {"evaporation", "liquid becoming gas"}},
      {{"condensation", "gas becoming liquid"},
       {"runoff", "flowing over land"},
       {"transpiration", "released by plants"}}};
  for (int m = 0; m < 2; ++m) {
    const auto* ma = dynamic_cast<const CQuestionMatching*>(doc.GetQuestion(4 + m));
    ASSERT_NE(ma, nullptr) << m;
    EXPECT_EQ(QuestionTextPlain(doc, 4 + m), "Match each term with its description.");
    // A matching question has five places on each side and these use three, so for k of 4 and 5
    // both sides must be empty. Comparing A and B at the same k checks that each term stands
    // beside its own description.
    for (int k = 1; k <= 5; ++k) {
      const std::size_t i = static_cast<std::size_t>(k - 1);
      EXPECT_EQ(PlainTrimmed(ma->GetAnswerA(k)), i < 3 ? matches[m][i].first : "") << m << "/" << k;
      EXPECT_EQ(PlainTrimmed(ma->GetAnswerB(k)), i < 3 ? matches[m][i].second : "") << m << "/" << k;
    }
  }

  struct Keyed {
    int index;
    std::string text;
    std::string key;
  };
  // The first text is split after \xB0 because C is also a hex digit: in one literal the compiler
  // would read it as part of the escape.
  for (const Keyed& q : {Keyed{6,
                               "Water is H2O; its \xE2\x80\x9Ctriple point\xE2\x80\x9D is near ____ \xC2\xB0"
                               "C.",
                               "0.01"},
                         Keyed{7, "Name the gas plants take in.", "carbon dioxide"},
                         Keyed{8, "How many hydrogen atoms are in one water molecule?", "2"}}) {
    const auto* qa = dynamic_cast<const CQuestionAndAnswer*>(doc.GetQuestion(q.index));
    ASSERT_NE(qa, nullptr) << q.index;
    EXPECT_EQ(QuestionTextPlain(doc, q.index), q.text);
    // Compared without PlainTrimmed, unlike the question text, so the answer has to be stored as
    // bare text with no RTF around it.
    EXPECT_EQ(qa->GetAnswer1(), q.key);
    EXPECT_EQ(qa->GetAutoMark(), 1);
  }
  for (int i = 9; i < 13; ++i) EXPECT_EQ(doc.GetQuestion(i)->GetType(), Essay) << i;
  // The raised 2 becomes an ordinary 2 in plain text. The last four bytes are one character beyond
  // U+FFFF, which takes two UTF-16 units and must arrive whole.
  EXPECT_EQ(QuestionTextPlain(doc, 9), "Explain how the sun drives the cycle. x2 \xF0\x9D\x91\xA5");
  const std::string essay = doc.GetQuestion(9)->GetText();
  // The font table, the colour table, the run that uses both, and the superscript. The run's \f1
  // and \cf1 mean something only if the first two parts are there too; \fs24 counts half points,
  // so it is 12 point.
  for (const char* part :
       {"{\\f1\\fnil\\fcharset0 Arial;}", "\\red192\\green0\\blue0;", "{\\f1\\cf1\\fs24 Explain}", "{\\super 2}"})
    EXPECT_NE(essay.find(part), std::string::npos) << part << " in " << essay;
  EXPECT_EQ(QuestionTextPlain(doc, 12), "Draw the water cycle.");
}

TEST_F(ExamViewImport, TheSampleBankOfTheFormatNote) {
  const std::string bank =
      BankCopy("sample.xml", ReadFileBytes(fs::path(MARNIK_TEST_DATA) / "import" / "examview-sample.xml"));
  CPellowenDoc doc;
  const ExamViewImportResult r = ImportExamViewFile(doc, bank);
  ASSERT_EQ(r.status, ExamViewImportResult::Status::Imported);
  // Nothing is left out here, so the nine questions below are the whole bank.
  EXPECT_EQ(r.skipped, 0);
  EXPECT_EQ(PlainTrimmed(doc.GetQuizName()), "Water Cycle Review");
  ASSERT_EQ(doc.GetQuestionCount(true), 9);
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(doc.IsQuestionComplete(i)) << "question " << i;
}

TEST_F(ExamViewImport, RefusedFilesChangeNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    ExamViewImportResult::Status status;
  };
  // The first two end as NotExamView: one has no XML declaration on its first line, the other has
  // a Quiz element as its root. The last two get past that and fail in the transform, one with
  // unclosed elements, the other with a document type that declares an external entity.
  const Case cases[] = {
      {"first-line.xml", "<examview>\n<quiz/>\n", ExamViewImportResult::Status::NotExamView},
      {"quiz.xml", "<?xml version='1.0'?>\n<Quiz Version=\"6.0\"/>\n", ExamViewImportResult::Status::NotExamView},
      {"broken.xml", "<?xml version='1.0'?>\n<examview type='bank'><question>\n",
       ExamViewImportResult::Status::TransformFailed},
      {"doctype.xml",
       "<?xml version='1.0'?>\n<!DOCTYPE examview [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><examview>&x;</examview>\n",
       ExamViewImportResult::Status::TransformFailed},
  };
  for (const Case& c : cases) {
    CPellowenDoc doc;
    CQuestionEssay old(WrapInDefaultHeader("kept"));
    doc.GetQuiz()->AddQuestion(&old);
    const std::string bank = BankCopy(c.name, c.bytes);
    EXPECT_EQ(ImportExamViewFile(doc, bank).status, c.status) << c.name;
    EXPECT_EQ(doc.GetQuestionCount(true), 1) << c.name;
    // A refused import must not leave a file beside the bank either, so the bank is still the
    // single entry.
    EXPECT_EQ(CountEntries(fs::path(bank).parent_path()), 1u) << c.name;
  }
}
