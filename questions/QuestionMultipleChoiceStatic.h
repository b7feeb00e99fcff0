// The multiple-choice question whose answers are shown in the order the teacher wrote them: up to
// five answers (RTF) and the number of the correct one.
#pragma once

#include <memory>
#include <string>

#include "questions/AnswerSlots.h"
#include "questions/Question.h"

class CQuestionMultipleChoiceStatic : public CQuestionBase {
 public:
  static constexpr int kAnswerCount = 5;

  // Empty texts, no correct answer (0).
  CQuestionMultipleChoiceStatic() = default;
  CQuestionMultipleChoiceStatic(std::string csQuestionText, std::string csAnswer1, std::string csAnswer2,
                                std::string csAnswer3, std::string csAnswer4, std::string csAnswer5,
                                int iCorrectAnswer);
  CQuestionMultipleChoiceStatic(const CQuestionMultipleChoiceStatic&) = default;
  CQuestionMultipleChoiceStatic& operator=(const CQuestionMultipleChoiceStatic&) = default;
  ~CQuestionMultipleChoiceStatic() override;

  QuestionType GetType() const override { return MultipleChoiceStatic; }
  bool IsBlank() const override;
  bool IsComplete() const override;
  // Every correct number outside 1 to 5 means "no correct answer" and compares equal to any other.
  bool operator==(const CQuestionBase& other) const override;

  bool SetAnswers(CQuizDocumentXML* pQuizDoc, xml::Node pQuestionNode, const std::string& csNumber) override;
  bool GetAnswers(xml::Document* pXMLDom, int iQNum) override;
  bool LoadQuestionDataFrom(xml::Node pQuestionNode) override;
  bool SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML) override;
  float Mark(int iQNum, bool* pbCounted, const std::string& csAnswers, xml::Document* pXMLDom) override;
  bool SetStudentAnswer(xml::Node pQuestionNode, const std::string& csAnswer, float* pfScore,
                        CQuestionStatistics* pStatistics) override;
  // The answer order is never shuffled.
  bool RandomizeAnswers(xml::Node pQuestionNode) override;
  using CQuestionBase::RandomizeAnswers;
  // A random-order question gives its answers as they stand with answer 1 correct.
  bool CopyFrom(const CQuestionBase* pOther) override;
  std::string GetIFSTag() const override;
  std::string GetIFSAns() override;

  // The accessors read and write the fields without checks.
  virtual int GetCorrectAnswer() const { return m_iCorrectAnswer; }
  virtual std::string GetAnswer1() const { return m_Answers.Get(1); }
  virtual std::string GetAnswer2() const { return m_Answers.Get(2); }
  virtual std::string GetAnswer3() const { return m_Answers.Get(3); }
  virtual std::string GetAnswer4() const { return m_Answers.Get(4); }
  virtual std::string GetAnswer5() const { return m_Answers.Get(5); }
  virtual void SetCorrectAnswer(int iCorrectAnswer) { m_iCorrectAnswer = iCorrectAnswer; }
  virtual void SetAnswer1(const std::string& csText) { m_Answers.Set(1, csText); }
  virtual void SetAnswer2(const std::string& csText) { m_Answers.Set(2, csText); }
  virtual void SetAnswer3(const std::string& csText) { m_Answers.Set(3, csText); }
  virtual void SetAnswer4(const std::string& csText) { m_Answers.Set(4, csText); }
  virtual void SetAnswer5(const std::string& csText) { m_Answers.Set(5, csText); }

  // Answer k (1 to 5); "" for any other k.
  const std::string& GetAnswer(int k) const { return m_Answers.Get(k); }
  void SetAnswer(int k, const std::string& csText) { m_Answers.Set(k, csText); }

  // Builds a question from one question of tagged text: the question RTF as its text, up to five
  // answers cut out of the converter's body at their "<A>"/"<C>" tags, each rebuilt in csHeader
  // with the font tags in force; the first "<C>" is the correct one (answer 1 when there is none).
  static std::unique_ptr<CQuestionBase> Disassemble(const std::string& csHeader, const std::string& csQuestionRTF,
                                                    CIFSRTFXMLConverter* pConverter);

 private:
  bool HasCorrectAnswer() const { return m_iCorrectAnswer >= 1 && m_iCorrectAnswer <= kAnswerCount; }

  qcommon::CAnswerSlots<kAnswerCount> m_Answers;
  int m_iCorrectAnswer = 0;
};
