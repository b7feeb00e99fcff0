// Splitting a student's submitted answer string ("Q1=2&Q3A=1&...") into its entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace MarkerHelper {

// Appends every entry that an "&" ends to array (empty entries too; text after the last "&" is not
// an entry). False, appending nothing, for an empty string.
bool PopulateAnswerArray(std::string_view csAnswers, std::vector<std::string>& array);

// The question number of an entry ("Q12=4" 12, "Q3B=2" 3): the decimal number that starts at the
// entry's second character, read up to the first non-digit before the "="; 0 when there are no
// digits or the entry is empty, -1 for a non-empty entry without "=".
int GetQuestionNumber(std::string_view csEntry);

// True when both entries are non-empty and have the same question number.
bool IsSameQuestion(std::string_view csEntry1, std::string_view csEntry2);

// The mark text of a marked quiz: score and possible marks as "2.50/4.00"; "0.0/0.0" when the quiz
// is worth nothing.
std::string FormatMark(float fScore, float fPossibleMarks);

}  // namespace MarkerHelper
