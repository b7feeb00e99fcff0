// The Ordering question: up to five items that the student puts into their correct order, kept in
// that order, with its marking values (all or nothing, or per correctly placed item).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "questions/AnswerSlots.h"
#include "questions/MarkingValues.h"
#include "questions/Question.h"

class CQuestionOrdering : public CQuestionBase {
 public:
  static constexpr int kItemCount = 5;

  CQuestionOrdering() = default;
  CQuestionOrdering(std::string csQuestionText, std::string csAnswer1, std::string csAnswer2, std::string csAnswer3,
                    std::string csAnswer4, std::string csAnswer5, bool bMarkAll, int iEntireQuestionValue,
                    float fCorrectAnswerValue);
  CQuestionOrdering(const CQuestionOrdering&) = default;
  CQuestionOrdering& operator=(const CQuestionOrdering&) = default;
  ~CQuestionOrdering() override;

  QuestionType GetType() const override { return Ordering; }
  bool IsBlank() const override;
  // Question text and at least two filled items (any of the five).
  bool IsComplete() const override;
  // Type, text, image, the five items and the three marking values; the correct count takes no part.
  bool operator==(const CQuestionBase& other) const override;

  // Exam form: the type element with Number, the marking values and one Answer per filled item,
  // numbered 1..n in item order, shown in a random order. pQuizDoc is not used.
  bool SetAnswers(CQuizDocumentXML* pQuizDoc, xml::Node pQuestionNode, const std::string& csNumber) override;
  bool GetAnswers(xml::Document* pXMLDom, int iQNum) override;
  // Reads the Ordering element (each Answer goes to the item named by its CorrectOrder, 1 to 5), then
  // the common frame. Marking values outside the accepted range (qcommon::kMaxMarkingValue) fail the load.
  bool LoadQuestionDataFrom(xml::Node pQuestionNode) override;
  // Writes the common frame and the Ordering element: Number, the marking values and one Answer per
  // filled item whose DisplayOrder and CorrectOrder are the item's place among the five. An element
  // that already holds text is left as it is.
  bool SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML) override;
  // Marks the "Q<n><letter>=" entries of the answer string against the question element at index
  // iQNum of the document's Question elements; writes StudentOrder on the marked answers.
  float Mark(int iQNum, bool* pbCounted, const std::string& csAnswers, xml::Document* pXMLDom) override;
  // Marks one entry "Q<n><letter>=<position>" (the letter names the item by its place) against this
  // question and its saved Question element, and gives the running score of the entries marked
  // since ResetCorrectCount. A malformed or unknown entry counts as a wrong answer.
  bool SetStudentAnswer(xml::Node pQuestionNode, const std::string& csAnswer, float* pfScore,
                        CQuestionStatistics* pStatistics) override;
  float GetPossibleMarks() override;
  float GetTotalMarks(int iQNum, xml::Document* pXMLDom) override;
  using CQuestionBase::RandomizeAnswers;
  bool RandomizeAnswers(xml::Document* pXMLDom, xml::Node pQuestionNode) override;
  bool CopyFrom(const CQuestionBase* pOther) override;
  void ResetCorrectCount() override { m_fCorrectCount = 0.0f; }
  std::string GetIFSTag() const override { return "<ORDER>"; }
  // The filled items, each tagged " <A>" after its first "\pard", merged into one RTF document.
  std::string GetIFSAns() override;
  // Parts: the question, and under per-item marking each filled item.
  std::unique_ptr<CQuestionStatistics> CreateStatistics(int iQuestionNumber) override;

  // Copies the filled items in order to the front of the compact array and returns their number;
  // the entries after them keep what they held.
  int CompactAnswers();
  int CountFilledItems() const { return m_Answers.CountFilled(); }
  const std::array<std::string, kItemCount>& GetCompactAnswers() const { return m_csCompactAnswers; }

  // The question read from one tagged question: up to five items tagged "<A>"; the fifth runs to
  // the end of the body.
  static std::unique_ptr<CQuestionBase> Disassemble(const std::string& csHeader, const std::string& csQuestionRTF,
                                                    CIFSRTFXMLConverter* pConverter);

  // The marking values (MarkingValues.h) and the running correct count of SetStudentAnswer.
  bool GetMarkAll() const { return m_Marking.bMarkAll; }
  int GetEntireQuestionValue() const { return m_Marking.iEntireQuestionValue; }
  float GetCorrectAnswerValue() const { return m_Marking.fCorrectAnswerValue; }
  float GetCorrectCount() const { return m_fCorrectCount; }
  // Item k (1 to 5); "" for another k.
  std::string GetAnswer(int k) const { return m_Answers.Get(k); }
  std::string GetAnswer1() const { return GetAnswer(1); }
  std::string GetAnswer2() const { return GetAnswer(2); }
  std::string GetAnswer3() const { return GetAnswer(3); }
  std::string GetAnswer4() const { return GetAnswer(4); }
  std::string GetAnswer5() const { return GetAnswer(5); }

  // The marking values; a value outside the accepted range is clamped into it.
  void SetMarkAll(bool bMarkAll) { m_Marking.bMarkAll = bMarkAll; }
  void SetEntireQuestionValue(int iValue) {
    m_Marking.iEntireQuestionValue = qcommon::ClampEntireQuestionValue(iValue);
  }
  void SetCorrectAnswerValue(float fValue) { m_Marking.fCorrectAnswerValue = qcommon::ClampCorrectAnswerValue(fValue); }
  // Item k (1 to 5); another k is ignored.
  void SetAnswer(int k, std::string csText) { m_Answers.Set(k, std::move(csText)); }
  void SetAnswer1(std::string csText) { SetAnswer(1, std::move(csText)); }
  void SetAnswer2(std::string csText) { SetAnswer(2, std::move(csText)); }
  void SetAnswer3(std::string csText) { SetAnswer(3, std::move(csText)); }
  void SetAnswer4(std::string csText) { SetAnswer(4, std::move(csText)); }
  void SetAnswer5(std::string csText) { SetAnswer(5, std::move(csText)); }

 private:
  // Position (1..n) of item k among the filled items, 0 when item k is empty.
  int RankOfItem(int k) const;
  // Counts one marked entry for item k and gives the running score.
  float CountEntry(int k, bool bCorrect, CQuestionStatistics* pStatistics);

  qcommon::MarkingValues m_Marking{false, 1, 1.0f};
  float m_fCorrectCount = 0.0f;
  qcommon::CAnswerSlots<kItemCount> m_Answers;
  std::array<std::string, kItemCount> m_csCompactAnswers{};
};
