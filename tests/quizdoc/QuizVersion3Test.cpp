/*
 * Checks how CQuizVersion3Helper reads the old binary quiz layout, using files composed byte by
 * byte. Question and kHeader build the bytes; ReadBytes writes them to a scratch file, takes
 * everything from the helper in the order open, header strings, count, questions, close, and
 * returns it as a Read that the tests compare with expected values. Cut-off files, odd bytes and
 * block boundaries show which questions survive. The last two tests use the helper directly, for
 * the ownership of returned questions and the causes of failed opens.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quizdoc/QuizVersion3Helper.h"
#include "support/TestEnv.h"

namespace {

using namespace std::string_literals;

// One question in the old layout: text, line feed, correct-answer byte, "4", four answers.
std::string Question(const std::string& text, char correct, const std::vector<std::string>& answers,
                     const std::string& count = "4") {
  // The correct-answer byte is a raw number counted from 0, so '\x01' is read back as answer 2. It
  // is appended as a char, which lets a zero byte enter the string.
  std::string q = text + "\n" + correct + count + "\n";
  for (const std::string& a : answers) q += a + "\n";
  return q;
}

// The s suffix keeps the zero bytes that end the first two strings. The third string has no zero
// byte: the count byte, here 2, ends it.
const std::string kHeader = "Spelling\0Grade 4\0Mrs Smith\x02"s;

struct Read {
  bool opened = false;
  std::vector<std::string> header;
  int count = 0;
  // Owned here, so the questions remain usable after the helper in ReadBytes is gone.
  std::vector<std::unique_ptr<CQuestionMultipleChoiceStatic>> questions;
};

Read ReadBytes(const std::string& bytes) {
  // Gives each call its own file, so no call reads the bytes of an earlier one.
  static int n = 0;
  const std::filesystem::path path = TestScratchDir() / ("v3-" + std::to_string(++n) + ".vkt");
  WriteFileBytes(path, bytes);
  CQuizVersion3Helper helper;
  Read r;
  r.opened = helper.OpenVersion3File(path.string());
  // An empty string marks the end of the header strings.
  for (std::string s = helper.GetNextHeaderString(); !s.empty(); s = helper.GetNextHeaderString())
    r.header.push_back(s);
  r.count = helper.GetQuestionCount();
  // Runs until the helper returns null instead of trusting the count, so tests can compare the two
  // numbers.
  for (int i = 0; auto q = helper.GetQuestion(i); ++i) r.questions.push_back(std::move(q));
  EXPECT_TRUE(helper.CloseVersion3File());
  return r;
}

// The old layout has four answers, so the fifth is expected to be empty.
std::vector<std::string> Answers(const CQuestionMultipleChoiceStatic& q) {
  return {q.GetAnswer1(), q.GetAnswer2(), q.GetAnswer3(), q.GetAnswer4(), q.GetAnswer5()};
}

TEST(QuizVersion3Helper, ReadsHeaderCountAndQuestions) {
  const Read r = ReadBytes(kHeader + Question("Which is a fruit?", '\x01', {"Stone", "Apple", "Chair", "Cloud"}) +
                           Question("Pick red", '\x00', {"Red", "Blue", "Green", "Grey"}));
  ASSERT_TRUE(r.opened);
  EXPECT_EQ(r.header, (std::vector<std::string>{"Spelling", "Grade 4", "Mrs Smith"}));
  EXPECT_EQ(r.count, 2);
  ASSERT_EQ(r.questions.size(), 2u);
  EXPECT_EQ(r.questions[0]->GetText(), "Which is a fruit?");
  EXPECT_EQ(r.questions[0]->GetCorrectAnswer(), 2);
  EXPECT_EQ(Answers(*r.questions[0]), (std::vector<std::string>{"Stone", "Apple", "Chair", "Cloud", ""}));
  EXPECT_EQ(r.questions[1]->GetText(), "Pick red");
  EXPECT_EQ(r.questions[1]->GetCorrectAnswer(), 1);
  EXPECT_EQ(Answers(*r.questions[1]), (std::vector<std::string>{"Red", "Blue", "Green", "Grey", ""}));
}

TEST(QuizVersion3Helper, OddFieldsAndControlBytes) {
  // An answer count other than "4" stays in front of answer 1; carriage returns, other control
  // bytes and bytes from 0x80 up are skipped; an empty line before the text is ignored.
  const Read r = ReadBytes(kHeader + "\n" + Question("Caf\xE9 or tea\r", '\x03', {"A\r", "B\x01", "C", "D"}, "5"));
  ASSERT_EQ(r.questions.size(), 1u);
  EXPECT_EQ(r.questions[0]->GetText(), "Caf or tea");
  EXPECT_EQ(r.questions[0]->GetCorrectAnswer(), 4);
  // The line feed after the count field does not end an answer, so "5" and "A" join into "5A".
  EXPECT_EQ(Answers(*r.questions[0]), (std::vector<std::string>{"5A", "B", "C", "D", ""}));
}

TEST(QuizVersion3Helper, OnlyQuestionsWhoseFourthAnswerEndedAreKept) {
  // The header announces two questions, so a missing second one below is due to its cut-off bytes
  // and not to the count.
  const std::string complete = Question("Q1", '\x00', {"a", "b", "c", "d"});
  EXPECT_EQ(ReadBytes(kHeader + complete).questions.size(), 1u);
  // Cut after the third answer, and cut inside the fourth.
  EXPECT_EQ(ReadBytes(kHeader + complete + Question("Q2", '\x00', {"a", "b", "c"})).questions.size(), 1u);
  // The literal is split after \x00 because a hex escape takes every hex digit that follows and
  // would swallow the 4.
  EXPECT_EQ(ReadBytes(kHeader + complete +
                      "Q2\n\x00"
                      "4\na\nb\nc\nd"s)
                .questions.size(),
            1u);
  // Text whose line feed is the file's last byte: no correct-answer byte follows.
  EXPECT_EQ(ReadBytes(kHeader + complete + "Q2\n").questions.size(), 1u);
}

TEST(QuizVersion3Helper, CorrectAnswerByteAcrossBlockBoundary) {
  // The question text's line feed is the last byte of the first 400-byte block.
  const std::size_t before = kHeader.size() + 1;  // header and the text's line feed
  // The header takes 27 bytes, so the text gets 372; its line feed is then byte 400, and the
  // correct-answer byte opens the next block.
  const std::string text(CQuizVersion3Helper::kBlockBytes - before, 'x');
  const Read r = ReadBytes(kHeader + Question(text, '\x02', {"a", "b", "c", "d"}));
  ASSERT_EQ(r.questions.size(), 1u);
  EXPECT_EQ(r.questions[0]->GetText(), text);
  EXPECT_EQ(r.questions[0]->GetCorrectAnswer(), 3);
  EXPECT_EQ(r.questions[0]->GetAnswer1(), "a");
}

TEST(QuizVersion3Helper, IncompleteHeaderAndSignedCount) {
  Read r = ReadBytes("Only\0Two\0"s + Question("Q", '\x00', {"a", "b", "c", "d"}));
  // The question text is the third run of text bytes; its line feed becomes the count.
  EXPECT_EQ(r.header.size(), 3u);
  // The third string is ended by the first byte that is not text, and that byte is taken as the
  // count. Here it is the line feed after Q, whose value is 10.
  EXPECT_EQ(r.count, 10);

  r = ReadBytes("Only\0Two\0Three"s);
  EXPECT_TRUE(r.opened);
  // Nothing follows "Three", so it is never ended and is dropped, and the count keeps its initial
  // -1.
  EXPECT_EQ(r.header, (std::vector<std::string>{"Only", "Two"}));
  EXPECT_EQ(r.count, -1);
  EXPECT_TRUE(r.questions.empty());

  r = ReadBytes("A\0B\0C\x90"s + Question("Q", '\x00', {"a", "b", "c", "d"}));
  // The count is a signed byte: 0x90 is 144, and 144 - 256 gives -112. A negative count yields no
  // questions.
  EXPECT_EQ(r.count, -112);
  EXPECT_TRUE(r.questions.empty());

  EXPECT_EQ(ReadBytes("").count, -1);
}

TEST(QuizVersion3Helper, ReadsAtMostTheCountOfQuestions) {
  const std::string q = Question("Q", '\x00', {"a", "b", "c", "d"});
  std::string many;
  for (int i = 0; i < 150; ++i) many += q;
  struct Case {
    const char* name;
    char count;
    std::size_t questions;
  } cases[] = {
      {"count 2 of 150", '\x02', 2},
      {"count 0", '\x00', 0},
      {"count 31", '\x1F', 31},
      {"negative count", '\xFF', 0},
  };
  for (const Case& c : cases) {
    const Read r = ReadBytes("A\0B\0C"s + c.count + many);
    // Plain char is signed on some platforms and unsigned on others; the cast makes '\xFF' compare
    // as -1 on both.
    EXPECT_EQ(r.count, static_cast<signed char>(c.count)) << c.name;
    EXPECT_EQ(r.questions.size(), c.questions) << c.name;
  }
  // Fewer in the file than the count: what is there.
  EXPECT_EQ(ReadBytes("A\0B\0C\x1F"s + q + q).questions.size(), 2u);
}

TEST(QuizVersion3Helper, QuestionsAreCopies) {
  const std::filesystem::path path = TestScratchDir() / "copies.vkt";
  WriteFileBytes(path, kHeader + Question("Q", '\x00', {"a", "b", "c", "d"}));
  CQuizVersion3Helper helper;
  ASSERT_TRUE(helper.OpenVersion3File(path.string()));
  auto first = helper.GetQuestion(0);
  ASSERT_NE(first, nullptr);
  // Changing the returned question must not reach the helper's own, which the next call copies
  // again.
  first->SetText("changed");
  EXPECT_EQ(helper.GetQuestion(0)->GetText(), "Q");
  EXPECT_EQ(helper.GetQuestion(1), nullptr);
  EXPECT_EQ(helper.GetQuestion(-1), nullptr);
}

TEST(QuizVersion3Helper, OpenFailuresGiveTheCause) {
  struct Case {
    std::filesystem::path path;
    int cause;
  };
  const std::filesystem::path dir = TestScratchDir() / "a-folder.vkt";
  std::filesystem::create_directories(dir);
  for (const Case& c : {Case{TestScratchDir() / "missing.vkt", CFileException::fileNotFound},
                        Case{dir, CFileException::accessDenied}}) {
    CQuizVersion3Helper helper;
    EXPECT_FALSE(helper.OpenVersion3File(c.path.string())) << c.path;
    EXPECT_EQ(helper.GetFileException().m_cause, c.cause) << c.path;
    EXPECT_EQ(helper.GetFileException().m_strFileName, c.path.string());
    // After a failed open the helper answers as if nothing had been read, and closing it still
    // succeeds.
    EXPECT_EQ(helper.GetQuestionCount(), -1);
    EXPECT_EQ(helper.GetNextHeaderString(), "");
    EXPECT_TRUE(helper.CloseVersion3File());
  }
}

}  // namespace
