/*
 * Writes, reads and applies the three values that decide how a question with several items is
 * scored. The low-level readers return a status, 0 for success, and change their output only when
 * the value is accepted. Two callers build on them with different strictness:
 * ReadMarkingValuesBelow throws at the first missing or refused value, while ReadMarkingChildren
 * traces problems and tolerates some of them. ScoreItems and PossibleMarks then turn the values
 * into marks.
 */
#include "questions/MarkingValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "questions/XMLHelper.h"
#include "services/Trace.h"

namespace qcommon {

namespace {

// A whole decimal int filling the text ("12", "-3"); nullopt for anything else.
std::optional<int> WholeInt(std::string_view text) {
  // from_chars skips no blanks and takes no plus sign, so " 12" and "+12" are refused. "12a" stops
  // before the end of the text, and a number too large for an int sets ec; both give nullopt.
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// A finite decimal number filling the text; nullopt for anything else.
std::optional<double> WholeDouble(std::string_view text) {
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  // The isfinite test is needed because from_chars also accepts texts such as "inf" and "nan".
  if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The node's value as an int: a typed "int", or the text of an untyped element.
std::optional<int> TypedInt(const xml::TypedValue& value) {
  // A typed double is not converted, so a "float" element is refused where an int is expected,
  // even if its value is whole.
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  if (const auto* s = std::get_if<std::string>(&value)) return WholeInt(*s);
  return std::nullopt;
}

// The node's value as a number: a typed "float" or "int", or the text of an untyped element.
std::optional<double> TypedNumber(const xml::TypedValue& value) {
  if (const auto* d = std::get_if<double>(&value)) return std::isfinite(*d) ? std::optional<double>(*d) : std::nullopt;
  if (const auto* i = std::get_if<std::int32_t>(&value)) return static_cast<double>(*i);
  if (const auto* s = std::get_if<std::string>(&value)) return WholeDouble(*s);
  return std::nullopt;
}

// Folds two kinds of failure into one status: a value that take refuses gives XML_E_TYPE, and an
// XmlError thrown while reading gives its own code.
template <typename F>
std::uint32_t ReadTyped(xml::Node node, F&& take) {
  try {
    return take(node.NodeTypedValue()) ? 0u : xml::XML_E_TYPE;
  } catch (const xml::XmlError& e) {
    return e.code;
  }
}

// Turns a missing element into an XmlError, so callers have one failure path for absent and
// refused values.
xml::Node FirstDescendant(xml::Node node, std::string_view name) {
  xml::Node found = node.GetElementsByTagName(name).Item(0);
  if (found.IsNull()) throw xml::XmlError(xml::XML_E_POINTER, std::string(name) + " is missing");
  return found;
}

void ThrowIfFailed(std::uint32_t status, std::string_view name) {
  if (status != 0) throw xml::XmlError(status, std::string(name) + " is not an accepted marking value");
}

}  // namespace

int ClampEntireQuestionValue(int iValue) { return std::clamp(iValue, 0, kMaxMarkingValue); }

float ClampCorrectAnswerValue(float fValue) {
  // Tested first because std::clamp would let NaN through. Infinity also becomes 1 here instead of
  // the maximum.
  if (!std::isfinite(fValue)) return 1.0f;
  return std::clamp(fValue, 0.0f, static_cast<float>(kMaxMarkingValue));
}

void AppendMarkingValues(xml::Node typeElement, const MarkingValues& values) {
  xml::Document* pDoc = typeElement.OwnerDocument();
  if (pDoc == nullptr) throw xml::XmlError(xml::XML_E_POINTER, "AppendMarkingValues: the type element has no document");
  auto append = [&](std::string_view name, std::string_view type, const xml::TypedValue& value) {
    xml::Node element = pDoc->CreateElement(name);
    element.SetDataType(type);
    element.SetNodeTypedValue(value);
    typeElement.AppendChild(element);
  };
  // The flag is stored as 1 or 0, and ReadMarkAll takes any non-zero int as true.
  append("MarkAll", "int", std::int32_t{values.bMarkAll ? 1 : 0});
  append("EntireQuestionValue", "int", std::int32_t{values.iEntireQuestionValue});
  append("CorrectAnswerValue", "float", static_cast<double>(values.fCorrectAnswerValue));
}

std::uint32_t ReadMarkAll(xml::Node node, bool& out) {
  return ReadTyped(node, [&](const xml::TypedValue& value) {
    const std::optional<int> v = TypedInt(value);
    if (v) out = *v != 0;
    return v.has_value();
  });
}

std::uint32_t ReadEntireQuestionValue(xml::Node node, int& out) {
  return ReadTyped(node, [&](const xml::TypedValue& value) {
    const std::optional<int> v = TypedInt(value);
    // Out-of-range values are refused here, not clamped as in ClampEntireQuestionValue: -5 gives
    // an error status and leaves out as it was.
    if (!v || *v < 0 || *v > kMaxMarkingValue) return false;
    out = *v;
    return true;
  });
}

std::uint32_t ReadCorrectAnswerValue(xml::Node node, float& out) {
  return ReadTyped(node, [&](const xml::TypedValue& value) {
    const std::optional<double> v = TypedNumber(value);
    // The range is checked on the double, before narrowing, so a value slightly above the maximum
    // cannot round down to it and pass.
    if (!v || *v < 0.0 || *v > kMaxMarkingValue) return false;
    out = static_cast<float>(*v);
    return true;
  });
}

MarkingValues ReadMarkingValuesBelow(xml::Node questionNode) {
  MarkingValues values;
  ThrowIfFailed(ReadMarkAll(FirstDescendant(questionNode, "MarkAll"), values.bMarkAll), "MarkAll");
  ThrowIfFailed(
      ReadEntireQuestionValue(FirstDescendant(questionNode, "EntireQuestionValue"), values.iEntireQuestionValue),
      "EntireQuestionValue");
  ThrowIfFailed(ReadCorrectAnswerValue(FirstDescendant(questionNode, "CorrectAnswerValue"), values.fCorrectAnswerValue),
                "CorrectAnswerValue");
  return values;
}

float ScoreItems(const MarkingValues& values, float correct, int items) {
  // With two of three items right at 1.5 each, per-item marking gives 3.0 and all-or-nothing gives
  // 0.
  if (!values.bMarkAll) return correct * values.fCorrectAnswerValue;
  return correct == static_cast<float>(items) ? static_cast<float>(values.iEntireQuestionValue) : 0.0f;
}

bool ReadMarkingChildren(xml::Node type, MarkingValues& values, const MarkingReadTraces& traces) {
  // Shared by all the traces below, so a missing-element trace reports the status of the read
  // before it: 0 for EntireQuestionValue, but possibly an error code for CorrectAnswerValue.
  std::uint32_t status = 0;
  xml::Node markAll = XMLHelper::GetChildNodeByName(type, "MarkAll");
  if (markAll.IsNull()) {
    TRACE(TRACE_ERROR, traces.noMarkAll, status);
    return false;
  }
  status = ReadMarkAll(markAll, values.bMarkAll);
  // Unlike the two numbers, a refused MarkAll ends the load, since it decides which of them
  // applies.
  if (status != 0) {
    TRACE(TRACE_ERROR, traces.badMarkAll, status);
    return false;
  }
  xml::Node entire = XMLHelper::GetChildNodeByName(type, "EntireQuestionValue");
  if (entire.IsNull()) {
    TRACE(TRACE_ERROR, traces.noEntire, status);
    return false;
  }
  status = ReadEntireQuestionValue(entire, values.iEntireQuestionValue);
  // A refused value keeps the one the question had; its items still load.
  if (status != 0) TRACE(TRACE_WARNING, traces.badEntire, status);
  xml::Node correct = XMLHelper::GetChildNodeByName(type, "CorrectAnswerValue");
  // A false result here does not undo earlier reads: values may already hold the new MarkAll and
  // EntireQuestionValue.
  if (correct.IsNull()) {
    TRACE(TRACE_ERROR, traces.noCorrect, status);
    return false;
  }
  status = ReadCorrectAnswerValue(correct, values.fCorrectAnswerValue);
  if (status != 0) TRACE(TRACE_WARNING, traces.badCorrect, status);
  return true;
}

float PossibleMarks(const MarkingValues& values, int items) {
  // Equals what ScoreItems gives when all items are right: four items at 0.5 make 2.0, while under
  // all-or-nothing the number of items plays no part.
  if (values.bMarkAll) return static_cast<float>(values.iEntireQuestionValue);
  return values.fCorrectAnswerValue * static_cast<float>(items);
}

}  // namespace qcommon
