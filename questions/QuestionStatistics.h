// Marking statistics of one question: how many students answered each part (the question itself,
// or one item of a question marked item by item) correctly and incorrectly.
#pragma once

#include <string>
#include <vector>

class CQuestionStatistics {
 public:
  // Question number, capacity and part count -1; no room for parts.
  CQuestionStatistics();
  // Room for iCapacity parts (none when it is not above 0); counting enabled, not answered.
  CQuestionStatistics(int iQuestionNumber, int iCapacity);
  CQuestionStatistics(const CQuestionStatistics&) = default;
  CQuestionStatistics& operator=(const CQuestionStatistics&) = default;

  // Adds the next part from its RTF text (kept as HTML and as plain text), with both counts 0.
  // False when the record is full, or for an empty text after the first part. The first part (the
  // question) is added even when its text is empty, so the items after it keep their indexes.
  bool AddPart(const std::string& csRTF);

  // Count one more correct (incorrect) answer for a part when counting is enabled and set answered.
  // False, changing nothing, for an index outside 0 to part count - 1.
  bool IncrementCorrect(int iPart);
  bool IncrementIncorrect(int iPart);
  // When counting is enabled, one more incorrect answer for every part except part 0 of a record
  // with two or more parts; sets answered in any case.
  void CountUnansweredAsIncorrect();

  // Whether the student answered the question; whether the counts go up at all.
  void SetAnswered(bool bAnswered) { m_bAnswered = bAnswered; }
  bool IsAnswered() const { return m_bAnswered; }
  void SetCountingEnabled(bool bEnabled) { m_bCountingEnabled = bEnabled; }
  bool IsCountingEnabled() const { return m_bCountingEnabled; }

  // The number given at construction, the most parts it can hold, and the parts added.
  int GetQuestionNumber() const { return m_iQuestionNumber; }
  int GetCapacity() const { return m_iCapacity; }
  int GetPartCount() const { return m_iPartCount; }
  // Counts of a part; -1 for an index outside 0 to part count - 1.
  int GetCorrectCount(int iPart) const;
  int GetIncorrectCount(int iPart) const;
  // Plain text and HTML of a part; empty outside 0 to part count - 1.
  std::string GetPartText(int iPart) const;
  std::string GetPartHTML(int iPart) const;
  // True when counting is enabled and the record has room for more than one part.
  bool HasSeveralParts() const;
  // Zeroes both counts of every part and clears answered.
  void Reset();

  // The rows of a results table for this question.
  std::string GetHTMLRows() const;
  // A text dump of the record.
  std::string Dump() const;

 private:
  bool IsPartIndex(int iPart) const { return iPart >= 0 && iPart < m_iPartCount; }

  std::vector<std::string> m_csaPartText;
  std::vector<std::string> m_csaPartHTML;
  std::vector<int> m_aiCorrect;
  std::vector<int> m_aiIncorrect;
  bool m_bAnswered = false;
  bool m_bCountingEnabled = true;
  int m_iQuestionNumber = -1;
  int m_iCapacity = -1;
  int m_iPartCount = -1;
};
