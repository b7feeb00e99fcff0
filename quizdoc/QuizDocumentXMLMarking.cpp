// Marking against the document alone, and the student items that marking adds to the root of a
// quiz document.
#include <memory>
#include <string_view>

#include "questions/Question.h"
#include "questions/XMLHelper.h"
#include "quizdoc/MarkerHelper.h"
#include "quizdoc/Quiz.h"
#include "quizdoc/QuizDocumentXML.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

bool IsDigits(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The number the exam page names a question's fields by: its type element's Number when that is
// a whole number, otherwise its place (1-based), as the page does.
int ExamNumber(xml::Node question, const std::string& csTypeName, int iPlace) {
  xml::Node number = XMLHelper::GetChildNodeByName(XMLHelper::GetChildNodeByName(question, csTypeName), "Number");
  const std::string text = number.IsNull() ? std::string() : str::TrimWhitespace(number.Text());
  return IsDigits(text) ? std::stoi(text) : iPlace;
}

// The entries of question iNumber ("Q<iNumber>=" and "Q<iNumber><letter>="), their keys renamed to
// question iPlace, where the question classes look for them; the whole string when the two agree.
std::string AnswersAtPlace(const std::string& csAnswers, int iNumber, int iPlace) {
  if (iNumber == iPlace) return csAnswers;
  const std::string from = "Q" + std::to_string(iNumber);
  const std::string to = "Q" + std::to_string(iPlace);
  std::string out;
  std::size_t start = 0;
  while (start < csAnswers.size()) {
    std::size_t end = csAnswers.find('&', start);
    if (end == std::string::npos) end = csAnswers.size();
    const std::string_view entry(csAnswers.data() + start, end - start);
    if (entry.size() > from.size() && entry.substr(0, from.size()) == from &&
        !(entry[from.size()] >= '0' && entry[from.size()] <= '9')) {
      out += to;
      out += entry.substr(from.size());
      out += '&';
    }
    start = end + 1;
  }
  return out;
}

// Puts the text into the root's child csTag, appending that child when the root has none, so that
// marking a document again replaces the student items instead of adding a second set.
bool SetStudentItem(CQuizDocumentXML& quizDoc, const char* csMethod, const std::string& csTag,
                    const std::string& csText) {
  xml::Document* pXMLDOM = quizDoc.GetXMLDOM();
  if (pXMLDOM == nullptr) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::%s() - m_pXMLDOM NULL!", csMethod);
    return false;
  }
  try {
    xml::Node existing = XMLHelper::GetChildNodeByName(pXMLDOM->DocumentElement(), csTag);
    if (existing.IsNull()) return quizDoc.AddQuizSummaryItem(csTag, csText);
    existing.SetText(csText);
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::%s() - Caught error 0x%x (%s)", csMethod, e.code, e.text);
    return false;
  }
}

}  // namespace

bool CQuizDocumentXML::SetStudentName(const std::string& csName) {
  return SetStudentItem(*this, "SetStudentName", "StudentName", csName);
}

bool CQuizDocumentXML::SetStudentMark(const std::string& csMark) {
  return SetStudentItem(*this, "SetStudentMark", "StudentMark", csMark);
}

bool CQuizDocumentXML::MarkQuiz(const std::string& csAnswers, CQuizMarkResult* pResult) {
  if (pResult == nullptr || !m_pXMLDOM) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::MarkQuiz() - no document or no result record \n");
    return false;
  }
  RemoveUndefinedQuestions();
  try {
    const xml::NodeList questions = QuestionNodes();
    const int iCount = static_cast<int>(questions.Length());
    for (int i = 0; i < iCount; ++i) {
      const std::string csType = GetQuestionType(i);
      std::unique_ptr<CQuestionBase> question = CreateQuestionByName(csType);
      if (question->GetType() == Undefined) continue;
      const std::string csOwn = AnswersAtPlace(csAnswers, ExamNumber(questions.Item(i), csType, i + 1), i + 1);
      const float fTotal = question->GetTotalMarks(i, m_pXMLDOM.get());
      bool bCounted = true;
      const float fMark = question->Mark(i, &bCounted, csOwn, m_pXMLDOM.get());
      if (!bCounted) continue;
      pResult->m_fScore += fMark;
      pResult->m_fPossibleMarks += fTotal;
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::MarkQuiz() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }
  return SetStudentName(pResult->m_csStudentName) &&
         SetStudentMark(MarkerHelper::FormatMark(pResult->m_fScore, pResult->m_fPossibleMarks));
}
