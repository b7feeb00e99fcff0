// The short-answer question: up to three accepted answers (plain text) and an auto-mark flag.
// With the flag set a typed answer is marked against the accepted answers; with it clear the
// question is marked by hand and the accepted answers are not kept (a load empties them).
#pragma once

#include <memory>
#include <string>

#include "questions/AnswerSlots.h"
#include "questions/Question.h"

class CQuestionAndAnswer : public CQuestionBase {
 public:
  static constexpr int kAnswerCount = 3;

  CQuestionAndAnswer() = default;
  CQuestionAndAnswer(std::string csQuestionText, int iAutoMark, std::string csAnswer1, std::string csAnswer2,
                     std::string csAnswer3);
  CQuestionAndAnswer(const CQuestionAndAnswer& other);
  CQuestionAndAnswer& operator=(const CQuestionAndAnswer& other);
  ~CQuestionAndAnswer() override;

  QuestionType GetType() const override { return QuestionAndAnswer; }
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
  // 1 when auto-marked, else 0.
  float GetPossibleMarks() override;
  bool RandomizeAnswers(xml::Node) override { return false; }
  using CQuestionBase::RandomizeAnswers;
  bool CopyFrom(const CQuestionBase* pOther) override;
  std::string GetIFSTag() const override;
  // The accepted answers as one RTF document in the default header, each "<A>"-tagged on a line.
  std::string GetIFSAns() override;
  // The base record, counting only when auto-marked.
  std::unique_ptr<CQuestionStatistics> CreateStatistics(int iQuestionNumber) override;

  // Non-zero when the answer is marked automatically against the accepted answers 1 to 3.
  virtual int GetAutoMark() const { return m_iAutoMark; }
  virtual std::string GetAnswer1() const { return m_Answers.Get(1); }
  virtual std::string GetAnswer2() const { return m_Answers.Get(2); }
  virtual std::string GetAnswer3() const { return m_Answers.Get(3); }
  virtual void SetAutoMark(int iAutoMark) { m_iAutoMark = iAutoMark; }
  virtual void SetAnswer1(const std::string& csText) { m_Answers.Set(1, csText); }
  virtual void SetAnswer2(const std::string& csText) { m_Answers.Set(2, csText); }
  virtual void SetAnswer3(const std::string& csText) { m_Answers.Set(3, csText); }

  // Answer k (1 to 3); "" for any other k.
  const std::string& GetAnswer(int k) const { return m_Answers.Get(k); }
  void SetAnswer(int k, const std::string& csText) { m_Answers.Set(k, csText); }

  // Builds a question from one question of tagged text: the question RTF as its text, and up to
  // three accepted answers read as plain text after the "<A>" tags of the converter's text; the
  // question is auto-marked when at least one "<A>" is there.
  static std::unique_ptr<CQuestionBase> Disassemble(const std::string& csQuestionRTF, CIFSRTFXMLConverter* pConverter);

 private:
  int m_iAutoMark = 0;
  qcommon::CAnswerSlots<kAnswerCount> m_Answers;
};
