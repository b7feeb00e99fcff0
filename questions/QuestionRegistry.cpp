// The built-in question classes, one registration per class:
//   RegisterQuestionClass(Essay, {&CreateEssay, &DisassembleEssay});
// where CreateEssay makes a default object and DisassembleEssay reads one question of tagged text.
#include "questions/Question.h"

void RegisterBuiltinQuestionClasses() {}
