/*
 * Cuts an answer string into entries and reads the question number out of an entry, and formats
 * the mark text. IsSameQuestion compares two entries by the number GetQuestionNumber finds, so
 * "Q3A=1" and "Q3B=2" belong together. The functions keep no state.
 */
#include "quizdoc/MarkerHelper.h"

#include <fmt/printf.h>

#include <climits>

#include "services/Trace.h"

namespace MarkerHelper {

namespace {

// The C library's decimal conversion: leading blanks, an optional sign, then digits; clamped to
// the range of int instead of overflowing.
int ToInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    // Stops before long long can overflow, yet lets INT_MAX + 1 through so that INT_MIN converts
    // exactly.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

bool PopulateAnswerArray(std::string_view csAnswers, std::vector<std::string>& array) {
  if (csAnswers.empty()) {
    TRACE(TRACE_ERROR, "Answer String is empty! \n");
    return false;
  }
  std::string_view rest = csAnswers;
  // "Q1=2&Q3A=1&" gives "Q1=2" and "Q3A=1".
  for (std::size_t amp = rest.find('&'); amp != std::string_view::npos; amp = rest.find('&')) {
    array.emplace_back(rest.substr(0, amp));
    rest.remove_prefix(amp + 1);
  }
  return true;
}

int GetQuestionNumber(std::string_view csEntry) {
  if (csEntry.empty()) return 0;
  const std::size_t eq = csEntry.find('=');
  if (eq == std::string_view::npos) return -1;
  // Without this test, "=4" would make eq - 1 wrap around and the answer 4 be read as the number.
  if (eq <= 1) return 0;
  return ToInt(csEntry.substr(1, eq - 1));
}

bool IsSameQuestion(std::string_view csEntry1, std::string_view csEntry2) {
  if (csEntry1.empty() || csEntry2.empty()) return false;
  return GetQuestionNumber(csEntry1) == GetQuestionNumber(csEntry2);
}

std::string FormatMark(float fScore, float fPossibleMarks) {
  // The negated comparison also catches NaN.
  if (!(fPossibleMarks > 0.0f)) return "0.0/0.0";
  return fmt::sprintf("%.2f/%.2f", static_cast<double>(fScore), static_cast<double>(fPossibleMarks));
}

}  // namespace MarkerHelper
