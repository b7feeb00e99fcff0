/*
 * Looks up and takes apart the entries of a student's answer string, keeping no state between
 * calls. FindItemAnswer only builds a key for FindAnswerValue, while SplitItemEntry works on a
 * single entry already cut out.
 */
#include "questions/StudentAnswerString.h"

#include <fmt/printf.h>

#include "services/StrUtil.h"

namespace qcommon {

bool FindAnswerValue(const std::string& csAnswers, const std::string& csKey, std::string& csValue) {
  const long long p = str::Find(csAnswers, csKey);
  if (p < 0) return false;
  const long long e = str::Find(csAnswers, "=", p);
  const long long a = str::Find(csAnswers, "&", p);
  // In "Q1A=2&Q1B=3" the key "Q1A=" gives e = 3 and a = 5, so one character, "2", is taken; "Q1B="
  // has no "&" after it and takes the rest, "3".
  csValue = a < 0 ? str::Mid(csAnswers, e + 1) : str::Mid(csAnswers, e + 1, a - e - 1);
  return true;
}

bool FindItemAnswer(const std::string& csAnswers, int iQNum, int j, std::string& csValue) {
  return FindAnswerValue(csAnswers, fmt::sprintf("Q%d%c=", iQNum + 1, static_cast<char>('A' + j)), csValue);
}

bool SplitItemEntry(const std::string& csEntry, ItemEntry& entry) {
  const std::size_t eq = csEntry.find('=');
  if (eq == std::string::npos) return false;
  const unsigned char letter = eq > 0 ? static_cast<unsigned char>(csEntry[eq - 1]) : 0;
  const int lower = (letter >= 'A' && letter <= 'Z') ? letter + ('a' - 'A') : letter;
  // 'a' is 97, so "Q2C=4" gives 99 - 96 = 3.
  entry.item = lower - 96;
  entry.value = str::Mid(csEntry, static_cast<long long>(eq) + 1);
  return true;
}

std::optional<int> ParseLeadingInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    // Checked per digit so that n cannot overflow; 2147483648 passes here because it is valid
    // after a minus sign, and is refused below without one.
    if (n > 2147483648LL) return std::nullopt;
  }
  if (negative) n = -n;
  if (n > 2147483647LL) return std::nullopt;
  return static_cast<int>(n);
}

}  // namespace qcommon
