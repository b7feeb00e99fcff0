// A rich field's selection on the clipboard with its formats. The native text view copies plain
// text only; Copy and Cut here put the selection on the clipboard as RTF ("text/rtf", written by
// the rich-text core) and as plain text, and Paste inserts the clipboard's RTF (outside input:
// size-capped and read by the core's reader) at the selection, else falls back to the field's own
// paste. Single-line and plain-paste fields keep their own paste.
#pragma once

#include <cstddef>

#include "richtext/RtfModel.h"

class RichField;

namespace fieldclip {

// The part [from, to) of the document, in character positions (a paragraph break counts as one);
// the font and colour tables are kept.
rtf::Document SliceDocument(const rtf::Document& doc, std::size_t from, std::size_t to);
// The document with [from, to) replaced by the piece, whose fonts and colours are added to the
// document's tables; the last paragraph keeps the document's format. *pLength: the characters
// inserted.
rtf::Document SpliceDocument(const rtf::Document& doc, std::size_t from, std::size_t to, const rtf::Document& piece,
                             std::size_t* pLength = nullptr);

// Copy and Cut of the field's selection (nothing without one); false when nothing was copied.
bool CopySelection(RichField* pField);
bool CutSelection(RichField* pField);
// Paste at the field's selection; false when the field is missing or not editable.
bool Paste(RichField* pField);

}  // namespace fieldclip
