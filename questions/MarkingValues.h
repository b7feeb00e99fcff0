// The marking values of an Ordering or Matching question (MarkAll, EntireQuestionValue,
// CorrectAnswerValue): their accepted range, writing and reading them, and the marks they give.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/xml/Xml.h"

namespace qcommon {

// Marking values read from a file are used only within 0 to kMaxMarkingValue: EntireQuestionValue a
// whole number, CorrectAnswerValue a finite number. Anything else (negative, NaN, infinite, larger)
// is refused as a value that does not convert.
inline constexpr int kMaxMarkingValue = 1000;

// MarkAll (a flag), EntireQuestionValue and CorrectAnswerValue of an Ordering or Matching question.
struct MarkingValues {
  bool bMarkAll = false;
  int iEntireQuestionValue = 1;
  float fCorrectAnswerValue = 1.0f;

  bool operator==(const MarkingValues&) const = default;
};

// Setter forms of the accepted range: a value outside 0..kMaxMarkingValue is clamped into it and a
// value that is not finite gives the default 1, so every value a question holds saves and loads back.
int ClampEntireQuestionValue(int iValue);
float ClampCorrectAnswerValue(float fValue);

// Appends MarkAll and EntireQuestionValue (typed "int") and CorrectAnswerValue (typed "float") to
// the type element, in this order. XmlError passes to the caller (also for a value that is not finite).
void AppendMarkingValues(xml::Node typeElement, const MarkingValues& values);

// Read one marking element: 0 on success with out set, otherwise a status code (the XmlError's, or
// XML_E_TYPE for a value of the wrong kind or outside the accepted range) and out unchanged. A typed
// element gives its typed value; an element without a data type is read from its decimal text.
std::uint32_t ReadMarkAll(xml::Node node, bool& out);
std::uint32_t ReadEntireQuestionValue(xml::Node node, int& out);
std::uint32_t ReadCorrectAnswerValue(xml::Node node, float& out);

// The marking values of a question element from its first MarkAll, EntireQuestionValue and
// CorrectAnswerValue descendants. A missing element or a refused value throws XmlError.
MarkingValues ReadMarkingValuesBelow(xml::Node questionNode);

// The formats a class traces reading its marking values with; each is given the status (0x%x) of
// the last read.
struct MarkingReadTraces {
  std::string_view noMarkAll;   // TRACE_ERROR
  std::string_view badMarkAll;  // TRACE_ERROR
  std::string_view noEntire;    // TRACE_ERROR
  std::string_view badEntire;   // TRACE_WARNING
  std::string_view noCorrect;   // TRACE_ERROR
  std::string_view badCorrect;  // TRACE_WARNING
};

// Reads MarkAll, EntireQuestionValue and CorrectAnswerValue, children of the type element, into
// values. A missing element or a refused MarkAll is traced and gives false; a refused
// EntireQuestionValue or CorrectAnswerValue is traced and keeps the value held. XmlError passes to
// the caller.
bool ReadMarkingChildren(xml::Node type, MarkingValues& values, const MarkingReadTraces& traces);

// The marks of `correct` right items out of `items`: per item, correct x CorrectAnswerValue; all or
// nothing, EntireQuestionValue when every item is right and 0 otherwise.
float ScoreItems(const MarkingValues& values, float correct, int items);

// The marks a question can give: EntireQuestionValue when all or nothing, otherwise
// CorrectAnswerValue x items.
float PossibleMarks(const MarkingValues& values, int items);

}  // namespace qcommon
