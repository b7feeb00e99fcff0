#include "questions/QuestionCommon.h"

#include <fmt/printf.h>

#include "questions/XMLHelper.h"
#include "richtext/RTFContainer.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"

namespace qcommon {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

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
  return AppendTypeElement(questionNode, csTypeName, fmt::sprintf("%u", static_cast<unsigned>(iNumber)));
}

xml::Node AppendAnswerElement(xml::Node parent, const std::string& csName, const std::string& csText,
                              const AnswerAttributes& attributes) {
  xml::Node answer = XMLHelper::CreateElementNode(parent.OwnerDocument(), csName);
  answer.SetText(csText);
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

std::optional<int> GetIntAttribute(xml::Node node, std::string_view name) {
  const std::optional<std::string> value = node.GetAttribute(name);
  if (!value || value->empty() || value->size() > 10) return std::nullopt;
  std::size_t i = 0;
  const bool negative = (*value)[0] == '-';
  if (negative) i = 1;
  if (i == value->size()) return std::nullopt;
  long long n = 0;
  for (; i < value->size(); ++i) {
    if (!IsDigit((*value)[i])) return std::nullopt;
    n = n * 10 + ((*value)[i] - '0');
  }
  if (negative) n = -n;
  if (n > 2147483647LL || n < -2147483648LL) return std::nullopt;
  return static_cast<int>(n);
}

xml::Node FindChildByDisplayOrder(xml::Node parent, const std::string& csName, int k) {
  return XMLHelper::GetChildNodeByName(parent, csName, "DisplayOrder", fmt::sprintf("%d", k));
}

std::vector<xml::Node> ChildElementsNamed(xml::Node parent, const std::string& csName) {
  std::vector<xml::Node> out;
  for (const xml::Node& child : parent.ChildNodes()) {
    if (child.GetNodeType() == xml::NodeType::Element && child.NodeName() == csName) out.push_back(child);
  }
  return out;
}

std::string MergeTaggedAnswers(const std::vector<TaggedFragment>& fragments) {
  std::vector<std::string> tagged;
  for (const TaggedFragment& f : fragments) {
    // An empty answer is left out: merging an empty text first would make the result plain text.
    if (!f.rtf.empty()) tagged.push_back(tagged::InsertTagAfterPard(f.rtf, f.tag));
  }
  return tagged::MergeRTFFragments(tagged);
}

std::vector<long long> FindAnswerTags(std::string_view body, int maxCount, bool acceptMatch) {
  std::vector<long long> tags;
  if (maxCount < 1) return tags;
  long long pos = tagged::FindAnswerTag(body, 0, acceptMatch);
  while (pos >= 0 && static_cast<int>(tags.size()) < maxCount) {
    tags.push_back(pos);
    pos = tagged::FindAnswerTag(body, pos, acceptMatch);
  }
  return tags;
}

std::string TrailingFontTags(std::string_view text, bool bRTF) {
  if (!bRTF) return {};
  std::string font;
  std::string size;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    const std::size_t word = i + 1;
    if (word < text.size() && !IsLetter(text[word])) {
      ++i;  // a control symbol such as "\\" or "\{": its character is text
      continue;
    }
    std::size_t k = word;
    while (k < text.size() && IsLetter(text[k])) ++k;
    const std::string_view name = text.substr(word, k - word);
    std::size_t d = k;
    while (d < text.size() && IsDigit(text[d])) ++d;
    if (d > k && (name == "f" || name == "fs")) {
      std::string tag = "\\";
      tag += text.substr(word, d - word);
      (name == "f" ? font : size) = std::move(tag);
    }
    i = d - 1;
  }
  return font + size;
}

std::string TaggedPiece(std::string_view body, long long tagPos, long long nextTagPos) {
  return tagged::AnswerTextAfterTag(body, tagPos, nextTagPos);
}

}  // namespace qcommon
