// Quizzes and quiz files that several quizdoc and browser tests build.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "quizdoc/Quiz.h"
#include "richtext/RTFCtrlUtilities.h"
#include "services/DirectoryHelper.h"
#include "services/StrUtil.h"

// The bytes of a UTF-16LE file with its byte-order mark holding the UTF-8 text.
inline std::string Utf16File(std::string_view utf8) {
  std::string out = "\xFF\xFE";
  for (char16_t c : str::Utf8ToUtf16(utf8)) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// A new temp folder (CreateTempFolder "vkt"); the test fails when it cannot be made.
inline std::string TempFolder() {
  std::string folder;
  EXPECT_TRUE(CreateTempFolder("vkt", &folder));
  return folder;
}

// Six questions, one of each type, the first with the image at imagePath, under the given quiz
// name and instructions (RTF), class "Grade 8 – Room 12" and teacher "Ms. Dupont".
inline void FillSixTypeQuiz(CQuiz& quiz, const std::string& imagePath, const std::string& quizNameRTF,
                            const std::string& instructionsRTF) {
  const auto rtf = [](const std::string& text) { return WrapInDefaultHeader(text); };
  quiz.SetQuizName(quizNameRTF);
  quiz.SetClass(rtf("Grade 8 – Room 12"));
  quiz.SetTeacher(rtf("Ms. Dupont"));
  quiz.SetQuizInstructions(instructionsRTF);

  CQuestionMultipleChoiceStatic mc;
  mc.SetText(std::string(DEFAULT_RTF_HEADER) + " Which city is the capital of \\b France\\b0 ?\\par\r\n}");
  mc.SetImagePath(imagePath);
  mc.SetAnswer1(rtf("Lyon"));
  mc.SetAnswer2(rtf("Paris"));
  mc.SetAnswer3(rtf("Marseille"));
  mc.SetCorrectAnswer(2);
  quiz.AddQuestion(&mc);

  CQuestionMultipleChoiceRandom mcr;
  mcr.SetText(rtf("Which of these is a river?"));
  mcr.SetAnswer1(rtf("The Loire"));
  mcr.SetAnswer2(rtf("Mont Blanc"));
  mcr.SetAnswer3(rtf("Lake Geneva"));
  quiz.AddQuestion(&mcr);

  CQuestionAndAnswer qa;
  qa.SetText(rtf("Name the river that flows through Paris"));
  qa.SetAutoMark(1);
  qa.SetAnswer1("Seine");
  quiz.AddQuestion(&qa);

  CQuestionOrdering ordering;
  ordering.SetText(rtf("Put these regions in order from west to east:"));
  ordering.SetAnswer1(rtf("Brittany"));
  ordering.SetAnswer2(rtf("Normandy"));
  ordering.SetAnswer3(rtf("Picardy"));
  quiz.AddQuestion(&ordering);

  CQuestionMatching matching;
  matching.SetText(rtf("Match each country with its capital."));
  matching.SetAnswerA1(rtf("Italy"));
  matching.SetAnswerB1(rtf("Rome"));
  matching.SetAnswerA2(rtf("Spain"));
  matching.SetAnswerB2(rtf("Madrid"));
  quiz.AddQuestion(&matching);

  CQuestionEssay essay(rtf("Décrivez le climat de Zürich"));
  quiz.AddQuestion(&essay);
}
