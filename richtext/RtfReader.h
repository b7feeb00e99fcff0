// The one RTF reader of the program: RTF text (8-bit, as written by the rich edit, Word or
// LibreOffice) into the document model. Linear in the input, bounded in memory, never throws.
#pragma once

#include <span>
#include <string_view>

#include "richtext/RtfModel.h"

namespace rtf {

// True when the text opens like an RTF document: "{\rtf" or "{\urtf", after an optional UTF-8
// byte-order mark and optional white space.
bool IsRtf(std::string_view text);

// Reads an RTF document. Returns false, with out emptied, when the text is not RTF (IsRtf);
// otherwise reads the whole text (missing closing braces are tolerated, and a stray "}" that closes
// the document's group early is passed over) and returns true. The text holds only characters
// that XML 1.0 can hold (others, lone surrogates and \uN of a control character become U+FFFD),
// besides the model's '\t' and '\v'.
// What is read:
// - \fonttbl (an entry without \fcharset is in the \ansicpgN code page) and \colortbl; \deffN;
//   \plain, \b \i \ul (and its kinds) \strike \sub \super \nosupersub \upN \dnN \fN \fsN \cfN;
//   \pard \ql \qr \qc \qj \li \ri \fi \sb \sa; bullets from the rich edit's {\*\pn\pnlvlblt ...}
//   groups and from bullet lists (\lsN of a \listtable level with \levelnfc23); the \listtext of
//   other lists (their numbers) is kept as text;
// - text, \'hh through the current font's character set (cp1252 by default and for unknown
//   charsets, cp936 for charset 134 with its double-byte pairs), \uN (negative values + 65536,
//   surrogate pairs joined) with its \ucN fallback skipped (a control word counts as one fallback
//   character), escaped \\ \{ \}, \par (and \page, \sect, \row), \line, \tab (and \cell) and the
//   named characters (\emdash \endash \bullet \lquote \rquote \ldblquote \rdblquote \~ \- \_ ...);
// - footnotes: their text as paragraphs after the document's own, \chftn as the footnote's number;
// - field results; skipped: hidden text (\v, with its paragraph marks), \* destinations it does
//   not know, \pict, \object, \fldinst, \info, \stylesheet, headers and footers, the rich edit's
//   \pntext and list \listtext of bullet paragraphs, \binN data.
bool Read(std::string_view rtf, Document& out);

// Receives the paragraphs of a document from the reader as each one ends.
class ParagraphSink {
 public:
  virtual ~ParagraphSink() = default;
  // One paragraph, in the order of the document (footnote paragraphs after the document's own). The
  // runs may be moved from. bTablesSettled: every font and colour entry the runs refer to holds its
  // final value (false while the font table is empty or one of its entries is still open).
  virtual void OnParagraph(const ParaFormat& format, std::span<Run> runs, const CharFormat& endFormat,
                           bool bTablesSettled) = 0;
};

// As Read, with the paragraphs handed to sink as they end; out receives the font and colour tables
// only (its paragraphs stay empty).
bool Read(std::string_view rtf, Document& out, ParagraphSink& sink);

}  // namespace rtf
