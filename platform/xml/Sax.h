// A streaming SAX reader over libxml2's SAX2 parser, hardened like the DOM parse: no DTD, no
// entity declarations or expansion, nothing external loaded, no network; a DOCTYPE refuses the
// text. Input comes from a stream (read in large chunks, never held whole) or from memory.
// UTF-16 input (by byte-order mark, or by "<" as its first character) is turned into UTF-8 as it
// streams; text runs of any length are reported in pieces, so large base64 texts pass without
// XML_PARSE_HUGE. Every text handed to a handler is UTF-8 and valid only during the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/Xml.h"

namespace xml::sax {

namespace detail {
struct ReaderState;
}

// Result codes (HRESULT style). A code with the top bit set is a failure.
constexpr std::uint32_t SAX_S_OK = 0;
constexpr std::uint32_t SAX_E_ABORT = 0x80004004;
constexpr std::uint32_t SAX_E_FAIL = 0x80004005;
constexpr std::uint32_t SAX_E_POINTER = 0x80004003;
constexpr std::uint32_t SAX_E_OUTOFMEMORY = 0x8007000E;
constexpr std::uint32_t SAX_E_INVALIDARG = 0x80070057;

constexpr bool Failed(std::uint32_t code) { return (code & 0x80000000u) != 0; }

// One attribute of a start tag. Namespace declarations are reported as attributes too ("xmlns",
// "xmlns:dt", with an empty uri); they come first, in the order they were written, followed by the
// other attributes in document order. Values have their references replaced.
struct Attribute {
  std::string_view qName;
  std::string_view localName;
  std::string_view uri;
  std::string_view value;
};

class Attributes {
 public:
  std::size_t Length() const { return m_items.size(); }
  const Attribute& Item(std::size_t i) const { return m_items[i]; }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }
  // The value of the attribute with this qualified name, if there is one.
  std::optional<std::string_view> GetValueFromQName(std::string_view qName) const;
  // The value of the attribute with this namespace and local name, if there is one.
  std::optional<std::string_view> GetValueFromName(std::string_view uri, std::string_view localName) const;

 private:
  friend struct detail::ReaderState;
  std::vector<Attribute> m_items;
};

// The content events. Each returns SAX_S_OK or a failure code; a failure stops the pass at once and
// becomes the result of the parse.
class ContentHandler {
 public:
  virtual ~ContentHandler() = default;
  virtual std::uint32_t StartDocument() { return SAX_S_OK; }
  virtual std::uint32_t EndDocument() { return SAX_S_OK; }
  virtual std::uint32_t StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                                     const Attributes& attributes) {
    (void)uri, (void)localName, (void)qName, (void)attributes;
    return SAX_S_OK;
  }
  virtual std::uint32_t EndElement(std::string_view uri, std::string_view localName, std::string_view qName) {
    (void)uri, (void)localName, (void)qName;
    return SAX_S_OK;
  }
  // Character data (CDATA sections included), possibly split into several calls.
  virtual std::uint32_t Characters(std::string_view text) {
    (void)text;
    return SAX_S_OK;
  }
  // White space a DTD marks ignorable. DTDs are refused, so white space always comes as Characters.
  virtual std::uint32_t IgnorableWhitespace(std::string_view text) {
    (void)text;
    return SAX_S_OK;
  }
  // Processing instructions; the XML declaration is not one and is never reported.
  virtual std::uint32_t ProcessingInstruction(std::string_view target, std::string_view data) {
    (void)target, (void)data;
    return SAX_S_OK;
  }
};

// Where a problem was found: 1-based line and column (0 when unknown).
struct Locator {
  int line = 0;
  int column = 0;
};

// Problems the parser reports, with libxml2's error number as code.
class ErrorHandler {
 public:
  virtual ~ErrorHandler() = default;
  virtual void Error(const Locator& where, std::string_view message, std::uint32_t code) {
    (void)where, (void)message, (void)code;
  }
  // The parse ends after a fatal error whatever the handler does.
  virtual void FatalError(const Locator& where, std::string_view message, std::uint32_t code) {
    (void)where, (void)message, (void)code;
  }
  virtual void IgnorableWarning(const Locator& where, std::string_view message, std::uint32_t code) {
    (void)where, (void)message, (void)code;
  }
};

// A source of bytes. Read gives up to size bytes; fewer (0 at the end) mark the end of the input.
class InputStream {
 public:
  virtual ~InputStream() = default;
  virtual std::uint32_t Read(void* buffer, std::size_t size, std::size_t* pRead) = 0;
};

// One parse at a time per reader; handlers are borrowed for the reader's life.
class Reader {
 public:
  Reader();
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  void SetContentHandler(ContentHandler* pHandler) { m_pContent = pHandler; }
  void SetErrorHandler(ErrorHandler* pHandler) { m_pErrors = pHandler; }

  // File bytes: UTF-16 or an 8-bit encoding the declaration names (UTF-8 by default).
  std::uint32_t Parse(InputStream& stream);
  std::uint32_t ParseBytes(std::string_view bytes);
  // Program text, always UTF-8: an encoding named by the declaration is ignored.
  std::uint32_t ParseText(std::string_view utf8);

  // Bytes read per chunk (at least 4; 256 KB by default).
  void SetChunkSize(std::size_t size) { m_chunkSize = size < 4 ? 4 : size; }

  // After a failed parse: a clear, readable cause and where it was found. Empty after success.
  const std::string& GetErrorText() const { return m_errorText; }
  const Locator& GetErrorLocation() const { return m_errorWhere; }

  // Error codes of parse failures (a handler's own failure code is returned unchanged).
  static constexpr std::uint32_t E_PARSE = XML_E_PARSE;              // not well-formed
  static constexpr std::uint32_t E_DTD_REFUSED = XML_E_DTD_REFUSED;  // DOCTYPE, declaration or external reference
  static constexpr std::uint32_t E_ENCODING = 0xC00CE55E;            // bytes that are not valid in the encoding
  static constexpr std::uint32_t E_READ = 0x8007001E;                // the stream failed

 private:
  std::uint32_t Run(InputStream& stream, bool forceUtf8);

  ContentHandler* m_pContent = nullptr;
  ErrorHandler* m_pErrors = nullptr;
  std::size_t m_chunkSize = 256 * 1024;
  std::string m_errorText;
  Locator m_errorWhere;
};

}  // namespace xml::sax
