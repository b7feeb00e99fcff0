// The free-text question: only the question text and image, no answer key; worth no marks, and
// marking only keeps the student's text.
#pragma once

#include <memory>
#include <string>

#include "questions/Question.h"

class CQuestionEssay : public CQuestionBase {
 public:
  CQuestionEssay() = default;
  explicit CQuestionEssay(std::string csQuestionText) : CQuestionBase(std::move(csQuestionText)) {}
  CQuestionEssay(const CQuestionEssay&) = default;
  CQuestionEssay& operator=(const CQuestionEssay&) = default;
  ~CQuestionEssay() override;

  QuestionType GetType() const override { return Essay; }
  // Complete as soon as it has a text or an image.
  bool IsComplete() const override { return !IsBlank(); }

  bool SetAnswers(CQuizDocumentXML* pQuizDoc, xml::Node pQuestionNode, const std::string& csNumber) override;
  bool GetAnswers(xml::Document* pXMLDom, int iQNum) override;
  bool LoadQuestionDataFrom(xml::Node pQuestionNode) override;
  bool SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML) override;
  // Stores the student's essay, one StudentAnswer per line, and gives 0.
  float Mark(int iQNum, bool* pbCounted, const std::string& csAnswers, xml::Document* pXMLDom) override;
  // Keeps one StudentAnswer with the whole text; the score is 0.
  bool SetStudentAnswer(xml::Node pQuestionNode, const std::string& csAnswer, float* pfScore,
                        CQuestionStatistics* pStatistics) override;
  float GetPossibleMarks() override { return 0.0f; }
  float GetTotalMarks(int, xml::Document*) override { return 0.0f; }
  bool RandomizeAnswers(xml::Node) override { return false; }
  using CQuestionBase::RandomizeAnswers;
  std::string GetIFSTag() const override;
  // The base record, not counting answers.
  std::unique_ptr<CQuestionStatistics> CreateStatistics(int iQuestionNumber) override;
};
