// The multiple-choice question whose answers the student sees in a random order: answer 1 is the
// correct one, answers 2 to 5 are the distractors. The quiz file keeps the teacher's order.
#pragma once

#include <array>
#include <string>

#include "questions/AnswerSlots.h"
#include "questions/Question.h"

class CQuestionMultipleChoiceRandom : public CQuestionBase {
 public:
  static constexpr int kAnswerCount = 5;

  CQuestionMultipleChoiceRandom() = default;
  CQuestionMultipleChoiceRandom(std::string csQuestionText, std::string csAnswer1, std::string csAnswer2,
                                std::string csAnswer3, std::string csAnswer4, std::string csAnswer5);
  // Copies text, image path and the five answers (not the work array).
  CQuestionMultipleChoiceRandom(const CQuestionMultipleChoiceRandom& other);
  CQuestionMultipleChoiceRandom& operator=(const CQuestionMultipleChoiceRandom& other);
  ~CQuestionMultipleChoiceRandom() override;

  QuestionType GetType() const override { return MultipleChoiceRandom; }
  bool IsBlank() const override;
  bool IsComplete() const override;
  bool operator==(const CQuestionBase& other) const override;

  bool SetAnswers(CQuizDocumentXML* pQuizDoc, xml::Node pQuestionNode, const std::string& csNumber) override;
  bool GetAnswers(xml::Document* pXMLDom, int iQNum) override;
  bool LoadQuestionDataFrom(xml::Node pQuestionNode) override;
  bool SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML) override;
  float Mark(int iQNum, bool* pbCounted, const std::string& csAnswers, xml::Document* pXMLDom) override;
  bool SetStudentAnswer(xml::Node pQuestionNode, const std::string& csAnswer, float* pfScore,
                        CQuestionStatistics* pStatistics) override;
  // Reorders the answer elements of the question element's last child (its type element).
  bool RandomizeAnswers(xml::Document* pXMLDom, xml::Node pQuestionNode) override;
  using CQuestionBase::RandomizeAnswers;
  // A static question gives its answers with the correct one moved to answer 1.
  bool CopyFrom(const CQuestionBase* pOther) override;
  std::string GetIFSTag() const override;
  std::string GetIFSAns() override;

  // Copies the non-empty answers, in order, to the front of the work array; returns how many.
  virtual int CompactAnswers();
  virtual std::string GetAnswer1() const { return m_Answers.Get(1); }
  virtual std::string GetAnswer2() const { return m_Answers.Get(2); }
  virtual std::string GetAnswer3() const { return m_Answers.Get(3); }
  virtual std::string GetAnswer4() const { return m_Answers.Get(4); }
  virtual std::string GetAnswer5() const { return m_Answers.Get(5); }
  virtual void SetAnswer1(const std::string& csText) { m_Answers.Set(1, csText); }
  virtual void SetAnswer2(const std::string& csText) { m_Answers.Set(2, csText); }
  virtual void SetAnswer3(const std::string& csText) { m_Answers.Set(3, csText); }
  virtual void SetAnswer4(const std::string& csText) { m_Answers.Set(4, csText); }
  virtual void SetAnswer5(const std::string& csText) { m_Answers.Set(5, csText); }

  // Answer k (1 to 5); "" for any other k.
  const std::string& GetAnswer(int k) const { return m_Answers.Get(k); }
  void SetAnswer(int k, const std::string& csText) { m_Answers.Set(k, csText); }
  // Entry i (0 to 4) of the work array as the last CompactAnswers left it.
  const std::string& GetCompactAnswer(int i) const;

 private:
  qcommon::CAnswerSlots<kAnswerCount> m_Answers;
  std::array<std::string, kAnswerCount> m_csCompactAnswers{};
};
