/*
 * Holds a quiz in memory: four title fields and an ordered array of questions that the quiz owns.
 * Questions come in and go out as copies through AddQuestion, SetQuestion and GetQuestionCopy,
 * while GetQuestion lends the stored object itself. Edits set m_bModified, except for the first
 * stores after SetJustLoadedState. PopulateCQuizDocumentXML writes the questions in array order
 * into an XML document.
 */
#include "quizdoc/Quiz.h"

#include <new>
#include <utility>

#include "questions/XMLHelper.h"
#include "quizdoc/QuizDocumentXML.h"
#include "richtext/RTFCtrlUtilities.h"
#include "services/Trace.h"

namespace {

constexpr std::size_t kReservedQuestions = 50;

bool IsMultipleChoiceType(QuestionType type) { return type == MultipleChoiceRandom || type == MultipleChoiceStatic; }

}  // namespace

// Only room set aside in advance; the array still grows beyond 50.
CQuiz::CQuiz() { m_Questions.reserve(kReservedQuestions); }

CQuiz::~CQuiz() = default;

// Replaces the destination's title fields but appends to the questions it already has. A failure
// midway leaves the title fields and the questions copied so far in place.
bool CQuiz::CopyTo(CQuiz* pDestination) {
  if (pDestination == nullptr) {
    TRACE(TRACE_ERROR, "Destination is NULL \n");
    return false;
  }
  pDestination->SetQuizName(GetQuizName());
  pDestination->SetTeacher(GetTeacher());
  pDestination->SetClass(GetClass());
  pDestination->SetQuizInstructions(GetQuizInstructions());
  // The questions as they are now: a copy onto this quiz itself appends each of them once.
  const int iCount = GetQuestionCount();
  for (int i = 0; i < iCount; ++i) {
    std::unique_ptr<CQuestionBase> copy = GetQuestionCopy(i);
    if (!copy) continue;
    if (!pDestination->AddQuestion(copy.get())) {
      TRACE(TRACE_ERROR, "Add Question Failed! \n");
      return false;
    }
  }
  return true;
}

// CreateQuestionByType makes an object of the stored question's type and CopyFrom fills it. The
// caller owns the result, so changes to it do not reach the quiz.
std::unique_ptr<CQuestionBase> CQuiz::GetQuestionCopy(int index) {
  CQuestionBase* pStored = GetQuestion(index);
  if (pStored == nullptr) return nullptr;
  std::unique_ptr<CQuestionBase> copy = CreateQuestionByType(pStored->GetType());
  copy->CopyFrom(pStored);
  return copy;
}

// The quiz keeps ownership. The pointer survives moves within the array, which shift only the
// owning pointers, but not DeleteQuestion or SetQuestion on that question.
CQuestionBase* CQuiz::GetQuestion(int index) {
  if (!IsValidIndex(index)) return nullptr;
  return m_Questions[static_cast<std::size_t>(index)].get();
}

bool CQuiz::SetQuestion(CQuestionBase* pQuestion, int index) {
  if (index == 0 && m_Questions.empty()) {
    TRACE(TRACE_INFO, "Trying to set a question at index == 0 when the array is empty. Use AddQuestion Instead \n");
    return false;
  }
  if (pQuestion == nullptr || !IsValidIndex(index)) return false;

  std::unique_ptr<CQuestionBase>& stored = m_Questions[static_cast<std::size_t>(index)];
  // The replacement is built completely before the stored question is released, so pQuestion may
  // be the stored object itself.
  std::unique_ptr<CQuestionBase> replacement = CreateQuestionByType(pQuestion->GetType());
  const QuestionType newType = replacement->GetType();
  const QuestionType storedType = stored->GetType();
  if (IsMultipleChoiceType(newType) && IsMultipleChoiceType(storedType) && newType != storedType) {
    // A change of multiple-choice kind: the stored question carries over, converted.
    replacement->CopyFrom(stored.get());
    pQuestion->SetText("COPPIED!");
  } else {
    replacement->CopyFrom(pQuestion);
  }
  stored = std::move(replacement);

  // After a load, as many stores as there were questions pass without marking the quiz modified.
  // With three questions loaded, the first three successful calls leave the flag alone and the
  // fourth sets it.
  if (m_bJustLoaded) {
    if (++m_iStoresSinceLoad == m_iCountAtLoad) m_bJustLoaded = false;
  } else {
    m_bModified = true;
  }
  return true;
}

bool CQuiz::MoveQuestionUpDown(int index, bool bUp) {
  if (!IsValidIndex(index)) return false;
  const auto i = static_cast<std::size_t>(index);
  if (bUp) {
    if (index == 0) return false;
    std::swap(m_Questions[i], m_Questions[i - 1]);
  } else {
    if (index == GetQuestionCount() - 1) return false;
    std::swap(m_Questions[i], m_Questions[i + 1]);
  }
  m_bModified = true;
  return true;
}

bool CQuiz::MoveQuestion(int from, int to) {
  if (!IsValidIndex(from) || !IsValidIndex(to) || from == to) return false;
  std::unique_ptr<CQuestionBase> moving = std::move(m_Questions[static_cast<std::size_t>(from)]);
  m_Questions.erase(m_Questions.begin() + from);
  // In front of the question that stood at to: one place less once from, above it, is gone.
  const int target = to < from ? to : to - 1;
  m_Questions.insert(m_Questions.begin() + target, std::move(moving));
  m_bModified = true;
  return true;
}

bool CQuiz::MoveQuestionToEnd(int index) {
  if (!IsValidIndex(index)) return false;
  std::unique_ptr<CQuestionBase> moving = std::move(m_Questions[static_cast<std::size_t>(index)]);
  m_Questions.erase(m_Questions.begin() + index);
  m_Questions.push_back(std::move(moving));
  m_bModified = true;
  return true;
}

std::string CQuiz::GetQuizName() const { return m_csQuizName; }
std::string CQuiz::GetTeacher() const { return m_csTeacher; }
std::string CQuiz::GetClass() const { return m_csClass; }
std::string CQuiz::GetQuizInstructions() const { return m_csInstructions; }

void CQuiz::SetTitleField(std::string& field, const std::string& csValue) {
  // CompareRTF decides only about the flag; the new value is stored either way. The comparison has
  // to come before the assignment, which overwrites the old text.
  if (!CompareRTF(csValue, field)) m_bModified = true;
  field = csValue;
}

void CQuiz::SetQuizName(const std::string& csQuizName) { SetTitleField(m_csQuizName, csQuizName); }
void CQuiz::SetClass(const std::string& csClass) { SetTitleField(m_csClass, csClass); }
void CQuiz::SetTeacher(const std::string& csTeacher) { SetTitleField(m_csTeacher, csTeacher); }
void CQuiz::SetQuizInstructions(const std::string& csInstructions) { SetTitleField(m_csInstructions, csInstructions); }

CQuestionBase* CQuiz::GetFirstQuestion() { return IsValidIndex(0) ? GetQuestion(0) : nullptr; }

CQuestionBase* CQuiz::GetNextQuestion() {
  if (!IsValidIndex(m_iCurrentQuestion)) return nullptr;
  // Hands out the question under the cursor and steps afterwards. GetFirstQuestion does not touch
  // the cursor, so calling it does not restart this walk.
  return GetQuestion(m_iCurrentQuestion++);
}

CQuestionBase* CQuiz::GetPreviousQuestion() {
  if (!IsValidIndex(m_iCurrentQuestion)) return nullptr;
  return GetQuestion(m_iCurrentQuestion--);
}

bool CQuiz::IsCurrentQuestionValid() const { return IsValidIndex(m_iCurrentQuestion); }

bool CQuiz::AddQuestion(const CQuestionBase* pQuestion) {
  if (pQuestion == nullptr) return false;
  try {
    std::unique_ptr<CQuestionBase> copy = CreateQuestionByType(pQuestion->GetType());
    copy->CopyFrom(pQuestion);
    // Read before the move, which leaves copy null. A question of type Undefined is added without
    // marking the quiz modified.
    const bool bBlank = copy->GetType() == Undefined;
    m_Questions.push_back(std::move(copy));
    if (!bBlank) m_bModified = true;
    return true;
  } catch (const std::bad_alloc&) {
    TRACE(TRACE_ERROR, "Tried to add a question to array but caught a memory exception \n");
    return false;
  }
}

bool CQuiz::IsValidIndex(int index) const { return index >= 0 && index < GetQuestionCount(); }

int CQuiz::GetQuestionCount() const { return static_cast<int>(m_Questions.size()); }

void CQuiz::SetRandomizeQuestions() { m_bRandomizeQuestions = true; }

bool CQuiz::EmptyQuiz() {
  SetTeacher("");
  SetClass("");
  SetQuizInstructions("");
  SetQuizName("");
  for (int i = GetQuestionCount(); i > 0; --i) DeleteQuestion(0);
  m_Questions.clear();
  // Must come last, because the setters and DeleteQuestion above set the flag.
  m_bModified = false;
  return true;
}

bool CQuiz::DeleteQuestion(int index) {
  if (!IsValidIndex(index)) return false;
  m_Questions.erase(m_Questions.begin() + index);
  m_bModified = true;
  return true;
}

std::unique_ptr<CQuizDocumentXML> CQuiz::CreateQuizDocumentXML() {
  auto pQuizDoc = std::make_unique<CQuizDocumentXML>();
  PopulateCQuizDocumentXML(pQuizDoc.get(), false);
  return pQuizDoc;
}

bool CQuiz::IsModified() const { return m_bModified; }

void CQuiz::SetModified(bool bModified) { m_bModified = bModified; }

bool CQuiz::PopulateCQuizDocumentXML(CQuizDocumentXML* pQuizDoc, bool bHTML) {
  if (pQuizDoc == nullptr) return false;
  // Has to succeed before the DOM is used: the question list fetched below comes from the document
  // it sets up.
  if (!pQuizDoc->InitializeDocument()) {
    TRACE(TRACE_ERROR, "CQuiz::PopulateCQuizDocumentXML() --- Initialization of CQuizDocumentXML Failed ! \n");
    return false;
  }
  try {
    xml::Document* pDoc = pQuizDoc->GetXMLDOM();
    xml::Node questionList = XMLHelper::GetNodeListItem(XMLHelper::GetQuestionListNodes(pDoc), 0);
    for (int i = 0; i < GetQuestionCount(); ++i) {
      CQuestionBase* pQuestion = m_Questions[static_cast<std::size_t>(i)].get();
      if (pQuestion == nullptr) {
        TRACE(TRACE_WARNING, "CQuiz::PopulateCQuizDocumentXML() --- A Question from the Array is NULL \n");
        continue;
      }
      xml::Node question = XMLHelper::CreateElementNode(pDoc, "Question");
      // A question that cannot write itself fails the document: a save or page never leaves it out.
      if (!pQuestion->SaveQuestionDataTo(question, i + 1, bHTML)) {
        TRACE(TRACE_ERROR, "CQuiz::PopulateCQuizDocumentXML() --- Question %d could not be written \n", i + 1);
        return false;
      }
      if (questionList.AppendChild(question).IsNull()) {
        TRACE(TRACE_ERROR, "CQuiz::PopulateCQuizDocumentXML() --- Unable to append Question Node to QuestionList \n");
        return false;
      }
    }
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuiz::PopulateCQuizDocumentXML() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }
}

// Call this once the loaded questions are in the array: the count is taken here, and the
// AddQuestion calls of the load have set the modified flag that is cleared last.
void CQuiz::SetJustLoadedState() {
  m_iCountAtLoad = GetQuestionCount();
  m_iStoresSinceLoad = 0;
  m_bJustLoaded = true;
  SetModified(false);
}
