/*
 * Turns SAX events back into XML text, one Write call for each event, and returns Write's result
 * so that a failure in a derived class reaches the reader. Text and attribute values are escaped
 * again because the reader reports them decoded; names and processing instructions go out as they
 * come.
 */
#include "quizdoc/QuizSAXHandlerBase.h"

std::uint32_t CQuizSAXHandlerBase::StartDocument() { return Write("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"); }

std::uint32_t CQuizSAXHandlerBase::StartElement(std::string_view, std::string_view, std::string_view qName,
                                                const xml::sax::Attributes& attributes) {
  // The member is reused for each tag, so its memory is kept from one element to the next.
  m_csTag.clear();
  m_csTag += '<';
  m_csTag += qName;
  for (const xml::sax::Attribute& a : attributes) {
    m_csTag += ' ';
    m_csTag += a.qName;
    m_csTag += "=\"";
    AppendEscaped(m_csTag, a.value);
    m_csTag += '"';
  }
  m_csTag += '>';
  return Write(m_csTag);
}

std::uint32_t CQuizSAXHandlerBase::EndElement(std::string_view, std::string_view, std::string_view qName) {
  m_csTag.assign("</");
  m_csTag += qName;
  m_csTag += '>';
  return Write(m_csTag);
}

std::uint32_t CQuizSAXHandlerBase::Characters(std::string_view text) { return Write(EscapeXMLText(text)); }

std::uint32_t CQuizSAXHandlerBase::ProcessingInstruction(std::string_view target, std::string_view data) {
  std::string pi = "<?";
  pi += target;
  pi += ' ';
  pi += data;
  pi += "?>";
  return Write(pi);
}

std::uint32_t CQuizSAXHandlerBase::Write(std::string_view) { return QUIZ_S_OK; }

void CQuizSAXHandlerBase::AppendEscaped(std::string& out, std::string_view text) {
  // One pass gives what the ordered replacements give: only "&" occurs in a replacement.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* rep = nullptr;
    switch (text[i]) {
      case '&': rep = "&amp;"; break;
      case '<': rep = "&lt;"; break;
      case '>': rep = "&gt;"; break;
      case '"': rep = "&quot;"; break;
      case '\'': rep = "&apos;"; break;
      // This continues the loop, not the switch: an ordinary character just lengthens the run that
      // begins at start. For a<b the run "a" is copied at the "<", then the replacement, and start
      // moves to 2.
      default: continue;
    }
    out.append(text.data() + start, i - start);
    out += rep;
    start = i + 1;
  }
  // The run after the last replaced character; for text without special characters this is the
  // whole text.
  out.append(text.data() + start, text.size() - start);
}

std::string CQuizSAXHandlerBase::EscapeXMLText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  AppendEscaped(out, text);
  return out;
}
