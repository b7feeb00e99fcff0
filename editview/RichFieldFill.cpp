/*
 * Reads a rich-text field back as text and writes new text only when it differs, trying a plain
 * string comparison first and a comparison of parsed content second.
 */
#include "editview/RichFieldFill.h"

#include "platform/wx/RichField.h"
#include "richtext/RTFCtrlUtilities.h"
#include "services/Trace.h"

std::string ReadRichFieldText(RichField* pField) {
  std::string out;
  if (pField != nullptr) pField->GetFormattedText(out);
  return out;
}

bool FillRichFieldIfDifferent(RichField* pField, const std::string& csText) {
  if (pField == nullptr) return false;
  const std::string current = ReadRichFieldText(pField);
  if (current == csText) return false;
  if (csText.empty()) {
    pField->SetDocument(rtf::Document{});
    return true;
  }
  // The field reads back the core's canonical RTF: equal content in another spelling stays.
  rtf::Document doc;
  // The new text goes through a scratch document, so the field is untouched while comparing. If
  // either step fails, the write is still tried.
  std::string canonical;
  if (::SetFormattedTextWithDefault(doc, csText) && ::GetFormattedText(doc, canonical) && canonical == current)
    return false;
  if (!pField->SetFormattedTextWithDefault(csText)) {
    TRACE(TRACE_ERROR, "FillRichFieldIfDifferent() - field %d refused its text\n", pField->GetId());
    return false;
  }
  return true;
}
