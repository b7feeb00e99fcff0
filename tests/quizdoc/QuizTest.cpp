/*
 * Exercises CQuiz: moving, replacing, adding, deleting and copying questions, its modified and
 * just-loaded states, its title texts and the XML document it produces. The fixture registers
 * small question doubles for three types before a test and puts the earlier registrations back
 * afterwards, because the registry outlives a single test. Several tests fill a quiz through Fill,
 * which ends with a cleared modified flag, run an operation, and then compare the joined texts
 * from Order together with the flag. Callers pass questions by address while the quiz keeps
 * objects of its own, so pointers are compared as well as texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "platform/xml/Xml.h"
#include "questions/Question.h"
#include "quizdoc/Quiz.h"
#include "quizdoc/QuizDocumentXML.h"
#include "services/Trace.h"
#include "support/TraceCapture.h"

namespace {

// A question of one type that writes its type element with the number it is given.
template <QuestionType Type>
class TypedQuestion : public CQuestionBase {
 public:
  QuestionType GetType() const override { return Type; }
  // The base class writes its part first, and if it fails no type element is added. The Number
  // child exposes the iNumber argument, so a test can read back how the quiz numbered its
  // questions.
  bool SaveQuestionDataTo(xml::Node question, int iNumber, bool bHTML) override {
    if (!CQuestionBase::SaveQuestionDataTo(question, iNumber, bHTML)) return false;
    xml::Document* doc = question.OwnerDocument();
    xml::Node type = question.AppendChild(doc->CreateElement(XMLTypeName()));
    type.AppendChild(doc->CreateElement("Number")).SetText(std::to_string(iNumber));
    return true;
  }
  // Both users of the name, the saved element and the tests, depend on Essay being the only type
  // with a name of its own here.
  static std::string XMLTypeName() { return Type == Essay ? "Essay" : "Other"; }
};
using EssayDouble = TypedQuestion<Essay>;

// The two multiple-choice kinds, reduced to what a change of kind carries over: answers and the
// correct one (answer 1 is the correct one of the random kind).
template <QuestionType Type>
class MultipleChoiceDouble : public CQuestionBase {
 public:
  QuestionType GetType() const override { return Type; }
  // Which of the two casts succeeds tells the kind of the source, and at most one can. Any other
  // source, null included, goes to the base class. The base copy is not called for multiple-choice
  // sources, so text and image path are copied here by hand.
  bool CopyFrom(const CQuestionBase* pOther) override {
    const auto* random = dynamic_cast<const MultipleChoiceDouble<MultipleChoiceRandom>*>(pOther);
    const auto* fixed = dynamic_cast<const MultipleChoiceDouble<MultipleChoiceStatic>*>(pOther);
    if (random == nullptr && fixed == nullptr) return CQuestionBase::CopyFrom(pOther);
    m_csQuestionText = pOther->GetText();
    m_csImagePath = pOther->GetImagePath();
    m_Answers = random ? random->m_Answers : fixed->m_Answers;
    // The random kind keeps its correct answer first and stores no position, so the static kind
    // has to be given position 1.
    if (Type == MultipleChoiceStatic && random) m_iCorrect = 1;
    // A position of 0 means that no correct answer is set; the answers then keep their order.
    if (Type == MultipleChoiceRandom && fixed && fixed->m_iCorrect >= 1) {
      // The correct answer moves to the front.
      const auto pos = static_cast<std::size_t>(fixed->m_iCorrect - 1);
      // Rotating only the range up to and including pos brings that answer to the front and shifts
      // the ones before it back by one. With position 3, pos is 2 and {right, wrong1, wrong2}
      // becomes {wrong2, right, wrong1}. The size check keeps the iterators inside the vector.
      if (pos < m_Answers.size()) std::rotate(m_Answers.begin(), m_Answers.begin() + pos, m_Answers.begin() + pos + 1);
    }
    if (Type == MultipleChoiceStatic && fixed) m_iCorrect = fixed->m_iCorrect;
    return true;
  }
  // Public because the other kind is a separate class that reads this member in CopyFrom, and
  // because the tests set it directly.
  std::vector<std::string> m_Answers;
  // Counts from 1. Converting to the random kind leaves it unchanged, as the order of the answers
  // carries the information there.
  int m_iCorrect = 0;
};
using RandomDouble = MultipleChoiceDouble<MultipleChoiceRandom>;
using StaticDouble = MultipleChoiceDouble<MultipleChoiceStatic>;

// A plain function for each type, so that its address can be stored in a registry entry; the new
// object is handed over as a pointer to the base class.
template <class T>
std::unique_ptr<CQuestionBase> Make() {
  return std::make_unique<T>();
}

class QuizTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each registration returns an entry that is kept for TearDown. The slots must match there: 0
    // for random, 1 for static, 2 for essay.
    m_Saved[0] = RegisterQuestionClass(MultipleChoiceRandom, {&Make<RandomDouble>, nullptr});
    m_Saved[1] = RegisterQuestionClass(MultipleChoiceStatic, {&Make<StaticDouble>, nullptr});
    m_Saved[2] = RegisterQuestionClass(Essay, {&Make<EssayDouble>, nullptr});
  }
  void TearDown() override {
    RegisterQuestionClass(MultipleChoiceRandom, m_Saved[0]);
    RegisterQuestionClass(MultipleChoiceStatic, m_Saved[1]);
    RegisterQuestionClass(Essay, m_Saved[2]);
  }

  // A quiz of essays with the given texts, not modified.
  static void Fill(CQuiz& quiz, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
      // This object dies at the end of each round, so later reads through GetQuestion rely on the
      // quiz holding its own copy.
      EssayDouble question;
      question.SetText(text);
      ASSERT_TRUE(quiz.AddQuestion(&question));
    }
    // Adding an essay marks the quiz as modified; clearing the flag lets a test attribute a later
    // mark to its own operation.
    quiz.SetModified(false);
  }
  // Joins the texts without a separator, so one-letter texts show the order as a word such as
  // "ACB".
  static std::string Order(CQuiz& quiz) {
    std::string order;
    for (int i = 0; i < quiz.GetQuestionCount(); ++i) order += quiz.GetQuestion(i)->GetText();
    return order;
  }

  QuestionClassEntry m_Saved[3];
};

}  // namespace

// The target of a move is an index in the list before the question is taken out, and the question
// lands in front of what stood there: moving 0 to 3 puts A before D and gives BCADE. Moving 1 to 2
// therefore succeeds but leaves the order alone. Index 5 is refused as a target, so reaching the
// end takes MoveQuestionToEnd.
TEST_F(QuizTest, MovesOnFiveQuestions) {
  enum Op { Move, ToEnd, Up, Down };
  struct Case {
    Op op;
    int a;
    // Used by Move only; the other operations leave it at 0.
    int b;
    bool result;
    const char* order;
  } cases[] = {
      {Move, 0, 3, true, "BCADE"},   {Move, 3, 1, true, "ADBCE"},  {Move, 1, 2, true, "ABCDE"},
      {Move, 4, 0, true, "EABCD"},   {Move, 2, 2, false, "ABCDE"}, {Move, -1, 2, false, "ABCDE"},
      {Move, 0, 5, false, "ABCDE"},  {ToEnd, 1, 0, true, "ACDEB"}, {ToEnd, 4, 0, true, "ABCDE"},
      {ToEnd, 5, 0, false, "ABCDE"}, {Up, 2, 0, true, "ACBDE"},    {Down, 2, 0, true, "ABDCE"},
      {Up, 0, 0, false, "ABCDE"},    {Down, 4, 0, false, "ABCDE"}, {Up, -1, 0, false, "ABCDE"},
  };
  for (const Case& c : cases) {
    // A new quiz for each case keeps the order and flag of one case out of the next.
    CQuiz quiz;
    Fill(quiz, {"A", "B", "C", "D", "E"});
    bool result = false;
    switch (c.op) {
      case Move: result = quiz.MoveQuestion(c.a, c.b); break;
      case ToEnd: result = quiz.MoveQuestionToEnd(c.a); break;
      case Up: result = quiz.MoveQuestionUpDown(c.a, true); break;
      case Down: result = quiz.MoveQuestionUpDown(c.a, false); break;
    }
    EXPECT_EQ(result, c.result) << c.op << " " << c.a << " " << c.b;
    EXPECT_EQ(Order(quiz), c.order) << c.op << " " << c.a << " " << c.b;
    // The flag follows the return value, not the order: sending the last question to the end
    // changes nothing visible, yet returns true and marks the quiz.
    EXPECT_EQ(quiz.IsModified(), c.result) << c.op << " " << c.a << " " << c.b;
  }
}

// When the slot holds one multiple-choice kind and the caller passes the other, the stored
// question is converted to the new kind and the caller's text and answers are not taken over.
TEST_F(QuizTest, StoringTheOtherMultipleChoiceKindConvertsTheStoredQuestion) {
  CQuiz quiz;
  RandomDouble random;
  random.SetText("{\\rtf1 stored}");
  random.SetImagePath("/tmp/vkt-1/vkt0/a.png");
  random.m_Answers = {"right", "wrong1", "wrong2"};
  ASSERT_TRUE(quiz.AddQuestion(&random));

  StaticDouble edited;
  edited.SetText("{\\rtf1 edited}");
  edited.m_Answers = {"x"};
  ASSERT_TRUE(quiz.SetQuestion(&edited, 0));
  // SetQuestion writes this marker into the caller's object during a conversion, so the caller
  // cannot count on its text afterwards.
  EXPECT_EQ(edited.GetText(), "COPPIED!");
  // The cast succeeds only if the replacement was created by the factory registered for the static
  // kind.
  auto* stored = dynamic_cast<StaticDouble*>(quiz.GetQuestion(0));
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored, &edited);
  EXPECT_EQ(stored->GetText(), "{\\rtf1 stored}");
  EXPECT_EQ(stored->GetImagePath(), "/tmp/vkt-1/vkt0/a.png");
  EXPECT_EQ(stored->m_Answers, (std::vector<std::string>{"right", "wrong1", "wrong2"}));
  EXPECT_EQ(stored->m_iCorrect, 1);

  // And back: the static question with its correct answer third becomes a random one.
  stored->m_iCorrect = 3;
  RandomDouble back;
  back.SetText("{\\rtf1 back}");
  ASSERT_TRUE(quiz.SetQuestion(&back, 0));
  EXPECT_EQ(back.GetText(), "COPPIED!");
  auto* again = dynamic_cast<RandomDouble*>(quiz.GetQuestion(0));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetText(), "{\\rtf1 stored}");
  EXPECT_EQ(again->m_Answers, (std::vector<std::string>{"wrong2", "right", "wrong1"}));
}

TEST_F(QuizTest, StoringAnotherTypeCopiesTheCallersQuestion) {
  CQuiz quiz;
  RandomDouble random;
  random.SetText("{\\rtf1 stored}");
  ASSERT_TRUE(quiz.AddQuestion(&random));
  quiz.SetModified(false);

  EssayDouble essay;
  essay.SetText("{\\rtf1 essay}");
  // An essay and a multiple-choice question have no conversion between them, so the caller's
  // question replaces the stored one and is itself left unchanged.
  ASSERT_TRUE(quiz.SetQuestion(&essay, 0));
  EXPECT_EQ(essay.GetText(), "{\\rtf1 essay}");
  CQuestionBase* stored = quiz.GetQuestion(0);
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored, &essay);
  EXPECT_EQ(stored->GetType(), Essay);
  EXPECT_EQ(stored->GetText(), "{\\rtf1 essay}");
  EXPECT_TRUE(quiz.IsModified());

  // Storing the same multiple-choice kind copies the caller's question too.
  RandomDouble other;
  other.SetText("{\\rtf1 other}");
  ASSERT_TRUE(quiz.SetQuestion(&other, 0));
  // The first call replaces the essay; only this second one meets a stored question of the same
  // kind.
  ASSERT_TRUE(quiz.SetQuestion(&other, 0));
  EXPECT_EQ(other.GetText(), "{\\rtf1 other}");
  EXPECT_EQ(quiz.GetQuestion(0)->GetText(), "{\\rtf1 other}");
}

TEST_F(QuizTest, SetQuestionRefusesBadArguments) {
  CQuiz quiz;
  EssayDouble essay;
  {
    // The inner block ends this capture before the second one starts, so the message for the empty
    // quiz cannot show up in the later check for no traces.
    TraceCapture traces;
    EXPECT_FALSE(quiz.SetQuestion(&essay, 0));
    EXPECT_TRUE(traces.Contains(TRACE_INFO, "Use AddQuestion Instead"));
  }
  Fill(quiz, {"A"});
  TraceCapture traces;
  EXPECT_FALSE(quiz.SetQuestion(&essay, 1));
  EXPECT_FALSE(quiz.SetQuestion(&essay, -1));
  EXPECT_FALSE(quiz.SetQuestion(nullptr, 0));
  // With a question present, a bad index or a null pointer is refused silently; only the empty
  // quiz gives the hint about AddQuestion.
  EXPECT_TRUE(traces.Empty());
  EXPECT_EQ(Order(quiz), "A");
  EXPECT_FALSE(quiz.IsModified());
}

TEST_F(QuizTest, AddingABlankQuestionLeavesTheQuizUnmodified) {
  CQuiz quiz;
  CQuestionBase blank;
  // A plain CQuestionBase is stored as a CQuestionUndefined and does not set the modified flag,
  // unlike the essay added below.
  ASSERT_TRUE(quiz.AddQuestion(&blank));
  EXPECT_FALSE(quiz.IsModified());
  CQuestionBase* stored = quiz.GetQuestion(0);
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(dynamic_cast<CQuestionUndefined*>(stored), nullptr);

  EssayDouble essay;
  ASSERT_TRUE(quiz.AddQuestion(&essay));
  EXPECT_TRUE(quiz.IsModified());
  EXPECT_FALSE(quiz.AddQuestion(nullptr));
  EXPECT_EQ(quiz.GetQuestionCount(), 2);
}

TEST_F(QuizTest, JustLoadedSequence) {
  CQuiz quiz;
  Fill(quiz, {"A", "B", "C"});
  // Set on purpose, to show that SetJustLoadedState clears it.
  quiz.SetModified(true);
  quiz.SetJustLoadedState();
  EXPECT_FALSE(quiz.IsModified());
  EXPECT_EQ(quiz.GetCountAtLoad(), 3);

  EssayDouble essay;
  // As many SetQuestion calls as there were questions at load pass without marking the quiz. With
  // three questions, the third call ends the just-loaded state and the fourth, back at index 0, is
  // the first to set the modified flag.
  const bool expectedJustLoaded[] = {true, true, false, false};
  const bool expectedModified[] = {false, false, false, true};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(quiz.SetQuestion(&essay, i % 3));
    EXPECT_EQ(quiz.IsJustLoaded(), expectedJustLoaded[i]) << i;
    EXPECT_EQ(quiz.IsModified(), expectedModified[i]) << i;
  }
}

TEST_F(QuizTest, JustLoadedWithCountZeroLastsButOtherChangesStillMark) {
  CQuiz quiz;
  quiz.SetJustLoadedState();
  EXPECT_EQ(quiz.GetCountAtLoad(), 0);
  // The count at load stays 0 although a question is added now, so SetQuestion never completes the
  // count and the state persists. AddQuestion marks the quiz regardless.
  Fill(quiz, {"A"});
  EssayDouble essay;
  ASSERT_TRUE(quiz.SetQuestion(&essay, 0));
  EXPECT_TRUE(quiz.IsJustLoaded());
  EXPECT_FALSE(quiz.IsModified());
  ASSERT_TRUE(quiz.AddQuestion(&essay));
  EXPECT_TRUE(quiz.IsModified());
}

TEST_F(QuizTest, TitleSettersMarkOnlyARealChange) {
  const std::string header =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}"
      "\\viewkind4\\uc1\\pard\\f0\\fs17 ";
  const std::string name = header + "Hello\\par\r\n}";
  // RTF readers ignore raw line breaks, so this string differs from the first one in bytes but
  // shows the same Hello.
  const std::string sameName = header + "Hel\r\nlo\\par\r\n}";
  CQuiz quiz;
  quiz.SetQuizName(name);
  EXPECT_TRUE(quiz.IsModified());
  quiz.SetModified(false);
  quiz.SetQuizName(sameName);
  EXPECT_FALSE(quiz.IsModified());
  // The new string is stored even when it does not count as a change.
  EXPECT_EQ(quiz.GetQuizName(), sameName);
  quiz.SetQuizName(header + "Goodbye\\par\r\n}");
  EXPECT_TRUE(quiz.IsModified());

  quiz.SetModified(false);
  quiz.SetTeacher("T");
  quiz.SetClass("C");
  quiz.SetQuizInstructions("I");
  EXPECT_TRUE(quiz.IsModified());
  EXPECT_EQ(quiz.GetTeacher() + quiz.GetClass() + quiz.GetQuizInstructions(), "TCI");
}

TEST_F(QuizTest, EmptyQuizLeavesAnEmptyUnmodifiedQuiz) {
  CQuiz quiz;
  Fill(quiz, {"A", "B"});
  quiz.SetQuizName("N");
  quiz.SetTeacher("T");
  // Without a set flag here, the cleared flag after EmptyQuiz would prove nothing.
  ASSERT_TRUE(quiz.IsModified());
  EXPECT_TRUE(quiz.EmptyQuiz());
  EXPECT_EQ(quiz.GetQuestionCount(), 0);
  EXPECT_EQ(quiz.GetQuizName() + quiz.GetTeacher() + quiz.GetClass() + quiz.GetQuizInstructions(), "");
  EXPECT_FALSE(quiz.IsModified());
  EXPECT_EQ(quiz.GetFirstQuestion(), nullptr);
}

TEST_F(QuizTest, AccessDeleteWalkAndCopy) {
  CQuiz quiz;
  Fill(quiz, {"A", "B", "C"});
  EXPECT_EQ(quiz.GetQuestion(3), nullptr);
  EXPECT_EQ(quiz.GetQuestion(-1), nullptr);
  EXPECT_EQ(quiz.GetQuestionCopy(3), nullptr);
  auto copy = quiz.GetQuestionCopy(1);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), quiz.GetQuestion(1));
  EXPECT_TRUE(*copy == *quiz.GetQuestion(1));

  // The walk returns the current question and then steps: two steps forward give 0 and 1 and leave
  // it at 2, so going back gives 2 and then 1. The GetQuestion calls in between do not disturb it.
  EXPECT_EQ(quiz.GetNextQuestion(), quiz.GetQuestion(0));
  EXPECT_EQ(quiz.GetNextQuestion(), quiz.GetQuestion(1));
  EXPECT_EQ(quiz.GetPreviousQuestion(), quiz.GetQuestion(2));
  EXPECT_EQ(quiz.GetPreviousQuestion(), quiz.GetQuestion(1));
  EXPECT_TRUE(quiz.IsCurrentQuestionValid());

  EXPECT_FALSE(quiz.DeleteQuestion(3));
  EXPECT_FALSE(quiz.IsModified());
  EXPECT_TRUE(quiz.DeleteQuestion(1));
  EXPECT_TRUE(quiz.IsModified());
  EXPECT_EQ(Order(quiz), "AC");

  quiz.SetQuizName("N");
  quiz.SetClass("C");
  CQuiz destination;
  EXPECT_FALSE(quiz.CopyTo(nullptr));
  // CopyTo appends copies to the destination; an empty destination ends up with the same order.
  ASSERT_TRUE(quiz.CopyTo(&destination));
  EXPECT_EQ(Order(destination), "AC");
  EXPECT_EQ(destination.GetQuizName(), "N");
  EXPECT_EQ(destination.GetClass(), "C");
  EXPECT_NE(destination.GetQuestion(0), quiz.GetQuestion(0));

  // Onto itself: the questions it held, once more, and the same title.
  ASSERT_TRUE(quiz.CopyTo(&quiz));
  EXPECT_EQ(Order(quiz), "ACAC");
  EXPECT_EQ(quiz.GetQuizName(), "N");
  EXPECT_NE(quiz.GetQuestion(2), quiz.GetQuestion(0));
}

TEST_F(QuizTest, PopulatesTheDocumentWithNumberedQuestions) {
  CQuiz quiz;
  EXPECT_FALSE(quiz.PopulateCQuizDocumentXML(nullptr, false));

  auto empty = quiz.CreateQuizDocumentXML();
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(empty->GetXMLDOM(), nullptr);
  EXPECT_EQ(empty->GetNumberofQuestions(), 0);
  EXPECT_EQ(empty->GetXMLDOM()->GetElementsByTagName("QuestionList").Length(), 1);

  CQuestionBase blank("{\\rtf1 blank}");
  blank.SetImagePath("/tmp/vkt-1/vkt0/b.jpg");
  ASSERT_TRUE(quiz.AddQuestion(&blank));
  EssayDouble essay;
  essay.SetText("{\\rtf1 essay}");
  ASSERT_TRUE(quiz.AddQuestion(&essay));
  auto doc = quiz.CreateQuizDocumentXML();
  ASSERT_EQ(doc->GetNumberofQuestions(), 2);
  EXPECT_EQ(doc->GetQuestionType(0), "Undefined");
  EXPECT_EQ(doc->GetQuestionType(1), "Essay");
  EXPECT_EQ(doc->GetQuestionText(1), "{\\rtf1 essay}");
  // Only the essay double writes a Number element, hence a single one. Its value 2 for the
  // question at index 1 shows that numbering starts at 1.
  const xml::NodeList numbers = doc->GetXMLDOM()->GetElementsByTagName("Number");
  ASSERT_EQ(numbers.Length(), 1);
  EXPECT_EQ(numbers.Item(0).Text(), "2");

  // The questions read back equal.
  const xml::NodeList questions = doc->GetXMLDOM()->GetElementsByTagName("Question");
  CQuestionUndefined first;
  ASSERT_TRUE(first.LoadQuestionDataFrom(questions.Item(0)));
  EXPECT_TRUE(first == *quiz.GetQuestion(0));
  EXPECT_EQ(doc->GetQuizName(), "");
}
