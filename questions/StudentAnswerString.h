// Reading the student answer string: entries "Q%d=" (a question's answer) and "Q%d%c=" (one item
// of an Ordering or Matching question), each followed by its value, joined by "&".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qcommon {

// The value of the first entry csKey (such as "Q3=" or "Q3B=") in the answer string: the text after
// the "=" that follows the key's start, up to the next "&" or the end. False when the key is missing.
bool FindAnswerValue(const std::string& csAnswers, const std::string& csKey, std::string& csValue);

// An answer key "Q%d%c=" for question iQNum (zero-based) and item j (zero-based, "A" for 0), and the
// value of that key in the answer string (FindAnswerValue). False when the key is missing.
bool FindItemAnswer(const std::string& csAnswers, int iQNum, int j, std::string& csValue);

// One item entry of a student answer string, "Q<n><letter>=<value>".
struct ItemEntry {
  int item = 0;       // the letter's item number: "A" or "a" 1, "B" 2, ...; other characters give
                      // numbers outside 1 to 26
  std::string value;  // the text after the first "="
};
// False when the entry holds no "=".
bool SplitItemEntry(const std::string& csEntry, ItemEntry& entry);

// A number as the C library's decimal conversion reads it (leading blanks, a sign, the digits up to
// the first other character; no digits give 0), but nullopt where the number does not fit an int.
std::optional<int> ParseLeadingInt(std::string_view text);

}  // namespace qcommon
