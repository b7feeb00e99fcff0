// Writing a question's type element and its answer elements into the quiz file and the exam form.
#pragma once

#include <optional>
#include <string>

#include "platform/xml/Xml.h"

namespace qcommon {

// Attributes of one answer element; an unset one is not written. Values are written as "%d".
// Designated initializers may name any subset: {.displayOrder = k, .correctOrder = c}.
struct AnswerAttributes {
  std::optional<int> displayOrder = std::nullopt;   // DisplayOrder
  std::optional<int> correctOrder = std::nullopt;   // CorrectOrder (Ordering, Matching)
  std::optional<int> correctAnswer = std::nullopt;  // CorrectAnswer (the correct multiple-choice answer)
};

// Appends the type element named csTypeName with its leading Number (csNumber as text) to the
// question element and returns it: the exam form's and the quiz file's opening of a type element.
// XmlError passes to the caller.
xml::Node AppendTypeElement(xml::Node questionNode, const std::string& csTypeName, const std::string& csNumber);
// The same with the number written as "%u".
xml::Node AppendTypeElement(xml::Node questionNode, const std::string& csTypeName, int iNumber);

// Creates an element csName (Answer, AnswerA, AnswerB, StudentAnswer ...) in the parent's document
// with csText as its text and the given attributes, appends it to the parent and returns it.
// XmlError passes to the caller.
xml::Node AppendAnswerElement(xml::Node parent, const std::string& csName, const std::string& csText,
                              const AnswerAttributes& attributes = {});

// The text an answer is written with: the RTF as stored, or its HTML fragment when bHTML is set.
// An empty answer stays empty.
std::string AnswerTextForXml(const std::string& csRTF, bool bHTML);

// True when the element already holds text (its typed value as a string is not empty): the
// writers then leave an element that already holds a question as it is.
bool HoldsText(xml::Node questionNode);

}  // namespace qcommon
