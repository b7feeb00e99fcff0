/*
 * Moves a multiple-choice question between its fields, its XML element and its tagged text, and
 * scores a student's answer to it. The answers sit in slots 1 to 5 and m_iCorrectAnswer names the
 * correct slot. Saving numbers the answers by slot and flags the correct one, and loading relies
 * on both to fill the fields again. Disassemble builds a question from tagged text, while
 * GetIFSAns goes the other way. SetStudentAnswer compares with the number held in the object, so
 * the question must be loaded first; Mark works from the document it is given.
 */
#include "questions/QuestionMultipleChoiceStatic.h"

#include <fmt/printf.h>

#include "questions/AnswerElements.h"
#include "questions/ChoiceMarking.h"
#include "questions/ListedQuestion.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionStatistics.h"
#include "questions/XMLHelper.h"
#include "questions/XmlErrorGuard.h"
#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

// Name of the child element that holds the answers. Writing and reading both use it, so a changed
// name would leave questions already saved without a type element that loading can find.
constexpr const char* kTypeName = "MultipleChoiceStatic";

}  // namespace

CQuestionMultipleChoiceStatic::CQuestionMultipleChoiceStatic(std::string csQuestionText, std::string csAnswer1,
                                                             std::string csAnswer2, std::string csAnswer3,
                                                             std::string csAnswer4, std::string csAnswer5,
                                                             int iCorrectAnswer)
    : CQuestionBase(std::move(csQuestionText)), m_iCorrectAnswer(iCorrectAnswer) {
  m_Answers.Set(1, std::move(csAnswer1));
  m_Answers.Set(2, std::move(csAnswer2));
  m_Answers.Set(3, std::move(csAnswer3));
  m_Answers.Set(4, std::move(csAnswer4));
  m_Answers.Set(5, std::move(csAnswer5));
}

CQuestionMultipleChoiceStatic::~CQuestionMultipleChoiceStatic() = default;

bool CQuestionMultipleChoiceStatic::IsBlank() const { return CQuestionBase::IsBlank() && m_Answers.AllEmpty(); }

// A question without a correct number can still be complete. If there is a number, its slot must
// hold text: with answers 1 and 2 filled, a correct number of 2 passes and 4 does not.
bool CQuestionMultipleChoiceStatic::IsComplete() const {
  if (IsBlank() || m_csQuestionText.empty()) return false;
  if (m_Answers.CountFilled() < 2) return false;
  if (HasCorrectAnswer() && !m_Answers.IsFilled(m_iCorrectAnswer)) return false;
  return true;
}

bool CQuestionMultipleChoiceStatic::operator==(const CQuestionBase& other) const {
  if (!CQuestionBase::operator==(other)) return false;
  const auto* pOther = dynamic_cast<const CQuestionMultipleChoiceStatic*>(&other);
  if (pOther == nullptr || m_Answers != pOther->m_Answers) return false;
  // A default question (0) and one whose load found no correct answer (-1) are equal here. If just
  // one side has a valid number, the two numbers differ and the comparison below gives false.
  if (!HasCorrectAnswer() && !pOther->HasCorrectAnswer()) return true;
  return m_iCorrectAnswer == pOther->m_iCorrectAnswer;
}

bool CQuestionMultipleChoiceStatic::CopyFrom(const CQuestionBase* pOther) {
  if (pOther == nullptr) return false;
  if (pOther == this) return true;
  if (const auto* pRandom = dynamic_cast<const CQuestionMultipleChoiceRandom*>(pOther)) {
    // Only the text, the image path and the answers are taken over, through the other class's
    // public getters, because the two classes share no answer storage.
    m_csQuestionText = pRandom->GetText();
    m_csImagePath = pRandom->GetImagePath();
    for (int k = 1; k <= kAnswerCount; ++k) m_Answers.Set(k, pRandom->GetAnswer(k));
    m_iCorrectAnswer = 1;  // answer 1 is the correct one there
    return true;
  }
  const auto* pStatic = dynamic_cast<const CQuestionMultipleChoiceStatic*>(pOther);
  // The type is compared as well as the class, so an object of a derived class that reports
  // another type is refused and not cut down to the fields known here.
  if (pStatic == nullptr || pOther->GetType() != GetType()) return false;
  *this = *pStatic;
  return true;
}

// False tells the caller that nothing was reordered; the node is not touched.
bool CQuestionMultipleChoiceStatic::RandomizeAnswers(xml::Node) { return false; }

std::string CQuestionMultipleChoiceStatic::GetIFSTag() const { return std::string(tagged::kMulti); }

bool CQuestionMultipleChoiceStatic::SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML) {
  if (pQuestionNode.IsNull()) return false;
  // The base part is written first, so the type element is appended after it. If the base fails,
  // no type element is added.
  if (!CQuestionBase::SaveQuestionDataTo(pQuestionNode, iNumber, bHTML)) {
    TRACE(
        TRACE_ERROR,
        "CQuestionMultipleChoiceStatic::SaveQuestionDataTo() --- CQuestionBase::SaveQuestionDataTo() return FALSE \n");
    return false;
  }
  return qcommon::GuardXml("CQuestionMultipleChoiceStatic::SaveQuestionDataTo", false, [&] {
    xml::Node type = qcommon::AppendTypeElement(pQuestionNode, kTypeName, iNumber);
    // All five slots are written, empty ones included, so each answer keeps its number when the
    // question is read back.
    for (int k = 1; k <= kAnswerCount; ++k) {
      qcommon::AnswerAttributes attributes;
      attributes.displayOrder = k;
      if (k == m_iCorrectAnswer) attributes.correctAnswer = k;
      qcommon::AppendAnswerElement(type, "Answer", qcommon::AnswerTextForXml(m_Answers.Get(k), bHTML), attributes);
    }
    return true;
  });
}

bool CQuestionMultipleChoiceStatic::LoadQuestionDataFrom(xml::Node pQuestionNode) {
  if (pQuestionNode.IsNull()) return false;
  return qcommon::GuardXml("CQuestionMultipleChoiceStatic::LoadQuestionDataFrom", false, [&] {
    const xml::NodeList children = pQuestionNode.ChildNodes();
    if (GetAnswerNodeIndex(children) == -1) {
      TRACE(TRACE_ERROR, "CQuestionMultipleChoiceStatic::LoadQuestionDataFrom() --- Index of Answer Node is -1 \n");
      return false;
    }
    xml::Node type = XMLHelper::GetChildNodeByName(pQuestionNode, kTypeName);
    if (type.IsNull()) {
      TRACE(TRACE_ERROR, "CQuestionMultipleChoiceStatic::LoadQuestionDataFrom() --- Unable to get the Answer Node \n");
      return false;
    }
    const long n = type.ChildNodes().Length();
    if (n < 1) {
      TRACE(TRACE_ERROR,
            "CQuestionMultipleChoiceStatic::LoadQuestionDataFrom() --- There are less then 1 answers in the answer "
            "node \n");
      return false;
    }
    // From here on -1 means "not found yet", which lets the check after the loop tell a missing
    // correct answer from a number left by earlier content.
    m_iCorrectAnswer = -1;
    for (int k = 1; k <= kAnswerCount && k <= n; ++k) {
      // Answers are looked up by their display number and not by position, so the order of the
      // elements does not matter. A number that is missing is traced and skipped, and the rest are
      // still read.
      xml::Node answer = XMLHelper::FindChildByDisplayOrder(type, "Answer", k);
      if (answer.IsNull()) {
        TRACE(TRACE_ERROR, "CQuestionMultipleChoiceStatic::LoadQuestionDataFrom() --- Answer %d was not found \n", k);
        continue;
      }
      m_Answers.Set(k, answer.Text());
      // The presence of the attribute decides, not its value. If several answers carry it, the one
      // with the highest number wins.
      if (answer.GetAttribute("CorrectAnswer")) m_iCorrectAnswer = k;
    }
    if (m_iCorrectAnswer == -1) {
      TRACE(TRACE_ERROR,
            "CQuestionMultipleChoiceStatic::LoadQuestionDataFrom() --- We could not find the correct answers from "
            "pQuestionNode \n");
      // The text and the other base data are still loaded, so the caller gets a usable question to
      // show, but the result stays false.
      CQuestionBase::LoadQuestionDataFrom(pQuestionNode);
      return false;
    }
    return CQuestionBase::LoadQuestionDataFrom(pQuestionNode);
  });
}

std::string CQuestionMultipleChoiceStatic::GetIFSAns() {
  TRACE(TRACE_INFO, "CQuestionMultipleChoiceStatic::GetIFSAns \n");
  std::vector<tagged::TaggedFragment> fragments;
  // Fragments go out in slot order, empty answers too. With a correct number outside 1 to 5 no
  // fragment gets the correct tag.
  for (int k = 1; k <= kAnswerCount; ++k)
    fragments.push_back({m_Answers.Get(k), k == m_iCorrectAnswer ? tagged::kCorrect : tagged::kAnswer});
  return tagged::MergeTaggedAnswers(fragments);
}

std::unique_ptr<CQuestionBase> CQuestionMultipleChoiceStatic::Disassemble(const std::string& csHeader,
                                                                          const std::string& csQuestionRTF,
                                                                          CIFSRTFXMLConverter* pConverter) {
  TRACE(TRACE_INFO, "CQuestionMultipleChoiceStatic::Disassemble() \n");
  auto question = std::make_unique<CQuestionMultipleChoiceStatic>();
  question->SetText(csQuestionRTF);
  // Without a converter the body is empty and the question has just its text.
  const std::string body = pConverter != nullptr ? pConverter->GetBody() : std::string();
  const bool bRTF = pConverter != nullptr && pConverter->IsRTF();
  const std::vector<long long> tags = tagged::FindAnswerTags(body, kAnswerCount, false);

  int correct = 0;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    const long long at = tags[i];
    // Formatting carries on from one answer to the next: the first answer takes the font tags in
    // force before its tag, a later one those at the end of the answer before it. That answer must
    // already be rebuilt and stored, so the loop has to run in order.
    const std::string fontTags = k == 1 ? tagged::TrailingFontTags(str::Left(body, at), bRTF)
                                        : tagged::TrailingFontTags(question->GetAnswer(k - 1), bRTF);
    // The test for 0 lets the first correct tag win: with the tags A, C, A, C the result is 2.
    if (correct == 0 && str::Mid(body, at, tagged::kShortTagLength) == tagged::kCorrect) correct = k;

    std::string piece;
    const long long next = i + 1 < tags.size() ? tags[i + 1] : -1;
    if (k == kAnswerCount) {
      // The last answer takes the rest of the body, a further tag included.
      piece = str::TrimWhitespace(str::Mid(body, at + tagged::kShortTagLength));
    } else if (next < 0) {
      piece = str::Mid(body, at + tagged::kShortTagLength);
    } else {
      piece = tagged::AnswerTextAfterTag(body, at, next);
      // The "<" has to go before the trimming, so that the white space in front of it goes too:
      // "Paris <" becomes "Paris".
      if (str::EndsWith(piece, "<")) piece.pop_back();
      piece = str::TrimWhitespace(piece);
    }
    // Plain text goes into the answer's RTF as RTF text (its backslashes, braces and letters
    // outside ASCII escaped).
    question->SetAnswer(k, tagged::MakeItemRTF(csHeader, fontTags, piece, bRTF));
  }
  question->SetCorrectAnswer(correct == 0 ? 1 : correct);
  return question;
}

// Student copy.

bool CQuestionMultipleChoiceStatic::SetAnswers(CQuizDocumentXML*, xml::Node pQuestionNode,
                                               const std::string& csNumber) {
  TRACE(TRACE_INFO, "CQuestionMultipleChoiceStatic::SetAnswers \n");
  return qcommon::GuardXml("CQuestionMultipleChoiceStatic::SetAnswers", false, [&] {
    xml::Node type = qcommon::AppendTypeElement(pQuestionNode, kTypeName, csNumber);
    // The answers go out in slot order with their stored text; unlike SaveQuestionDataTo, this
    // neither converts the text nor writes the base data.
    for (int k = 1; k <= kAnswerCount; ++k) {
      qcommon::AnswerAttributes attributes;
      attributes.displayOrder = k;
      if (k == m_iCorrectAnswer) attributes.correctAnswer = k;
      qcommon::AppendAnswerElement(type, "Answer", m_Answers.Get(k), attributes);
    }
    return true;
  });
}

bool CQuestionMultipleChoiceStatic::GetAnswers(xml::Document* pXMLDom, int iQNum) {
  TRACE(TRACE_INFO, "CQuestionMultipleChoiceStatic::GetAnswers \n");
  // A starting value: LoadQuestionDataFrom replaces it only after it has found the type element
  // with at least one child.
  m_iCorrectAnswer = 1;
  return qcommon::LoadListedQuestionOrNull("CQuestionMultipleChoiceStatic::GetAnswers", *this, pXMLDom, iQNum);
}

// The correct number in this object is not passed on, so the result depends on the document and
// the answer string alone.
float CQuestionMultipleChoiceStatic::Mark(int iQNum, bool* pbCounted, const std::string& csAnswers,
                                          xml::Document* pXMLDom) {
  return qcommon::MarkChoice("CQuestionMultipleChoiceStatic::Mark", pXMLDom, iQNum, pbCounted, csAnswers);
}

bool CQuestionMultipleChoiceStatic::SetStudentAnswer(xml::Node pQuestionNode, const std::string& csAnswer,
                                                     float* pfScore, CQuestionStatistics* pStatistics) {
  if (csAnswer.empty() || pQuestionNode.IsNull()) return false;
  const std::string csValue = GetAnswerEntryValue(csAnswer);
  // The comparison is between texts: with 3 as the correct number, "3" scores 1 and "03" scores 0.
  const std::string csCorrect = fmt::sprintf("%u", static_cast<unsigned>(m_iCorrectAnswer));
  float fScore = 0.0f;
  if (csValue == csCorrect) {
    fScore = 1.0f;
    if (pStatistics != nullptr) pStatistics->IncrementCorrect(0);
  } else if (!IsAnswerStringValid(csAnswer)) {
    TRACE(TRACE_WARNING, "Answer String is malformed, we are setting the student answer to 0 \n");
  }
  // The score and the statistics are settled before the XML is touched, so a missing type element
  // makes the result false but does not take the score back. An empty answer returns earlier and
  // leaves *pfScore as it was.
  if (pfScore != nullptr) *pfScore = fScore;
  return qcommon::GuardXml("", false, [&] {
    xml::Node type = XMLHelper::GetChildNodeByName(pQuestionNode, kTypeName);
    if (type.IsNull()) return false;
    return qcommon::WriteStudentAnswerAt(type, csCorrect, csValue);
  });
}
