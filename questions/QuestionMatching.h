// The Matching question: up to five pairs, a left item and its match (right item), with the same
// marking values as Ordering. A pair is complete when both its items are filled; the quiz XML holds
// complete pairs only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "questions/AnswerSlots.h"
#include "questions/MarkingValues.h"
#include "questions/Question.h"

class CQuestionMatching : public CQuestionBase {
 public:
  static constexpr int kPairCount = 5;

  CQuestionMatching() = default;
  CQuestionMatching(std::string csQuestionText, std::array<std::string, kPairCount> csAnswersA,
                    std::array<std::string, kPairCount> csAnswersB, bool bMarkAll, int iEntireQuestionValue,
                    float fCorrectAnswerValue);
  CQuestionMatching(const CQuestionMatching&) = default;
  CQuestionMatching& operator=(const CQuestionMatching&) = default;
  ~CQuestionMatching() override;

  QuestionType GetType() const override { return Matching; }
  bool IsBlank() const override;
  // Question text, at least two complete pairs and no pair with only one of its items: a half-filled
  // pair would be lost when the question is saved.
  bool IsComplete() const override;
  // Type, text, image, the ten items and the three marking values; the correct count takes no part.
  bool operator==(const CQuestionBase& other) const override;

  // Exam form: the type element with Number, the marking values, one AnswerA per complete pair
  // (numbered 1..n in pair order) and then one AnswerB per complete pair, shown in a random order.
  // pQuizDoc is not used.
  bool SetAnswers(CQuizDocumentXML* pQuizDoc, xml::Node pQuestionNode, const std::string& csNumber) override;
  bool GetAnswers(xml::Document* pXMLDom, int iQNum) override;
  // Reads the Matching element (AnswerA and AnswerB with CorrectOrder "1" to "5" go to that pair, in
  // any order), then the common frame. Marking values outside the accepted range fail the load.
  bool LoadQuestionDataFrom(xml::Node pQuestionNode) override;
  // Writes the common frame and the Matching element: Number, the marking values, one AnswerA per
  // complete pair and then one AnswerB per complete pair, each numbered (DisplayOrder, CorrectOrder)
  // by the pair's place among the five.
  bool SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML) override;
  float Mark(int iQNum, bool* pbCounted, const std::string& csAnswers, xml::Document* pXMLDom) override;
  // Marks one entry "Q<n><letter>=<match>" (the letter names the pair by its place, the value the
  // DisplayOrder of the chosen AnswerB) and gives the running score. A malformed or unknown entry
  // counts as a wrong answer.
  bool SetStudentAnswer(xml::Node pQuestionNode, const std::string& csAnswer, float* pfScore,
                        CQuestionStatistics* pStatistics) override;
  // Per pair: CorrectAnswerValue x the complete pairs; all or nothing: EntireQuestionValue.
  float GetPossibleMarks() override;
  float GetTotalMarks(int iQNum, xml::Document* pXMLDom) override;
  using CQuestionBase::RandomizeAnswers;
  bool RandomizeAnswers(xml::Document* pXMLDom, xml::Node pQuestionNode) override;
  bool CopyFrom(const CQuestionBase* pOther) override;
  void ResetCorrectCount() override { m_fCorrectCount = 0.0f; }
  std::string GetIFSTag() const override { return "<MATCH>"; }
  // Each filled left item tagged " <A>" and each filled match " <M>", merged pair by pair.
  std::string GetIFSAns() override;
  // Parts: the question, and under per-pair marking the left item of each complete pair.
  std::unique_ptr<CQuestionStatistics> CreateStatistics(int iQuestionNumber) override;

  // Copies the complete pairs in order to the front of the compact arrays and returns their number;
  // the entries after them keep what they held.
  int CompactAnswers();
  // The filled left items.
  int CountFilledItems() const { return m_AnswersA.CountFilled(); }
  // The pairs with both a left item and a match.
  int CountCompletePairs() const;
  // The complete pairs moved to the front, as the last exam form (SetAnswers) wrote them.
  const std::array<std::string, kPairCount>& GetCompactAnswersA() const { return m_csCompactAnswersA; }
  const std::array<std::string, kPairCount>& GetCompactAnswersB() const { return m_csCompactAnswersB; }

  // The question read from one tagged question: up to five pairs, a left item "<A>" followed by its
  // match "<M>"; matches are kept as plain text in the default RTF header.
  static std::unique_ptr<CQuestionBase> Disassemble(const std::string& csHeader, const std::string& csQuestionRTF,
                                                    CIFSRTFXMLConverter* pConverter);

  // The marking values (MarkingValues.h) and the running correct count of SetStudentAnswer.
  bool GetMarkAll() const { return m_Marking.bMarkAll; }
  int GetEntireQuestionValue() const { return m_Marking.iEntireQuestionValue; }
  float GetCorrectAnswerValue() const { return m_Marking.fCorrectAnswerValue; }
  float GetCorrectCount() const { return m_fCorrectCount; }
  // Left item / match of pair k (1 to 5); "" for another k.
  std::string GetAnswerA(int k) const { return m_AnswersA.Get(k); }
  std::string GetAnswerB(int k) const { return m_AnswersB.Get(k); }
  std::string GetAnswerA1() const { return GetAnswerA(1); }
  std::string GetAnswerA2() const { return GetAnswerA(2); }
  std::string GetAnswerA3() const { return GetAnswerA(3); }
  std::string GetAnswerA4() const { return GetAnswerA(4); }
  std::string GetAnswerA5() const { return GetAnswerA(5); }
  std::string GetAnswerB1() const { return GetAnswerB(1); }
  std::string GetAnswerB2() const { return GetAnswerB(2); }
  std::string GetAnswerB3() const { return GetAnswerB(3); }
  std::string GetAnswerB4() const { return GetAnswerB(4); }
  std::string GetAnswerB5() const { return GetAnswerB(5); }

  // Pair k (1 to 5); another k is ignored.
  void SetAnswerA(int k, std::string csText) { m_AnswersA.Set(k, std::move(csText)); }
  void SetAnswerB(int k, std::string csText) { m_AnswersB.Set(k, std::move(csText)); }
  void SetAnswerA1(std::string csText) { SetAnswerA(1, std::move(csText)); }
  void SetAnswerA2(std::string csText) { SetAnswerA(2, std::move(csText)); }
  void SetAnswerA3(std::string csText) { SetAnswerA(3, std::move(csText)); }
  void SetAnswerA4(std::string csText) { SetAnswerA(4, std::move(csText)); }
  void SetAnswerA5(std::string csText) { SetAnswerA(5, std::move(csText)); }
  void SetAnswerB1(std::string csText) { SetAnswerB(1, std::move(csText)); }
  void SetAnswerB2(std::string csText) { SetAnswerB(2, std::move(csText)); }
  void SetAnswerB3(std::string csText) { SetAnswerB(3, std::move(csText)); }
  void SetAnswerB4(std::string csText) { SetAnswerB(4, std::move(csText)); }
  void SetAnswerB5(std::string csText) { SetAnswerB(5, std::move(csText)); }
  // The marking values; a value outside the accepted range is clamped into it.
  void SetMarkAll(bool bMarkAll) { m_Marking.bMarkAll = bMarkAll; }
  void SetEntireQuestionValue(int iValue) {
    m_Marking.iEntireQuestionValue = qcommon::ClampEntireQuestionValue(iValue);
  }
  void SetCorrectAnswerValue(float fValue) { m_Marking.fCorrectAnswerValue = qcommon::ClampCorrectAnswerValue(fValue); }

 private:
  bool IsPairComplete(int k) const { return m_AnswersA.IsFilled(k) && m_AnswersB.IsFilled(k); }
  // Position (1..n) of pair k among the complete pairs, 0 when pair k is not complete.
  int RankOfPair(int k) const;
  // Counts one marked entry for pair k and gives the running score.
  float CountEntry(int k, bool bCorrect, CQuestionStatistics* pStatistics);

  qcommon::CAnswerSlots<kPairCount> m_AnswersA;
  qcommon::CAnswerSlots<kPairCount> m_AnswersB;
  qcommon::MarkingValues m_Marking{true, 1, 1.0f};
  float m_fCorrectCount = 0.0f;
  std::array<std::string, kPairCount> m_csCompactAnswersA{};
  std::array<std::string, kPairCount> m_csCompactAnswersB{};
};
