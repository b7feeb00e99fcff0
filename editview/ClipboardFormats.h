// The outside forms of one question on the clipboard and in drag and drop, without windows: the
// format names, the 8-bit forms, the drag text, the reading of pasted or dropped data (outside
// input: size-capped, foreign RTF rewritten in the program's own form before any tag search, XML
// parsed hardened by the document) and the checks of dropped image files. The wx data objects that
// carry these forms are in editview/QuestionDataObject.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shell/PellowenDoc.h"

namespace clipboard {

// The registered name of the private format and the MIME types of the transport (X selections and
// drag and drop on GTK). The private format holds UTF-8 text.
inline constexpr const char* kQuestionFormatName = "MarnikQuestion";
inline constexpr const char* kQuestionMimeType = "application/x-marnik-question";
inline constexpr const char* kRtfMimeType = "text/rtf";
inline constexpr const char* kUriListMimeType = "text/uri-list";
// The prefix of a dragged question's XML in the private format.
inline constexpr std::string_view kDragPrefix = "Ver6.0";
// Pasted or dropped text (XML, RTF, plain text, URI lists) longer than this is refused unread.
inline constexpr std::size_t kMaxPastedBytes = CPellowenDoc::kMaxQuestionXMLBytes;

// --- 8-bit forms ---
// The UTF-8 text with every character above U+00FF left out (and any byte that is not part of a
// valid UTF-8 sequence): what the 8-bit forms can hold, still as UTF-8.
std::string RemoveUnconvertibleChars(std::string_view utf8);
// Each character U+0000..U+00FF as one byte; characters above are left out.
std::string ToEightBit(std::string_view utf8);
// Each byte as the character U+0000..U+00FF, in UTF-8.
std::string EightBitToUTF8(std::string_view bytes);

// --- one question's three forms ---
struct QuestionForms {
  std::string csXML;   // the Question element as the quiz XML prints it (image as ImagePath), UTF-8
  std::string csRTF;   // tagged question text in RTF, 8-bit (ToEightBit of the document's RTF)
  std::string csText;  // tagged question text in plain text, UTF-8 without characters above U+00FF
};
// The forms of question index of the document (GetQuestionNode, ConvertXMLToIFS). A question whose
// type is Undefined gives "<UNDEF>" in RTF and text (as the document converts it). False, forms
// empty, when the index names no question.
bool BuildQuestionForms(CPellowenDoc& doc, int index, QuestionForms& out);

// --- drag text in the private format ---
// "Ver6.0" followed by the XML; "<UNDEF>" stands in for an empty XML.
std::string MakeQuestionDragText(std::string_view csXML);
// 6 when the text is longer than 5 characters and begins with "Ver6.0", else 0.
int IsQuestionDrag(std::string_view text);
// The XML of a dragged question (the text after "Ver6.0"); empty when the text is no question drag.
std::string QuestionXMLFromDragText(std::string_view text);

// --- pasted text ---
// What a paste or drop found, each form as received (private and plain text UTF-8, RTF 8-bit);
// trailing zero bytes are ignored.
struct ClipboardContent {
  std::optional<std::string> question;  // the private format
  std::optional<std::string> rtf;       // "text/rtf"
  std::optional<std::string> text;      // plain text
};
// Foreign RTF or plain text made ready for the tag search: refused (false) above kMaxPastedBytes;
// trailing zeros cut; RTF (by its header) rewritten in the program's own form through the rich-text
// core (RTF that cannot be read is refused); plain text kept as it is.
bool NormaliseForeignText(std::string_view text, std::string& out);
// True when "<Q>" occurs and a question type tag ("<MATCH>", "<MULTI>", "<ORDER>", "<QANDA>",
// "<ESSAY>") follows it somewhere.
bool HasTaggedQuestion(std::string_view normalised);
// The paste test: the private format is present, or the RTF or the text holds a tagged question.
bool IsQuestionContent(const ClipboardContent& content);
// The question XML to paste: the private format as it stands (the document parses it hardened with
// its size cap); else the RTF, else the text, normalised and converted by ConvertIFSToXML. Empty
// when none gives a question (too long, no tagged question, "<UNDEF>"). The XML's image path is
// foreign: after storing the question call ReAddQuestionImage (editview/PasteRules.h).
std::string QuestionXMLFromContent(CPellowenDoc& doc, const ClipboardContent& content);

// --- dropped files ---
// The local path of the first "file:" URI of a text/uri-list (comment lines skipped, "file:///p" or
// "file://localhost/p", percent-decoded, no length limit); empty when the list is longer than
// kMaxPastedBytes or its first URI is not a local file URI.
std::string FirstFileFromUriList(std::string_view uriList);
// The cheap test for a dropped image file, made while dragging: an absolute path whose extension is
// an allowed image type (jpg, jpeg, png, gif, bmp, wmf, tif, tiff). No file system access.
bool LooksLikeImageFile(const std::string& csPath);
// The test at the drop: LooksLikeImageFile, and the path names a regular file (not a device, FIFO
// or folder; a link is followed). The image itself is decoded once afterwards by the restricted
// image layer (platform/image), which refuses every other format by content.
bool IsDroppableImageFile(const std::string& csPath);

}  // namespace clipboard
