// DOM helpers shared by the question classes and the quiz document.
#include "questions/XMLHelper.h"

#include <fmt/printf.h>

#include "questions/QuestionType.h"
#include "services/Trace.h"

namespace XMLHelper {

namespace {

// Type names by code, in the order the type lookup compares them.
const char* const kTypeNames[] = {
    "MultipleChoiceRandom", "MultipleChoiceStatic", "QuestionAndAnswer", "Ordering", "Matching", "Essay"};

}  // namespace

// The new element belongs to the document but is not in its tree until the caller appends it.
xml::Node CreateElementNode(xml::Document* pXMLDOM, const std::string& csName) {
  if (pXMLDOM == nullptr) return xml::Node();
  return pXMLDOM->CreateElement(csName);
}

// Adds the element after the existing children of the root element. Missing arguments and an
// XmlError are both traced and reported as false, so callers need to test the result.
bool CreateDocumentElementChildHelper(xml::Document* pXMLDOM, const std::string& csTag, const std::string& csText) {
  if (pXMLDOM == nullptr) {
    TRACE(TRACE_ERROR, "XMLHelper::CreateDocumentElementChildHelper() pXMLDOM is NULL \n");
    return false;
  }
  if (csTag.empty()) {
    TRACE(TRACE_ERROR, "XMLHelper::CreateDocumentElementChildHelper() csTag is empty \n");
    return false;
  }
  try {
    xml::Node root = pXMLDOM->DocumentElement();
    xml::Node element = pXMLDOM->CreateElement(csTag);
    if (element) {
      // With an empty text the element is appended without SetText being called.
      if (!csText.empty()) element.SetText(csText);
      root.AppendChild(element);
    }
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "XMLHelper::CreateDocumentElementChildHelper() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }
}

// Looks at direct children only and gives the first match in document order. A DOM error is traced
// and ends in the same null node as a missing child, so callers cannot tell the two apart.
xml::Node GetChildNodeByName(xml::Node pParent, const std::string& csName) {
  if (pParent.IsNull() || csName.empty()) return xml::Node();
  try {
    for (const xml::Node& child : pParent.ChildNodes()) {
      if (child.NodeName() == csName) return child;
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "XMLHelper::GetChildNodeByName() - Caught error 0x%x (%s) \n", e.code, e.text);
  }
  return xml::Node();
}

xml::Node GetChildNodeByName(xml::Node pParent, const std::string& csChildName, const std::string& csAttributeName,
                             const std::string& csAttributeValue) {
  if (pParent.IsNull() || csChildName.empty() || csAttributeName.empty()) return xml::Node();
  try {
    for (const xml::Node& child : pParent.ChildNodes()) {
      if (child.NodeName() != csChildName) continue;
      // Nodes that are not elements carry no attributes.
      const std::optional<std::string> value = child.GetAttribute(csAttributeName);
      if (!value) continue;
      // An empty csAttributeValue accepts whatever value the attribute has, but the attribute must
      // be present. Otherwise the text must match exactly, so "02" is not found by "2".
      if (csAttributeValue.empty() || *value == csAttributeValue) return child;
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "XMLHelper::GetChildNodeByName() - Caught error 0x%x (%s) \n", e.code, e.text);
  }
  return xml::Node();
}

std::string GetNodeTypedValueAsString(xml::Node pNode) {
  if (pNode.IsNull()) return {};
  try {
    xml::TypedValue value = pNode.NodeTypedValue();
    // Only a value held as a string is returned; another type gives the empty string, as a null
    // node does. The move is fine because value is a local.
    if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
  } catch (const xml::XmlError&) {
    // A value that does not convert reads as no string.
  }
  return {};
}

xml::NodeList GetQuestionListNodes(xml::Document* pXMLDOM) {
  if (pXMLDOM == nullptr) return xml::NodeList();
  return pXMLDOM->GetElementsByTagName("QuestionList");
}

// The search covers the whole document, so an index into this list counts the Question elements
// across it, not within one parent.
xml::NodeList GetQuestionNodes(xml::Document* pXMLDOM) {
  if (pXMLDOM == nullptr) return xml::NodeList();
  return pXMLDOM->GetElementsByTagName("Question");
}

// Checks the range first, so a bad index gives a null node without reaching Item.
xml::Node GetNodeListItem(const xml::NodeList& list, int index) {
  if (index < 0 || index >= list.Length()) return xml::Node();
  return list.Item(index);
}

// The result depends on child order: an element appended after the type element would be taken for
// the type. A null or childless node gives Undefined without a trace line.
int GetQuestionType(xml::Node pQuestionNode) {
  if (pQuestionNode.IsNull() || !pQuestionNode.HasChildNodes()) return Undefined;
  // The type element is the last element child; comments or text after it do not count.
  xml::Node last = pQuestionNode.LastElementChild();
  // With only text or comments as children there is no type element; the last child's name is then
  // fetched just for the trace line, and the type is Undefined.
  const std::string csName = last ? last.NodeName() : pQuestionNode.LastChild().NodeName();
  const int type = last ? GetQuestionTypeByName(csName) : Undefined;
  if (type == Undefined) {
    TRACE(TRACE_ERROR,
          "GetQuestionType has encountered an error of a question undefineded. We received this question %s but were "
          "unable to find a type for it \n",
          csName);
  }
  return type;
}

std::string GetQuestionTypeName(int type) {
  // kTypeNames is indexed by the code itself, so its order must follow the enum from
  // MultipleChoiceRandom to Essay, and this range test keeps the index inside it.
  if (type >= MultipleChoiceRandom && type <= Essay) return kTypeNames[type];
  return "Undefined";
}

int GetQuestionTypeByName(const std::string& csName) {
  for (int type = MultipleChoiceRandom; type <= Essay; ++type) {
    // The comparison is exact, including case; a name outside the table gives Undefined.
    if (csName == kTypeNames[type]) return type;
  }
  return Undefined;
}

xml::Node FindChildByDisplayOrder(xml::Node parent, const std::string& csName, int k) {
  return GetChildNodeByName(parent, csName, "DisplayOrder", fmt::sprintf("%d", k));
}

// Keeps document order. Unlike GetChildNodeByName it catches nothing, so an XmlError from the DOM
// reaches the caller.
std::vector<xml::Node> ChildElementsNamed(xml::Node parent, const std::string& csName) {
  std::vector<xml::Node> out;
  for (const xml::Node& child : parent.ChildNodes()) {
    if (child.GetNodeType() == xml::NodeType::Element && child.NodeName() == csName) out.push_back(child);
  }
  return out;
}

// The whole value has to be a number: "12" and "-3" are read, while "", "+3", " 3" and "3a" give
// nullopt. This is stricter than qcommon::ParseLeadingInt, which skips blanks and stops at the
// first other character.
std::optional<int> GetIntAttribute(xml::Node node, std::string_view name) {
  const std::optional<std::string> value = node.GetAttribute(name);
  // At most ten characters keep n far inside long long; ten digits can still exceed an int, such
  // as 9999999999, which the range test at the end refuses.
  if (!value || value->empty() || value->size() > 10) return std::nullopt;
  std::size_t i = 0;
  const bool negative = (*value)[0] == '-';
  if (negative) i = 1;
  // A lone "-" has no digits and is refused.
  if (i == value->size()) return std::nullopt;
  long long n = 0;
  for (; i < value->size(); ++i) {
    if ((*value)[i] < '0' || (*value)[i] > '9') return std::nullopt;
    n = n * 10 + ((*value)[i] - '0');
  }
  if (negative) n = -n;
  if (n > 2147483647LL || n < -2147483648LL) return std::nullopt;
  return static_cast<int>(n);
}

// Throws where the other lookups return a null node, so a caller can use the result without a null
// test but must be ready for XmlError. iQNum is the zero-based index into GetQuestionNodes.
xml::Node QuestionNodeAt(xml::Document* pXMLDom, int iQNum) {
  if (pXMLDom == nullptr) throw xml::XmlError(xml::XML_E_POINTER, "no document");
  xml::Node question = GetQuestionNodes(pXMLDom).Item(iQNum);
  if (question.IsNull()) throw xml::XmlError(xml::XML_E_INVALIDARG, fmt::sprintf("no question %d", iQNum));
  return question;
}

}  // namespace XMLHelper
