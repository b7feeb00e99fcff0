/*
 * Holds five answer slots in which slot 1 is by convention the correct answer, so no separate
 * index is stored. Saving writes each filled slot under its own number, while the exam form closes
 * the gaps and gives the answers shuffled display numbers. Loading accepts both forms and tells
 * them apart by their numbering. SetStudentAnswer finds the chosen element by its display number,
 * but decides whether it is right by comparing its text with slot 1.
 */
#include "questions/QuestionMultipleChoiceRandom.h"

#include <vector>

#include "questions/AnswerElements.h"
#include "questions/ChoiceMarking.h"
#include "questions/ListedQuestion.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionStatistics.h"
#include "questions/XMLHelper.h"
#include "questions/XmlErrorGuard.h"
#include "richtext/RTFContainer.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

// Writing, loading and SetStudentAnswer must agree on this name, since the type element is looked
// up by it.
constexpr const char* kTypeName = "MultipleChoiceRandom";

// The answer elements of a type element, after its Number, are in the quiz file's form when each
// DisplayOrder is a slot number (1 to 5) larger than the one before and only the element of slot 1
// may carry CorrectAnswer: each answer then goes back to its own slot, so empty slots (also an
// empty answer 1) stay where they were. The exam form shuffles DisplayOrder and is read by position.
bool IsSlotNumbered(const std::vector<xml::Node>& answers) {
  if (answers.empty() || answers.size() > CQuestionMultipleChoiceRandom::kAnswerCount) return false;
  // Starting at 0 refuses numbers below 1, and the test against last refuses repeats. Orders 2, 4
  // pass and go back to slots 2 and 4; orders 3, 1, 2 fail at the 1. A shuffle that happens to
  // give 1, 2, 3 passes too, but slot and position are then the same, so the result does not
  // change.
  int last = 0;
  for (xml::Node answer : answers) {
    const std::optional<int> order = XMLHelper::GetIntAttribute(answer, "DisplayOrder");
    if (!order || *order <= last || *order > CQuestionMultipleChoiceRandom::kAnswerCount) return false;
    // Slot 1 is the correct answer by convention, so the attribute on any other number means the
    // numbers are not slots.
    if (answer.GetAttribute("CorrectAnswer") && *order != 1) return false;
    last = *order;
  }
  return true;
}

}  // namespace

CQuestionMultipleChoiceRandom::CQuestionMultipleChoiceRandom(std::string csQuestionText, std::string csAnswer1,
                                                             std::string csAnswer2, std::string csAnswer3,
                                                             std::string csAnswer4, std::string csAnswer5)
    : CQuestionBase(std::move(csQuestionText)) {
  m_Answers.Set(1, std::move(csAnswer1));
  m_Answers.Set(2, std::move(csAnswer2));
  m_Answers.Set(3, std::move(csAnswer3));
  m_Answers.Set(4, std::move(csAnswer4));
  m_Answers.Set(5, std::move(csAnswer5));
}

// Copies only the base part and the slots. The compact answers start empty in the copy, and
// CompactAnswers fills them from the slots when needed.
CQuestionMultipleChoiceRandom::CQuestionMultipleChoiceRandom(const CQuestionMultipleChoiceRandom& other)
    : CQuestionBase(other), m_Answers(other.m_Answers) {}

// The target keeps the compact answers it had before, so they may not fit the new slots until
// CompactAnswers runs again.
CQuestionMultipleChoiceRandom& CQuestionMultipleChoiceRandom::operator=(const CQuestionMultipleChoiceRandom& other) {
  if (this != &other) {
    CQuestionBase::operator=(other);
    m_Answers = other.m_Answers;
  }
  return *this;
}

CQuestionMultipleChoiceRandom::~CQuestionMultipleChoiceRandom() = default;

bool CQuestionMultipleChoiceRandom::IsBlank() const { return CQuestionBase::IsBlank() && m_Answers.AllEmpty(); }

bool CQuestionMultipleChoiceRandom::IsComplete() const {
  // Slot 1 must be filled because a question without it has no correct answer; one filled slot
  // among the others then makes a real choice.
  if (IsBlank() || m_csQuestionText.empty() || !m_Answers.IsFilled(1)) return false;
  for (int k = 2; k <= kAnswerCount; ++k)
    if (m_Answers.IsFilled(k)) return true;
  return false;
}

bool CQuestionMultipleChoiceRandom::operator==(const CQuestionBase& other) const {
  if (!CQuestionBase::operator==(other)) return false;
  const auto* pOther = dynamic_cast<const CQuestionMultipleChoiceRandom*>(&other);
  return pOther != nullptr && m_Answers == pOther->m_Answers;
}

bool CQuestionMultipleChoiceRandom::CopyFrom(const CQuestionBase* pOther) {
  if (pOther == nullptr) return false;
  if (pOther == this) return true;
  // A static question names its correct answer by number, so its answers are put in a new order
  // here. A random question goes through the plain assignment further down.
  if (const auto* pStatic = dynamic_cast<const CQuestionMultipleChoiceStatic*>(pOther)) {
    m_csQuestionText = pStatic->GetText();
    m_csImagePath = pStatic->GetImagePath();
    // The correct answer becomes answer 1; the ones before it move down one place.
    const int c = pStatic->GetCorrectAnswer();
    // Lists which source answer goes to each slot. With correct answer 3 it becomes 3, 1, 2, 4, 5.
    // With correct answer 1, or a number outside 1 to 5, it stays 1, 2, 3, 4, 5, and answer 1 then
    // counts as the correct one.
    std::vector<int> order;
    if (c >= 2 && c <= kAnswerCount) order.push_back(c);
    for (int k = 1; k <= kAnswerCount; ++k)
      if (k != c || c < 2 || c > kAnswerCount) order.push_back(k);
    for (int k = 1; k <= kAnswerCount; ++k)
      m_Answers.Set(k, pStatic->GetAnswer(order[static_cast<std::size_t>(k - 1)]));
    return true;
  }
  const auto* pRandom = dynamic_cast<const CQuestionMultipleChoiceRandom*>(pOther);
  // Any other question type is refused before anything is written.
  if (pRandom == nullptr || pOther->GetType() != GetType()) return false;
  *this = *pRandom;
  return true;
}

// With only answers 2 and 4 filled they move to indexes 0 and 1 and the result is 2. Entries from
// that index on keep their old text, so callers must stop at the returned count.
int CQuestionMultipleChoiceRandom::CompactAnswers() {
  int n = 0;
  for (int k = 1; k <= kAnswerCount; ++k)
    if (m_Answers.IsFilled(k)) m_csCompactAnswers[static_cast<std::size_t>(n++)] = m_Answers.Get(k);
  return n;
}

// Counts from 0, unlike the slots. An index out of range gives a reference to one shared empty
// string, so the caller always gets a reference that stays valid.
const std::string& CQuestionMultipleChoiceRandom::GetCompactAnswer(int i) const {
  static const std::string kEmpty;
  return i >= 0 && i < kAnswerCount ? m_csCompactAnswers[static_cast<std::size_t>(i)] : kEmpty;
}

std::string CQuestionMultipleChoiceRandom::GetIFSTag() const { return std::string(tagged::kMulti); }

bool CQuestionMultipleChoiceRandom::SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML) {
  if (pQuestionNode.IsNull()) return false;
  if (!CQuestionBase::SaveQuestionDataTo(pQuestionNode, iNumber, bHTML)) {
    TRACE(TRACE_ERROR,
          "CQuestionMultipleChoiceRandom::SaveQuestionDataTo() --- CQuestionBase::SaveQuestionDataTo return FALSE \n");
    return false;
  }
  return qcommon::GuardXml("CQuestionMultipleChoiceRandom::SaveQuestionDataTo", false, [&] {
    xml::Node type = qcommon::AppendTypeElement(pQuestionNode, kTypeName, iNumber);
    for (int k = 1; k <= kAnswerCount; ++k) {
      // Empty slots are skipped but the numbers are not closed up: answers 1 and 4 are written
      // with DisplayOrder 1 and 4, which lets loading put them back where they were.
      if (!m_Answers.IsFilled(k)) continue;
      qcommon::AnswerAttributes attributes;
      attributes.displayOrder = k;
      // If answer 1 is empty, no element carries CorrectAnswer, and IsSlotNumbered accepts that as
      // well.
      if (k == 1) attributes.correctAnswer = 1;
      qcommon::AppendAnswerElement(type, "Answer", qcommon::AnswerTextForXml(m_Answers.Get(k), bHTML), attributes);
    }
    return true;
  });
}

bool CQuestionMultipleChoiceRandom::LoadQuestionDataFrom(xml::Node pQuestionNode) {
  if (pQuestionNode.IsNull()) {
    TRACE(TRACE_ERROR, "CQuestionMultipleChoiceRandom::LoadQuestionDataFrom() --- pQuestionNode is NULL \n");
    return false;
  }
  return qcommon::GuardXml("CQuestionMultipleChoiceRandom::LoadQuestionDataFrom", false, [&] {
    if (GetAnswerNodeIndex(pQuestionNode.ChildNodes()) == -1) {
      TRACE(TRACE_ERROR, "CQuestionMultipleChoiceRandom::LoadQuestionDataFrom() --- Index of Answer Node is -1 \n");
      return false;
    }
    xml::Node type = XMLHelper::GetChildNodeByName(pQuestionNode, kTypeName);
    if (type.IsNull()) {
      TRACE(TRACE_ERROR,
            "CQuestionMultipleChoiceRandom::LoadQuestionDataFrom() --- Unable to get the Answer children from the "
            "pQuestionNode \n");
      return false;
    }
    const xml::NodeList children = type.ChildNodes();
    std::vector<xml::Node> answers;
    for (long i = 1; i < children.Length(); ++i) answers.push_back(children.Item(i));  // child 0 is Number
    // The number in each element is used as its slot here; IsSlotNumbered has already refused any
    // element without one.
    if (IsSlotNumbered(answers)) {
      for (const xml::Node& answer : answers)
        m_Answers.Set(*XMLHelper::GetIntAttribute(answer, "DisplayOrder"), answer.Text());
    } else {
      // In the exam form the elements still stand in the teacher's order, so the first goes to
      // slot 1 whatever its DisplayOrder. Elements after the fifth are not read.
      for (int k = 1; k <= kAnswerCount && k <= static_cast<int>(answers.size()); ++k)
        m_Answers.Set(k, answers[static_cast<std::size_t>(k - 1)].Text());
    }
    return CQuestionBase::LoadQuestionDataFrom(pQuestionNode);
  });
}

std::string CQuestionMultipleChoiceRandom::GetIFSAns() {
  TRACE(TRACE_INFO, "CQuestionMultipleChoiceRandom::GetIFSAns \n");
  std::vector<tagged::TaggedFragment> fragments;
  // Which answer is correct is shown by the tag alone, and it is always the one in slot 1.
  for (int k = 1; k <= kAnswerCount; ++k)
    fragments.push_back({m_Answers.Get(k), k == 1 ? tagged::kCorrect : tagged::kAnswer});
  return tagged::MergeTaggedAnswers(fragments);
}

// Student copy.

bool CQuestionMultipleChoiceRandom::SetAnswers(CQuizDocumentXML*, xml::Node pQuestionNode,
                                               const std::string& csNumber) {
  TRACE(TRACE_INFO, "CQuestionMultipleChoiceRandom::SetAnswers() \n");
  return qcommon::GuardXml("CQuestionMultipleChoiceRandom::SetAnswers", false, [&] {
    xml::Node type = qcommon::AppendTypeElement(pQuestionNode, kTypeName, csNumber);
    const int n = CompactAnswers();
    // With no answers, the type element holding just its number is a valid result.
    if (n == 0) return true;
    std::vector<int> order;
    MakeRandomOrder(order, n, csNumber);
    // The filled answers in the teacher's order with shuffled DisplayOrder values; the first one is
    // the correct answer only when answer 1 is filled.
    const bool bHasCorrect = m_Answers.IsFilled(1);
    for (int p = 0; p < n; ++p) {
      qcommon::AnswerAttributes attributes;
      attributes.displayOrder = order[static_cast<std::size_t>(p)];
      // CorrectAnswer holds the display number, not the slot: with order 3, 1, 2 the first element
      // gets DisplayOrder 3 and CorrectAnswer 3. If answer 1 is empty, the first compact answer is
      // a wrong one and must not be marked.
      if (p == 0 && bHasCorrect) attributes.correctAnswer = order[0];
      qcommon::AppendAnswerElement(type, "Answer", m_csCompactAnswers[static_cast<std::size_t>(p)], attributes);
    }
    return true;
  });
}

bool CQuestionMultipleChoiceRandom::RandomizeAnswers(xml::Document* pXMLDom, xml::Node pQuestionNode) {
  return qcommon::GuardXml("CQuestionMultipleChoiceRandom::RandomizeAnswers", false, [&] {
    if (!pQuestionNode.HasChildNodes()) {
      TRACE(TRACE_INFO,
            "CQuestionMultipleChoiceRandom::RandomizeAnswers() The question node has no children, that should not be "
            "possible \n");
      return false;
    }
    // The type element is taken by place, not by name, so it must be the last child of the
    // question. Saving appends it after the common part, which gives that order.
    xml::Node type = pQuestionNode.LastChild();
    ShuffleNodeList(type.ChildNodes(), pXMLDom, type);
    return true;
  });
}

bool CQuestionMultipleChoiceRandom::GetAnswers(xml::Document* pXMLDom, int iQNum) {
  TRACE(TRACE_INFO, "CQuestionMultipleChoiceRandom::GetAnswers \n");
  return qcommon::LoadListedQuestionOrNull("CQuestionMultipleChoiceRandom::GetAnswers", *this, pXMLDom, iQNum);
}

float CQuestionMultipleChoiceRandom::Mark(int iQNum, bool* pbCounted, const std::string& csAnswers,
                                          xml::Document* pXMLDom) {
  return qcommon::MarkChoice("CQuestionMultipleChoiceRandom::Mark", pXMLDom, iQNum, pbCounted, csAnswers);
}

bool CQuestionMultipleChoiceRandom::SetStudentAnswer(xml::Node pQuestionNode, const std::string& csAnswer,
                                                     float* pfScore, CQuestionStatistics* pStatistics) {
  if (pQuestionNode.IsNull() || csAnswer.empty()) return false;
  const std::string csValue = GetAnswerEntryValue(csAnswer);
  return qcommon::GuardXml("", false, [&] {
    xml::Node type = XMLHelper::GetChildNodeByName(pQuestionNode, kTypeName);
    if (type.IsNull()) return false;
    // The student's value is the DisplayOrder of the chosen answer. If no answer has that number,
    // the call fails and the caller's score is left as it was.
    xml::Node chosen = XMLHelper::GetChildNodeByName(type, "Answer", "DisplayOrder", csValue);
    if (chosen.IsNull()) {
      TRACE(TRACE_ERROR, "Unable to get the answer node! \n");
      return false;
    }
    // The marking document holds HTML answers: the choice is compared with answer 1's HTML.
    std::string csCorrect;
    ConvertRTFToHTML(csCorrect, m_Answers.Get(1));
    // Both sides are trimmed, so blanks around the text do not turn a right choice into a wrong
    // one. Since only text is compared, another answer with the same text as answer 1 also earns
    // the mark.
    const std::string csChosen = str::TrimWhitespace(chosen.Text());
    csCorrect = str::TrimWhitespace(csCorrect);
    float fScore = 0.0f;
    // A malformed entry scores 0, but the call goes on and the choice is still recorded below.
    if (IsAnswerStringValid(csAnswer)) {
      if (csCorrect == csChosen) {
        fScore = 1.0f;
        if (pStatistics != nullptr) pStatistics->IncrementCorrect(0);
      }
    } else {
      TRACE(TRACE_WARNING, "Answer String is malformed, we are setting the student answer to 0 \n");
    }
    if (pfScore != nullptr) *pfScore = fScore;
    // The choice is stored whether it was right or wrong, and the result of storing it is what the
    // caller gets.
    return qcommon::WriteStudentAnswerAt(type, "1", csValue);
  });
}
