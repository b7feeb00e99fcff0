/*
 * Handles a free-text question that has no answer key and gives 0 on every marking path. Saving
 * and the student copy both append a type element to the question node, and the two marking calls
 * later look that element up and put the student's text below it, so it must exist before they
 * run. Mark cuts the text into one element per line, while SetStudentAnswer keeps it whole in a
 * single element.
 */
#include "questions/QuestionEssay.h"

#include <vector>

#include "questions/AnswerElements.h"
#include "questions/ListedQuestion.h"
#include "questions/QuestionStatistics.h"
#include "questions/XMLHelper.h"
#include "questions/XmlErrorGuard.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

// The element name ties writing to marking: both marking calls find their target by it, so a new
// name would no longer match quiz files already written.
constexpr const char* kTypeName = "Essay";

// The text cut at each CR LF pair; the text after the last pair is the last line (also when empty).
std::vector<std::string> SplitLines(const std::string& text) {
  // "a\r\n\r\nb" gives "a", "" and "b": the search resumes two characters past each pair, so blank
  // lines are kept. A lone LF does not cut.
  std::vector<std::string> lines;
  long long from = 0;
  for (long long at = str::Find(text, "\r\n"); at >= 0; at = str::Find(text, "\r\n", from)) {
    lines.push_back(str::Mid(text, from, at - from));
    from = at + 2;
  }
  lines.push_back(str::Mid(text, from));
  return lines;
}

}  // namespace

CQuestionEssay::~CQuestionEssay() = default;

std::string CQuestionEssay::GetIFSTag() const { return std::string(tagged::kEssay); }

std::unique_ptr<CQuestionStatistics> CQuestionEssay::CreateStatistics(int iQuestionNumber) {
  auto statistics = CQuestionBase::CreateStatistics(iQuestionNumber);
  statistics->SetCountingEnabled(false);
  return statistics;
}

bool CQuestionEssay::SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML) {
  if (pQuestionNode.IsNull()) return false;
  // An element that already holds a question is left as it is.
  if (qcommon::HoldsText(pQuestionNode)) return true;
  // The base part is written first; when it fails, no type element is added.
  if (!CQuestionBase::SaveQuestionDataTo(pQuestionNode, iNumber, bHTML)) {
    TRACE(TRACE_ERROR,
          "CQuestionEssay::SaveQuestionDataTo() --- CQuestionBase::SaveQuestionDataTo() returned FALSE \n");
    return false;
  }
  return qcommon::GuardXml("CQuestionEssay::SaveQuestionDataTo", false, [&] {
    qcommon::AppendTypeElement(pQuestionNode, kTypeName, iNumber);
    return true;
  });
}

bool CQuestionEssay::LoadQuestionDataFrom(xml::Node pQuestionNode) {
  if (pQuestionNode.IsNull()) return false;
  return CQuestionBase::LoadQuestionDataFrom(pQuestionNode);
}

// Student copy.

bool CQuestionEssay::SetAnswers(CQuizDocumentXML*, xml::Node pQuestionNode, const std::string& csNumber) {
  TRACE(TRACE_INFO, "CQuestionEssay::SetAnswers() \n");
  return qcommon::GuardXml("CQuestionEssay::SetAnswers", false, [&] {
    qcommon::AppendTypeElement(pQuestionNode, kTypeName, csNumber);
    return true;
  });
}

bool CQuestionEssay::GetAnswers(xml::Document* pXMLDom, int iQNum) {
  TRACE(TRACE_INFO, "CQuestionEssay::GetAnswers() \n");
  return qcommon::LoadListedQuestionOrNull("CQuestionEssay::GetAnswers", *this, pXMLDom, iQNum);
}

float CQuestionEssay::Mark(int iQNum, bool* pbCounted, const std::string& csAnswers, xml::Document* pXMLDom) {
  if (pXMLDom == nullptr) return 0.0f;
  return qcommon::GuardXml("CQuestionEssay::Mark", 0.0f, [&] {
    xml::Node question = pXMLDom->SelectNodes("//QuestionList/*").Item(iQNum);
    // Cleared before the answer is looked up, so the question stays uncounted even when the
    // student left it out.
    if (pbCounted != nullptr) *pbCounted = false;
    std::string csValue;
    if (!FindStudentAnswer(csAnswers, iQNum, csValue)) return 0.0f;
    // Decoding has to come before the split: line breaks that arrive as %0D%0A only become CR LF
    // pairs here.
    DecodeURLEscapes(csValue);
    xml::Node essay = question.GetElementsByTagName(kTypeName).Item(0);
    for (const std::string& line : SplitLines(csValue)) qcommon::AppendAnswerElement(essay, "StudentAnswer", line);
    return 0.0f;
  });
}

bool CQuestionEssay::SetStudentAnswer(xml::Node pQuestionNode, const std::string& csAnswer, float* pfScore,
                                      CQuestionStatistics*) {
  // An empty entry is refused before anything is written, and *pfScore keeps its old value.
  if (pQuestionNode.IsNull() || csAnswer.empty()) return false;
  std::string csValue = GetAnswerEntryValue(csAnswer);
  return qcommon::GuardXml("", false, [&] {
    xml::Node essay = XMLHelper::GetChildNodeByName(pQuestionNode, kTypeName);
    if (essay.IsNull()) {
      TRACE(TRACE_ERROR, "pAnswerNode is NULL \n");
      return false;
    }
    xml::Document* pDoc = pQuestionNode.OwnerDocument();
    if (pDoc == nullptr) {
      TRACE(TRACE_ERROR, "Getting the parent DOM from pQuestionNode returned NULL \n");
      return false;
    }
    // A StudentAnswer from an earlier call is reused and its text replaced, so marking again does
    // not pile up elements. Appending a node that is already a child only moves it to the end.
    xml::Node student = XMLHelper::GetChildNodeByName(essay, "StudentAnswer");
    if (student.IsNull()) student = XMLHelper::CreateElementNode(pDoc, "StudentAnswer");
    DecodeURLEscapes(csValue);
    student.SetText(csValue);
    essay.AppendChild(student);
    if (pfScore != nullptr) *pfScore = 0.0f;
    return true;
  });
}
