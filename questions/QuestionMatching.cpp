/*
 * Keeps up to five pairs in two slot arrays that share one index, so slot k on the left always
 * belongs to slot k on the right. Tagged text or a quiz element fills the slots, and saving writes
 * the complete pairs under their slot numbers so gaps survive. The exam form instead closes the
 * gaps and shuffles the numbers shown for the matches. Marking follows the same split: Mark works
 * by position in the element lists, while SetStudentAnswer works by slot number and keeps a
 * running correct count between calls.
 */
#include "questions/QuestionMatching.h"

#include <fmt/printf.h>

#include <vector>

#include "questions/AnswerElements.h"
#include "questions/ItemMarking.h"
#include "questions/ListedQuestion.h"
#include "questions/QuestionStatistics.h"
#include "questions/XMLHelper.h"
#include "questions/XmlErrorGuard.h"
#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

// Saving, the exam form, loading and SetStudentAnswer all use this one name for the element, so
// changing it cuts off files already written.
constexpr const char* kTypeName = "Matching";

// A match read from tagged text: the piece reduced to plain text, in the default RTF header. A
// piece of RTF is read in the document's own header, so its character escapes keep their meaning.
std::string MakeMatchRTF(const std::string& csHeader, const std::string& piece, bool bRTF) {
  std::string text = piece;
  if (bRTF) {
    // The closing brace ends the group that the header opens, and the blank ends the header's last
    // control word, so the first letters of the piece cannot run into it.
    text = csHeader + " " + piece + "}";
    ConvertRTFToPlainText(text);
  }
  return WrapInDefaultHeader(str::TrimWhitespace(text));
}

}  // namespace

CQuestionMatching::CQuestionMatching(std::string csQuestionText, std::array<std::string, kPairCount> csAnswersA,
                                     std::array<std::string, kPairCount> csAnswersB, bool bMarkAll,
                                     int iEntireQuestionValue, float fCorrectAnswerValue)
    : CQuestionBase(std::move(csQuestionText)), m_Marking{bMarkAll, iEntireQuestionValue, fCorrectAnswerValue} {
  // The arrays count from 0 and the slots from 1, hence k - 1. The arrays are the constructor's
  // own copies, so their strings can be moved out.
  for (int k = 1; k <= kPairCount; ++k) {
    SetAnswerA(k, std::move(csAnswersA[static_cast<std::size_t>(k - 1)]));
    SetAnswerB(k, std::move(csAnswersB[static_cast<std::size_t>(k - 1)]));
  }
}

CQuestionMatching::~CQuestionMatching() = default;

// One filled item on either side is enough to make the question not blank, even with no text and
// no image.
bool CQuestionMatching::IsBlank() const {
  return CQuestionBase::IsBlank() && m_AnswersA.AllEmpty() && m_AnswersB.AllEmpty();
}

bool CQuestionMatching::IsComplete() const {
  // The text is tested on its own because a question with only an image is not blank, yet it is
  // not complete either.
  if (IsBlank() || m_csQuestionText.empty()) return false;
  for (int k = 1; k <= kPairCount; ++k) {
    // Both filled or both empty passes, so gaps are allowed: pairs 1 and 3 filled and the rest
    // empty is complete, but adding only a left item 4 makes it incomplete.
    if (m_AnswersA.IsFilled(k) != m_AnswersB.IsFilled(k)) return false;
  }
  return CountCompletePairs() >= 2;
}

bool CQuestionMatching::operator==(const CQuestionBase& other) const {
  if (!CQuestionBase::operator==(other)) return false;
  const auto* pOther = dynamic_cast<const CQuestionMatching*>(&other);
  if (pOther == nullptr) return false;
  // The compact arrays are left out as well; they only hold the result of the last compaction.
  return m_AnswersA == pOther->m_AnswersA && m_AnswersB == pOther->m_AnswersB && m_Marking == pOther->m_Marking;
}

bool CQuestionMatching::CopyFrom(const CQuestionBase* pOther) {
  if (pOther == nullptr) return false;
  if (pOther == this) return true;
  const auto* pSource = dynamic_cast<const CQuestionMatching*>(pOther);
  // Type and class are checked before the first setter runs, so a refused source leaves this
  // question unchanged.
  if (pOther->GetType() != GetType() || pSource == nullptr) return false;
  SetText(pSource->GetText());
  SetImagePath(pSource->GetImagePath());
  for (int k = 1; k <= kPairCount; ++k) {
    SetAnswerA(k, pSource->GetAnswerA(k));
    SetAnswerB(k, pSource->GetAnswerB(k));
  }
  // The setters bring the values into the accepted range on the way. The running correct count is
  // copied too, but the compact arrays are not.
  SetMarkAll(pSource->GetMarkAll());
  SetEntireQuestionValue(pSource->GetEntireQuestionValue());
  SetCorrectAnswerValue(pSource->GetCorrectAnswerValue());
  m_fCorrectCount = pSource->GetCorrectCount();
  return true;
}

// Both sides are copied under the same index n, which keeps each item next to its match. With
// pairs 1, 3 and 5 complete, they land at indexes 0, 1 and 2 and the result is 3. Callers must
// read only the first n entries.
int CQuestionMatching::CompactAnswers() {
  int n = 0;
  for (int k = 1; k <= kPairCount; ++k) {
    if (!IsPairComplete(k)) continue;
    m_csCompactAnswersA[static_cast<std::size_t>(n)] = m_AnswersA.Get(k);
    m_csCompactAnswersB[static_cast<std::size_t>(n)] = m_AnswersB.Get(k);
    ++n;
  }
  return n;
}

int CQuestionMatching::CountCompletePairs() const {
  int n = 0;
  for (int k = 1; k <= kPairCount; ++k) n += IsPairComplete(k) ? 1 : 0;
  return n;
}

// With pairs 1, 3 and 4 complete, pair 4 has rank 3, pair 3 has rank 2 and pair 2 has rank 0.
int CQuestionMatching::RankOfPair(int k) const {
  if (!IsPairComplete(k)) return 0;
  int rank = 0;
  for (int i = 1; i <= k; ++i) rank += IsPairComplete(i) ? 1 : 0;
  return rank;
}

bool CQuestionMatching::SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML) {
  if (pQuestionNode.IsNull()) return false;
  return qcommon::GuardXml("CQuestionMatching::SaveQuestionDataTo", false, [&] {
    // The common frame goes in first, and the Matching element is added only when that worked.
    if (!CQuestionBase::SaveQuestionDataTo(pQuestionNode, iNumber, bHTML)) {
      TRACE(TRACE_ERROR,
            "CQuestionMatching::SaveQuestionDataTo() --- CQuestionBase::SaveQuestionDataTo return FALSE \n");
      return false;
    }
    xml::Node type = qcommon::AppendTypeElement(pQuestionNode, kTypeName, iNumber);
    qcommon::AppendMarkingValues(type, m_Marking);
    // Each pair is numbered by its place among the five, so pairs with an empty one between them
    // read back where they were.
    for (int k = 1; k <= kPairCount; ++k) {
      if (!IsPairComplete(k)) continue;
      qcommon::AppendAnswerElement(type, "AnswerA", qcommon::AnswerTextForXml(m_AnswersA.Get(k), bHTML),
                                   {.displayOrder = k, .correctOrder = k});
    }
    // Uses the same order and the same skip as the loop above, so both lists hold the same pairs.
    for (int k = 1; k <= kPairCount; ++k) {
      if (!IsPairComplete(k)) continue;
      qcommon::AppendAnswerElement(type, "AnswerB", qcommon::AnswerTextForXml(m_AnswersB.Get(k), bHTML),
                                   {.displayOrder = k, .correctOrder = k});
    }
    return true;
  });
}

bool CQuestionMatching::LoadQuestionDataFrom(xml::Node pQuestionNode) {
  if (pQuestionNode.IsNull()) return false;
  return qcommon::GuardXml("CQuestionMatching::LoadQuestionDataFrom", false, [&] {
    if (!pQuestionNode.HasChildNodes()) {
      TRACE(TRACE_ERROR,
            "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting children of quesiton node hr = 0x%x \n",
            xml::XML_E_FAIL);
      return false;
    }
    xml::Node type = XMLHelper::GetChildNodeByName(pQuestionNode, kTypeName);
    if (type.IsNull()) {
      TRACE(TRACE_ERROR,
            "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting children of answer node hr = 0x%x \n",
            0u);
      return false;
    }
    const xml::NodeList children = type.ChildNodes();
    if (children.Length() < 3) {
      TRACE(TRACE_ERROR,
            "CQuestionMatching::LoadQuestionDataFrom() --- The Answer Node should have at least 3 children, it only "
            "has %u \n",
            static_cast<unsigned>(children.Length()));
      return false;
    }

    static constexpr qcommon::MarkingReadTraces kTraces{
        "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting the XML_MARK_ALL node hr = 0x%x \n",
        "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting the node type value for XML_MARK_ALL "
        "hr = 0x%x \n",
        "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting the XML_ENTIRE_QUESTION_VALUE node hr "
        "= 0x%x \n",
        "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting the node type value for "
        "XML_ENTIRE_QUESTION_VALUE hr = 0x%x \n",
        "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting the XML_CORRECT_ANSWER_VALUE node hr = "
        "0x%x \n",
        "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting the node type value for  "
        "XML_CORRECT_ANSWER_VALUE hr = 0x%x \n"};
    if (!qcommon::ReadMarkingChildren(type, m_Marking, kTraces)) return false;

    static const char* const kNumbers[] = {"1", "2", "3", "4", "5"};
    // Children 0 to 3 are Number and the three marking values, in the order that saving writes
    // them, so the items start at 4.
    for (long i = 4; i < children.Length(); ++i) {
      xml::Node child = children.Item(i);
      if (child.GetNodeType() != xml::NodeType::Element) continue;
      const std::string csName = child.NodeName();
      const std::string csOrder = child.GetAttribute("CorrectOrder").value_or("");
      for (int k = 1; k <= kPairCount; ++k) {
        // The order is compared as text: "3" goes to pair 3, while "03", "6" or a missing
        // attribute matches no pair and the element is passed over. An element with another name
        // is passed over too.
        if (csOrder != kNumbers[k - 1]) continue;
        if (csName == "AnswerA") SetAnswerA(k, child.Text());
        if (csName == "AnswerB") SetAnswerB(k, child.Text());
      }
    }
    // The common frame is read last, and its result decides the result of the whole load.
    return CQuestionBase::LoadQuestionDataFrom(pQuestionNode);
  });
}

std::string CQuestionMatching::GetIFSAns() {
  TRACE(TRACE_INFO, "CQuestionMatching::GetIFSAns \n");
  std::vector<tagged::TaggedFragment> fragments;
  // Left item and match alternate, the same order in which Disassemble looks for their tags. Empty
  // slots are handed over as well, and the merge deals with them.
  for (int k = 1; k <= kPairCount; ++k) {
    fragments.push_back({m_AnswersA.Get(k), tagged::kAnswer});
    fragments.push_back({m_AnswersB.Get(k), tagged::kMatchItem});
  }
  return tagged::MergeTaggedAnswers(fragments);
}

// Works in two passes: the first finds the tag positions, the second cuts the text between
// neighbouring tags into items. The whole tagged text is stored as the question text before that,
// and without a converter it is all the question gets.
std::unique_ptr<CQuestionBase> CQuestionMatching::Disassemble(const std::string& csHeader,
                                                              const std::string& csQuestionRTF,
                                                              CIFSRTFXMLConverter* pConverter) {
  TRACE(TRACE_INFO, "CQuestionMatching::Disassemble() \n");
  auto question = std::make_unique<CQuestionMatching>();
  question->SetText(csQuestionRTF);
  if (pConverter == nullptr) return question;

  const std::string body = pConverter->GetBody();
  const bool bRTF = pConverter->IsRTF();
  // Tag positions a1, m1, a2, m2 ... m5: a left item's tag is "<A>" or "<C>", a match's tag may
  // also be "<M>"; once one is missing, all later ones are.
  std::array<long long, kPairCount> a{};
  std::array<long long, kPairCount> m{};
  const std::vector<long long> first = tagged::FindAnswerTags(body, 1, false);
  long long pos = first.empty() ? -1 : first.front();
  for (std::size_t k = 0; k < kPairCount; ++k) {
    // Each search starts from the tag found just before it, so the tags must alternate. With two
    // pairs in the body, a[2] is -1 and that value passes on through every later position.
    a[k] = k == 0 ? pos : tagged::FindAnswerTag(body, m[k - 1], false);
    m[k] = tagged::FindAnswerTag(body, a[k], true);
  }

  std::string previousLeft;
  for (std::size_t k = 0; k < kPairCount; ++k) {
    if (a[k] < 0) break;
    // Looks at the text just before the left item's tag for font tags, since formatting that
    // starts there applies to the item but would be lost when the item is cut at its tag. For
    // later items that text is the previous match.
    std::string fontTags = k == 0 ? tagged::TrailingFontTags(str::Left(body, a[0]), bRTF)
                                  : tagged::TrailingFontTags(tagged::TextBetween(body, m[k - 1], a[k]), bRTF);
    // With no font tags before this item, it takes those that end the previous left item, so a
    // font set once carries on down the left side.
    if (k > 0 && fontTags.empty()) fontTags = tagged::TrailingFontTags(previousLeft, bRTF);
    previousLeft = tagged::MakeItemRTF(csHeader, fontTags, tagged::AnswerTextAfterTag(body, a[k], m[k]), bRTF);
    question->SetAnswerA(static_cast<int>(k) + 1, previousLeft);

    // A last left item without a match is still kept. Its pair is then half filled, which
    // IsComplete refuses.
    if (m[k] < 0) break;
    // The fifth match runs to the end of the body.
    const long long next = k + 1 < kPairCount ? a[k + 1] : -1;
    question->SetAnswerB(static_cast<int>(k) + 1,
                         MakeMatchRTF(csHeader, tagged::AnswerTextAfterTag(body, m[k], next), bRTF));
  }
  return question;
}

bool CQuestionMatching::SetAnswers(CQuizDocumentXML*, xml::Node pQuestionNode, const std::string& csNumber) {
  TRACE(TRACE_INFO, "CQuestionMatching::SetAnswers() \n");
  return qcommon::GuardXml("CQuestionMatching::SetAnswers", false, [&] {
    xml::Node type = qcommon::AppendTypeElement(pQuestionNode, kTypeName, csNumber);
    qcommon::AppendMarkingValues(type, m_Marking);
    // Must run before the loops below, which read the compact arrays. They stop at n because later
    // entries may come from an earlier call.
    const int n = CompactAnswers();
    std::vector<int> order;
    MakeRandomOrder(order, n, csNumber);
    for (int p = 1; p <= n; ++p) {
      qcommon::AppendAnswerElement(type, "AnswerA", m_csCompactAnswersA[static_cast<std::size_t>(p - 1)],
                                   {.displayOrder = p, .correctOrder = p});
    }
    // The elements stay in pair order and only DisplayOrder is shuffled. With order 2, 3, 1 the
    // match of pair 1 is shown as number 2, so "2" is the right answer for pair 1. Mark depends on
    // this: it takes the AnswerB at the same position as the left item to be its true match.
    for (int p = 1; p <= n; ++p) {
      qcommon::AppendAnswerElement(type, "AnswerB", m_csCompactAnswersB[static_cast<std::size_t>(p - 1)],
                                   {.displayOrder = order[static_cast<std::size_t>(p - 1)], .correctOrder = p});
    }
    return true;
  });
}

bool CQuestionMatching::GetAnswers(xml::Document* pXMLDom, int iQNum) {
  return qcommon::LoadListedQuestionTraced("CQuestionMatching::GetAnswers", *this, pXMLDom, iQNum);
}

float CQuestionMatching::Mark(int iQNum, bool* pbCounted, const std::string& csAnswers, xml::Document* pXMLDom) {
  return qcommon::MarkItems("CQuestionMatching::Mark", pXMLDom, iQNum, pbCounted, csAnswers, "AnswerB",
                            [](xml::Node question, const xml::NodeList& listB, int j, const std::string& csValue) {
                              xml::Node b = listB.Item(j);
                              // The left item records the number the student gave, whether right
                              // or wrong.
                              if (xml::Node a = question.GetElementsByTagName("AnswerA").Item(j))
                                a.SetAttribute("StudentOrder", csValue);
                              // The value is the DisplayOrder of the chosen match, so it is right
                              // when the AnswerB at position j carries that number.
                              if (b.GetAttribute("DisplayOrder").value_or("") == csValue) {
                                b.SetAttribute("StudentOrder", b.GetAttribute("CorrectOrder").value_or(""));
                                return true;
                              }
                              // A wrong choice is noted on the match that was picked, with the
                              // place of the left item it was given to. With display order 2, 3, 1
                              // and "3" for the first item, the second AnswerB gets StudentOrder
                              // 1. If several items pick the same match, the last one stays. A
                              // number that no match carries leaves all of them untouched.
                              for (xml::Node chosen : listB) {
                                if (chosen.GetAttribute("DisplayOrder").value_or("") != csValue) continue;
                                chosen.SetAttribute("StudentOrder", fmt::sprintf("%d", j + 1));
                                break;
                              }
                              return false;
                            });
}

// Turns the pair's slot into its rank before counting: with only pairs 1 and 3 complete, an entry
// for pair 3 counts as item 2 of 2.
float CQuestionMatching::CountEntry(int k, bool bCorrect, CQuestionStatistics* pStatistics) {
  // The pairs that can be marked are the complete ones, the only ones the XML holds.
  return qcommon::CountItemEntry(m_Marking, m_fCorrectCount, RankOfPair(k), CountCompletePairs(), bCorrect,
                                 pStatistics);
}

bool CQuestionMatching::SetStudentAnswer(xml::Node pQuestionNode, const std::string& csAnswer, float* pfScore,
                                         CQuestionStatistics* pStatistics) {
  // The first callback only counts an entry. The second looks up both elements, records the choice
  // on them and then counts, so every path through it goes through CountEntry exactly once.
  return qcommon::SetItemStudentAnswer(
      pQuestionNode, csAnswer, pfScore, kTypeName, "pAnswerNode is NULL ! \n",
      [&](int k, bool bCorrect) { return CountEntry(k, bCorrect, pStatistics); },
      [&](xml::Node type, const qcommon::ItemEntry& entry) {
        const int k = entry.item;
        const std::optional<int> v = qcommon::ParseLeadingInt(entry.value);
        // A letter past the fifth pair gives a null node without a search and is counted as wrong
        // just below.
        xml::Node a = m_AnswersA.IsSlot(k)
                          ? XMLHelper::GetChildNodeByName(type, "AnswerA", "DisplayOrder", fmt::sprintf("%u", k))
                          : xml::Node();
        if (a.IsNull()) {
          TRACE(TRACE_WARNING, "the 'A' Answer Node is NULL! \n");
          return CountEntry(k, false, pStatistics);
        }
        xml::Node b = XMLHelper::GetChildNodeByName(type, "AnswerB", "DisplayOrder", entry.value);
        // A value that does not start with a number is counted as wrong here, so v can be read
        // further down.
        if (b.IsNull() || !v) {
          TRACE(TRACE_WARNING, "the 'B' Answer Node is NULL! \n");
          return CountEntry(k, false, pStatistics);
        }
        a.SetAttribute("StudentOrder", entry.value);
        b.SetAttribute("StudentOrder", entry.value);
        // Identical matches are interchangeable.
        const bool bCorrect = *v == k || (m_AnswersB.IsSlot(*v) && m_AnswersB.Get(k) == m_AnswersB.Get(*v));
        return CountEntry(k, bCorrect, pStatistics);
      });
}

float CQuestionMatching::GetPossibleMarks() { return qcommon::PossibleMarks(m_Marking, CountCompletePairs()); }

float CQuestionMatching::GetTotalMarks(int iQNum, xml::Document* pXMLDom) {
  return qcommon::TotalMarksBelow("CQuestionMatching::GetTotalMarks", pXMLDom, iQNum, "AnswerA");
}

bool CQuestionMatching::RandomizeAnswers(xml::Document* pXMLDom, xml::Node pQuestionNode) {
  return qcommon::ShuffleTypeElement("CQuestionMatching::RandomizeAnswers", *this, pXMLDom, pQuestionNode);
}

std::unique_ptr<CQuestionStatistics> CQuestionMatching::CreateStatistics(int iQuestionNumber) {
  std::vector<std::string> left;
  // The left items are listed in the order RankOfPair counts them, so the item at index r - 1 is
  // the one that CountEntry reports as rank r. Changing the filter here means changing it there.
  for (int k = 1; k <= kPairCount; ++k) {
    if (IsPairComplete(k)) left.push_back(m_AnswersA.Get(k));
  }
  return qcommon::CreateItemStatistics(iQuestionNumber, m_Marking.bMarkAll, m_csQuestionText, left);
}
