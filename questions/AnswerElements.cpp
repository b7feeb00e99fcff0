/*
 * Builds quiz XML from the parent down: a type element goes under the question with its Number
 * already inside, and answer elements are then appended to a parent the caller names. New elements
 * are created through the parent's own document, so the parent must belong to one. Answer text can
 * first pass through AnswerTextForXml, which picks stored RTF or converted HTML.
 */
#include "questions/AnswerElements.h"

#include <fmt/printf.h>

#include "questions/XMLHelper.h"
#include "richtext/RTFContainer.h"

namespace qcommon {

xml::Node AppendTypeElement(xml::Node questionNode, const std::string& csTypeName, const std::string& csNumber) {
  xml::Document* pDoc = questionNode.OwnerDocument();
  xml::Node type = XMLHelper::CreateElementNode(pDoc, csTypeName);
  questionNode.AppendChild(type);
  xml::Node number = XMLHelper::CreateElementNode(pDoc, "Number");
  number.SetText(csNumber);
  type.AppendChild(number);
  return type;
}

xml::Node AppendTypeElement(xml::Node questionNode, const std::string& csTypeName, int iNumber) {
  // The cast makes a negative number wrap: with a 32-bit int, -1 is written as 4294967295.
  return AppendTypeElement(questionNode, csTypeName, fmt::sprintf("%u", static_cast<unsigned>(iNumber)));
}

xml::Node AppendAnswerElement(xml::Node parent, const std::string& csName, const std::string& csText,
                              const AnswerAttributes& attributes) {
  xml::Node answer = XMLHelper::CreateElementNode(parent.OwnerDocument(), csName);
  answer.SetText(csText);
  // The test is whether the optional is set, not what it holds, so an order of 0 is still written.
  if (attributes.displayOrder) answer.SetAttribute("DisplayOrder", fmt::sprintf("%d", *attributes.displayOrder));
  if (attributes.correctOrder) answer.SetAttribute("CorrectOrder", fmt::sprintf("%d", *attributes.correctOrder));
  if (attributes.correctAnswer) answer.SetAttribute("CorrectAnswer", fmt::sprintf("%d", *attributes.correctAnswer));
  parent.AppendChild(answer);
  return answer;
}

std::string AnswerTextForXml(const std::string& csRTF, bool bHTML) {
  if (!bHTML || csRTF.empty()) return csRTF;
  std::string html;
  ConvertRTFToHTML(html, csRTF);
  return html;
}

bool HoldsText(xml::Node questionNode) { return !XMLHelper::GetNodeTypedValueAsString(questionNode).empty(); }

}  // namespace qcommon
