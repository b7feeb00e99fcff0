// Filling a rich-text field from the document without touching an unchanged field.
#pragma once

#include <string>

class RichField;

// The field's content as canonical RTF; empty for an empty field or none.
std::string ReadRichFieldText(RichField* pField);
// Writes the rich text into the field unless the field already holds it (compared as the core's
// canonical RTF, so equal text in another spelling stays); an empty text empties the field. True
// when the field was written.
bool FillRichFieldIfDifferent(RichField* pField, const std::string& csText);
