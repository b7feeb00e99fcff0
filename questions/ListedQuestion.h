// Loading a question object from item iQNum of the document's question list ("//QuestionList/*"),
// the GetAnswers of the question types. The two forms differ in what a missing item does.
#pragma once

#include <string_view>

#include "platform/xml/Xml.h"

class CQuestionBase;

namespace qcommon {

// Traces "<where>() " first; an item that is not in the list gives false without reaching the
// question. False for a missing document; XML errors are guarded (traced with where).
bool LoadListedQuestionTraced(std::string_view where, CQuestionBase& question, xml::Document* pXMLDom, int iQNum);

// No trace of its own; an item that is not in the list reaches question.LoadQuestionDataFrom as a
// null node. False for a missing document; XML errors are guarded (traced with where).
bool LoadListedQuestionOrNull(std::string_view where, CQuestionBase& question, xml::Document* pXMLDom, int iQNum);

}  // namespace qcommon
