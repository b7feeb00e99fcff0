// DOM helpers shared by the question classes and the quiz document: element creation, child lookup
// by name, display order and attribute, typed values as strings, the question list and question
// nodes, and the question type names. Every name comparison is exact and case-sensitive.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/Xml.h"

namespace XMLHelper {

// A new unattached element with an empty namespace; a null document gives a null node.
// XmlError passes to the caller.
xml::Node CreateElementNode(xml::Document* pXMLDOM, const std::string& csName);

// Appends an element csTag (with csText as its text when not empty) to the document element.
bool CreateDocumentElementChildHelper(xml::Document* pXMLDOM, const std::string& csTag, const std::string& csText);

// The first child whose node name is csName, or null.
xml::Node GetChildNodeByName(xml::Node pParent, const std::string& csName);

// The first child named csChildName that carries the attribute csAttributeName, whose value must
// also equal csAttributeValue when that is not empty; or null.
xml::Node GetChildNodeByName(xml::Node pParent, const std::string& csChildName, const std::string& csAttributeName,
                             const std::string& csAttributeValue);

// The first child csName of parent whose DisplayOrder is k as decimal text, or null.
xml::Node FindChildByDisplayOrder(xml::Node parent, const std::string& csName, int k);

// The element children of parent named csName, in document order.
std::vector<xml::Node> ChildElementsNamed(xml::Node parent, const std::string& csName);

// The attribute's value read as a whole decimal int ("3"; not "03 ", "3x" or ""); nullopt when the
// attribute is missing or not such a number. XmlError passes to the caller.
std::optional<int> GetIntAttribute(xml::Node node, std::string_view name);

// The node's typed value when it is a string; otherwise (null node, typed value, error) "".
std::string GetNodeTypedValueAsString(xml::Node pNode);

// All elements named "QuestionList" / "Question" in document order; empty for a null document.
xml::NodeList GetQuestionListNodes(xml::Document* pXMLDOM);
xml::NodeList GetQuestionNodes(xml::Document* pXMLDOM);

// The list's item at index, or null when the index is out of range.
xml::Node GetNodeListItem(const xml::NodeList& list, int index);

// The element of question iQNum (zero-based) among the document's Question elements. XmlError
// when the document or the question is missing.
xml::Node QuestionNodeAt(xml::Document* pXMLDom, int iQNum);

// The question type code (QuestionType) of a Question element, named by its last element child;
// Undefined (6) when there is none or its name is no type name. XmlError passes to the caller.
int GetQuestionType(xml::Node pQuestionNode);

// The name of a type code; "Undefined" for any code but 0 to 5.
std::string GetQuestionTypeName(int type);

// The type code of a type name (0 to 5); Undefined (6) for any other name.
int GetQuestionTypeByName(const std::string& csName);

}  // namespace XMLHelper
