// The student-copy operations that the two multiple-choice questions share: marking the chosen
// answer and writing it on its Answer element.
#pragma once

#include <string>
#include <string_view>

#include "platform/xml/Xml.h"

namespace qcommon {

// Mark: 1 when the student's value for question iQNum is the DisplayOrder of the first Answer
// carrying CorrectAnswer, 0 otherwise; the value is written on that Answer as StudentAnswer. No
// Answer at all sets *pbCounted false. 0 for a missing document or on an error (guarded, traced
// with where).
float MarkChoice(std::string_view where, xml::Document* pXMLDom, int iQNum, bool* pbCounted,
                 const std::string& csAnswers);

// Writes csValue as StudentAnswer on the type element's Answer whose DisplayOrder is
// csDisplayOrder; false, traced, when there is none. XmlError passes to the caller.
bool WriteStudentAnswerAt(xml::Node type, const std::string& csDisplayOrder, const std::string& csValue);

}  // namespace qcommon
