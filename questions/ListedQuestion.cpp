/*
 * Picks a question's element out of the document by its zero-based position and lets the question
 * object load itself from it, turning XML errors into false.
 */
#include "questions/ListedQuestion.h"

#include "questions/Question.h"
#include "questions/XMLHelper.h"
#include "questions/XmlErrorGuard.h"
#include "services/Trace.h"

namespace qcommon {

bool LoadListedQuestionTraced(std::string_view where, CQuestionBase& question, xml::Document* pXMLDom, int iQNum) {
  TRACE(TRACE_INFO, "%s() \n", where);
  // Placed after the trace, so a call without a document still shows up in the log.
  if (pXMLDom == nullptr) return false;
  return GuardXml(where, false, [&] {
    xml::Node node = XMLHelper::GetNodeListItem(pXMLDom->SelectNodes("//QuestionList/*"), iQNum);
    return !node.IsNull() && question.LoadQuestionDataFrom(node);
  });
}

bool LoadListedQuestionOrNull(std::string_view where, CQuestionBase& question, xml::Document* pXMLDom, int iQNum) {
  if (pXMLDom == nullptr) return false;
  return GuardXml(where, false,
                  [&] { return question.LoadQuestionDataFrom(pXMLDom->SelectNodes("//QuestionList/*").Item(iQNum)); });
}

}  // namespace qcommon
