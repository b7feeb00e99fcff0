#include "questions/QuestionMatching.h"

#include <fmt/printf.h>

#include <vector>

#include "questions/QuestionStatistics.h"
#include "questions/XMLHelper.h"
#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

constexpr const char* kTypeName = "Matching";

// A match read from tagged text: the piece reduced to plain text, in the default RTF header. A
// piece of RTF is read in the document's own header, so its character escapes keep their meaning.
std::string MakeMatchRTF(const std::string& csHeader, const std::string& piece, bool bRTF) {
  std::string text = piece;
  if (bRTF) {
    text = csHeader + " " + piece + "}";
    ConvertRTFToPlainText(text);
  }
  return WrapInDefaultHeader(tagged::EscapeTagChars(str::TrimWhitespace(text)));
}

}  // namespace

CQuestionMatching::CQuestionMatching(std::string csQuestionText, std::array<std::string, kPairCount> csAnswersA,
                                     std::array<std::string, kPairCount> csAnswersB, bool bMarkAll,
                                     int iEntireQuestionValue, float fCorrectAnswerValue)
    : CQuestionBase(std::move(csQuestionText)), m_Marking{bMarkAll, iEntireQuestionValue, fCorrectAnswerValue} {
  for (int k = 1; k <= kPairCount; ++k) {
    SetAnswerA(k, std::move(csAnswersA[static_cast<std::size_t>(k - 1)]));
    SetAnswerB(k, std::move(csAnswersB[static_cast<std::size_t>(k - 1)]));
  }
}

CQuestionMatching::~CQuestionMatching() = default;

bool CQuestionMatching::IsBlank() const {
  return CQuestionBase::IsBlank() && m_AnswersA.AllEmpty() && m_AnswersB.AllEmpty();
}

bool CQuestionMatching::IsComplete() const {
  if (IsBlank() || m_csQuestionText.empty()) return false;
  for (int k = 1; k <= kPairCount; ++k) {
    if (m_AnswersA.IsFilled(k) != m_AnswersB.IsFilled(k)) return false;
  }
  return CountCompletePairs() >= 2;
}

bool CQuestionMatching::operator==(const CQuestionBase& other) const {
  if (!CQuestionBase::operator==(other)) return false;
  const auto* pOther = dynamic_cast<const CQuestionMatching*>(&other);
  if (pOther == nullptr) return false;
  return m_AnswersA == pOther->m_AnswersA && m_AnswersB == pOther->m_AnswersB &&
         m_Marking.bMarkAll == pOther->m_Marking.bMarkAll &&
         m_Marking.iEntireQuestionValue == pOther->m_Marking.iEntireQuestionValue &&
         m_Marking.fCorrectAnswerValue == pOther->m_Marking.fCorrectAnswerValue;
}

bool CQuestionMatching::CopyFrom(const CQuestionBase* pOther) {
  if (pOther == nullptr) return false;
  if (pOther == this) return true;
  const auto* pSource = dynamic_cast<const CQuestionMatching*>(pOther);
  if (pOther->GetType() != GetType() || pSource == nullptr) return false;
  SetText(pSource->GetText());
  SetImagePath(pSource->GetImagePath());
  for (int k = 1; k <= kPairCount; ++k) {
    SetAnswerA(k, pSource->GetAnswerA(k));
    SetAnswerB(k, pSource->GetAnswerB(k));
  }
  SetMarkAll(pSource->GetMarkAll());
  SetEntireQuestionValue(pSource->GetEntireQuestionValue());
  SetCorrectAnswerValue(pSource->GetCorrectAnswerValue());
  m_fCorrectCount = pSource->GetCorrectCount();
  return true;
}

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

int CQuestionMatching::RankOfPair(int k) const {
  if (!IsPairComplete(k)) return 0;
  int rank = 0;
  for (int i = 1; i <= k; ++i) rank += IsPairComplete(i) ? 1 : 0;
  return rank;
}

bool CQuestionMatching::SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML) {
  if (pQuestionNode.IsNull()) return false;
  return qcommon::GuardXml("CQuestionMatching::SaveQuestionDataTo", false, [&] {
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

    std::uint32_t status = 0;
    xml::Node markAll = XMLHelper::GetChildNodeByName(type, "MarkAll");
    if (markAll.IsNull()) {
      TRACE(TRACE_ERROR,
            "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting the XML_MARK_ALL node hr = 0x%x \n",
            status);
      return false;
    }
    status = qcommon::ReadMarkAll(markAll, m_Marking.bMarkAll);
    if (status != 0) {
      TRACE(TRACE_ERROR,
            "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting the node type value for XML_MARK_ALL "
            "hr = 0x%x \n",
            status);
      return false;
    }
    xml::Node entire = XMLHelper::GetChildNodeByName(type, "EntireQuestionValue");
    if (entire.IsNull()) {
      TRACE(TRACE_ERROR,
            "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting the XML_ENTIRE_QUESTION_VALUE node hr "
            "= 0x%x \n",
            status);
      return false;
    }
    status = qcommon::ReadEntireQuestionValue(entire, m_Marking.iEntireQuestionValue);
    if (status != 0) {
      TRACE(TRACE_WARNING,
            "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting the node type value for "
            "XML_ENTIRE_QUESTION_VALUE hr = 0x%x \n",
            status);
      // A refused value keeps the one the question had; its items still load.
    }
    xml::Node correct = XMLHelper::GetChildNodeByName(type, "CorrectAnswerValue");
    if (correct.IsNull()) {
      TRACE(TRACE_ERROR,
            "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting the XML_CORRECT_ANSWER_VALUE node hr = "
            "0x%x \n",
            status);
      return false;
    }
    status = qcommon::ReadCorrectAnswerValue(correct, m_Marking.fCorrectAnswerValue);
    if (status != 0) {
      TRACE(TRACE_WARNING,
            "CQuestionMatching::LoadQuestionDataFrom() --- Error while getting the node type value for  "
            "XML_CORRECT_ANSWER_VALUE hr = 0x%x \n",
            status);
      // A refused value keeps the one the question had; its items still load.
    }

    static const char* const kNumbers[] = {"1", "2", "3", "4", "5"};
    for (long i = 4; i < children.Length(); ++i) {
      xml::Node child = children.Item(i);
      if (child.GetNodeType() != xml::NodeType::Element) continue;
      const std::string csName = child.NodeName();
      const std::string csOrder = child.GetAttribute("CorrectOrder").value_or("");
      for (int k = 1; k <= kPairCount; ++k) {
        if (csOrder != kNumbers[k - 1]) continue;
        if (csName == "AnswerA") SetAnswerA(k, child.Text());
        if (csName == "AnswerB") SetAnswerB(k, child.Text());
      }
    }
    return CQuestionBase::LoadQuestionDataFrom(pQuestionNode);
  });
}

std::string CQuestionMatching::GetIFSAns() {
  TRACE(TRACE_INFO, "CQuestionMatching::GetIFSAns \n");
  std::vector<qcommon::TaggedFragment> fragments;
  for (int k = 1; k <= kPairCount; ++k) {
    fragments.push_back({m_AnswersA.Get(k), tagged::kAnswer});
    fragments.push_back({m_AnswersB.Get(k), tagged::kMatchItem});
  }
  return qcommon::MergeTaggedAnswers(fragments);
}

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
  const std::vector<long long> first = qcommon::FindAnswerTags(body, 1, false);
  long long pos = first.empty() ? -1 : first.front();
  for (std::size_t k = 0; k < kPairCount; ++k) {
    a[k] = k == 0 ? pos : tagged::FindAnswerTag(body, m[k - 1], false);
    m[k] = tagged::FindAnswerTag(body, a[k], true);
  }

  std::string previousLeft;
  for (std::size_t k = 0; k < kPairCount; ++k) {
    if (a[k] < 0) break;
    std::string fontTags = k == 0 ? qcommon::TrailingFontTags(str::Left(body, a[0]), bRTF)
                                  : qcommon::TrailingFontTags(tagged::TextBetween(body, m[k - 1], a[k]), bRTF);
    if (k > 0 && fontTags.empty()) fontTags = qcommon::TrailingFontTags(previousLeft, bRTF);
    previousLeft = qcommon::MakeTaggedItemRTF(csHeader, fontTags, qcommon::TaggedPiece(body, a[k], m[k]), bRTF);
    question->SetAnswerA(static_cast<int>(k) + 1, previousLeft);

    if (m[k] < 0) break;
    // The fifth match runs to the end of the body.
    const long long next = k + 1 < kPairCount ? a[k + 1] : -1;
    question->SetAnswerB(static_cast<int>(k) + 1, MakeMatchRTF(csHeader, qcommon::TaggedPiece(body, m[k], next), bRTF));
  }
  return question;
}

bool CQuestionMatching::SetAnswers(CQuizDocumentXML*, xml::Node pQuestionNode, const std::string& csNumber) {
  TRACE(TRACE_INFO, "CQuestionMatching::SetAnswers() \n");
  return qcommon::GuardXml("CQuestionMatching::SetAnswers", false, [&] {
    xml::Node type = qcommon::AppendTypeElement(pQuestionNode, kTypeName, csNumber);
    qcommon::AppendMarkingValues(type, m_Marking);
    const int n = CompactAnswers();
    std::vector<int> order;
    MakeRandomOrder(order, n, csNumber);
    for (int p = 1; p <= n; ++p) {
      qcommon::AppendAnswerElement(type, "AnswerA", m_csCompactAnswersA[static_cast<std::size_t>(p - 1)],
                                   {.displayOrder = p, .correctOrder = p});
    }
    for (int p = 1; p <= n; ++p) {
      qcommon::AppendAnswerElement(type, "AnswerB", m_csCompactAnswersB[static_cast<std::size_t>(p - 1)],
                                   {.displayOrder = order[static_cast<std::size_t>(p - 1)], .correctOrder = p});
    }
    return true;
  });
}

bool CQuestionMatching::GetAnswers(xml::Document* pXMLDom, int iQNum) {
  TRACE(TRACE_INFO, "CQuestionMatching::GetAnswers() \n");
  if (pXMLDom == nullptr) return false;
  return qcommon::GuardXml("CQuestionMatching::GetAnswers", false, [&] {
    xml::Node question = XMLHelper::GetNodeListItem(pXMLDom->SelectNodes("//QuestionList/*"), iQNum);
    return !question.IsNull() && LoadQuestionDataFrom(question);
  });
}

float CQuestionMatching::Mark(int iQNum, bool* pbCounted, const std::string& csAnswers, xml::Document* pXMLDom) {
  return qcommon::GuardXml("CQuestionMatching::Mark", 0.0f, [&] {
    if (pXMLDom == nullptr) throw xml::XmlError(xml::XML_E_POINTER, "no document");
    xml::Node question = XMLHelper::GetQuestionNodes(pXMLDom).Item(iQNum);
    if (question.IsNull()) throw xml::XmlError(xml::XML_E_INVALIDARG, fmt::sprintf("no question %d", iQNum));
    const qcommon::MarkingValues values = qcommon::ReadMarkingValuesBelow(question);
    const xml::NodeList listB = question.GetElementsByTagName("AnswerB");
    const xml::NodeList listA = question.GetElementsByTagName("AnswerA");
    const int n = static_cast<int>(listB.Length());
    if (n == 0) {
      if (pbCounted != nullptr) *pbCounted = false;
      return 0.0f;
    }
    int correct = 0;
    for (int j = 0; j < n; ++j) {
      std::string csValue;
      if (!qcommon::FindItemAnswer(csAnswers, iQNum, j, csValue) || csValue.empty()) continue;
      xml::Node b = listB.Item(j);
      if (xml::Node a = listA.Item(j)) a.SetAttribute("StudentOrder", csValue);
      if (b.GetAttribute("DisplayOrder").value_or("") == csValue) {
        ++correct;
        b.SetAttribute("StudentOrder", b.GetAttribute("CorrectOrder").value_or(""));
        continue;
      }
      for (xml::Node chosen : listB) {
        if (chosen.GetAttribute("DisplayOrder").value_or("") != csValue) continue;
        chosen.SetAttribute("StudentOrder", fmt::sprintf("%d", j + 1));
        break;
      }
    }
    return qcommon::ScoreItems(values, static_cast<float>(correct), n);
  });
}

float CQuestionMatching::CountEntry(int k, bool bCorrect, CQuestionStatistics* pStatistics) {
  const int rank = RankOfPair(k);
  if (bCorrect) {
    m_fCorrectCount += 1.0f;
    if (pStatistics != nullptr && !m_Marking.bMarkAll && rank > 0) pStatistics->IncrementCorrect(rank);
  } else if (pStatistics != nullptr && !m_Marking.bMarkAll && rank > 0) {
    pStatistics->IncrementIncorrect(rank);
  }
  // The pairs that can be marked are the complete ones, the only ones the XML holds.
  const int pairs = CountCompletePairs();
  if (m_Marking.bMarkAll) {
    if (m_fCorrectCount != static_cast<float>(pairs)) return 0.0f;
    // The whole question counts once, on the entry that makes it right.
    if (pStatistics != nullptr && bCorrect) pStatistics->IncrementCorrect(0);
    return static_cast<float>(m_Marking.iEntireQuestionValue);
  }
  return m_Marking.fCorrectAnswerValue * m_fCorrectCount;
}

bool CQuestionMatching::SetStudentAnswer(xml::Node pQuestionNode, const std::string& csAnswer, float* pfScore,
                                         CQuestionStatistics* pStatistics) {
  if (pQuestionNode.IsNull() || csAnswer.empty()) return false;
  qcommon::ItemEntry entry;
  if (!qcommon::SplitItemEntry(csAnswer, entry)) {
    TRACE(TRACE_ERROR, "Could not find equals, this answer string is malformed!");
    return false;
  }
  const int k = entry.item;
  float fScore = 0.0f;
  const bool bDone = qcommon::GuardXml("", false, [&] {
    if (!IsAnswerStringValid(csAnswer)) {
      TRACE(TRACE_WARNING, "Answer String is malformed, we are setting the student answer to 0 \n");
      fScore = CountEntry(k, false, pStatistics);
      return true;
    }
    xml::Node type = XMLHelper::GetChildNodeByName(pQuestionNode, kTypeName);
    if (type.IsNull()) {
      TRACE(TRACE_ERROR, "pAnswerNode is NULL ! \n");
      return false;
    }
    const std::optional<int> v = qcommon::ParseLeadingInt(entry.value);
    xml::Node a = m_AnswersA.IsSlot(k)
                      ? XMLHelper::GetChildNodeByName(type, "AnswerA", "DisplayOrder", fmt::sprintf("%u", k))
                      : xml::Node();
    if (a.IsNull()) {
      TRACE(TRACE_WARNING, "the 'A' Answer Node is NULL! \n");
      fScore = CountEntry(k, false, pStatistics);
      return true;
    }
    xml::Node b = XMLHelper::GetChildNodeByName(type, "AnswerB", "DisplayOrder", entry.value);
    if (b.IsNull() || !v) {
      TRACE(TRACE_WARNING, "the 'B' Answer Node is NULL! \n");
      fScore = CountEntry(k, false, pStatistics);
      return true;
    }
    a.SetAttribute("StudentOrder", entry.value);
    b.SetAttribute("StudentOrder", entry.value);
    // Identical matches are interchangeable.
    const bool bCorrect = *v == k || (m_AnswersB.IsSlot(*v) && m_AnswersB.Get(k) == m_AnswersB.Get(*v));
    fScore = CountEntry(k, bCorrect, pStatistics);
    return true;
  });
  if (bDone && pfScore != nullptr) *pfScore = fScore;
  return bDone;
}

float CQuestionMatching::GetPossibleMarks() {
  if (m_Marking.bMarkAll) return static_cast<float>(m_Marking.iEntireQuestionValue);
  return m_Marking.fCorrectAnswerValue * static_cast<float>(CountCompletePairs());
}

float CQuestionMatching::GetTotalMarks(int iQNum, xml::Document* pXMLDom) {
  return qcommon::GuardXml("CQuestionMatching::GetTotalMarks", 0.0f, [&] {
    if (pXMLDom == nullptr) throw xml::XmlError(xml::XML_E_POINTER, "no document");
    xml::Node question = XMLHelper::GetQuestionNodes(pXMLDom).Item(iQNum);
    if (question.IsNull()) throw xml::XmlError(xml::XML_E_INVALIDARG, fmt::sprintf("no question %d", iQNum));
    const qcommon::MarkingValues values = qcommon::ReadMarkingValuesBelow(question);
    if (values.bMarkAll) return static_cast<float>(values.iEntireQuestionValue);
    return values.fCorrectAnswerValue * static_cast<float>(question.GetElementsByTagName("AnswerA").Length());
  });
}

bool CQuestionMatching::RandomizeAnswers(xml::Document* pXMLDom, xml::Node pQuestionNode) {
  try {
    if (!pQuestionNode.HasChildNodes()) {
      TRACE(TRACE_INFO,
            "CQuestionMatching::RandomizeAnswers() The question node has no children, that should not be possible \n");
      return false;
    }
    xml::Node type = pQuestionNode.LastChild();
    if (!type.HasChildNodes()) {
      TRACE(TRACE_INFO,
            "CQuestionMatching::RandomizeAnswers() Unable to get the children of the answers nodes or there are no "
            "answers \n");
      return false;
    }
    ShuffleNodeList(type.ChildNodes(), pXMLDom, type);
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuestionMatching::RandomizeAnswers()  - Caught error 0x%x (%s) while shuffling Answer Nodes",
          e.code, e.text);
    return false;
  }
}

std::unique_ptr<CQuestionStatistics> CQuestionMatching::CreateStatistics(int iQuestionNumber) {
  const int parts = m_Marking.bMarkAll ? 1 : CountCompletePairs() + 1;
  auto statistics = std::make_unique<CQuestionStatistics>(iQuestionNumber, parts);
  statistics->AddPart(m_csQuestionText);
  if (parts > 1) {
    for (int k = 1; k <= kPairCount; ++k) {
      if (IsPairComplete(k)) statistics->AddPart(m_AnswersA.Get(k));
    }
  }
  return statistics;
}
