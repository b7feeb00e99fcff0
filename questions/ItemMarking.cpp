/*
 * Marks questions made of several items, either as a whole from a full answer string or one entry
 * at a time with a running score. MarkItems and SetItemStudentAnswer handle lookup, validation and
 * errors, and leave the right-or-wrong decision to callbacks. For single entries the running count
 * lives with the caller, who passes it to CountItemEntry by reference. Part numbers used there
 * match the order in which CreateItemStatistics adds its parts: the question first, then the
 * items.
 */
#include "questions/ItemMarking.h"

#include "questions/Question.h"
#include "questions/QuestionStatistics.h"
#include "questions/XMLHelper.h"
#include "questions/XmlErrorGuard.h"
#include "services/Trace.h"

namespace qcommon {

bool ShuffleTypeElement(std::string_view where, CQuestionBase& question, xml::Document* pXMLDom,
                        xml::Node questionNode) {
  try {
    if (!questionNode.HasChildNodes()) {
      TRACE(TRACE_INFO, "%s() The question node has no children, that should not be possible \n", where);
      return false;
    }
    // Only the last child is shuffled, so the type element has to stay last; anything appended to
    // the question after it would be shuffled instead.
    xml::Node type = questionNode.LastChild();
    if (!type.HasChildNodes()) {
      TRACE(TRACE_INFO, "%s() Unable to get the children of the answers nodes or there are no answers \n", where);
      return false;
    }
    question.ShuffleNodeList(type.ChildNodes(), pXMLDom, type);
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "%s()  - Caught error 0x%x (%s) while shuffling Answer Nodes", where, e.code, e.text);
    return false;
  }
}

float TotalMarksBelow(std::string_view where, xml::Document* pXMLDom, int iQNum, const std::string& csItemName) {
  return GuardXml(where, 0.0f, [&] {
    xml::Node question = XMLHelper::QuestionNodeAt(pXMLDom, iQNum);
    const MarkingValues values = ReadMarkingValuesBelow(question);
    return PossibleMarks(values, static_cast<int>(question.GetElementsByTagName(csItemName).Length()));
  });
}

float MarkItems(std::string_view where, xml::Document* pXMLDom, int iQNum, bool* pbCounted,
                const std::string& csAnswers, const std::string& csItemName, const MarkItemFn& markItem) {
  return GuardXml(where, 0.0f, [&] {
    xml::Node question = XMLHelper::QuestionNodeAt(pXMLDom, iQNum);
    const MarkingValues values = ReadMarkingValuesBelow(question);
    const xml::NodeList items = question.GetElementsByTagName(csItemName);
    const int n = static_cast<int>(items.Length());
    if (n == 0) {
      if (pbCounted != nullptr) *pbCounted = false;
      return 0.0f;
    }
    int correct = 0;
    for (int j = 0; j < n; ++j) {
      std::string csValue;
      // A skipped item still counts in n. With three items, two right and one unanswered,
      // all-or-nothing marking gives 0, while per-item marking gives twice the item value.
      if (!FindItemAnswer(csAnswers, iQNum, j, csValue) || csValue.empty()) continue;
      if (markItem(question, items, j, csValue)) ++correct;
    }
    return ScoreItems(values, static_cast<float>(correct), n);
  });
}

bool SetItemStudentAnswer(xml::Node questionNode, const std::string& csAnswer, float* pfScore,
                          const std::string& csTypeName, std::string_view noTypeTrace, const CountEntryFn& countEntry,
                          const MarkEntryFn& markEntry) {
  if (csAnswer.empty() || questionNode.IsNull()) return false;
  ItemEntry entry;
  // The split comes before the validity check because a malformed entry is still counted against
  // its item, and entry.item is needed for that.
  if (!SplitItemEntry(csAnswer, entry)) {
    TRACE(TRACE_ERROR, "Could not find equals, this answer string is malformed!");
    return false;
  }
  float fScore = 0.0f;
  const bool bDone = GuardXml("", false, [&] {
    // An invalid entry is counted without looking for the type element, so it succeeds and yields
    // a score even where that element is absent.
    if (!CQuestionBase::IsAnswerStringValid(csAnswer)) {
      TRACE(TRACE_WARNING, "Answer String is malformed, we are setting the student answer to 0 \n");
      fScore = countEntry(entry.item, false);
      return true;
    }
    xml::Node type = XMLHelper::GetChildNodeByName(questionNode, csTypeName);
    if (type.IsNull()) {
      TRACE(TRACE_ERROR, noTypeTrace);
      return false;
    }
    fScore = markEntry(type, entry);
    return true;
  });
  // On failure *pfScore keeps its earlier value, so the caller's running score survives an entry
  // that was not counted.
  if (bDone && pfScore != nullptr) *pfScore = fScore;
  return bDone;
}

float CountItemEntry(const MarkingValues& values, float& fCorrectCount, int rank, int items, bool bCorrect,
                     CQuestionStatistics* pStatistics) {
  if (bCorrect) {
    fCorrectCount += 1.0f;
    // Part 0 stands for the question itself. The rank > 0 test keeps an item without a part from
    // being counted there.
    if (pStatistics != nullptr && !values.bMarkAll && rank > 0) pStatistics->IncrementCorrect(rank);
  } else if (pStatistics != nullptr && !values.bMarkAll && rank > 0) {
    pStatistics->IncrementIncorrect(rank);
  }
  if (values.bMarkAll) {
    // The exact float comparison works because the count grows in whole steps of 1. With three
    // items, counts of 1 and 2 give 0 and a count of 3 gives the full value.
    if (fCorrectCount != static_cast<float>(items)) return 0.0f;
    // The whole question counts once, on the entry that makes it right.
    if (pStatistics != nullptr && bCorrect) pStatistics->IncrementCorrect(0);
    return static_cast<float>(values.iEntireQuestionValue);
  }
  // The score is recomputed from the count rather than added up: at 1.5 per item, a second right
  // entry returns 3.0, and a wrong one after it returns 3.0 again.
  return values.fCorrectAnswerValue * fCorrectCount;
}

std::unique_ptr<CQuestionStatistics> CreateItemStatistics(int iQuestionNumber, bool bMarkAll,
                                                          const std::string& csQuestionText,
                                                          const std::vector<std::string>& items) {
  // Four items under per-item marking make five parts, so the item at index 0 becomes part 1, the
  // rank CountItemEntry expects. All-or-nothing marking needs just the question's part.
  const int parts = bMarkAll ? 1 : static_cast<int>(items.size()) + 1;
  auto statistics = std::make_unique<CQuestionStatistics>(iQuestionNumber, parts);
  statistics->AddPart(csQuestionText);
  if (parts > 1) {
    for (const std::string& item : items) statistics->AddPart(item);
  }
  return statistics;
}

}  // namespace qcommon
