/*
 * Keeps right and wrong tallies for the parts of one question in four parallel vectors that share
 * one index. The constructor sizes them once, AddPart fills the slots in order, and m_iPartCount
 * marks how many are in use. Parts have to be added before they are counted, because the increment
 * calls refuse an index at or above that number. Marking then raises the tallies, and GetHTMLRows
 * and Dump turn them into text.
 */
#include "questions/QuestionStatistics.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstddef>
#include <exception>

#include "richtext/RTFContainer.h"
#include "richtext/RTFCtrlUtilities.h"
#include "services/StringTable.h"

namespace {

constexpr unsigned kQuestionLabelId = 10062;
constexpr unsigned kPartLabelId = 10063;

// A label from the string table formatted with one number; a text that does not format is used as it is.
std::string FormatLabel(unsigned id, const char* fallback, int number) {
  // The format is only known at run time, so a mismatch with the number shows up as an exception
  // from fmt.
  const std::string format = LoadStringWithDefault(id, fallback);
  try {
    return fmt::sprintf(format, number);
  } catch (const std::exception&) {
    return format;
  }
}

// A row is built as kRowOpen, label, "</b><BR>", part HTML, then kCountCell and a value twice,
// then kRowClose. Each kCountCell closes the cell before it, so the pieces only balance in that
// order.
const char kRowOpen[] = "    <tr> \r\n\t<td width='40%'><b>";
const char kCountCell[] = "</td> \r\n\t<td width='20%' align='center'>";
const char kRowClose[] = "</td> \r\n    </tr> \r\n";

}  // namespace

// The part count stays at -1, so AddPart refuses, no index is valid and the loops over parts do
// not run.
CQuestionStatistics::CQuestionStatistics() = default;

CQuestionStatistics::CQuestionStatistics(int iQuestionNumber, int iCapacity)
    : m_iQuestionNumber(iQuestionNumber), m_iCapacity(iCapacity), m_iPartCount(0) {
  // A negative capacity cast to size_t would become a huge size, so the vectors are left empty
  // instead.
  if (iCapacity > 0) {
    const auto n = static_cast<std::size_t>(iCapacity);
    m_csaPartText.resize(n);
    m_csaPartHTML.resize(n);
    m_aiCorrect.resize(n);
    m_aiIncorrect.resize(n);
  }
}

bool CQuestionStatistics::AddPart(const std::string& csRTF) {
  if (m_iPartCount < 0 || m_iPartCount >= m_iCapacity) return false;
  // A skipped empty item takes no slot: after the question, adding "" and then "b" puts "b" at
  // index 1. A part index is therefore the rank among the filled items, not the item's original
  // place.
  if (csRTF.empty() && m_iPartCount > 0) return false;
  const auto i = static_cast<std::size_t>(m_iPartCount);
  std::string html;
  std::string text = csRTF;
  if (!csRTF.empty()) {
    ConvertRTFToHTMLCached(html, csRTF);
    ConvertRTFToPlainText(text);
  }
  // Stored only after both conversions have finished, so an exception from one of them leaves the
  // slots and the part count as they were.
  m_csaPartHTML[i] = std::move(html);
  m_csaPartText[i] = std::move(text);
  m_aiCorrect[i] = 0;
  m_aiIncorrect[i] = 0;
  ++m_iPartCount;
  return true;
}

bool CQuestionStatistics::IncrementCorrect(int iPart) {
  if (!IsPartIndex(iPart)) return false;
  // With counting off the call still succeeds and sets answered, while the tally stays put.
  if (m_bCountingEnabled) ++m_aiCorrect[static_cast<std::size_t>(iPart)];
  m_bAnswered = true;
  return true;
}

bool CQuestionStatistics::IncrementIncorrect(int iPart) {
  if (!IsPartIndex(iPart)) return false;
  if (m_bCountingEnabled) ++m_aiIncorrect[static_cast<std::size_t>(iPart)];
  m_bAnswered = true;
  return true;
}

void CQuestionStatistics::CountUnansweredAsIncorrect() {
  if (m_bCountingEnabled) {
    // In a record with several parts, part 0 is the question text and has no tally of its own.
    // With a question and three items the part count is 4 and parts 1 to 3 go up; with the
    // question alone, part 0 does.
    const int first = m_iPartCount >= 2 ? 1 : 0;
    for (int i = first; i < m_iPartCount; ++i) ++m_aiIncorrect[static_cast<std::size_t>(i)];
  }
  m_bAnswered = true;
}

int CQuestionStatistics::GetCorrectCount(int iPart) const {
  return IsPartIndex(iPart) ? m_aiCorrect[static_cast<std::size_t>(iPart)] : -1;
}

int CQuestionStatistics::GetIncorrectCount(int iPart) const {
  return IsPartIndex(iPart) ? m_aiIncorrect[static_cast<std::size_t>(iPart)] : -1;
}

std::string CQuestionStatistics::GetPartText(int iPart) const {
  return IsPartIndex(iPart) ? m_csaPartText[static_cast<std::size_t>(iPart)] : std::string();
}

std::string CQuestionStatistics::GetPartHTML(int iPart) const {
  return IsPartIndex(iPart) ? m_csaPartHTML[static_cast<std::size_t>(iPart)] : std::string();
}

// Tests the capacity, not the parts added, so the answer is the same before and after AddPart.
bool CQuestionStatistics::HasSeveralParts() const { return m_bCountingEnabled && m_iCapacity > 1; }

// Texts and part count stay, so counting can start again without adding the parts anew.
void CQuestionStatistics::Reset() {
  std::fill(m_aiCorrect.begin(), m_aiCorrect.end(), 0);
  std::fill(m_aiIncorrect.begin(), m_aiIncorrect.end(), 0);
  m_bAnswered = false;
}

std::string CQuestionStatistics::GetHTMLRows() const {
  // The stored number is zero-based: 0 is shown as question 1.
  const std::string question = FormatLabel(kQuestionLabelId, "Question %d:", m_iQuestionNumber + 1);
  auto counts = [this](int i) {
    if (!m_bCountingEnabled) return std::string(kCountCell) + "N/A" + kCountCell + "N/A" + kRowClose;
    return std::string(kCountCell) + fmt::sprintf("%i", GetCorrectCount(i)) + kCountCell +
           fmt::sprintf("%i", GetIncorrectCount(i)) + kRowClose;
  };
  std::string rows;
  // A lone part is the question itself, so its row carries the counts; with more parts that row
  // shows dashes.
  if (m_iPartCount == 1) return kRowOpen + question + "</b><BR>" + GetPartHTML(0) + counts(0);
  for (int i = 0; i < m_iPartCount; ++i) {
    if (i == 0) {
      rows += kRowOpen + question + "</b><BR>" + GetPartHTML(0) + kCountCell + "<b> -------- </b>" + kCountCell +
              "<b> -------- </b>" + kRowClose;
    } else {
      // Items start at index 1, so the index serves directly as the part number shown.
      rows += kRowOpen + FormatLabel(kPartLabelId, "Part %i:", i) + "</b><BR>" + GetPartHTML(i) + counts(i);
    }
  }
  return rows;
}

std::string CQuestionStatistics::Dump() const {
  std::string parts;
  for (int i = 0; i < m_iPartCount; ++i)
    parts += fmt::sprintf("\t%s\n\t%s\n\t\tCorrect =%i\n\t\tIncorrect = %i\n", GetPartText(i), GetPartHTML(i),
                          GetCorrectCount(i), GetIncorrectCount(i));
  return fmt::sprintf("\tNumber =%i\n\tPart=%i\n%s", m_iQuestionNumber, m_iCapacity, parts);
}
