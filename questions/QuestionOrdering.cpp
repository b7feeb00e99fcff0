/*
 * Stores up to five items in their correct order, writes them to XML or tagged text, and scores
 * the places a student gives them. Slots may have gaps, so the code works with two numbers: the
 * slot, which the saved quiz keeps, and the rank among the filled items, which is the place a
 * student has to enter. SetAnswers closes the gaps and assigns a random display order. Mark scores
 * a whole question from the document alone, while SetStudentAnswer takes one entry at a time,
 * using the loaded items, m_Marking and the running m_fCorrectCount.
 */
#include "questions/QuestionOrdering.h"

#include <fmt/printf.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "questions/AnswerElements.h"
#include "questions/ItemMarking.h"
#include "questions/ListedQuestion.h"
#include "questions/QuestionStatistics.h"
#include "questions/XMLHelper.h"
#include "questions/XmlErrorGuard.h"
#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

// Saving, loading and SetStudentAnswer have to agree on this element name, or the items are not
// found again.
constexpr const char* kTypeName = "Ordering";

}  // namespace

CQuestionOrdering::CQuestionOrdering(std::string csQuestionText, std::string csAnswer1, std::string csAnswer2,
                                     std::string csAnswer3, std::string csAnswer4, std::string csAnswer5, bool bMarkAll,
                                     int iEntireQuestionValue, float fCorrectAnswerValue)
    : CQuestionBase(std::move(csQuestionText)), m_Marking{bMarkAll, iEntireQuestionValue, fCorrectAnswerValue} {
  SetAnswer(1, std::move(csAnswer1));
  SetAnswer(2, std::move(csAnswer2));
  SetAnswer(3, std::move(csAnswer3));
  SetAnswer(4, std::move(csAnswer4));
  SetAnswer(5, std::move(csAnswer5));
}

CQuestionOrdering::~CQuestionOrdering() = default;

bool CQuestionOrdering::IsBlank() const { return CQuestionBase::IsBlank() && m_Answers.AllEmpty(); }

// One item alone has no order to find, so at least two must be filled; gaps between them are
// allowed.
bool CQuestionOrdering::IsComplete() const {
  if (IsBlank() || m_csQuestionText.empty()) return false;
  return CountFilledItems() >= 2;
}

bool CQuestionOrdering::operator==(const CQuestionBase& other) const {
  if (!CQuestionBase::operator==(other)) return false;
  const auto* pOther = dynamic_cast<const CQuestionOrdering*>(&other);
  if (pOther == nullptr) return false;
  // The running correct count and the work array are left out, so a question that has been partly
  // marked still equals its unmarked twin.
  return m_Answers == pOther->m_Answers && m_Marking == pOther->m_Marking;
}

bool CQuestionOrdering::CopyFrom(const CQuestionBase* pOther) {
  if (pOther == nullptr) return false;
  if (pOther == this) return true;
  const auto* pSource = dynamic_cast<const CQuestionOrdering*>(pOther);
  // The type must match too, which keeps out a derived class that reports a different one. The
  // null test has to come first because GetType is called on the source.
  if (pOther->GetType() != GetType() || pSource == nullptr) return false;
  SetText(pSource->GetText());
  SetImagePath(pSource->GetImagePath());
  for (int k = 1; k <= kItemCount; ++k) SetAnswer(k, pSource->GetAnswer(k));
  SetMarkAll(pSource->GetMarkAll());
  SetEntireQuestionValue(pSource->GetEntireQuestionValue());
  SetCorrectAnswerValue(pSource->GetCorrectAnswerValue());
  // The running count is copied as well, so a copy made between two student entries carries on
  // with the same count. The work array is not copied; CompactAnswers fills it again when needed.
  m_fCorrectCount = pSource->GetCorrectCount();
  return true;
}

// Closes the gaps: with items 1, 3 and 5 filled, they land in entries 0, 1 and 2 and the result is
// 3. Entries from the result on keep what an earlier call left there, so a caller may read only
// the first n.
int CQuestionOrdering::CompactAnswers() {
  int n = 0;
  for (int k = 1; k <= kItemCount; ++k) {
    if (m_Answers.IsFilled(k)) m_csCompactAnswers[static_cast<std::size_t>(n++)] = m_Answers.Get(k);
  }
  return n;
}

// Gives the place of item k among the filled items, counting item k itself, or 0 if it is empty.
// With items 1 and 3 filled, item 3 has rank 2 and item 2 has rank 0. A filled item's rank is one
// more than its index in the work array of CompactAnswers.
int CQuestionOrdering::RankOfItem(int k) const {
  if (!m_Answers.IsFilled(k)) return 0;
  int rank = 0;
  for (int i = 1; i <= k; ++i) rank += m_Answers.IsFilled(i) ? 1 : 0;
  return rank;
}

bool CQuestionOrdering::SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML) {
  if (pQuestionNode.IsNull()) return false;
  return qcommon::GuardXml("CQuestionOrdering::SaveQuestionDataTo", false, [&] {
    // When this test holds, nothing is written and the save still counts as successful.
    if (qcommon::HoldsText(pQuestionNode)) return true;
    if (!CQuestionBase::SaveQuestionDataTo(pQuestionNode, iNumber, bHTML)) {
      TRACE(TRACE_ERROR,
            "CQuestionOrdering::SaveQuestionDataTo() --- CQuestionBase::SaveQuestionDataTo return FALSE \n");
      return false;
    }
    xml::Node type = qcommon::AppendTypeElement(pQuestionNode, kTypeName, iNumber);
    qcommon::AppendMarkingValues(type, m_Marking);
    // Each item keeps its place among the five, so a question with empty items between filled
    // ones reads back with its items where they were.
    for (int k = 1; k <= kItemCount; ++k) {
      if (!m_Answers.IsFilled(k)) continue;
      // Both numbers are the slot: loading finds an item by CorrectOrder, SetStudentAnswer finds
      // it by DisplayOrder.
      qcommon::AppendAnswerElement(type, "Answer", qcommon::AnswerTextForXml(m_Answers.Get(k), bHTML),
                                   {.displayOrder = k, .correctOrder = k});
    }
    return true;
  });
}

bool CQuestionOrdering::LoadQuestionDataFrom(xml::Node pQuestionNode) {
  if (pQuestionNode.IsNull()) return false;
  return qcommon::GuardXml("CQuestionOrdering::LoadQuestionDataFrom", false, [&] {
    const xml::NodeList children = pQuestionNode.ChildNodes();
    if (children.Length() == 0) {
      TRACE(TRACE_ERROR, "CQuestionOrdering::LoadQuestionDataFrom() --- Unable to get children from pQuestionNode \n");
      return false;
    }
    if (GetAnswerNodeIndex(children) == -1) {
      TRACE(TRACE_ERROR, "CQuestionOrdering::LoadQuestionDataFrom() --- Index of Answer Node is -1 \n");
      return false;
    }
    xml::Node type = XMLHelper::GetChildNodeByName(pQuestionNode, kTypeName);
    if (type.IsNull()) {
      TRACE(TRACE_ERROR, "CQuestionOrdering::LoadQuestionDataFrom() --- Unable to get the Answer node \n");
      return false;
    }

    static constexpr qcommon::MarkingReadTraces kTraces{
        "CQuestionOrdering::LoadQuestionDataFrom() --- Error getting MARK_ALL node \n",
        "CQuestionOrdering::LoadQuestionDataFrom() --- Attempting to get Mark All from Answer node resulted in 0x%x \n",
        "CQuestionOrdering::LoadQuestionDataFrom() --- Attempting to get XML_ENTIRE_QUESTION_VALUE from Answer node "
        "resulted in 0x%x \n",
        "CQuestionOrdering::LoadQuestionDataFrom() --- Attempting to get EntireQuestionValue from Answer node "
        "resulted in 0x%x \n",
        "CQuestionOrdering::LoadQuestionDataFrom() --- Attempting to get XML_CORRECT_ANSWER_VALUE from Answer node "
        "resulted in 0x%x \n",
        "CQuestionOrdering::LoadQuestionDataFrom() --- Attempting to get Correct Order Value from Answer node "
        "resulted in 0x%x \n"};
    // The marking values come before the items, so a failure here returns with the stored items
    // unchanged.
    if (!qcommon::ReadMarkingChildren(type, m_Marking, kTraces)) return false;

    // Every item is looked up by its number, so items written with gaps between them (1, 3) and
    // items written 1..n both come back where they belong.
    const int answers = static_cast<int>(XMLHelper::ChildElementsNamed(type, "Answer").size());
    for (int k = 1; k <= kItemCount; ++k) {
      xml::Node answer = XMLHelper::GetChildNodeByName(type, "Answer", "CorrectOrder", fmt::sprintf("%d", k));
      if (answer) {
        SetAnswer(k, answer.Text());
      } else if (k <= answers) {
        // A gap is not an error, so the load goes on. With items 1 and 3 saved there are two
        // answers: number 2 is traced, while 4 and 5 lie beyond the count and are passed over
        // silently.
        TRACE(TRACE_INFO, "CQuestionOrdering::LoadQuestionDataFrom() --- Getting CorrectOrder #%d results in NULL \n",
              k);
      }
    }
    // The items and marking values are already set at this point, even if the base data then fails
    // to load.
    return CQuestionBase::LoadQuestionDataFrom(pQuestionNode);
  });
}

std::string CQuestionOrdering::GetIFSAns() {
  TRACE(TRACE_INFO, "CQuestionOrdering::GetIFSAns \n");
  std::vector<tagged::TaggedFragment> fragments;
  // Each slot gets the plain answer tag, since the order of the fragments is itself the correct
  // order.
  for (int k = 1; k <= kItemCount; ++k) fragments.push_back({m_Answers.Get(k), tagged::kAnswer});
  return tagged::MergeTaggedAnswers(fragments);
}

std::unique_ptr<CQuestionBase> CQuestionOrdering::Disassemble(const std::string& csHeader,
                                                              const std::string& csQuestionRTF,
                                                              CIFSRTFXMLConverter* pConverter) {
  TRACE(TRACE_INFO, "CQuestionOrdering::Disassemble() \n");
  auto question = std::make_unique<CQuestionOrdering>();
  question->SetText(csQuestionRTF);
  // Without a converter there is no body to cut up, so the question keeps its text and has no
  // items.
  if (pConverter == nullptr) return question;

  const std::string body = pConverter->GetBody();
  const bool bRTF = pConverter->IsRTF();
  const std::vector<long long> tags = tagged::FindAnswerTags(body, kItemCount, false);
  // Holds the item rebuilt last. The next item starts with the font tags in force at its end, so
  // formatting set in one item carries over to those after it.
  std::string previous;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const std::string fontTags =
        i == 0 ? tagged::TrailingFontTags(str::Left(body, tags[0]), bRTF) : tagged::TrailingFontTags(previous, bRTF);
    // The last item runs to the end of the body: a sixth tag stays in its text.
    const long long next = i + 1 < tags.size() ? tags[i + 1] : -1;
    const std::string piece = tagged::AnswerTextAfterTag(body, tags[i], next);
    previous = tagged::MakeItemRTF(csHeader, fontTags, piece, bRTF);
    question->SetAnswer(static_cast<int>(i) + 1, previous);
  }
  return question;
}

bool CQuestionOrdering::SetAnswers(CQuizDocumentXML*, xml::Node pQuestionNode, const std::string& csNumber) {
  TRACE(TRACE_INFO, "CQuestionOrdering::SetAnswers() \n");
  return qcommon::GuardXml("CQuestionOrdering::SetAnswers", false, [&] {
    xml::Node type = qcommon::AppendTypeElement(pQuestionNode, kTypeName, csNumber);
    qcommon::AppendMarkingValues(type, m_Marking);
    // The work array must be filled before the order is drawn, because its count n sets how many
    // places there are.
    const int n = CompactAnswers();
    if (n > 0) {
      std::vector<int> order;
      MakeRandomOrder(order, n, csNumber);
      // The elements are written in correct order, and DisplayOrder alone says where each is
      // shown. With three items and the order 2, 3, 1, the first item is shown second, the second
      // third and the third first. CorrectOrder is the rank p and not the slot, so here the places
      // have no gaps.
      for (int p = 1; p <= n; ++p) {
        qcommon::AppendAnswerElement(type, "Answer", m_csCompactAnswers[static_cast<std::size_t>(p - 1)],
                                     {.displayOrder = order[static_cast<std::size_t>(p - 1)], .correctOrder = p});
      }
    }
    return true;
  });
}

bool CQuestionOrdering::GetAnswers(xml::Document* pXMLDom, int iQNum) {
  return qcommon::LoadListedQuestionTraced("CQuestionOrdering::GetAnswers", *this, pXMLDom, iQNum);
}

// Uses nothing from this object's items or marking values; both come from the document. It also
// changes that document, writing each entry it accepts into its item as StudentOrder.
float CQuestionOrdering::Mark(int iQNum, bool* pbCounted, const std::string& csAnswers, xml::Document* pXMLDom) {
  return qcommon::GuardXml("CQuestionOrdering::Mark", 0.0f, [&] {
    xml::Node question = XMLHelper::QuestionNodeAt(pXMLDom, iQNum);
    const qcommon::MarkingValues values = qcommon::ReadMarkingValuesBelow(question);
    const xml::NodeList answers = question.GetElementsByTagName("Answer");
    const int n = static_cast<int>(answers.Length());
    if (n == 0) {
      // This is the one place where the flag is written; when there are items, it keeps the value
      // the caller gave it.
      if (pbCounted != nullptr) *pbCounted = false;
      return 0.0f;
    }
    // All the correct numbers are collected before any item is marked, because a rank depends on
    // the numbers of the other items.
    std::vector<std::optional<int>> orders;
    for (xml::Node answer : answers)
      orders.push_back(qcommon::ParseLeadingInt(answer.GetAttribute("CorrectOrder").value_or("")));
    // An item's entry is named by the letter of its DisplayOrder ("A" for 1), as the exam page names
    // it; its correct place is the rank of its CorrectOrder among the items, so that a question
    // saved with gaps between its items (1, 3) is marked by places 1..n like its exam form.
    std::vector<int> seen;
    int correct = 0;
    for (int i = 0; i < n; ++i) {
      xml::Node answer = answers.Item(i);
      const std::optional<int> display = qcommon::ParseLeadingInt(answer.GetAttribute("DisplayOrder").value_or(""));
      // An item is passed over if its display number is missing, has no letter from A to Z, or was
      // already used by an earlier item, so one entry cannot count twice.
      if (!display || *display < 1 || *display > 26 || std::find(seen.begin(), seen.end(), *display) != seen.end())
        continue;
      seen.push_back(*display);
      std::string csValue;
      // The item index starts at 0, so DisplayOrder 1 asks for index 0. An item without an entry
      // earns nothing and gets no StudentOrder, but it still counts in n.
      if (!qcommon::FindItemAnswer(csAnswers, iQNum, *display - 1, csValue) || csValue.empty()) continue;
      const std::optional<int> own = orders[static_cast<std::size_t>(i)];
      int rank = 0;
      if (own) {
        rank = 1;
        // The rank is one more than the count of smaller numbers. For CorrectOrder 1 and 3, the
        // item with 3 has one smaller number, so its rank is 2 and the entry "2" is correct.
        for (const std::optional<int>& other : orders) rank += other && *other < *own ? 1 : 0;
      }
      // An item without a readable CorrectOrder keeps rank 0 and can never be correct, though its
      // entry is still recorded below.
      if (rank > 0 && csValue == std::to_string(rank)) ++correct;
      answer.SetAttribute("StudentOrder", csValue);
    }
    return qcommon::ScoreItems(values, static_cast<float>(correct), n);
  });
}

// Counts one entry under the item's rank and not its slot, in line with CreateStatistics, which is
// given just the filled items. With items 1 and 3 filled, item 3 is counted as number 2.
float CQuestionOrdering::CountEntry(int k, bool bCorrect, CQuestionStatistics* pStatistics) {
  return qcommon::CountItemEntry(m_Marking, m_fCorrectCount, RankOfItem(k), CountFilledItems(), bCorrect, pStatistics);
}

bool CQuestionOrdering::SetStudentAnswer(xml::Node pQuestionNode, const std::string& csAnswer, float* pfScore,
                                         CQuestionStatistics* pStatistics) {
  // The first function counts an entry by its item number; the second checks an entry against its
  // answer element before counting it. Both end in CountEntry, so the running count is kept in one
  // place.
  return qcommon::SetItemStudentAnswer(
      pQuestionNode, csAnswer, pfScore, kTypeName, "Answer Node is NULL \n",
      [&](int k, bool bCorrect) { return CountEntry(k, bCorrect, pStatistics); },
      [&](xml::Node type, const qcommon::ItemEntry& entry) {
        const int k = entry.item;
        const std::optional<int> v = qcommon::ParseLeadingInt(entry.value);
        // The slot is checked before the lookup, so an item number outside the question ends up as
        // a null node and is handled below.
        xml::Node answer = m_Answers.IsSlot(k) ? XMLHelper::FindChildByDisplayOrder(type, "Answer", k) : xml::Node();
        if (!v || answer.IsNull()) {
          TRACE(TRACE_WARNING, "CQuestionOrdering::SetStudentAnswer() --- the entry %s names no item, counted wrong \n",
                csAnswer);
          // An entry that cannot be matched still goes through the count as a wrong one and is not
          // dropped.
          return CountEntry(k, false, pStatistics);
        }
        // Places run 1..n over the filled items: with items 1 and 3 filled, item 3 belongs in place 2.
        // Identical items are interchangeable.
        bool bCorrect = *v >= 1 && *v == RankOfItem(k);
        // With "red", "blue", "red" in items 1 to 3, place 3 is right for item 1 too, since item 3
        // has that rank and the same text. The test for at least 1 matters because empty slots
        // have rank 0, which an entry of 0 would otherwise match.
        for (int s = 1; !bCorrect && *v >= 1 && s <= kItemCount; ++s)
          bCorrect = RankOfItem(s) == *v && m_Answers.Get(s) == m_Answers.Get(k);
        // The student's entry is recorded whether it is right or wrong.
        answer.SetAttribute("StudentOrder", entry.value);
        return CountEntry(k, bCorrect, pStatistics);
      });
}

// Works from the items held in this object, empty slots left out; GetTotalMarks works from the
// document instead.
float CQuestionOrdering::GetPossibleMarks() { return qcommon::PossibleMarks(m_Marking, CountFilledItems()); }

float CQuestionOrdering::GetTotalMarks(int iQNum, xml::Document* pXMLDom) {
  return qcommon::TotalMarksBelow("CQuestionOrdering::GetTotalMarks", pXMLDom, iQNum, "Answer");
}

bool CQuestionOrdering::RandomizeAnswers(xml::Document* pXMLDom, xml::Node pQuestionNode) {
  return qcommon::ShuffleTypeElement("CQuestionOrdering::RandomizeAnswers", *this, pXMLDom, pQuestionNode);
}

// Only the filled items are passed, so their numbering in the statistics closes the gaps just as
// RankOfItem does.
std::unique_ptr<CQuestionStatistics> CQuestionOrdering::CreateStatistics(int iQuestionNumber) {
  return qcommon::CreateItemStatistics(iQuestionNumber, m_Marking.bMarkAll, m_csQuestionText, m_Answers.Filled());
}
