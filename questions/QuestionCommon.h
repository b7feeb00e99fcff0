// The index of what the question classes share; each concern has its own header:
//   AnswerSlots.h          the numbered answer texts of a question type
//   XmlErrorGuard.h        GuardXml, which turns XML errors into a traced failure value
//   AnswerElements.h       writing the type element and the answer elements
//   XMLHelper.h            the DOM look-ups (children by name or display order, int attributes)
//   ListedQuestion.h       loading a question from the question list (GetAnswers)
//   MarkingValues.h        MarkAll, EntireQuestionValue and CorrectAnswerValue
//   StudentAnswerString.h  reading the student answer string
//   ItemMarking.h          the marking operations of Ordering and Matching
//   ChoiceMarking.h        the marking operations of the multiple-choice questions
// The tagged-text form of answers (writing through the merge, reading pieces out of a tagged
// body) is richtext/TaggedText.h.
#pragma once

#include "questions/AnswerElements.h"
#include "questions/AnswerSlots.h"
#include "questions/ChoiceMarking.h"
#include "questions/ItemMarking.h"
#include "questions/ListedQuestion.h"
#include "questions/MarkingValues.h"
#include "questions/StudentAnswerString.h"
#include "questions/XMLHelper.h"
#include "questions/XmlErrorGuard.h"
#include "richtext/TaggedText.h"

namespace qcommon {

// Earlier names of the tagged-text readers.
using tagged::FindAnswerTags;
using tagged::TrailingFontTags;

}  // namespace qcommon
