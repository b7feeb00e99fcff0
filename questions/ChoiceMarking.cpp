/*
 * Marks a multiple-choice question by comparing the student's value with the DisplayOrder of the
 * correct Answer, and records the value as an attribute in the same document.
 */
#include "questions/ChoiceMarking.h"

#include "questions/Question.h"
#include "questions/XMLHelper.h"
#include "questions/XmlErrorGuard.h"
#include "services/Trace.h"

namespace qcommon {

float MarkChoice(std::string_view where, xml::Document* pXMLDom, int iQNum, bool* pbCounted,
                 const std::string& csAnswers) {
  if (pXMLDom == nullptr) return 0.0f;
  return GuardXml(where, 0.0f, [&] {
    std::string csValue;
    const bool bAnswered = CQuestionBase::FindStudentAnswer(csAnswers, iQNum, csValue);
    xml::Node question = pXMLDom->SelectNodes("//QuestionList/*").Item(iQNum);
    const xml::NodeList answers = question.GetElementsByTagName("Answer");
    // Tested before bAnswered, so a question without Answer elements is reported as not counted
    // even when the student gave nothing for it.
    if (answers.Length() == 0) {
      if (pbCounted != nullptr) *pbCounted = false;
      return 0.0f;
    }
    if (!bAnswered) return 0.0f;
    for (xml::Node answer : answers) {
      // Having the attribute at all is what counts, whatever its value. The loop returns at the
      // first such Answer, so a later one has no influence on the mark.
      if (!answer.GetAttribute("CorrectAnswer")) continue;
      const float fMark = answer.GetAttribute("DisplayOrder").value_or("") == csValue ? 1.0f : 0.0f;
      answer.SetAttribute("StudentAnswer", csValue);
      return fMark;
    }
    return 0.0f;
  });
}

bool WriteStudentAnswerAt(xml::Node type, const std::string& csDisplayOrder, const std::string& csValue) {
  xml::Node answer = XMLHelper::GetChildNodeByName(type, "Answer", "DisplayOrder", csDisplayOrder);
  if (answer.IsNull()) {
    TRACE(TRACE_ERROR, "Answer Node is NULL \n");
    return false;
  }
  answer.SetAttribute("StudentAnswer", csValue);
  return true;
}

}  // namespace qcommon
