// The student-copy operations that Ordering and Matching share: shuffling, total marks, marking
// each item, counting a student's entries and the statistics parts. where is the calling class and
// method ("CQuestionOrdering::GetTotalMarks"): the traces start with it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/Xml.h"
#include "questions/MarkingValues.h"
#include "questions/StudentAnswerString.h"

class CQuestionBase;
class CQuestionStatistics;

namespace qcommon {

// RandomizeAnswers: shuffles the children of the question element's last child (its type
// element) with question.ShuffleNodeList. False, traced, when the question element or its type
// element has no children, or on an XmlError.
bool ShuffleTypeElement(std::string_view where, CQuestionBase& question, xml::Document* pXMLDom,
                        xml::Node questionNode);

// GetTotalMarks: the possible marks from the marking values of question iQNum, per item counting
// its csItemName elements; 0 on an error (guarded).
float TotalMarksBelow(std::string_view where, xml::Document* pXMLDom, int iQNum, const std::string& csItemName);

// One item of Mark: item j (zero-based) of the question's csItemName elements, with the student's
// non-empty value for it; gives whether it is right.
using MarkItemFn =
    std::function<bool(xml::Node question, const xml::NodeList& items, int j, const std::string& csValue)>;

// Mark: the marking values of question iQNum and its csItemName elements; with no such element
// *pbCounted is set false and the mark is 0. Otherwise markItem is called for each item the answer
// string gives a value (FindItemAnswer) and the right ones are scored (ScoreItems). 0 on an error
// (guarded).
float MarkItems(std::string_view where, xml::Document* pXMLDom, int iQNum, bool* pbCounted,
                const std::string& csAnswers, const std::string& csItemName, const MarkItemFn& markItem);

// One counted entry: item k's entry right or wrong; gives the running score.
using CountEntryFn = std::function<float(int k, bool bCorrect)>;
// One entry marked against the type element; gives the running score.
using MarkEntryFn = std::function<float(xml::Node type, const ItemEntry& entry)>;

// SetStudentAnswer for one entry "Q<n><letter>=<value>". False for an empty entry or null question
// element, for an entry without "=" (traced), for a question element without its csTypeName child
// (traced with the format noTypeTrace) and on an XML error. An entry that is not valid
// (CQuestionBase::IsAnswerStringValid) is traced and counted wrong; any other is given to
// markEntry. The running score goes to *pfScore when the entry was counted.
bool SetItemStudentAnswer(xml::Node questionNode, const std::string& csAnswer, float* pfScore,
                          const std::string& csTypeName, std::string_view noTypeTrace, const CountEntryFn& countEntry,
                          const MarkEntryFn& markEntry);

// Counts one marked entry of the item of part rank (1..n among the marked items, 0 for none):
// a right one adds 1 to fCorrectCount. Under per-item marking the part's correct or incorrect
// count goes up (when rank > 0) and the score is CorrectAnswerValue x fCorrectCount; all or
// nothing gives EntireQuestionValue once all items of the question are right, counting part 0 on
// the right entry that makes it so, and 0 before that.
float CountItemEntry(const MarkingValues& values, float& fCorrectCount, int rank, int items, bool bCorrect,
                     CQuestionStatistics* pStatistics);

// CreateStatistics: parts for the question text and, under per-item marking, one per item text.
std::unique_ptr<CQuestionStatistics> CreateItemStatistics(int iQuestionNumber, bool bMarkAll,
                                                          const std::string& csQuestionText,
                                                          const std::vector<std::string>& items);

}  // namespace qcommon
