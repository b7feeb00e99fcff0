// One question's clipboard and drag forms, and the checks of pasted and dropped data.
#include "editview/ClipboardFormats.h"

#include <sys/stat.h>

#include "platform/image/Image.h"
#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RtfReader.h"
#include "services/StrUtil.h"
#include "services/Trace.h"
#include "shell/QuizHTMLPolicy.h"

namespace clipboard {

namespace {

// The result is a view into the caller's buffer, so it lives no longer than that buffer. Zeros
// inside the text stay, and a text made up of zeros becomes empty.
std::string_view CutTrailingZeros(std::string_view text) {
  while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string RemoveUnconvertibleChars(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    // DecodeUtf8 moves pos past the character, so start to pos spans its original bytes, which are
    // copied unchanged: from "é€" the two bytes C3 A9 stay and the three of the euro sign go.
    const char32_t cp = str::DecodeUtf8(utf8, pos);
    // U+FFFD from one byte is an invalid byte; a real U+FFFD is above 255 anyway.
    if (cp <= 0xFF) out.append(utf8.substr(start, pos - start));
  }
  return out;
}

std::string ToEightBit(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = str::DecodeUtf8(utf8, pos);
    // One byte per kept character, so é (C3 A9 in UTF-8) becomes the single byte E9.
    // EightBitToUTF8 turns it back.
    if (cp <= 0xFF) out += static_cast<char>(cp);
  }
  return out;
}

std::string EightBitToUTF8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The loop variable must be unsigned: as a signed char, E9 would be negative and no longer the
  // code point U+00E9.
  for (unsigned char c : bytes) str::AppendUtf8(out, c);
  return out;
}

bool BuildQuestionForms(CPellowenDoc& doc, int index, QuestionForms& out) {
  // Cleared before the lookup, so a failed call leaves no forms of an earlier question behind.
  out = QuestionForms{};
  QuestionNode node;
  if (!doc.GetQuestionNode(node, index)) {
    TRACE(TRACE_WARNING, "clipboard::BuildQuestionForms() - no question %d \n", index);
    return false;
  }
  out.csXML = node.node.Xml();
  std::string rtf, plain;
  doc.ConvertXMLToIFS(out.csXML, rtf, &plain);
  out.csRTF = ToEightBit(rtf);
  out.csText = RemoveUnconvertibleChars(plain);
  return true;
}

std::string MakeQuestionDragText(std::string_view csXML) {
  std::string text(kDragPrefix);
  text += csXML.empty() ? std::string_view(CPellowenDoc::kUndefinedTag) : csXML;
  return text;
}

// The 6 is also the length of the prefix, and so the offset of the XML. The bare prefix counts as
// a drag.
int IsQuestionDrag(std::string_view text) {
  return text.size() > 5 && text.substr(0, kDragPrefix.size()) == kDragPrefix ? 6 : 0;
}

std::string QuestionXMLFromDragText(std::string_view text) {
  text = CutTrailingZeros(text);
  if (IsQuestionDrag(text) == 0) return {};
  return std::string(text.substr(kDragPrefix.size()));
}

// Clears out first, so text must not be a view into it. The size is checked before the zeros are
// cut, so padding counts towards the limit. Empty plain text is accepted and gives true with an
// empty out.
bool NormaliseForeignText(std::string_view text, std::string& out) {
  out.clear();
  if (text.size() > kMaxPastedBytes) {
    TRACE(TRACE_WARNING, "clipboard::NormaliseForeignText() - refused %d bytes of pasted text \n",
          static_cast<long long>(text.size()));
    return false;
  }
  text = CutTrailingZeros(text);
  if (!rtf::IsRtf(text)) {
    out.assign(text);
    return true;
  }
  if (!CIFSRTFXMLConverter::RewriteInOwnForm(text, out, /*requireText=*/true) || out.empty()) {
    TRACE(TRACE_WARNING, "clipboard::NormaliseForeignText() - pasted RTF cannot be read \n");
    out.clear();
    return false;
  }
  return true;
}

bool HasTaggedQuestion(std::string_view normalised) {
  const long long q = str::Find(normalised, "<Q>");
  if (q < 0) return false;
  long long pos = 0;
  return CIFSRTFXMLConverter::FindQuestionTypeTag(normalised, q, pos) != CPellowenDoc::kUndefinedTag;
}

bool IsQuestionContent(const ClipboardContent& content) {
  if (content.question) return true;
  std::string normal;
  // The 8-bit RTF is widened to UTF-8 before the size check, so each byte from 80 up counts as
  // two. NormaliseForeignText clears normal, which lets the text attempt below reuse it.
  if (content.rtf && NormaliseForeignText(EightBitToUTF8(*content.rtf), normal) && HasTaggedQuestion(normal))
    return true;
  if (content.text && NormaliseForeignText(*content.text, normal) && HasTaggedQuestion(normal)) return true;
  return false;
}

std::string QuestionXMLFromContent(CPellowenDoc& doc, const ClipboardContent& content) {
  // The private format is final once present: if it is empty or too long, the result is empty and
  // the RTF and text are not tried.
  if (content.question) {
    const std::string_view xml = CutTrailingZeros(*content.question);
    if (xml.size() > kMaxPastedBytes) {
      TRACE(TRACE_WARNING, "clipboard::QuestionXMLFromContent() - refused %d bytes of question XML \n",
            static_cast<long long>(xml.size()));
      return {};
    }
    return std::string(xml);
  }
  const auto fromTagged = [&](const std::string& text) -> std::string {
    std::string normal;
    if (!NormaliseForeignText(text, normal) || !HasTaggedQuestion(normal)) return {};
    std::string xml;
    doc.ConvertIFSToXML(xml, normal);
    // The undefined tag is turned into an empty string, so the caller below needs one test to move
    // on from the RTF to the plain text.
    return xml == CPellowenDoc::kUndefinedTag ? std::string() : xml;
  };
  if (content.rtf) {
    std::string xml = fromTagged(EightBitToUTF8(*content.rtf));
    if (!xml.empty()) return xml;
  }
  if (content.text) return fromTagged(*content.text);
  return {};
}

std::string FirstFileFromUriList(std::string_view uriList) {
  if (uriList.size() > kMaxPastedBytes) return {};
  uriList = CutTrailingZeros(uriList);
  std::size_t pos = 0;
  while (pos < uriList.size()) {
    std::size_t end = uriList.find('\n', pos);
    if (end == std::string_view::npos) end = uriList.size();
    std::string_view line = uriList.substr(pos, end - pos);
    // Without a final newline end is the list's size, so pos lands beyond it and the loop stops.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    // The first URI decides: a remote or non-file first item is no local file.
    return quizhtml::FileURLToPath(line);
  }
  return {};
}

bool LooksLikeImageFile(const std::string& csPath) {
  if (csPath.empty() || csPath.front() != '/') return false;
  const std::size_t slash = csPath.find_last_of('/');
  const std::size_t dot = csPath.find_last_of('.');
  // A dot before the last slash belongs to a folder: in "/a.b/pic" the dot is at 2 and the slash
  // at 4, so the file has no extension.
  if (dot == std::string::npos || dot < slash) return false;
  return image::IsAllowedExtension(std::string_view(csPath).substr(dot + 1));
}

bool IsDroppableImageFile(const std::string& csPath) {
  if (!LooksLikeImageFile(csPath)) return false;
  // stat looks at the file without opening it, so a FIFO with an image name cannot block here.
  struct stat st {};
  if (::stat(csPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    TRACE(TRACE_WARNING, "clipboard::IsDroppableImageFile() - '%s' is not a regular file \n", csPath);
    return false;
  }
  return true;
}

}  // namespace clipboard
