// Marking a student's submitted answers: every entry of the answer string goes to its question,
// which scores it and writes the student's answer into the question's element; the scores, the
// possible marks, the student's name and the mark text end up in the record and the document.
#include <cctype>
#include <set>
#include <utility>

#include "questions/QuestionStatistics.h"
#include "questions/XMLHelper.h"
#include "quizdoc/MarkerHelper.h"
#include "quizdoc/Quiz.h"
#include "quizdoc/QuizDocumentXML.h"
#include "services/Trace.h"

namespace {

// What names one answer slot of a question: the question's index and, for an item entry
// ("Q3B="), its letter in lower case (the question classes read the letter case-blind); 0 for an
// entry with one answer ("Q3=").
std::pair<int, int> AnswerSlot(int iQuestion, const std::string& csEntry) {
  const std::size_t eq = csEntry.find('=');
  int letter = 0;
  if (eq != std::string::npos && eq > 0) {
    const unsigned char c = static_cast<unsigned char>(csEntry[eq - 1]);
    if (std::isalpha(c)) letter = std::tolower(c);
  }
  return {iQuestion, letter};
}

}  // namespace

bool CQuiz::MarkAndSaveQuiz(const std::string& csResponsePath, const std::string& csAnswers, CQuizMarkResult* pResult,
                            QuestionStatisticsArray* pStatistics) {
  if (csResponsePath.empty() || csAnswers.empty() || pResult == nullptr) return false;
  CQuizDocumentXML doc;
  if (!PopulateCQuizDocumentXML(&doc, true)) {
    TRACE(TRACE_ERROR, "CQuiz::MarkAndSaveQuiz --- PopulateCQuizDocumentXML returned FALSE \n");
    return false;
  }
  if (!Mark(csAnswers, pResult, &doc, pStatistics)) return false;
  return SaveQuizDocumentAsHTML(&doc, csResponsePath, 1);
}

bool CQuiz::Mark(const std::string& csAnswers, CQuizMarkResult* pResult, CQuizDocumentXML* pQuizDoc,
                 QuestionStatisticsArray* pStatistics) {
  if (csAnswers.empty() || pResult == nullptr || pQuizDoc == nullptr) return false;

  if (m_bMarkedBefore) {
    ResetMarks();
    m_bMarkedBefore = false;
  }

  std::vector<std::string> entries;
  if (!MarkerHelper::PopulateAnswerArray(csAnswers, entries)) {
    TRACE(TRACE_ERROR, "MarkerHelper::PopulateAnswerArray returned FALSE! \n");
    return false;
  }

  const int iCount = GetQuestionCount();
  try {
    const xml::NodeList questionNodes = XMLHelper::GetQuestionNodes(pQuizDoc->GetXMLDOM());

    // The score each question last gave back: a question with several entries keeps a running
    // score over them, so its last one is the question's score.
    std::vector<float> questionScores(static_cast<std::size_t>(iCount), 0.0f);
    std::set<std::pair<int, int>> marked;

    for (std::size_t k = 0; k < entries.size(); ++k) {
      const std::string& csEntry = entries[k];
      const int iNumber = MarkerHelper::GetQuestionNumber(csEntry);
      if (iNumber < 1 || iNumber > iCount) {
        // The student's name and the page's closing field are no question entries; anything else
        // here is an entry the exam page cannot have sent.
        TRACE(iNumber == 0 ? TRACE_INFO : TRACE_WARNING,
              "CQuiz::Mark() - answer entry %u names no question of the quiz (%d); skipped \n",
              static_cast<unsigned>(k), iNumber);
        continue;
      }
      const int i = iNumber - 1;
      if (!marked.insert(AnswerSlot(i, csEntry)).second) {
        TRACE(TRACE_WARNING, "CQuiz::Mark() - answer entry %u repeats an answer to question %d; skipped \n",
              static_cast<unsigned>(k), iNumber);
        continue;
      }

      CQuestionBase* pQuestion = GetQuestion(i);
      if (pQuestion == nullptr) {
        TRACE(TRACE_ERROR, "Question at %u is NULL", static_cast<unsigned>(i));
        continue;
      }
      CQuestionStatistics* pRecord = nullptr;
      if (pStatistics != nullptr && static_cast<std::size_t>(i) < pStatistics->size())
        pRecord = (*pStatistics)[static_cast<std::size_t>(i)].get();

      float fScore = 0.0f;
      const xml::Node questionNode = XMLHelper::GetNodeListItem(questionNodes, i);
      if (!pQuestion->SetStudentAnswer(questionNode, csEntry, &fScore, pRecord)) {
        // A bad entry counts as a wrong answer; the question keeps what its other entries gave.
        TRACE(TRACE_ERROR, "Question Type = %u returned FALSE when marking! \n",
              static_cast<unsigned>(pQuestion->GetType()));
        continue;
      }
      questionScores[static_cast<std::size_t>(i)] = fScore;
    }

    for (float fScore : questionScores) pResult->m_fScore += fScore;

    for (int i = 0; i < iCount; ++i) {
      CQuestionBase* pQuestion = GetQuestion(i);
      if (pQuestion == nullptr || pQuestion->GetType() == Undefined) continue;
      pResult->m_fPossibleMarks += pQuestion->GetPossibleMarks();
      if (pStatistics == nullptr || static_cast<std::size_t>(i) >= pStatistics->size()) continue;
      CQuestionStatistics* pRecord = (*pStatistics)[static_cast<std::size_t>(i)].get();
      if (pRecord == nullptr) continue;
      if (!pRecord->IsAnswered()) pRecord->CountUnansweredAsIncorrect();
      pRecord->SetAnswered(false);
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuiz::Mark() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }

  pQuizDoc->SetStudentName(pResult->m_csStudentName);
  pQuizDoc->SetStudentMark(MarkerHelper::FormatMark(pResult->m_fScore, pResult->m_fPossibleMarks));
  m_bMarkedBefore = true;
  return true;
}

void CQuiz::ResetMarks() {
  for (const std::unique_ptr<CQuestionBase>& pQuestion : m_Questions)
    if (pQuestion) pQuestion->ResetCorrectCount();
}

void CQuiz::BuildQuestionStatistics(QuestionStatisticsArray* pStatistics) {
  if (pStatistics == nullptr) return;
  pStatistics->clear();
  // One slot per question position, empty for a blank question, so that marking finds a
  // question's record at the question's own index.
  for (int i = 0; i < GetQuestionCount(); ++i) {
    CQuestionBase* pQuestion = GetQuestion(i);
    if (pQuestion == nullptr || pQuestion->GetType() == Undefined)
      pStatistics->push_back(nullptr);
    else
      pStatistics->push_back(pQuestion->CreateStatistics(i));
  }
}
