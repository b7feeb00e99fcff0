// The SAX reader: libxml2's push parser fed in chunks, with our callbacks in place of the tree
// builder. A document type declaration stops the parse before its internal subset is read, so no
// entity can be declared, and an external loader that refuses everything guards the rest.
#include "platform/xml/Sax.h"

#include "platform/xml/XmlShared.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>

namespace xml::sax {

namespace {

const char* C(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
// libxml2 passes null for an absent namespace, prefix or instruction data; handlers get an empty
// view instead.
std::string_view V(const xmlChar* s) { return s ? std::string_view(C(s)) : std::string_view(); }

const char* const kDoctypeReason = "the file contains a document type declaration, which quiz files never have";

using xml::detail::Utf16Decoder;

// Reads from the caller's bytes without copying them, so they must outlive the parse. At the end
// it reports success with a count of 0, which ReadChunk's callers take as the end of the input.
class MemoryStream : public InputStream {
 public:
  explicit MemoryStream(std::string_view bytes) : m_bytes(bytes) {}
  std::uint32_t Read(void* buffer, std::size_t size, std::size_t* pRead) override {
    const std::size_t n = std::min(size, m_bytes.size() - m_pos);
    if (n > 0) std::memcpy(buffer, m_bytes.data() + m_pos, n);
    m_pos += n;
    if (pRead != nullptr) *pRead = n;
    return SAX_S_OK;
  }

 private:
  std::string_view m_bytes;
  std::size_t m_pos = 0;
};

// One read; a short count means the stream ended.
std::uint32_t ReadChunk(InputStream& stream, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  std::size_t n = 0;
  const std::uint32_t hr = stream.Read(buffer, size, &n);
  if (Failed(hr)) return hr;
  // A stream that reports more than was asked for is held to the buffer's size, since Run uses got
  // as the length of valid data.
  got = std::min(n, size);
  return SAX_S_OK;
}

}  // namespace

// The first match wins. No value is distinct from an empty one: nullopt means the attribute is
// absent. The view points into storage of the current start tag and must be copied to be kept
// longer.
std::optional<std::string_view> Attributes::GetValueFromQName(std::string_view qName) const {
  for (const Attribute& a : m_items) {
    if (a.qName == qName) return a.value;
  }
  return std::nullopt;
}

std::optional<std::string_view> Attributes::GetValueFromName(std::string_view uri, std::string_view localName) const {
  for (const Attribute& a : m_items) {
    if (a.uri == uri && a.localName == localName) return a.value;
  }
  return std::nullopt;
}

namespace detail {

// The state of one Run, living on its stack and reached by the callbacks through the parser
// context. The callbacks only record why they stopped; Run turns these flags into a result code
// once libxml2 has returned.
struct ReaderState {
  ContentHandler* content = nullptr;
  ErrorHandler* errors = nullptr;
  xmlParserCtxtPtr ctxt = nullptr;
  Attributes attributes;
  std::vector<std::string> names;  // qualified names and decoded values of the current start tag
  std::string qName;
  std::uint32_t handlerCode = SAX_S_OK;
  bool stopped = false;
  bool refused = false;
  bool outOfMemory = false;
  std::string firstError;
  Locator firstErrorWhere;

  // Works because Run creates the parser with null user data, for which libxml2 hands the context
  // itself to the callbacks, and sets _private before the first chunk.
  static ReaderState& Of(void* ctx) { return *static_cast<ReaderState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

  Locator Where() const {
    Locator l;
    if (ctxt != nullptr && ctxt->input != nullptr) {
      l.line = ctxt->input->line;
      l.column = ctxt->input->col;
    }
    return l;
  }

  // The flag makes Active() false, so a callback that libxml2 still makes while unwinding does not
  // reach the content handler.
  void Stop() {
    stopped = true;
    xmlStopParser(ctxt);
  }

  // A handler's result: a failure stops the pass.
  void Check(std::uint32_t hr) {
    if (Failed(hr)) {
      handlerCode = hr;
      Stop();
    }
  }

  // Without a content handler the parse still runs and checks the text, but delivers no events.
  bool Active() const { return !stopped && content != nullptr; }

  void Refuse() {
    refused = true;
    Stop();
  }

  // A prefixed name is built in qName, so the returned view holds only until the next call. An
  // unprefixed name is a view of libxml2's own string.
  std::string_view QualifiedName(const xmlChar* prefix, const xmlChar* local) {
    if (prefix == nullptr) return V(local);
    qName.assign(C(prefix));
    qName += ':';
    qName += C(local);
    return qName;
  }

  // The start tag's namespace declarations and attributes, as views into names.
  void CollectAttributes(int nbNamespaces, const xmlChar** namespaces, int nbAttributes, const xmlChar** attrs) {
    const std::size_t nsCount = nbNamespaces > 0 ? static_cast<std::size_t>(nbNamespaces) : 0;
    const std::size_t attrCount = nbAttributes > 0 ? static_cast<std::size_t>(nbAttributes) : 0;
    // Storage first (two strings per item at most), so the views below stay valid.
    names.resize(std::max(names.size(), 2 * (nsCount + attrCount)));
    std::vector<Attribute>& items = attributes.m_items;
    items.clear();
    // Each item takes one slot for a built name and one for a decoded value, and only when it
    // needs them. One declaration and two attributes have 2 * 3 = 6 slots at hand, so slot cannot
    // run past the storage.
    std::size_t slot = 0;
    // libxml2 gives the declarations as pairs of prefix and URI, with a null prefix for the
    // default namespace.
    for (std::size_t i = 0; i < nsCount; ++i) {
      const xmlChar* pfx = namespaces[2 * i];
      std::string_view href = V(namespaces[2 * i + 1]);
      Attribute a;
      std::string& name = names[slot++];
      name = pfx ? "xmlns:" + std::string(C(pfx)) : std::string("xmlns");
      a.qName = name;
      // Drops the six characters of "xmlns:", so "xmlns:p" has the local name "p"; a default
      // declaration is "xmlns" in both names.
      a.localName = pfx ? std::string_view(name).substr(6) : std::string_view(name);
      if (NeedsDecoding(href)) {
        std::string& value = names[slot++];
        DecodeInto(href, value);
        href = value;
      }
      a.value = href;
      items.push_back(a);
    }
    for (std::size_t i = 0; i < attrCount; ++i) {
      // Five pointers describe an attribute: local name, prefix, namespace URI, and the start and
      // end of the value. The value has no terminating zero, so its length comes from the last
      // two.
      const xmlChar** at = attrs + 5 * i;
      Attribute a;
      a.localName = V(at[0]);
      if (at[1] != nullptr) {
        std::string& name = names[slot++];
        name.assign(C(at[1]));
        name += ':';
        name += C(at[0]);
        a.qName = name;
      } else {
        a.qName = a.localName;
      }
      a.uri = V(at[2]);
      std::string_view value(C(at[3]), static_cast<std::size_t>(at[4] - at[3]));
      if (NeedsDecoding(value)) {
        std::string& decoded = names[slot++];
        DecodeInto(value, decoded);
        value = decoded;
      }
      a.value = value;
      items.push_back(a);
    }
  }

  // Attribute values keep "&#38;" where the text had a reference to "&" (libxml2 leaves that for
  // the tree builder); no other reference can remain, since no entity can be declared.
  static bool NeedsDecoding(std::string_view v) { return v.find('&') != std::string_view::npos; }
  // Replaced text is not scanned again: "&#38;#38;" becomes "&#38;", not "&". The output must not
  // share storage with the input, as it is cleared first.
  static void DecodeInto(std::string_view v, std::string& out) {
    out.clear();
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size();) {
      if (v.compare(i, 5, "&#38;") == 0) {
        out += '&';
        i += 5;
      } else {
        out += v[i++];
      }
    }
  }
};

}  // namespace detail

namespace {

using State = detail::ReaderState;

void OnStartDocument(void* ctx) {
  State& st = State::Of(ctx);
  if (st.Active()) st.Check(st.content->StartDocument());
}

void OnEndDocument(void* ctx) {
  State& st = State::Of(ctx);
  // libxml2 calls this also after a fatal error; the handler hears of complete documents only.
  if (st.Active() && st.ctxt->wellFormed && st.ctxt->nsWellFormed) st.Check(st.content->EndDocument());
}

void OnStartElementNs(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* URI, int nbNamespaces,
                      const xmlChar** namespaces, int nbAttributes, int /*nbDefaulted*/, const xmlChar** attributes) {
  State& st = State::Of(ctx);
  if (!st.Active()) return;
  // A C++ exception must not pass through libxml2's C frames. Running out of memory is therefore
  // noted here and reported by Run after the parse.
  try {
    st.CollectAttributes(nbNamespaces, namespaces, nbAttributes, attributes);
    st.Check(st.content->StartElement(V(URI), V(localname), st.QualifiedName(prefix, localname), st.attributes));
  } catch (const std::bad_alloc&) {
    st.outOfMemory = true;
    st.Stop();
  }
}

void OnEndElementNs(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* URI) {
  State& st = State::Of(ctx);
  if (!st.Active()) return;
  try {
    st.Check(st.content->EndElement(V(URI), V(localname), st.QualifiedName(prefix, localname)));
  } catch (const std::bad_alloc&) {
    st.outOfMemory = true;
    st.Stop();
  }
}

// One run of text may arrive in several calls, for instance where a chunk ends, so a handler has
// to gather the pieces itself.
void OnCharacters(void* ctx, const xmlChar* ch, int len) {
  State& st = State::Of(ctx);
  if (!st.Active() || len <= 0) return;
  try {
    st.Check(st.content->Characters(std::string_view(C(ch), static_cast<std::size_t>(len))));
  } catch (const std::bad_alloc&) {
    st.outOfMemory = true;
    st.Stop();
  }
}

void OnProcessingInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
  State& st = State::Of(ctx);
  if (!st.Active()) return;
  try {
    st.Check(st.content->ProcessingInstruction(V(target), V(data)));
  } catch (const std::bad_alloc&) {
    st.outOfMemory = true;
    st.Stop();
  }
}

void OnError(void* ctx, xmlErrorPtr err) {
  if (err == nullptr) return;
  State& st = State::Of(ctx);
  Locator where;
  where.line = err->line;
  where.column = err->int2;
  std::string message = err->message ? err->message : "unknown error";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  const auto code = static_cast<std::uint32_t>(err->code);
  // Only the first error is kept for Run's message, because later ones are often its consequences.
  // Warnings do not count. This is done before the test for an error handler, so Run has a text
  // without one too.
  if (err->level >= XML_ERR_ERROR && st.firstError.empty()) {
    st.firstError = message;
    st.firstErrorWhere = where;
  }
  if (st.errors == nullptr) return;
  if (err->level == XML_ERR_FATAL) {
    st.errors->FatalError(where, message, code);
  } else if (err->level == XML_ERR_ERROR) {
    st.errors->Error(where, message, code);
  } else {
    st.errors->IgnorableWarning(where, message, code);
  }
}

void RefuseSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) { State::Of(ctx).Refuse(); }
void RefuseEntityDecl(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
  State::Of(ctx).Refuse();
}
void RefuseNotationDecl(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) { State::Of(ctx).Refuse(); }
// libxml2 leaves the enumeration to this callback, so it is freed here before the parse is
// stopped.
void RefuseAttributeDecl(void* ctx, const xmlChar*, const xmlChar*, int, int, const xmlChar*, xmlEnumerationPtr tree) {
  xmlFreeEnumeration(tree);
  State::Of(ctx).Refuse();
}
void RefuseElementDecl(void* ctx, const xmlChar*, int, xmlElementContentPtr) { State::Of(ctx).Refuse(); }
void RefuseUnparsedEntityDecl(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) {
  State::Of(ctx).Refuse();
}
void RefuseReference(void* ctx, const xmlChar*) { State::Of(ctx).Refuse(); }
xmlParserInputPtr RefuseResolveEntity(void* ctx, const xmlChar*, const xmlChar*) {
  State::Of(ctx).Refuse();
  return nullptr;
}
// The predefined entities such as "&lt;" do not depend on this, as libxml2 resolves them itself.
// Any other name is unknown, which is a fatal error in a document without a DTD.
xmlEntityPtr NoEntity(void*, const xmlChar*) { return nullptr; }
xmlEntityPtr RefuseParameterEntity(void* ctx, const xmlChar*) {
  State::Of(ctx).Refuse();
  return nullptr;
}
int No(void*) { return 0; }

xmlSAXHandler MakeHandler() {
  // Callbacks left null are skipped by libxml2; comments, for example, are dropped without an
  // event.
  xmlSAXHandler h{};
  h.internalSubset = RefuseSubset;
  h.externalSubset = RefuseSubset;
  h.isStandalone = No;
  h.hasInternalSubset = No;
  h.hasExternalSubset = No;
  h.resolveEntity = RefuseResolveEntity;
  h.getEntity = NoEntity;
  h.getParameterEntity = RefuseParameterEntity;
  h.entityDecl = RefuseEntityDecl;
  h.notationDecl = RefuseNotationDecl;
  h.attributeDecl = RefuseAttributeDecl;
  h.elementDecl = RefuseElementDecl;
  h.unparsedEntityDecl = RefuseUnparsedEntityDecl;
  h.startDocument = OnStartDocument;
  h.endDocument = OnEndDocument;
  h.reference = RefuseReference;
  h.characters = OnCharacters;
  // A CDATA section reaches the content handler as ordinary text.
  h.cdataBlock = OnCharacters;
  // Without a DTD no white space is ignorable: it is character data, as the DOM sees it.
  h.ignorableWhitespace = OnCharacters;
  h.processingInstruction = OnProcessingInstruction;
  h.startElementNs = OnStartElementNs;
  h.endElementNs = OnEndElementNs;
  h.serror = OnError;
  // Without this mark libxml2 would treat the table as the older SAX1 form and use neither the
  // namespace-aware element callbacks nor serror.
  h.initialized = XML_SAX2_MAGIC;
  return h;
}

// Bytes leaves the encoding to libxml2, which reads it from the byte order mark or the XML
// declaration. The other two are converted to UTF-8 before libxml2 sees them.
enum class Form { Bytes, Utf16Le, Utf16Be };

Form DetectForm(const unsigned char* b, std::size_t n, std::size_t& skip) {
  skip = 0;
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return skip = 2, Form::Utf16Le;
  if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return skip = 2, Form::Utf16Be;
  // Without a byte order mark the leading "<" gives the order away: 3C 00 is little-endian, 00 3C
  // big-endian. Nothing is skipped then, since these bytes belong to the text.
  if (n >= 2 && b[0] == '<' && b[1] == 0) return Form::Utf16Le;
  if (n >= 2 && b[0] == 0 && b[1] == '<') return Form::Utf16Be;
  return Form::Bytes;
}

}  // namespace

Reader::Reader() { xml::detail::InstallEntityGuard(); }
Reader::~Reader() = default;

std::uint32_t Reader::Parse(InputStream& stream) { return Run(stream, false); }

std::uint32_t Reader::ParseBytes(std::string_view bytes) {
  MemoryStream s(bytes);
  return Run(s, false);
}

// The text is known to be UTF-8, so an encoding named in its XML declaration, such as one left
// from a UTF-16 file, is ignored.
std::uint32_t Reader::ParseText(std::string_view utf8) {
  MemoryStream s(utf8);
  return Run(s, true);
}

// Reads a chunk, converts it if it is UTF-16 and pushes it into libxml2, whose callbacks call the
// handlers as it goes. Handlers may thus have seen part of the document before a failure is
// returned. The error text and place are cleared first and stay empty on success.
std::uint32_t Reader::Run(InputStream& stream, bool forceUtf8) {
  m_errorText.clear();
  m_errorWhere = {};
  auto fail = [this](std::uint32_t code, std::string text, Locator where = {}) {
    m_errorText = std::move(text);
    m_errorWhere = where;
    return code;
  };

  try {
    // xmlParseChunk takes its length as an int. The cap leaves room for conversion, where two
    // bytes of UTF-16 can become three of UTF-8.
    const std::size_t chunkSize = std::min<std::size_t>(m_chunkSize, INT_MAX / 4);
    std::string raw(chunkSize, '\0');
    std::string converted;
    std::size_t got = 0;
    std::uint32_t hr = ReadChunk(stream, raw.data(), chunkSize, got);
    if (Failed(hr)) return fail(hr, "the file could not be read");
    if (got == 0) return fail(E_PARSE, "the file is empty");

    std::size_t skip = 0;
    const Form form =
        forceUtf8 ? Form::Bytes : DetectForm(reinterpret_cast<const unsigned char*>(raw.data()), got, skip);
    std::optional<Utf16Decoder> decoder;
    // One decoder serves all chunks, so a character split between two of them can be joined.
    if (form != Form::Bytes) decoder.emplace(form == Form::Utf16Be);

    xmlSAXHandler handler = MakeHandler();
    State st;
    st.content = m_pContent;
    st.errors = m_pErrors;
    // No bytes are passed here, so no callback can run before _private is set below.
    st.ctxt = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
    if (st.ctxt == nullptr) return fail(SAX_E_OUTOFMEMORY, "out of memory");
    // Frees the context on every way out, exceptions included. Being declared after st, it is
    // destroyed first, while the state is still alive.
    struct CtxtOwner {
      xmlParserCtxtPtr c;
      ~CtxtOwner() {
        c->_private = nullptr;
        xmlFreeParserCtxt(c);
      }
    } owner{st.ctxt};
    int options = XML_PARSE_NONET;
    // Decoded text is UTF-8 by now, although its declaration may still say UTF-16; believing it
    // would garble the parse.
    if (forceUtf8 || decoder) options |= XML_PARSE_IGNORE_ENC;
    xmlCtxtUseOptions(st.ctxt, options);
    st.ctxt->_private = &st;

    bool encodingBroken = false;
    std::uint32_t readFailure = SAX_S_OK;
    {
      xml::detail::EntityGuardScope scope;
      bool atEnd = false;
      std::size_t offset = skip;
      while (true) {
        // If the length is an exact multiple of the chunk size, one more read returns 0 bytes and
        // ends the loop here.
        atEnd = got < chunkSize;
        const char* data = raw.data() + offset;
        std::size_t size = got - offset;
        if (decoder) {
          if (!decoder->Decode(reinterpret_cast<const unsigned char*>(data), size, converted)) {
            encodingBroken = true;
            break;
          }
          data = converted.data();
          size = converted.size();
        }
        if (size > 0) xmlParseChunk(st.ctxt, data, static_cast<int>(size), 0);
        // Namespace errors do not end the loop: libxml2 goes on after them, and nsWellFormed is
        // judged after the parse.
        if (st.stopped || !st.ctxt->wellFormed) break;
        if (atEnd) {
          if (decoder && !decoder->Complete()) {
            encodingBroken = true;
            break;
          }
          // The closing call makes libxml2 report elements still open and send the end of the
          // document.
          xmlParseChunk(st.ctxt, nullptr, 0, 1);
          break;
        }
        // The byte order mark is skipped in the first chunk only.
        offset = 0;
        hr = ReadChunk(stream, raw.data(), chunkSize, got);
        if (Failed(hr)) {
          readFailure = hr;
          break;
        }
      }
    }

    // The order of these tests matters. A pass cut short by a failed read or a broken character
    // may still have wellFormed set, so such causes are tested before the parser's own verdict,
    // which would otherwise let it count as a success.
    if (st.handlerCode != SAX_S_OK) {
      return fail(st.handlerCode, "the content handler stopped the parse", st.Where());
    }
    if (st.outOfMemory) return fail(SAX_E_OUTOFMEMORY, "out of memory while parsing");
    if (readFailure != SAX_S_OK) return fail(readFailure, "the file could not be read to its end");
    if (encodingBroken) {
      return fail(E_ENCODING, "the file is not valid UTF-16 (a broken character or a truncated end)", st.Where());
    }
    if (st.refused) return fail(E_DTD_REFUSED, kDoctypeReason, st.Where());
    if (!st.ctxt->wellFormed || !st.ctxt->nsWellFormed) {
      std::string msg = st.firstError.empty() ? std::string("the document is incomplete") : st.firstError;
      // Uses the place noted with the first error, since the parser may have moved on from there.
      return fail(E_PARSE, "the text is not well-formed XML: " + msg, st.firstErrorWhere);
    }
    return SAX_S_OK;
  } catch (const std::bad_alloc&) {
    return fail(SAX_E_OUTOFMEMORY, "out of memory while parsing");
  }
}

}  // namespace xml::sax
