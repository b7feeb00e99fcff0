// The student items that marking adds to the root of a quiz document.
#include "questions/XMLHelper.h"
#include "quizdoc/QuizDocumentXML.h"
#include "services/Trace.h"

namespace {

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
