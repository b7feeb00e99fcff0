// The one RTF reader of the program: RTF text (8-bit, as written by the rich edit, Word or
// LibreOffice) into the document model. Linear in the input, bounded in memory, never throws.
#pragma once

#include <string_view>

#include "richtext/RtfModel.h"

namespace rtf {

// True when the text opens like an RTF document: "{\rtf" or "{\urtf", after optional white space.
bool IsRtf(std::string_view text);

// Reads an RTF document. Returns false, with out emptied, when the text is not RTF (IsRtf);
// otherwise reads as much as the text holds (missing closing braces are tolerated) and returns true.
// What is read:
// - \fonttbl and \colortbl; \deffN; \plain, \b \i \ul (and its kinds) \strike \sub \super
//   \nosupersub \upN \dnN \fN \fsN \cfN; \pard \ql \qr \qc \qj \li \ri \fi \sb \sa; bullets from the
//   rich edit's {\*\pn\pnlvlblt ...} groups and from bullet lists (\lsN of a \listtable level with
//   \levelnfc23); the \listtext of other lists (their numbers) is kept as text;
// - text, \'hh through the current font's character set (cp1252 by default and for unknown
//   charsets, cp936 for charset 134 with its double-byte pairs), \uN (negative values + 65536,
//   surrogate pairs joined) with its \ucN fallback skipped, escaped \\ \{ \}, \par (and \page, \row),
//   \line, \tab (and \cell) and the named characters (\emdash \endash \bullet \lquote \rquote
//   \ldblquote \rdblquote \~ \- \_ ...);
// - field results; skipped: \* destinations it does not know, \pict, \object, \fldinst,
//   \info, \stylesheet, headers and footers, the rich edit's \pntext and list \listtext
//   of bullet paragraphs, \binN data.
bool Read(std::string_view rtf, Document& out);

}  // namespace rtf
