// The content handler shared by the quiz file's save and load passes: it turns every SAX event back
// into XML text and hands each piece to Write, which the two passes replace.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xml/Sax.h"

// HRESULT codes the quiz file handlers give.
constexpr std::uint32_t QUIZ_S_OK = 0;
constexpr std::uint32_t QUIZ_E_ABORT = xml::sax::SAX_E_ABORT;
constexpr std::uint32_t QUIZ_E_FAIL = xml::sax::SAX_E_FAIL;
constexpr std::uint32_t QUIZ_E_POINTER = xml::sax::SAX_E_POINTER;
constexpr std::uint32_t QUIZ_E_OUTOFMEMORY = xml::sax::SAX_E_OUTOFMEMORY;
constexpr std::uint32_t QUIZ_E_INVALIDARG = xml::sax::SAX_E_INVALIDARG;

class CQuizSAXHandlerBase : public xml::sax::ContentHandler {
 public:
  CQuizSAXHandlerBase() = default;
  CQuizSAXHandlerBase(const CQuizSAXHandlerBase&) = delete;
  CQuizSAXHandlerBase& operator=(const CQuizSAXHandlerBase&) = delete;

  // Write of the declaration <?xml version="1.0" encoding="UTF-16"?>.
  std::uint32_t StartDocument() override;
  // "<" + name, then for each attribute in the reported order a blank, its qualified name, ="value"
  // (escaped), then ">"; written in one call.
  std::uint32_t StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                             const xml::sax::Attributes& attributes) override;
  // "</" + name + ">".
  std::uint32_t EndElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
  // The text, escaped.
  std::uint32_t Characters(std::string_view text) override;
  // "<?" + target + " " + data + "?>".
  std::uint32_t ProcessingInstruction(std::string_view target, std::string_view data) override;

  // One piece of output text (UTF-8); the base discards it.
  virtual std::uint32_t Write(std::string_view text);

  // Replaces, in this order, & < > " ' by &amp; &lt; &gt; &quot; &apos;.
  static std::string EscapeXMLText(std::string_view text);
  static void AppendEscaped(std::string& out, std::string_view text);

 protected:
  std::string m_csTag;  // the start tag being built
};

// Whether a result code is a failure (its top bit set).
constexpr bool QuizFailed(std::uint32_t hr) { return xml::sax::Failed(hr); }
