/*
 * Checks the rules applied when a quiz page is submitted or followed to another address. Tables
 * feed the free functions that judge completeness, decode posted bytes, turn file URLs into paths
 * and back, and keep navigation inside one folder. The later tests drive the submission watch with
 * scripted replies and look at its return value, at the data and post flag it hands back, and at
 * the boxes it raised. An incomplete submission leads to a second box after the first
 * confirmation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DocFakes.h"
#include "shell/QuizHTMLPolicy.h"
#include "support/TestEnv.h"

namespace {

struct CompletenessCase {
  const char* posted;
  int count;
  bool complete;
};

// A question is answered when text follows its key; an "&" or the end of the data right after the
// key means empty. With 2 questions "Q1=a&Q2A=b" passes, because the item key is accepted where
// "Q2=" does not occur.
TEST(QuizHTMLPolicy, SubmissionCompletenessTable) {
  const CompletenessCase cases[] = {
      {"Q1=&Q2=b", 2, false},   // question 1 empty
      {"Q1=a&Q2A=b", 2, true},  // question 2 through its first item
      {"Q1=a&Q2=", 2, false},   // the key ends the text
      {"Q1=a", 2, false},       // question 2 missing
      {"Q1A=&Q1=x", 1, true},   // "Q1=" is searched first
      {"Q1A=&Q2=b", 2, false},  // only the item key, and it is empty
      {"Q11=a", 1, false},      // "Q1=" is not part of "Q11="
      {"", 0, true},            // no questions: every submission is complete
      {"anything", 0, true},   {"Q1=a&Q2=b&Q3=c", 3, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quizhtml::IsSubmissionComplete(c.posted, c.count), c.complete) << c.posted << " / " << c.count;
}

TEST(QuizHTMLPolicy, PostedDataIsUtf8) {
  EXPECT_EQ(quizhtml::DecodePostedData("Q1=caf\xC3\xA9"), "Q1=caf\xC3\xA9");  // not one character per byte
  EXPECT_EQ(quizhtml::DecodePostedData("Q1=\xFF"), "Q1=\xEF\xBF\xBD");        // not UTF-8: U+FFFD
}

TEST(QuizHTMLPolicy, FileURLsToPaths) {
  EXPECT_EQ(quizhtml::FileURLToPath("file:///tmp/vkt1/Quiz_Preview.htm"), "/tmp/vkt1/Quiz_Preview.htm");
  // The host localhost counts as no host, the query and fragment are dropped, and %20 becomes a
  // space.
  EXPECT_EQ(quizhtml::FileURLToPath("file://localhost/tmp/a%20b.htm?Q1=a#top"), "/tmp/a b.htm");
  EXPECT_EQ(quizhtml::FileURLToPath("FILE:///x"), "/x");
  // An empty result means refused: another scheme, another host, an encoded null byte that would
  // cut a C path short, an unfinished escape, or a path that is not absolute.
  for (const char* bad : {"http://example.org/x", "file://otherhost/x", "about:blank", "file:///a%00b", "file:///a%2",
                          "data:text/html,x", "file:relative"})
    EXPECT_EQ(quizhtml::FileURLToPath(bad), "") << bad;
  // The "#", "?" and "%" belong to the file name here, so they survive the round trip only if they
  // are escaped on the way out and unescaped after the query and fragment are cut off.
  const std::string odd = "/tmp/a b/\xC3\xA9#?%.htm";
  EXPECT_EQ(quizhtml::FileURLToPath(quizhtml::PathToFileURL(odd)), odd);
}

TEST(QuizHTMLPolicy, NavigationOnlyInsideTheFolder) {
  namespace fs = std::filesystem;
  const fs::path root = TestScratchDir() / "policy";
  const fs::path folder = root / "vkt1";
  fs::create_directories(folder);
  fs::create_directories(root / "vkt10");
  fs::create_directories(root / "other");
  WriteFileBytes(folder / "Quiz_Preview.htm", "<p>x</p>");
  WriteFileBytes(root / "other" / "secret.htm", "s");
  // Throws if the link is already there, so the scratch folder must not hold one from before.
  fs::create_symlink(root / "other", folder / "link");
  const std::string dir = folder.string() + "/";
  const auto url = [](const fs::path& p) { return quizhtml::PathToFileURL(p.string()); };

  EXPECT_TRUE(quizhtml::IsURLInsideFolder(url(folder / "Quiz_Preview.htm"), dir));
  EXPECT_TRUE(quizhtml::IsURLInsideFolder(url(folder / "Quiz_Preview.htm") + "?Q1=a", dir));
  // The check has to work for a path that does not exist, so it cannot depend on the file being
  // found.
  EXPECT_TRUE(quizhtml::IsURLInsideFolder(url(folder / "IMAGE__new.jpg"), dir));  // not yet written
  EXPECT_FALSE(quizhtml::IsURLInsideFolder(url(root / "other" / "secret.htm"), dir));
  EXPECT_FALSE(quizhtml::IsURLInsideFolder(url(folder) + "/../other/secret.htm", dir));
  // The escaped dots must be decoded before the path is resolved, or this would pass as an
  // ordinary folder name.
  EXPECT_FALSE(quizhtml::IsURLInsideFolder(url(folder) + "/%2E%2E/other/secret.htm", dir));
  EXPECT_FALSE(quizhtml::IsURLInsideFolder(url(folder / "link" / "secret.htm"), dir));  // a link out
  EXPECT_FALSE(quizhtml::IsURLInsideFolder(url(root / "vkt10" / "x.htm"), dir));        // a sibling's prefix
  EXPECT_FALSE(quizhtml::IsURLInsideFolder("http://example.org/", dir));
  // Every path begins with an empty string, so an empty folder needs a refusal of its own.
  EXPECT_FALSE(quizhtml::IsURLInsideFolder(url(folder / "Quiz_Preview.htm"), ""));
}

// The submission watch: the boxes asked, what Esc means and what is passed on.
TEST(QuizSubmissionWatch, PostWithoutDataGoesOnWithoutABox) {
  FakePrompts prompts;
  CQuizSubmissionWatch watch(&prompts);
  // Both outputs start with the opposite of what is expected, which proves that the call
  // overwrites them.
  std::string posted = "stale";
  bool bPost = true;
  EXPECT_TRUE(watch.OnBeforeNavigate2("", posted, bPost));
  EXPECT_FALSE(bPost);
  EXPECT_EQ(posted, "");
  EXPECT_TRUE(prompts.customTexts.empty());
}

TEST(QuizSubmissionWatch, ConfirmationRepliesTable) {
  struct Case {
    int reply;
    bool goesOn;
  };
  for (const Case c : {Case{CDocumentPrompts::kYes, true}, Case{CDocumentPrompts::kNo, false},
                       Case{CDocumentPrompts::kCancel, false}}) {  // Esc and the close box mean No
    FakePrompts prompts;
    prompts.replies = {c.reply};
    CQuizSubmissionWatch watch(&prompts);
    std::string posted;
    bool bPost = false;
    EXPECT_EQ(watch.OnBeforeNavigate2("Q1=caf\xC3\xA9", posted, bPost), c.goesOn) << c.reply;
    EXPECT_EQ(bPost, c.goesOn);
    // The answers are handed on only after "yes"; a refused submission leaves nothing behind to be
    // marked.
    EXPECT_EQ(posted, c.goesOn ? "Q1=caf\xC3\xA9" : "");
    ASSERT_EQ(prompts.customTexts.size(), 1u);
    EXPECT_NE(prompts.customTexts[0].find("Confirm Quiz Submission|"), std::string::npos);
    EXPECT_NE(prompts.customTexts[0].find("|Yes|No|32514"), std::string::npos);
  }
}

TEST(QuizSubmissionWatch, IncompleteSubmissionAsksAgain) {
  FakePrompts prompts;
  // "Yes" confirms the submission, then "cancel" answers the second box about the missing answer
  // to question 1.
  prompts.replies = {CDocumentPrompts::kYes, CDocumentPrompts::kCancel};
  CQuizSubmissionWatch watch(&prompts);
  watch.m_iQuestionCount = 2;
  std::string posted;
  bool bPost = false;
  EXPECT_FALSE(watch.OnBeforeNavigate2("Q1=&Q2=b", posted, bPost));
  ASSERT_EQ(prompts.customTexts.size(), 2u);
  EXPECT_NE(prompts.customTexts[1].find("|Continue Submit|Cancel|32515"), std::string::npos);

  prompts.replies = {CDocumentPrompts::kYes};
  EXPECT_TRUE(watch.OnBeforeNavigate2("Q1=a&Q2A=b", posted, bPost));  // complete: one box only
  // The two texts from the first call are still in the list, so 3 means one new box.
  EXPECT_EQ(prompts.customTexts.size(), 3u);
  EXPECT_EQ(posted, "Q1=a&Q2A=b");
}

TEST(QuizSubmissionWatch, SkipPromptsAndNoPrompts) {
  CQuizSubmissionWatch watch(nullptr);
  std::string posted;
  bool bPost = false;
  // Without prompts the submission is refused; only the skip flag set below lets it through
  // unasked.
  EXPECT_FALSE(watch.OnBeforeNavigate2("Q1=a", posted, bPost));  // nothing can confirm
  watch.m_bSkipPrompts = true;
  EXPECT_TRUE(watch.OnBeforeNavigate2("Q1=a", posted, bPost));
  EXPECT_TRUE(bPost);
  EXPECT_EQ(posted, "Q1=a");
}

}  // namespace
