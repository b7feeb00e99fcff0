// The Question and Answer question: tests, its XML, tagged text and marking of typed answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "platform/xml/Xml.h"
#include "questions/Question.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionStatistics.h"
#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

// Wraps the text in the default header and then has the converter rewrite it, so question texts in
// these tests are already in the converter's own form.
std::string Rtf(const std::string& text) {
  std::string own;
  CIFSRTFXMLConverter::RewriteInOwnForm(WrapInDefaultHeader(text), own, true);
  return own;
}

// Holds a document with one Question inside a QuestionList. The member doc is declared before
// question and so exists before the constructor body uses it.
struct QandADoc {
  std::unique_ptr<xml::Document> doc = xml::Document::Create();
  xml::Node question;
  QandADoc() {
    doc->AppendChild(doc->CreateElement("QuestionList"));
    question = doc->DocumentElement().AppendChild(doc->CreateElement("Question"));
  }
  // Looks at the direct children of the question's last child, so it finds answers once the type
  // element has been written at the end of the question. The returned nodes are in document order.
  std::vector<xml::Node> Named(const char* name) const {
    std::vector<xml::Node> out;
    for (const xml::Node& child : question.LastChild().ChildNodes())
      if (child.NodeName() == name) out.push_back(child);
    return out;
  }
};

// Returns the document and not its root element, so the caller's variable keeps the tree alive
// while its nodes are in use.
std::unique_ptr<xml::Document> Parse(const std::string& text) {
  auto doc = xml::Document::Create();
  EXPECT_TRUE(doc->LoadXML(text).ok) << text;
  return doc;
}

// The question text is handed over separately and not taken from the tagged text, so the tests
// look at how the answers are split. A null result means that another type was made.
std::unique_ptr<CQuestionAndAnswer> Disassemble(const std::string& tagged, const std::string& questionRTF) {
  CIFSRTFXMLConverter converter(tagged);
  converter.Parse();
  auto q = CQuestionBase::Disassemble("<QANDA>", "", questionRTF, &converter);
  return std::unique_ptr<CQuestionAndAnswer>(dynamic_cast<CQuestionAndAnswer*>(q.release()));
}

// The one-question tagged form: question with " <Q>", the type tag, the answers merged in.
std::string TaggedFromQuestion(CQuestionAndAnswer& q) {
  std::string text = str::TrimWhitespace(q.GetText());
  // The last brace closes the RTF group. It has to go before the type tag is appended, or the tag
  // would stand outside the document.
  if (str::EndsWith(text, "}")) text.pop_back();
  std::string first = tagged::InsertTagAfterPard(text, "<Q>") + "\\plain\\pard <QANDA>\\par";
  return tagged::MergeRTFFragments({first, q.GetIFSAns()}) + "\\pard\\par";
}

}  // namespace

TEST(QuestionAndAnswer, BlankAndComplete) {
  CQuestionAndAnswer q(Rtf("Q"), 1, "", "", "");
  // With automatic marking, a question without answers is not complete. Marked by hand, the text
  // alone is enough, so clearing the flag completes the same question.
  EXPECT_FALSE(q.IsComplete());
  q.SetAutoMark(0);
  EXPECT_TRUE(q.IsComplete());
  CQuestionAndAnswer onlyAnswer("", 0, "a", "", "");
  EXPECT_FALSE(onlyAnswer.IsBlank());
  EXPECT_FALSE(onlyAnswer.IsComplete());
  // The automatic-marking flag alone makes a question count as not blank.
  EXPECT_FALSE(CQuestionAndAnswer("", 1, "", "", "").IsBlank());
  EXPECT_TRUE(CQuestionAndAnswer().IsBlank());
  EXPECT_EQ(CQuestionAndAnswer(Rtf("Q"), 1, "a", "", "").GetPossibleMarks(), 1.0f);
  // At this point q is marked by hand, so it offers no marks and its statistics do not count,
  // while the automatic question offers 1 and counts.
  EXPECT_EQ(q.GetPossibleMarks(), 0.0f);
  EXPECT_FALSE(q.CreateStatistics(0)->IsCountingEnabled());
  EXPECT_TRUE(CQuestionAndAnswer(Rtf("Q"), 1, "a", "", "").CreateStatistics(0)->IsCountingEnabled());
}

TEST(QuestionAndAnswer, EqualityAndCopy) {
  const CQuestionAndAnswer a(Rtf("Q"), 1, "x", "y", "z");
  CQuestionAndAnswer b = a;
  EXPECT_TRUE(a == b);
  // Comparing questions is case-sensitive, although marking a typed answer is not.
  b.SetAnswer3("Z");
  EXPECT_TRUE(a != b);
  // Resetting b first leaves the marking flag as the sole difference in the next comparison.
  b = a;
  b.SetAutoMark(0);
  EXPECT_TRUE(a != b);
  CQuestionAndAnswer c;
  EXPECT_TRUE(c.CopyFrom(&a));
  EXPECT_TRUE(c == a);
  CQuestionUndefined undefined(Rtf("Q"));
  // A question of another type is refused, and the earlier contents of c must survive.
  EXPECT_FALSE(c.CopyFrom(&undefined));
  EXPECT_TRUE(c == a);
}

TEST(QuestionAndAnswer, SavesMarkBeforeThreeAnswers) {
  QandADoc d;
  CQuestionAndAnswer q(Rtf("Q"), 1, "", "only two", "");
  ASSERT_TRUE(q.SaveQuestionDataTo(d.question, 3, false));
  std::vector<std::string> names;
  for (const xml::Node& child : d.question.ChildNodes()) names.push_back(child.NodeName());
  EXPECT_EQ(names, (std::vector<std::string>{"Text", "Mark", "QuestionAndAnswer"}));
  EXPECT_EQ(d.question.ChildNodes().Item(1).Text(), "Yes");
  const auto answers = d.Named("Answer");
  // Empty answers are written too, so the position alone tells which answer is which and no order
  // attribute is needed. "only two" therefore loads back as answer 2.
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].Text(), "");
  EXPECT_EQ(answers[1].Text(), "only two");
  EXPECT_TRUE(answers[1].AttributeNames().empty());
  CQuestionAndAnswer back;
  ASSERT_TRUE(back.LoadQuestionDataFrom(d.question));
  EXPECT_TRUE(back == q);
}

TEST(QuestionAndAnswer, LoadCases) {
  const std::string answers =
      "<QuestionAndAnswer><Number>1</Number><Answer>a</Answer><Answer>b</Answer><Answer>c</Answer></QuestionAndAnswer>";
  // The mark must read exactly "Yes": "yes" loads as marked by hand, and the answers are then
  // dropped. With or without an image there are 3 or 4 children, and 5 are refused before anything
  // is read. Too few answers also fail, but only after the flag and the first answer were set, so
  // a failed load can leave a partly filled question.
  struct Case {
    const char* name;
    std::string xml;
    bool ok;
    int autoMark;
    const char* answer1;
    const char* image;
  } cases[] = {
      {"by hand drops answers", "<Question><Text>T</Text><Mark>No</Mark>" + answers + "</Question>", true, 0, "", ""},
      {"lower-case yes", "<Question><Text>T</Text><Mark>yes</Mark>" + answers + "</Question>", true, 0, "", ""},
      {"auto with image",
       "<Question><Text>T</Text><ImagePath>/tmp/i.png</ImagePath><Mark>Yes</Mark>" + answers + "</Question>", true, 1,
       "a", "/tmp/i.png"},
      {"five children",
       "<Question><Text>T</Text><ImagePath>p</ImagePath><X/><Mark>Yes</Mark>" + answers + "</Question>", false, 0, "",
       ""},
      {"too few answers",
       "<Question><Text>T</Text><Mark>Yes</Mark><QuestionAndAnswer><Number>1</Number><Answer>a</Answer>"
       "</QuestionAndAnswer></Question>",
       false, 1, "a", ""},
  };
  for (const Case& c : cases) {
    auto doc = Parse(c.xml);
    CQuestionAndAnswer q;
    EXPECT_EQ(q.LoadQuestionDataFrom(doc->DocumentElement()), c.ok) << c.name;
    EXPECT_EQ(q.GetAutoMark(), c.autoMark) << c.name;
    EXPECT_EQ(q.GetAnswer1(), c.answer1) << c.name;
    EXPECT_EQ(q.GetImagePath(), c.image) << c.name;
  }
}

TEST(QuestionAndAnswer, LoadTracesAWrongChildCount) {
  std::vector<std::string> errors;
  // The hook is global and refers to the local vector, so it has to be removed before this test
  // ends.
  logkit::SetDeliverHook([&](std::string_view, int, int level, std::string_view m) {
    if (level == TRACE_ERROR) errors.emplace_back(m);
  });
  auto doc = Parse("<Question><Text>T</Text><A/><B/><Mark>Yes</Mark><QuestionAndAnswer/></Question>");
  CQuestionAndAnswer q;
  // An ASSERT here would return on failure and leave the hook pointing at a vector that no longer
  // exists; EXPECT lets the reset below run.
  EXPECT_FALSE(q.LoadQuestionDataFrom(doc->DocumentElement()));
  logkit::SetDeliverHook(nullptr);
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& m) {
    return m.find("There should be 3 or 4 children. Instead there are 5") != std::string::npos;
  }));
}

TEST(QuestionAndAnswer, GetIFSAnsEscapesTheAnswersAsRtfText) {
  CQuestionAndAnswer q(Rtf("Q"), 1, "a\\b {c}", "", "");
  // The backslash is doubled and the braces get a backslash, so RTF reads them as text. Empty
  // answers write no tag, and with none filled just the header and its closing brace remain.
  EXPECT_EQ(q.GetIFSAns(), std::string(tagged::kDefaultRTFHeader) + "\\plain <A>\\f0\\fs17 a\\\\b \\{c\\}\\par}");
  q.SetAnswer1("");
  EXPECT_EQ(q.GetIFSAns(), std::string(tagged::kDefaultRTFHeader) + "}");
}

TEST(QuestionAndAnswer, TaggedTextGivesTheAnswersBack) {
  const std::vector<std::vector<std::string>> cases = {
      {"Paris", "", ""},
      {"", "only two", ""},
      {"New York", "a < b & c > d", "C:\\dir {x}"},
      {"\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD", "\xE2\x82\xAC 5", "&lt;tag&gt;"},
  };
  for (const auto& answers : cases) {
    CQuestionAndAnswer q(Rtf("Name it"), 1, answers[0], answers[1], answers[2]);
    auto back = Disassemble(TaggedFromQuestion(q), q.GetText());
    ASSERT_NE(back, nullptr);
    // The filled answers come back in order and as they were ("&lt;" stays "&lt;").
    std::vector<std::string> expected;
    for (const std::string& a : answers)
      if (!a.empty()) expected.push_back(a);
    // Pads with empty strings up to three. Since empty answers are not written, "only two" goes
    // out as answer 2 and comes back as answer 1.
    expected.resize(3);
    EXPECT_EQ(back->GetAnswer1(), expected[0]);
    EXPECT_EQ(back->GetAnswer2(), expected[1]);
    EXPECT_EQ(back->GetAnswer3(), expected[2]);
    EXPECT_EQ(back->GetAutoMark(), 1);
    EXPECT_EQ(back->GetText(), q.GetText());
  }
}

TEST(QuestionAndAnswer, DisassembleEdgeCases) {
  // Finding an answer tag is what turns automatic marking on. An empty piece between adjacent tags
  // keeps its place, so "x" becomes answer 2. Splitting stops at the third tag, and a later one
  // stays as text: "3<A>4".
  struct Case {
    const char* name;
    const char* text;
    int autoMark;
    std::vector<std::string> answers;
  } cases[] = {
      {"two answers", "<Q>Q<QANDA><A>Paris<A>Lyon", 1, {"Paris", "Lyon", ""}},
      {"no <A>", "<Q>Q<QANDA> just text", 0, {"", "", ""}},
      {"adjacent tags", "<Q>Q<QANDA><A><A>x", 1, {"", "x", ""}},
      {"<A><A><M>", "<Q>Q<QANDA><A><A><M>", 1, {"", "<M>", ""}},
      {"fourth tag stays in three", "<Q>Q<QANDA><A>1<A>2<A>3<A>4", 1, {"1", "2", "3<A>4"}},
      // a teacher's "&lt;" is text like any other
      {"entity-like text", "<Q>Q<QANDA><A>a &lt; b", 1, {"a &lt; b", "", ""}},
      {"tag characters", "<Q>Q<QANDA><A>a < b > c", 1, {"a < b > c", "", ""}},
  };
  for (const Case& c : cases) {
    auto q = Disassemble(c.text, Rtf("Q"));
    ASSERT_NE(q, nullptr) << c.name;
    EXPECT_EQ(q->GetAutoMark(), c.autoMark) << c.name;
    EXPECT_EQ(q->GetAnswer1(), c.answers[0]) << c.name;
    EXPECT_EQ(q->GetAnswer2(), c.answers[1]) << c.name;
    EXPECT_EQ(q->GetAnswer3(), c.answers[2]) << c.name;
  }
}

TEST(QuestionAndAnswer, MarkIgnoresSpacesAndCase) {
  QandADoc d;
  // The accepted answer sits in the second place to show that a match does not depend on the first
  // one.
  CQuestionAndAnswer q(Rtf("City?"), 1, "", "New York", "");
  ASSERT_TRUE(q.SetAnswers(nullptr, d.question, "1"));
  // Matching drops spaces and case, but the stored text is the decoded entry as typed: each plus
  // sign becomes a space, so two of them give two spaces. The Q2 part belongs to another question
  // and is ignored.
  struct Case {
    const char* answers;
    float score;
    const char* stored;
  } cases[] = {
      {"Q1=newyork", 1.0f, "newyork"},
      {"Q1=NEW++YORK&Q2=x", 1.0f, "NEW  YORK"},
      {"Q1=Boston", 0.0f, "Boston"},
  };
  for (const Case& c : cases) {
    bool counted = false;
    EXPECT_EQ(q.Mark(0, &counted, c.answers, d.doc.get()), c.score) << c.answers;
    EXPECT_TRUE(counted);
    const auto students = d.Named("StudentAnswer");
    ASSERT_FALSE(students.empty());
    // The same document is marked several times, so the last element is the one from this case.
    EXPECT_EQ(students.back().Text(), c.stored);
    EXPECT_EQ(students.back().GetAttribute("Correct").value_or(""), c.score == 1.0f ? "Yes" : "No");
  }
  const std::size_t before = d.Named("StudentAnswer").size();
  bool counted = false;
  // Without an entry for question 1 the score is 0 and no student answer is added.
  EXPECT_EQ(q.Mark(0, &counted, "Q2=newyork", d.doc.get()), 0.0f);
  EXPECT_EQ(d.Named("StudentAnswer").size(), before);
}

TEST(QuestionAndAnswer, MarkByHandScoresNothing) {
  QandADoc d;
  CQuestionAndAnswer q(Rtf("Discuss"), 0, "", "", "");
  ASSERT_TRUE(q.SetAnswers(nullptr, d.question, "1"));
  // Starts as true so that the check below proves Mark cleared it.
  bool counted = true;
  EXPECT_EQ(q.Mark(0, &counted, "Q1=anything", d.doc.get()), 0.0f);
  EXPECT_FALSE(counted);
}

TEST(QuestionAndAnswer, SetStudentAnswer) {
  QandADoc d;
  CQuestionAndAnswer q(Rtf("City?"), 1, "New York", "", "");
  ASSERT_TRUE(q.SaveQuestionDataTo(d.question, 1, true));
  CQuestionStatistics stats(0, 1);
  stats.AddPart(q.GetText());
  // Unlike Mark, this comparison ignores case but not spaces, so "NEWYORK" is wrong here. The
  // counts are running totals, because all cases share one statistics object.
  struct Case {
    const char* entry;
    float score;
    int correct;
    int incorrect;
  } cases[] = {
      {"Q1=NEW+YORK", 1.0f, 1, 0},
      {"Q1=NEWYORK", 0.0f, 1, 1},
      {"Q1=", 0.0f, 1, 2},
  };
  for (const Case& c : cases) {
    // A starting value of -1 can never be a score here, so a result of 0 shows that the call wrote
    // it.
    float score = -1;
    EXPECT_TRUE(q.SetStudentAnswer(d.question, c.entry, &score, &stats)) << c.entry;
    EXPECT_EQ(score, c.score) << c.entry;
    EXPECT_EQ(stats.GetCorrectCount(0), c.correct) << c.entry;
    EXPECT_EQ(stats.GetIncorrectCount(0), c.incorrect) << c.entry;
  }
  const auto students = d.Named("StudentAnswer");
  // Three entries give two elements: the empty entry counts as incorrect but stores nothing.
  ASSERT_EQ(students.size(), 2u);
  EXPECT_EQ(students[0].Text(), "new york");
  EXPECT_EQ(students[0].GetAttribute("Correct").value_or(""), "Yes");
  EXPECT_EQ(students[1].GetAttribute("Correct").value_or(""), "No");

  // Marked by hand: "Yes", no score, nothing counted.
  QandADoc h;
  CQuestionAndAnswer byHand(Rtf("Discuss"), 0, "", "", "");
  ASSERT_TRUE(byHand.SaveQuestionDataTo(h.question, 1, false));
  CQuestionStatistics handStats(0, 1);
  handStats.AddPart(byHand.GetText());
  float score = -1;
  EXPECT_TRUE(byHand.SetStudentAnswer(h.question, "Q1=my+view", &score, &handStats));
  EXPECT_EQ(score, 0.0f);
  EXPECT_EQ(h.Named("StudentAnswer").at(0).GetAttribute("Correct").value_or(""), "Yes");
  EXPECT_EQ(handStats.GetCorrectCount(0) + handStats.GetIncorrectCount(0), 0);
}

// Case is compared over all of Unicode (case folding), not over ASCII only.
TEST(QuestionAndAnswer, MarkAndSetStudentAnswerFoldCaseBeyondAscii) {
  // The folding rows show both directions of an accented letter, a Greek word, and the German
  // sharp s, which folds to "ss" and so matches "STRASSE". The unaccented "etoile" must still
  // fail, since folding changes case and not accents.
  struct Case {
    const char* accepted;
    const char* entry;  // as the exam page sends it
    float score;
    const char* stored;  // what SetStudentAnswer writes: the value lower-cased
  } cases[] = {
      {"étoile", "Q1=%C3%89toile", 1.0f, "étoile"},
      {"Étoile", "Q1=%C3%A9toile", 1.0f, "étoile"},
      {"ΣΟΦΊΑ", "Q1=%CF%83%CE%BF%CF%86%CE%AF%CE%B1", 1.0f, "σοφία"},
      {"Straße", "Q1=STRASSE", 1.0f, "strasse"},
      {"étoile", "Q1=etoile", 0.0f, "etoile"},
      {"étoile", "Q1=%E9toile", 1.0f, "étoile"},              // a lone escape is a cp1252 character
      {"étoile", "Q1=\xE9toile", 0.0f, "\xEF\xBF\xBDtoile"},  // not UTF-8: read as U+FFFD, no match
  };
  for (const Case& c : cases) {
    QandADoc d;
    CQuestionAndAnswer q(Rtf("Word?"), 1, "", c.accepted, "");
    ASSERT_TRUE(q.SetAnswers(nullptr, d.question, "1"));
    bool counted = false;
    // Mark gets the entry with a trailing separator, as part of a longer answer string, while
    // SetStudentAnswer below gets the bare entry; both must give the same score.
    EXPECT_EQ(q.Mark(0, &counted, std::string(c.entry) + "&", d.doc.get()), c.score) << c.entry;

    // A second document keeps the element stored by Mark out of the way, so exactly one student
    // answer is expected below.
    QandADoc s;
    ASSERT_TRUE(q.SaveQuestionDataTo(s.question, 1, false));
    float score = -1;
    EXPECT_TRUE(q.SetStudentAnswer(s.question, c.entry, &score, nullptr)) << c.entry;
    EXPECT_EQ(score, c.score) << c.entry;
    const auto students = s.Named("StudentAnswer");
    ASSERT_EQ(students.size(), 1u) << c.entry;
    EXPECT_EQ(students[0].Text(), c.stored) << c.entry;
  }
}
