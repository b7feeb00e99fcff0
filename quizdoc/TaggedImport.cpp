/*
 * Turns tagged question text into question XML through a callback given to the converter. The
 * callback has the question's class read the parts, adds the question to a temporary quiz and
 * takes the Question element from that quiz's document, so the XML has the form a quiz document
 * gives it. An empty optional tells the converter that no question was made.
 */
#include "quizdoc/TaggedImport.h"

#include <memory>
#include <optional>

#include "questions/Question.h"
#include "questions/XMLHelper.h"
#include "quizdoc/Quiz.h"
#include "quizdoc/QuizDocumentXML.h"
#include "richtext/IFSRTFXMLConverter.h"
#include "services/Trace.h"

namespace {

// A question of the tag's type, read by its class, as the XML a quiz document gives it.
std::optional<std::string> BuildQuestionXML(const std::string& csTag, const std::string& csHeader,
                                            const std::string& csQuestionRTF, CIFSRTFXMLConverter* pConverter) {
  std::unique_ptr<CQuestionBase> question = CQuestionBase::Disassemble(csTag, csHeader, csQuestionRTF, pConverter);
  if (!question) return std::nullopt;
  try {
    CQuiz quiz;
    if (!quiz.AddQuestion(question.get())) return std::nullopt;
    std::unique_ptr<CQuizDocumentXML> doc = quiz.CreateQuizDocumentXML();
    // The quiz holds just this one question, so its node is at index 0.
    xml::Node element = XMLHelper::GetNodeListItem(XMLHelper::GetQuestionNodes(doc->GetXMLDOM()), 0);
    if (element.IsNull()) {
      TRACE(TRACE_ERROR, "DisassembleTaggedQuestion() - the quiz document holds no Question \n");
      return std::nullopt;
    }
    return element.Xml();
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "DisassembleTaggedQuestion() - Caught error 0x%x (%s)", e.code, e.text);
    return std::nullopt;
  }
}

}  // namespace

std::string DisassembleTaggedQuestion(CIFSRTFXMLConverter& converter) {
  return converter.Disassemble(BuildQuestionXML);
}
