// The built-in question classes: one registration per class, with how to make a default object and
// how to read one question of tagged text (null for a class without a tagged-text reader), e.g.
//   RegisterQuestionClass(Essay,
//       {[]() -> std::unique_ptr<CQuestionBase> { return std::make_unique<CQuestionEssay>(); },
//        [](const std::string&, const std::string& rtf, CIFSRTFXMLConverter*) -> std::unique_ptr<CQuestionBase> {
//          return std::make_unique<CQuestionEssay>(rtf);
//        }});
// A type left out is made as a CQuestionUndefined and its tag gives no question.
#include "questions/Question.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"

void RegisterBuiltinQuestionClasses() {
  RegisterQuestionClass(MultipleChoiceRandom, {[]() -> std::unique_ptr<CQuestionBase> {
                                                 return std::make_unique<CQuestionMultipleChoiceRandom>();
                                               },
                                               nullptr});  // "<MULTI>" reads as the static kind
  RegisterQuestionClass(MultipleChoiceStatic, {[]() -> std::unique_ptr<CQuestionBase> {
                                                 return std::make_unique<CQuestionMultipleChoiceStatic>();
                                               },
                                               &CQuestionMultipleChoiceStatic::Disassemble});
  RegisterQuestionClass(QuestionAndAnswer,
                        {[]() -> std::unique_ptr<CQuestionBase> { return std::make_unique<CQuestionAndAnswer>(); },
                         [](const std::string&, const std::string& rtf, CIFSRTFXMLConverter* converter) {
                           return CQuestionAndAnswer::Disassemble(rtf, converter);
                         }});
  RegisterQuestionClass(
      Essay, {[]() -> std::unique_ptr<CQuestionBase> { return std::make_unique<CQuestionEssay>(); },
              [](const std::string&, const std::string& rtf, CIFSRTFXMLConverter*) -> std::unique_ptr<CQuestionBase> {
                return std::make_unique<CQuestionEssay>(rtf);
              }});
  RegisterQuestionClass(Ordering,
                        {[]() -> std::unique_ptr<CQuestionBase> { return std::make_unique<CQuestionOrdering>(); },
                         &CQuestionOrdering::Disassemble});
  RegisterQuestionClass(Matching,
                        {[]() -> std::unique_ptr<CQuestionBase> { return std::make_unique<CQuestionMatching>(); },
                         &CQuestionMatching::Disassemble});
}
