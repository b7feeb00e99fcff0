// Question type codes; the names double as the Type attribute and the type element's name.
#pragma once

enum QuestionType : int {
  MultipleChoiceRandom = 0,
  MultipleChoiceStatic = 1,
  QuestionAndAnswer = 2,
  Ordering = 3,
  Matching = 4,
  Essay = 5,
  Undefined = 6,
};

constexpr int QUESTION_TYPE_COUNT = 7;
