/*
 * Holds a question answered with typed text, up to three accepted answers and a flag that says
 * whether it is marked automatically. Saving and loading share a fixed child order: Text, an
 * optional ImagePath, Mark, then the type element with a number and the answers. A student's
 * answer is judged in two ways: Mark() compares it with the answers in the exam document,
 * SetStudentAnswer() with those held in the object, which must therefore be filled first. Both
 * append a StudentAnswer element to the type element. Tagged text is a separate way in and out,
 * through Disassemble() and GetIFSAns().
 */
#include "questions/QuestionAndAnswer.h"

#include <fmt/printf.h>
#include <glib.h>

#include <string_view>
#include <vector>

#include "questions/AnswerElements.h"
#include "questions/QuestionStatistics.h"
#include "questions/XMLHelper.h"
#include "questions/XmlErrorGuard.h"
#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/RtfReader.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

// Saving and the student copy write this element name, and loading and marking look it up, so
// changing it would leave questions already saved unreadable.
constexpr const char* kTypeName = "QuestionAndAnswer";

// Text as UTF-8 put through a GLib conversion (invalid bytes first become U+FFFD, which the
// conversions require).
template <typename Convert>
std::string ConvertedUtf8(std::string_view text, Convert convert) {
  // The length is passed because a string_view need not end in a null character. The result is a
  // new terminated string, which is why the conversion can take -1; both strings belong to this
  // function and are freed here.
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  gchar* converted = convert(valid, -1);
  std::string out(converted != nullptr ? converted : "");
  g_free(converted);
  g_free(valid);
  return out;
}

// Unicode case folding: two texts that differ only in case ("Étoile", "étoile") fold alike.
std::string CaseFolded(std::string_view text) { return ConvertedUtf8(text, g_utf8_casefold); }

// Unicode lower case, as the student's answer is written into the marked question.
std::string LowerCased(std::string_view text) { return ConvertedUtf8(text, g_utf8_strdown); }

// An answer as the typed answers are compared with it at marking: without spaces, case folded.
std::string Normalised(std::string text) {
  // Removes the space character only; tabs and line breaks stay. "New York" and "newyork" both
  // become "newyork".
  std::erase(text, ' ');
  return CaseFolded(text);
}

// The paragraph breaks that end an answer line in the tagged text are no part of the answer.
std::string WithoutTrailingLineBreaks(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Trimming stops at the first other character from the end, a space included, and breaks inside
  // the answer stay.
  return text;
}

}  // namespace

CQuestionAndAnswer::CQuestionAndAnswer(std::string csQuestionText, int iAutoMark, std::string csAnswer1,
                                       std::string csAnswer2, std::string csAnswer3)
    : CQuestionBase(std::move(csQuestionText)), m_iAutoMark(iAutoMark) {
  m_Answers.Set(1, std::move(csAnswer1));
  m_Answers.Set(2, std::move(csAnswer2));
  m_Answers.Set(3, std::move(csAnswer3));
}

// The copy constructor, the assignment and CopyFrom() all copy through operator=, so a new field
// has to be added there, and to operator== as well.
CQuestionAndAnswer::CQuestionAndAnswer(const CQuestionAndAnswer& other) : CQuestionBase() { *this = other; }

CQuestionAndAnswer& CQuestionAndAnswer::operator=(const CQuestionAndAnswer& other) {
  if (this == &other) return *this;
  SetText(other.GetText());
  SetImagePath(other.GetImagePath());
  m_iAutoMark = other.GetAutoMark();
  m_Answers.Set(1, other.GetAnswer1());
  m_Answers.Set(2, other.GetAnswer2());
  m_Answers.Set(3, other.GetAnswer3());
  return *this;
}

CQuestionAndAnswer::~CQuestionAndAnswer() = default;

bool CQuestionAndAnswer::IsBlank() const {
  return CQuestionBase::IsBlank() && m_iAutoMark == 0 && m_Answers.AllEmpty();
}

// The text is required, so an image alone is not enough. Without any accepted answer a question is
// complete when marked by hand and incomplete when marked automatically.
bool CQuestionAndAnswer::IsComplete() const {
  if (IsBlank() || m_csQuestionText.empty()) return false;
  return !(m_iAutoMark != 0 && m_Answers.AllEmpty());
}

bool CQuestionAndAnswer::operator==(const CQuestionBase& other) const {
  if (!CQuestionBase::operator==(other)) return false;
  // The base has compared the type codes only; the cast makes sure that the other object really
  // has the answer fields.
  const auto* pOther = dynamic_cast<const CQuestionAndAnswer*>(&other);
  return pOther != nullptr && m_iAutoMark == pOther->GetAutoMark() && GetAnswer1() == pOther->GetAnswer1() &&
         GetAnswer2() == pOther->GetAnswer2() && GetAnswer3() == pOther->GetAnswer3();
}

bool CQuestionAndAnswer::CopyFrom(const CQuestionBase* pOther) {
  if (pOther == nullptr) return false;
  if (pOther == this) return true;
  const auto* pQandA = dynamic_cast<const CQuestionAndAnswer*>(pOther);
  if (pQandA == nullptr || pOther->GetType() != GetType()) return false;
  *this = *pQandA;
  return true;
}

std::string CQuestionAndAnswer::GetIFSTag() const { return std::string(tagged::kQandA); }

// A question marked by hand adds nothing to the marks that can be reached.
float CQuestionAndAnswer::GetPossibleMarks() { return m_iAutoMark != 0 ? 1.0f : 0.0f; }

std::unique_ptr<CQuestionStatistics> CQuestionAndAnswer::CreateStatistics(int iQuestionNumber) {
  auto statistics = CQuestionBase::CreateStatistics(iQuestionNumber);
  statistics->SetCountingEnabled(m_iAutoMark != 0);
  return statistics;
}

bool CQuestionAndAnswer::SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML) {
  if (pQuestionNode.IsNull()) return false;
  // An element that already holds a question is left as it is.
  if (qcommon::HoldsText(pQuestionNode)) return true;
  // The base part has to come first: it puts Text and ImagePath ahead of Mark, and the loader
  // finds Mark by its position.
  if (!CQuestionBase::SaveQuestionDataTo(pQuestionNode, iNumber, bHTML)) {
    TRACE(TRACE_ERROR,
          "CQuestionAndAnswer::SaveQuestionDataTo() --- CQuestionBase::SaveQuestionDataTo return FALSE \n");
    return false;
  }
  return qcommon::GuardXml("CQuestionAndAnswer::SaveQuestionDataTo", false, [&] {
    qcommon::AppendAnswerElement(pQuestionNode, "Mark", m_iAutoMark != 0 ? "Yes" : "No");
    xml::Node type = qcommon::AppendTypeElement(pQuestionNode, kTypeName, iNumber);
    // Empty answers are written too, because the loader reads a fixed number of Answer elements.
    for (int k = 1; k <= kAnswerCount; ++k)
      qcommon::AppendAnswerElement(type, "Answer", qcommon::AnswerTextForXml(m_Answers.Get(k), bHTML));
    return true;
  });
}

// Does not use the base reader, which takes three children as a sign of an image; here three means
// no image and four means one. Fields are set as they are read, so a load that fails late has
// already changed the earlier ones.
bool CQuestionAndAnswer::LoadQuestionDataFrom(xml::Node pQuestionNode) {
  if (pQuestionNode.IsNull()) {
    TRACE(TRACE_ERROR, "CQuestionAndAnswer::LoadQuestionDataFrom() --- pQuestionNode is NULL \n");
    return false;
  }
  return qcommon::GuardXml("CQuestionAndAnswer::LoadQuestionDataFrom", false, [&] {
    const xml::NodeList children = pQuestionNode.ChildNodes();
    const long n = children.Length();
    long markAt = 1;
    if (n == 4) {
      xml::Node image = XMLHelper::GetChildNodeByName(pQuestionNode, "ImagePath");
      if (image.IsNull()) {
        TRACE(TRACE_ERROR, "CQuestionAndAnswer::LoadQuestionDataFrom() --- Question Image Data is NULL \n");
        return false;
      }
      SetImagePath(image.Text());
      markAt = 2;
    } else if (n != 3) {
      TRACE(TRACE_ERROR,
            "CQuestionAndAnswer::LoadQuestionDataFrom() --- There should be 3 or 4 children. Instead there are %u \n",
            static_cast<unsigned>(n));
      return false;
    }
    xml::Node text = XMLHelper::GetChildNodeByName(pQuestionNode, "Text");
    if (text.IsNull()) {
      TRACE(TRACE_ERROR, "CQuestionAndAnswer::LoadQuestionDataFrom() --- Question Text is NULL \n");
      return false;
    }
    SetText(text.Text());
    if (XMLHelper::GetChildNodeByName(pQuestionNode, "Mark").IsNull()) {
      TRACE(TRACE_ERROR, "CQuestionAndAnswer::LoadQuestionDataFrom() --- Unable to get the auto mark node\n");
      return false;
    }
    // Read by position: Text, Mark, type element puts Mark at 1, and an ImagePath after Text moves
    // it to 2. Only the exact text "Yes" turns automatic marking on.
    m_iAutoMark = children.Item(markAt).Text() == "Yes" ? 1 : 0;
    if (m_iAutoMark == 0) {
      m_Answers.Clear();  // a question marked by hand keeps no accepted answers
      return true;
    }
    xml::Node type = XMLHelper::GetChildNodeByName(pQuestionNode, kTypeName);
    if (type.IsNull()) {
      TRACE(TRACE_ERROR, "CQuestionAndAnswer::LoadQuestionDataFrom() --- Unable to get the answer node \n");
      return false;
    }
    const xml::NodeList answers = type.ChildNodes();
    // Child 0 is Number; a missing answer element fails the load.
    for (int k = 1; k <= kAnswerCount; ++k) m_Answers.Set(k, answers.Item(k).Text());
    return true;
  });
}

std::string CQuestionAndAnswer::GetIFSAns() {
  TRACE(TRACE_INFO, "CQuestionAndAnswer::GetIFSAns \n");
  return tagged::MakeQandAAnswers({m_Answers.Texts().begin(), m_Answers.Texts().end()});
}

std::unique_ptr<CQuestionBase> CQuestionAndAnswer::Disassemble(const std::string& csQuestionRTF,
                                                               CIFSRTFXMLConverter* pConverter) {
  TRACE(TRACE_INFO, "CQuestionAndAnswer::Disassemble() \n");
  auto question = std::make_unique<CQuestionAndAnswer>();
  question->SetText(csQuestionRTF);
  // Without a converter there is no source text to search for answers, so the question gets its
  // text only.
  if (pConverter == nullptr) return question;

  std::string plain = str::TrimWhitespace(pConverter->GetSourceText());
  // RTF that does not end in a closing brace is given one, so that its outer group is closed for
  // the conversion. Trimming first makes the test see the last visible character.
  if (rtf::IsRtf(plain) && !str::EndsWith(plain, "}")) plain += '}';
  ConvertRTFToPlainText(plain);

  // Each search starts behind the tag found before it, and a tag not found makes the later ones -1
  // as well. With tags at 0 and 10 and no third, answer 1 ends at 10, answer 2 has no tag after
  // it, and the loop stops at the third.
  const long long a = str::Find(plain, tagged::kAnswer);
  const long long b = a < 0 ? -1 : str::Find(plain, tagged::kAnswer, a + tagged::kShortTagLength);
  const long long c = b < 0 ? -1 : str::Find(plain, tagged::kAnswer, b + tagged::kShortTagLength);
  const long long tags[] = {a, b, c};
  for (int k = 1; k <= kAnswerCount; ++k) {
    const long long at = tags[k - 1];
    if (at < 0) break;
    const long long next = k < kAnswerCount ? tags[k] : -1;
    const std::string answer = tagged::TextBetween(plain, at + tagged::kShortTagLength, next);
    question->SetAnswer(k, WithoutTrailingLineBreaks(answer));
  }
  // One answer tag is enough to make the question automatically marked, even if the text behind it
  // is empty.
  question->SetAutoMark(a >= 0 ? 1 : 0);
  return question;
}

// Student copy.

bool CQuestionAndAnswer::SetAnswers(CQuizDocumentXML*, xml::Node pQuestionNode, const std::string& csNumber) {
  TRACE(TRACE_INFO, "CQuestionAndAnswer::SetAnswers \n");
  return qcommon::GuardXml("CQuestionAndAnswer::SetAnswers", false, [&] {
    qcommon::AppendAnswerElement(pQuestionNode, "Mark", m_iAutoMark != 0 ? "Yes" : "No");
    xml::Node type = qcommon::AppendTypeElement(pQuestionNode, kTypeName, csNumber);
    // The accepted answers go into the exam form because Mark() later compares with these
    // elements.
    for (int k = 1; k <= kAnswerCount; ++k) qcommon::AppendAnswerElement(type, "Answer", m_Answers.Get(k));
    return true;
  });
}

bool CQuestionAndAnswer::GetAnswers(xml::Document* pXMLDom, int iQNum) {
  if (pXMLDom == nullptr) return false;
  return qcommon::GuardXml("CQuestionAndAnswer::GetAnswers", false,
                           [&] { return LoadQuestionDataFrom(pXMLDom->SelectNodes("//QuestionList/*").Item(iQNum)); });
}

// Works from the exam document alone: the flag and the answers come from the question's element,
// not from this object's fields.
float CQuestionAndAnswer::Mark(int iQNum, bool* pbCounted, const std::string& csAnswers, xml::Document* pXMLDom) {
  if (pXMLDom == nullptr) return 0.0f;
  return qcommon::GuardXml("CQuestionAndAnswer::Mark", 0.0f, [&] {
    std::string csValue;
    // The result is not tested: csValue starts empty, and an empty value ends the marking below.
    FindStudentAnswer(csAnswers, iQNum, csValue);
    xml::Node question = pXMLDom->SelectNodes("//QuestionList/*").Item(iQNum);
    // A question without a Mark element throws here and marks nothing.
    const bool bCounted = question.GetElementsByTagName("Mark").Item(0).Text() == "Yes";
    // Set before the test for an empty answer, so the caller learns whether the question counts
    // even when the student left it out.
    if (pbCounted != nullptr) *pbCounted = bCounted;
    if (csValue.empty()) return 0.0f;
    // Decoding must come before normalising: "New%20York" becomes "New York" and only then
    // "newyork".
    DecodeURLEscapes(csValue);
    float fScore = 0.0f;
    if (bCounted) {
      const std::string csTyped = Normalised(csValue);
      for (const xml::Node& answer : question.GetElementsByTagName("Answer")) {
        if (Normalised(answer.Text()) == csTyped) {
          fScore = 1.0f;
          break;
        }
      }
    }
    xml::Node type = question.GetElementsByTagName(kTypeName).Item(0);
    xml::Node student = qcommon::AppendAnswerElement(type, "StudentAnswer", csValue);
    // The exact comparison of floats holds because fScore is only ever assigned 0 or 1. An
    // uncounted question skips the comparison and is written as "No".
    student.SetAttribute("Correct", fScore == 1.0f ? "Yes" : "No");
    return fScore;
  });
}

bool CQuestionAndAnswer::SetStudentAnswer(xml::Node pQuestionNode, const std::string& csAnswer, float* pfScore,
                                          CQuestionStatistics* pStatistics) {
  if (pQuestionNode.IsNull() || csAnswer.empty()) return false;
  // An entry without a value, such as "Q3=", is a wrong answer and not a failure: it scores 0,
  // writes no element and returns true.
  if (!IsAnswerStringValid(csAnswer)) {
    if (pfScore != nullptr) *pfScore = 0.0f;
    if (pStatistics != nullptr) pStatistics->IncrementIncorrect(0);
    return true;
  }
  std::string csValue = GetAnswerEntryValue(csAnswer);
  DecodeURLEscapes(csValue);
  csValue = LowerCased(csValue);
  const bool bAuto = m_iAutoMark != 0;
  float fScore = 0.0f;
  if (bAuto) {
    // Folding is still needed after lower-casing, as the two differ: an accepted "Straße" folds to
    // "strasse" and so matches a typed "STRASSE". Spaces take part in this comparison.
    const std::string csTyped = CaseFolded(csValue);
    for (int k = 1; k <= kAnswerCount; ++k) {
      if (CaseFolded(m_Answers.Get(k)) == csTyped) {
        fScore = 1.0f;
        break;
      }
    }
  }
  // Set before the XML work, so the caller has the score even when the element cannot be written
  // and the result is false.
  if (pfScore != nullptr) *pfScore = fScore;
  return qcommon::GuardXml("", false, [&] {
    xml::Node type = XMLHelper::GetChildNodeByName(pQuestionNode, kTypeName);
    if (type.IsNull()) {
      TRACE(TRACE_ERROR, "pAnwerNode is NULL \n");
      return false;
    }
    if (pQuestionNode.OwnerDocument() == nullptr) {
      TRACE(TRACE_ERROR, "Getting the parent DOM from pQuestionNode returned NULL \n");
      return false;
    }
    xml::Node student = qcommon::AppendAnswerElement(type, "StudentAnswer", csValue);
    // An answer to be marked by hand is written as "Yes" although its score is 0.
    student.SetAttribute("Correct", (fScore == 1.0f || !bAuto) ? "Yes" : "No");
    // Counted only after the element is written, so an answer that could not be recorded does not
    // enter the statistics.
    if (pStatistics != nullptr && bAuto) {
      if (fScore == 1.0f)
        pStatistics->IncrementCorrect(0);
      else
        pStatistics->IncrementIncorrect(0);
    }
    return true;
  });
}
