// Reading tagged question text: a whole quiz cut into its title fields and questions, one question
// turned into question XML, and the tag searches the question readers share.
#include <new>

#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

// Cuts tagged text by searching m_csBody for its tags and gives each piece an RTF header. Import
// and Disassemble both need m_bIsParse set and run NormaliseForeignRTF first, because that may
// replace the source, the body and the RTF flag they then read. Font tags in force at the end of
// one piece are put in front of the next, since a piece is read without the text before it. Plain
// text takes the same path with a default header and converted text. A successful Disassemble
// leaves XML in m_csSource and clears the parsed state.
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// A piece of plain text as RTF body text (rtf::PlainTextAsRtfBody); line ends at either end of the
// piece are dropped (they only separate the tags).
std::string PlainToRTFText(std::string_view text) {
  // "\r\nWhat?\r\n" moves b to 2 and e to 7, which keeps five characters; a piece of line ends
  // alone gives an empty one.
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && IsLineEnd(text[b])) ++b;
  while (e > b && IsLineEnd(text[e - 1])) --e;
  return rtf::PlainTextAsRtfBody(text.substr(b, e - b));
}

}  // namespace

void CIFSRTFXMLConverter::NormaliseForeignRTF() {
  if (m_bIsRTF || !rtf::IsRtf(m_csSource)) return;
  std::string rewritten;
  if (!RewriteInOwnForm(m_csSource, rewritten, /*requireText=*/true) || rewritten.empty()) {
    TRACE(TRACE_WARNING,
          "CIFSRTFXMLConverter::NormaliseForeignRTF() --- RTF that cannot be read is kept as plain text\n");
    return;
  }
  TRACE(TRACE_INFO, "CIFSRTFXMLConverter::NormaliseForeignRTF() --- RTF rewritten in the program's own form\n");
  // The tables and body belong to the old source, so they are rebuilt once m_csSource has changed.
  // The flag is saved first because it is cleared below, and Parse runs again only if it had run
  // before.
  const bool wasParsed = m_bIsParse;
  m_csSource = std::move(rewritten);
  m_bIsRTF = CheckRTFHeader();
  m_csColorTable.clear();
  m_csFontTable.clear();
  m_pCRGBInfo.clear();
  m_pCFontInfo.clear();
  m_bIsParse = false;
  CutBody();
  if (wasParsed) Parse();
}

bool CIFSRTFXMLConverter::Import(std::vector<std::string>& entries) {
  TRACE(TRACE_INFO, "CIFSRTFXMLConverter::Import() Is Parse = %d \n", m_bIsParse ? 1 : 0);
  if (!m_bIsParse) return false;
  NormaliseForeignRTF();
  const std::string& body = m_csBody;

  // Header fields: each tag is searched for after the one before it.
  const auto after = [](long long p) { return p < 0 ? 0 : p + 1; };
  // A missing tag gives -1, which sends the next search back to position 0.
  const long long title = str::Find(body, tagged::kTitle);
  const long long klass = str::Find(body, tagged::kClass, after(title));
  const long long teacher = str::Find(body, tagged::kTeacher, after(klass));
  const long long instructions = str::Find(body, tagged::kInstructions, after(teacher));
  const long long firstQuestion = str::Find(body, tagged::kQuestion, after(instructions));
  // A field runs to the next tag that is present; the last one to the end of the body.
  const long long end = static_cast<long long>(body.size());
  const auto firstOf = [end](std::initializer_list<long long> ps) {
    for (long long p : ps)
      if (p >= 0) return p;
    return end;
  };
  struct Field {
    long long tag;
    std::size_t tagLength;
    long long end;
  };
  const Field fields[4] = {
      {title, tagged::kTitle.size(), firstOf({klass, teacher, instructions, firstQuestion})},
      {klass, tagged::kClass.size(), firstOf({teacher, instructions, firstQuestion})},
      {teacher, tagged::kTeacher.size(), firstOf({instructions, firstQuestion})},
      {instructions, tagged::kInstructions.size(), firstOf({firstQuestion})},
  };

  // The 5 takes in "\pard" itself, so font tags can follow it directly.
  const std::string prefix =
      m_bIsRTF ? str::Left(m_csSource, FindFirstPard(m_csSource) + 5) : std::string(rtf::kDefaultRtfHeader);
  const auto piece = [this](const std::string& text) { return m_bIsRTF ? text : PlainToRTFText(text); };

  std::vector<std::string> out;
  std::string fontTags = GetTrailingFontTags(str::Left(body, title));
  std::string previous;
  for (int i = 0; i < 4; ++i) {
    const Field& f = fields[i];
    std::string field;
    // Because a search can restart at 0, a later field's tag may lie before this one: title at 50,
    // no class and teacher at 10 give the title an end of 10, and it is written as missing.
    if (f.tag >= 0 && f.tag < f.end) {
      if (i > 0) fontTags = GetTrailingFontTags(previous);
      const long long start = f.tag + static_cast<long long>(f.tagLength);
      field = fontTags + " " + piece(str::Mid(body, start, f.end - start));
    } else {
      // The font tags are kept even here, so that the next field can still pick them up from
      // previous.
      field = std::string(kImportFieldMissing) + fontTags;
    }
    previous = field;
    out.push_back(prefix + field + "}");
  }

  const long long quiz = str::Find(body, tagged::kQuiz);
  // The caller's entries stay as they were, since out is moved into them only at the end.
  if (quiz < 0) return false;

  for (long long q = FindNextQuestionTag(quiz); q >= 0;) {
    const long long next = FindNextQuestionTag(q);
    const std::string question = next < 0 ? str::Mid(body, q) : str::Mid(body, q, next - q);
    try {
      // out.back() is the last header field for the first question and the preceding question
      // after that.
      out.push_back(prefix + GetTrailingFontTags(out.back()) + piece(question));
    } catch (const std::bad_alloc&) {
      TRACE(TRACE_ERROR, "CIFSRTFXMLConverter::GrowCString() failed to grow paStrQuiz \n");
      break;
    }
    q = next;
  }
  entries = std::move(out);
  return true;
}

std::string CIFSRTFXMLConverter::Disassemble(const QuestionXMLBuilder& buildXML) {
  TRACE(TRACE_INFO, "CIFSRTFXMLConverter::Disassemble() Is Parse = %d \n", m_bIsParse ? 1 : 0);
  // After a successful call m_csSource holds the XML and m_bIsParse is false, so calling again
  // returns the same XML.
  if (!m_bIsParse) return m_csSource;
  NormaliseForeignRTF();

  const long long q = str::Find(m_csBody, tagged::kQuestion);
  if (q < 0) {
    // Without "<Q>" there is no question text to take.
    TRACE(TRACE_INFO, "CIFSRTFXMLConverter::Disassemble() --- no <Q> in the text \n");
    return std::string(tagged::kUndef);
  }
  // Unlike the prefix in Import, this header stops before "\pard".
  const std::string header =
      m_bIsRTF ? str::Left(m_csSource, FindFirstPard(m_csSource)) : std::string(rtf::kDefaultRtfHeader);
  std::string fontTags = GetTrailingFontTags(str::Left(m_csBody, q));
  long long typePos = 0;
  const std::string tag = FindQuestionTypeTag(m_csBody, q + 1, typePos);

  const long long start = q + tagged::kShortTagLength;
  std::string text = str::Mid(m_csBody, start, typePos - start);
  // The space ends the last control word: without it "\b" followed by "What" would read as
  // "\bWhat".
  if (!str::StartsWith(text, "\\")) fontTags += " ";
  if (!m_bIsRTF) text = PlainToRTFText(text);
  const std::string questionRTF = header + fontTags + text + "}";

  std::optional<std::string> xml = buildXML ? buildXML(tag, header, questionRTF, this) : std::nullopt;
  // With no builder, or none of its XML, m_csSource is not overwritten.
  if (!xml) return std::string(tagged::kUndef);
  m_csSource = std::move(*xml);
  m_csBody.clear();
  m_bIsParse = false;
  return m_csSource;
}

std::string CIFSRTFXMLConverter::GetTrailingFontTags(std::string_view text) const {
  if (!m_bIsRTF) return {};
  return tagged::TrailingFontTags(text);
}

long long CIFSRTFXMLConverter::FindNextQuestionTag(long long pos) const {
  const long long size = static_cast<long long>(m_csBody.size());
  // The search starts at pos + 1, so passing the current tag's position finds a later one and the
  // loop in Import moves forward.
  if (pos < 0 || pos >= size - 1) return -1;
  return str::Find(m_csBody, tagged::kQuestion, pos + 1);
}

long long CIFSRTFXMLConverter::FindNextAnswerTag(long long pos, bool bAcceptMatch) const {
  return tagged::FindAnswerTag(m_csBody, pos, bAcceptMatch);
}

std::string CIFSRTFXMLConverter::FindQuestionTypeTag(std::string_view text, long long start, long long& pos) {
  return std::string(tagged::FindTypeTag(text, start, pos));
}

void CIFSRTFXMLConverter::StripRTFTags(std::string& text) {
  TRACE(TRACE_INFO, "CIFSRTFXMLConverter::StripRTFTags()\n");
  const std::string trimmed = str::TrimWhitespace(text);
  // Plain text is wrapped as RTF first, so both kinds go through the same conversion below.
  if (str::Find(text, rtf::kDefaultRtfOpening) < 0 && !rtf::IsRtf(trimmed))
    text = std::string(rtf::kDefaultRtfOpening) + "\\pard " + PlainToRTFText(trimmed) + "}";
  ConvertRTFToPlainText(text);
  // Trimming before adding the line end leaves exactly one, and empty text becomes "\r\n".
  text = str::TrimWhitespace(text) + "\r\n";
}
