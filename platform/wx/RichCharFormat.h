// The character format record of the formatting commands and the font dialog, in the rich edit's
// terms: a mask of the fields that are set (CFM_ bits), the effects (CFE_ bits), the height in
// twips, the colour as 0x00bbggrr, the character set and the face name (UTF-8). The record maps to
// and from the document model's character format (richtext/RtfModel.h).
#pragma once

#include <string>

#include "richtext/RTFCtrlUtilities.h"
#include "richtext/RtfModel.h"

// Record fields the model's ApplyCharFormat has no bit for.
constexpr unsigned long CFM_CHARSET = 0x08000000;
constexpr unsigned long CFE_STRIKEOUT = 0x8;
constexpr unsigned long CFE_AUTOCOLOR = 0x40000000;
// Every field of the record.
constexpr unsigned long CFM_ALL_FIELDS = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SUBSCRIPT |
                                         CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET;
// The mask of a record that GetFormating returns when no editable field has the focus.
constexpr unsigned long CFM_NO_FOCUSED_FIELD = 0xFFFFFFEE;

struct RichCharFormat {
  unsigned long mask = 0;
  unsigned long effects = 0;
  int height = 0;           // twips
  unsigned long color = 0;  // 0x00bbggrr
  int charset = 0;
  std::string face;
  bool operator==(const RichCharFormat&) const = default;
};

// The record of one model format: every field set.
RichCharFormat ToRecord(const rtf::Document& doc, const rtf::CharFormat& f);
// The record of the selection: the first character's format, with the mask bits cleared for the
// fields that differ somewhere in the selection (a caret: its format, every field set).
RichCharFormat SelectionCharFormat(const rtf::Document& doc, const RichSelection& sel);
// The model format and ApplyCharFormat mask of a record; the face and colour are found in, or
// added to, the document's font and colour tables (CFE_AUTOCOLOR gives the automatic colour).
unsigned long FromRecord(const RichCharFormat& rec, rtf::Document& doc, rtf::CharFormat& out);
