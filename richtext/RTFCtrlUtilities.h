// Rich-edit utilities: how rich text moves between a rich-text field and strings, RTF comparison
// and plain text, the character and paragraph format queries and toggles of the formatting
// commands, and the decoding of form-encoded answers. The field is a document model
// (richtext/RtfModel.h) with a selection; the editor's control bridge maps it to the widget.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "richtext/RtfModel.h"
#include "richtext/RtfWriter.h"
#include "services/StringTable.h"  // LoadStringWithDefault

// The default RTF header (rtf::kDefaultRtfHeader), as a C string for format texts.
inline constexpr const char* DEFAULT_RTF_HEADER = rtf::kDefaultRtfHeader.data();

// Format types of the format requests.
constexpr int FORMAT_TYPE_EFFECT = 1;
constexpr int FORMAT_TYPE_ALIGNMENT = 2;
constexpr int FORMAT_TYPE_CHARFORMAT = 3;
constexpr int FORMAT_TYPE_BULLET = 4;

// Character effects (type 1); the rich edit's CFE_ bits.
constexpr unsigned long CFE_BOLD = 0x1;
constexpr unsigned long CFE_ITALIC = 0x2;
constexpr unsigned long CFE_UNDERLINE = 0x4;
constexpr unsigned long CFE_SUBSCRIPT = 0x10000;
constexpr unsigned long CFE_SUPERSCRIPT = 0x20000;
constexpr unsigned long FORMAT_EFFECTS_MASK = 0x30007;  // the five effects above

// Paragraph alignment (type 2) and numbering (type 4) values.
constexpr unsigned long PFA_LEFT = 1;
constexpr unsigned long PFA_RIGHT = 2;
constexpr unsigned long PFA_CENTER = 3;
constexpr unsigned long PFN_BULLET = 1;

// The event mask of editable fields: ENM_CHANGE | ENM_MOUSEEVENTS | ENM_SELCHANGE.
constexpr unsigned long DEFAULT_EVENT_MASK = 0xA0001;

// A selection in a field: character positions (code points; a paragraph break counts as one)
// from start up to end. An empty selection is a caret: its formatting is the insertion format
// when one is set, otherwise that of the character before it (after it at a paragraph start).
struct RichSelection {
  std::size_t start = 0;
  std::size_t end = 0;
  std::optional<rtf::CharFormat> insertionFormat;
};

// Replaces the field's content by the RTF text. An empty text is traced and gives false; a text
// that is not RTF gives false. The field is unchanged on failure.
bool SetFormattedText(rtf::Document& field, std::string_view rtf);
// As SetFormattedText, with one retry for a non-empty text: WrapInDefaultHeader of the trimmed text.
bool SetFormattedTextWithDefault(rtf::Document& field, std::string_view text);
// out = the field's content as RTF (rtf::Write) and true; out empty and false when it holds no text.
bool GetFormattedText(const rtf::Document& field, std::string& out);
// The field's content as plain text (rtf::ToPlainText).
std::string GetPlainText(const rtf::Document& field);

// The default RTF header, a space, the text as RTF text and "}". The text is UTF-8; "\", "{" and
// "}" are escaped, non-ASCII characters written as \'hh or \uN?, line ends become \par.
std::string WrapInDefaultHeader(std::string_view text);

// True when the two rich texts are equal: both are normalised through the reader and writer
// (a text that is not RTF wrapped in the default header) and the results compared; when either
// is empty or either holds no text, the two texts are compared as they are.
bool CompareRTF(const std::string& a, const std::string& b);

// Replaces text by its plain text; a text that cannot be read (an empty one) stays unchanged.
void ConvertRTFToPlainText(std::string& text);

// Type 1: value AND the selection's effects (effects on for the whole selection), nonzero when set;
// type 2: the alignment of the selection's first paragraph equals value; type 4: its numbering
// (1 for bullets, else 0) equals value; another type: false.
bool IsFormatSet(const rtf::Document& field, const RichSelection& sel, unsigned long value, int formatType);
// Type 1 effects, type 2 alignment or type 4 numbering of the selection; 0 for another type.
unsigned long GetFormat(const rtf::Document& field, const RichSelection& sel, int formatType);
// Applies the format toggle of a formatting command to the selection (a caret changes only its
// insertion format) and returns true; another type returns false and changes nothing.
// Type 1 sets all five effects at once to ToggledEffects(current, value); type 2 with 1, 2 or 3
// sets the alignment of every paragraph in the selection (another value changes nothing); type 4
// turns bullets off (numbering 0, indents 0) when the first paragraph has them, else on (numbering
// 1, start indent 0, offset 10 twips) for every paragraph in the selection.
bool ToggleFormat(rtf::Document& field, RichSelection& sel, unsigned long value, int formatType);
// The effects after toggling value on effects E (both within FORMAT_EFFECTS_MASK): value == E
// clears all; none on sets value; value on removes it; superscript over subscript (and the reverse)
// exchanges them; otherwise value is added.
unsigned long ToggledEffects(unsigned long current, unsigned long value);

// Character format fields for ApplyCharFormat (the rich edit's CFM_ bits where it has them).
constexpr unsigned long CFM_BOLD = 0x1;
constexpr unsigned long CFM_ITALIC = 0x2;
constexpr unsigned long CFM_UNDERLINE = 0x4;
constexpr unsigned long CFM_STRIKEOUT = 0x8;
constexpr unsigned long CFM_SIZE = 0x80000000;
constexpr unsigned long CFM_COLOR = 0x40000000;
constexpr unsigned long CFM_FACE = 0x20000000;
constexpr unsigned long CFM_SUBSCRIPT = 0x30000;  // subscript and superscript together
// Sets the fields named by mask from format on every character of the selection (a caret: on its
// insertion format). format.font and format.color must be valid indexes of the field's tables.
void ApplyCharFormat(rtf::Document& field, RichSelection& sel, const rtf::CharFormat& format, unsigned long mask);
// The character format of the selection's first character (a caret: its insertion format).
rtf::CharFormat GetSelectionCharFormat(const rtf::Document& field, const RichSelection& sel);

// Decodes the escapes of a form-encoded answer in place ("+" a space, the listed "%XX" escapes,
// upper-case hexadecimal digits only, each escape decoded once). The text is UTF-8.
void DecodeURLEscapes(std::string& text);
