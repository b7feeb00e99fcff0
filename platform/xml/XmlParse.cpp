// Hardened parsing of XML text into a Document.
//
// The tree is built by libxml2's SAX2 handlers with a few of them replaced:
// - text is gathered in a growing buffer of our own and becomes one text node per run, which
//   drops whitespace-only runs and lifts libxml2's 10 MB text-node limit without XML_PARSE_HUGE
//   (the text of a run is still bounded by the size of the input);
// - a document type declaration or any DTD declaration stops the parse and refuses the text,
//   before an entity can be declared, so entity expansion and external entities cannot happen;
// - errors are gathered instead of printed.
#include "platform/xml/XmlShared.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/xml/Xml.h"

namespace xml {

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

const char* const kDoctypeReason = "the file contains a document type declaration, which quiz files never have";

struct ParseState {
  xmlSAXHandler base{};  // libxml2's own handlers, called after ours
  xmlChar* text = nullptr;
  std::size_t textLen = 0;
  std::size_t textCap = 0;
  bool refused = false;
  bool outOfMemory = false;
  std::string firstError;
  int firstErrorLine = 0;

  ~ParseState() { xmlFree(text); }
};

xmlParserCtxtPtr Ctxt(void* ctx) { return static_cast<xmlParserCtxtPtr>(ctx); }
ParseState& State(void* ctx) { return *static_cast<ParseState*>(Ctxt(ctx)->_private); }

bool AllXmlSpace(const xmlChar* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n') return false;
  }
  return true;
}

// Text runs of at least this many bytes become their node's content without a copy.
constexpr std::size_t kHandOverText = 64 * 1024;

// Turns the gathered text run into one text node under the current element.
void FlushText(void* ctx) {
  ParseState& st = State(ctx);
  if (st.textLen == 0) return;
  xmlParserCtxtPtr ctxt = Ctxt(ctx);
  xmlNodePtr parent = ctxt->node;
  if (parent == nullptr || AllXmlSpace(st.text, st.textLen)) {
    st.textLen = 0;
    return;
  }
  xmlNodePtr node = xmlNewDocTextLen(ctxt->myDoc, nullptr, 0);
  if (node == nullptr) {
    st.outOfMemory = true;
    xmlStopParser(ctxt);
    return;
  }
  // The node keeps exactly its text: a short run is copied and the buffer kept for the next one,
  // a long run takes the buffer itself, cut to its size.
  xmlChar* content = nullptr;
  if (st.textLen < kHandOverText) {
    content = xmlStrndup(st.text, static_cast<int>(st.textLen));
    st.textLen = 0;
  } else {
    content = static_cast<xmlChar*>(xmlRealloc(st.text, st.textLen + 1));
    if (content == nullptr) content = st.text;
    content[st.textLen] = 0;
    st.text = nullptr;
    st.textLen = st.textCap = 0;
  }
  if (content == nullptr) {
    xmlFreeNode(node);
    st.outOfMemory = true;
    xmlStopParser(ctxt);
    return;
  }
  node->content = content;
  node->line = static_cast<unsigned short>(ctxt->input ? std::min(ctxt->input->line, 65535) : 0);
  node->parent = parent;
  node->prev = parent->last;
  if (parent->last != nullptr) {
    parent->last->next = node;
  } else {
    parent->children = node;
  }
  parent->last = node;
}

void OnCharacters(void* ctx, const xmlChar* ch, int len) {
  if (len <= 0) return;
  ParseState& st = State(ctx);
  const std::size_t n = static_cast<std::size_t>(len);
  if (st.textLen + n + 1 > st.textCap) {
    std::size_t cap = std::max<std::size_t>({st.textCap * 2, st.textLen + n + 1, 4096});
    auto* grown = static_cast<xmlChar*>(xmlRealloc(st.text, cap));
    if (grown == nullptr) {
      st.outOfMemory = true;
      xmlStopParser(Ctxt(ctx));
      return;
    }
    st.text = grown;
    st.textCap = cap;
  }
  std::memcpy(st.text + st.textLen, ch, n);
  st.textLen += n;
}

void OnStartElementNs(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* URI, int nb_namespaces,
                      const xmlChar** namespaces, int nb_attributes, int nb_defaulted, const xmlChar** attributes) {
  FlushText(ctx);
  State(ctx).base.startElementNs(ctx, localname, prefix, URI, nb_namespaces, namespaces, nb_attributes, nb_defaulted,
                                 attributes);
}

void OnEndElementNs(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* URI) {
  FlushText(ctx);
  State(ctx).base.endElementNs(ctx, localname, prefix, URI);
}

void OnComment(void* ctx, const xmlChar* value) {
  FlushText(ctx);
  State(ctx).base.comment(ctx, value);
}

void OnProcessingInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
  FlushText(ctx);
  State(ctx).base.processingInstruction(ctx, target, data);
}

void OnCData(void* ctx, const xmlChar* value, int len) {
  FlushText(ctx);
  State(ctx).base.cdataBlock(ctx, value, len);
}

void OnReference(void* ctx, const xmlChar*) {
  // Only declared entities reach here, and declarations are refused.
  State(ctx).refused = true;
  xmlStopParser(Ctxt(ctx));
}

void OnEndDocument(void* ctx) {
  FlushText(ctx);
  State(ctx).base.endDocument(ctx);
}

void Refuse(void* ctx) {
  State(ctx).refused = true;
  xmlStopParser(Ctxt(ctx));
}

void OnInternalSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) { Refuse(ctx); }
void OnEntityDecl(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) { Refuse(ctx); }
void OnNotationDecl(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) { Refuse(ctx); }
void OnAttributeDecl(void* ctx, const xmlChar*, const xmlChar*, int, int, const xmlChar*, xmlEnumerationPtr tree) {
  xmlFreeEnumeration(tree);
  Refuse(ctx);
}
void OnElementDecl(void* ctx, const xmlChar*, int, xmlElementContentPtr) { Refuse(ctx); }
void OnUnparsedEntityDecl(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) { Refuse(ctx); }
xmlParserInputPtr OnResolveEntity(void* ctx, const xmlChar*, const xmlChar*) {
  Refuse(ctx);
  return nullptr;
}
xmlEntityPtr OnGetParameterEntity(void* ctx, const xmlChar*) {
  Refuse(ctx);
  return nullptr;
}

void OnError(void* ctx, xmlErrorPtr err) {
  if (err == nullptr || err->level < XML_ERR_ERROR) return;
  ParseState& st = State(ctx);
  if (!st.firstError.empty()) return;
  st.firstError = err->message ? err->message : "unknown error";
  while (!st.firstError.empty() && (st.firstError.back() == '\n' || st.firstError.back() == ' '))
    st.firstError.pop_back();
  st.firstErrorLine = err->line;
}

// The ASCII text of the XML declaration at the start of bytes (after a byte-order mark), in
// UTF-8 or UTF-16 of either order; nullopt when there is none.
std::optional<std::string> DeclarationData(std::string_view b) {
  int step = 1;
  std::size_t pos = 0;
  auto at = [&](std::size_t i) -> unsigned char { return static_cast<unsigned char>(b[i]); };
  if (b.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    pos = 3;
  } else if (b.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) {
    pos = 2, step = 2;
  } else if (b.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) {
    pos = 3, step = 2;
  } else if (b.size() >= 2 && at(0) == '<' && at(1) == 0) {
    step = 2;
  } else if (b.size() >= 2 && at(0) == 0 && at(1) == '<') {
    pos = 1, step = 2;
  }
  std::string ascii;
  for (std::size_t i = pos; i < b.size() && ascii.size() < 512; i += step) {
    if (step == 2) {
      std::size_t other = (pos % 2 == 0) ? i + 1 : i - 1;
      if (other >= b.size() || b[other] != 0) break;
    }
    ascii += b[i];
    if (ascii.size() >= 2 && ascii.compare(ascii.size() - 2, 2, "?>") == 0) break;
  }
  if (ascii.size() < 9 || ascii.compare(0, 5, "<?xml") != 0) return std::nullopt;
  char c = ascii[5];
  if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return std::nullopt;
  if (ascii.compare(ascii.size() - 2, 2, "?>") != 0) return std::nullopt;
  std::string data = ascii.substr(6, ascii.size() - 8);
  while (!data.empty() && (data.back() == ' ' || data.back() == '\t' || data.back() == '\r' || data.back() == '\n')) {
    data.pop_back();
  }
  std::size_t first = data.find_first_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : data.substr(first);
}

// Which UTF-16 form bytes are in (by byte-order mark, or by "<" as the first character); 0 none,
// 1 little-endian, 2 big-endian. bomLen receives the length of the mark.
int Utf16Form(std::string_view b, std::size_t& bomLen) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  bomLen = 0;
  if (b.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) return bomLen = 2, 1;
  if (b.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) return bomLen = 2, 2;
  if (b.size() >= 4 && at(0) == '<' && at(1) == 0 && at(2) != 0 && at(3) == 0) return 1;
  if (b.size() >= 4 && at(0) == 0 && at(1) == '<' && at(2) == 0 && at(3) != 0) return 2;
  return 0;
}

// UTF-16 to UTF-8; false on an odd length or a broken surrogate pair.
bool Utf16ToUtf8(std::string_view b, bool bigEndian, std::string& out) {
  detail::Utf16Decoder decoder(bigEndian);
  return decoder.Decode(reinterpret_cast<const unsigned char*>(b.data()), b.size(), out) && decoder.Complete();
}

// The text handed to libxml2 piece by piece.
struct MemoryReader {
  std::string_view rest;
};

int ReadMemory(void* context, char* buffer, int len) {
  auto* reader = static_cast<MemoryReader*>(context);
  const std::size_t n = std::min(reader->rest.size(), static_cast<std::size_t>(len > 0 ? len : 0));
  std::memcpy(buffer, reader->rest.data(), n);
  reader->rest.remove_prefix(n);
  return static_cast<int>(n);
}

int CloseMemory(void*) { return 0; }

ParseResult Failure(std::uint32_t code, std::string reason, int line = 0) {
  ParseResult r;
  r.code = code;
  r.reason = std::move(reason);
  r.line = line;
  return r;
}

// Marks this thread as parsing and routes libxml2's other error reports (encoding errors) to the
// parse instead of stderr; the handlers are per thread and put back afterwards.
struct ParsingScope {
  ParsingScope(xmlParserCtxtPtr ctxt, bool* refused)
      : guard(refused), savedHandler(xmlStructuredError), savedContext(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(ctxt, OnError);
  }
  ~ParsingScope() { xmlSetStructuredErrorFunc(savedContext, savedHandler); }
  detail::EntityGuardScope guard;
  xmlStructuredErrorFunc savedHandler;
  void* savedContext;
};

}  // namespace

ParseResult Document::LoadXML(std::string_view bytes) {
  detail::InstallEntityGuard();
  auto fail = [this](ParseResult r) {
    Replace(xmlNewDoc(X("1.0")));
    return r;
  };
  if (bytes.empty()) return fail(Failure(XML_E_PARSE, "the text is empty"));
  if (bytes.size() > static_cast<std::size_t>(INT_MAX))
    return fail(Failure(XML_E_PARSE, "the text is too large to parse"));

  // UTF-16 is turned into UTF-8 here: libxml2 would read it through a converter, and on converted
  // input it refuses a look-ahead beyond 10 MB, which one large base64 text node exceeds.
  std::string utf8;
  std::string_view text = bytes;
  int options = XML_PARSE_NONET;
  std::size_t bomLen = 0;
  if (int form = Utf16Form(bytes, bomLen)) {
    if (!Utf16ToUtf8(bytes.substr(bomLen), form == 2, utf8)) {
      return fail(Failure(XML_E_PARSE, "the text is not valid UTF-16"));
    }
    if (utf8.size() > static_cast<std::size_t>(INT_MAX))
      return fail(Failure(XML_E_PARSE, "the text is too large to parse"));
    text = utf8;
    options |= XML_PARSE_IGNORE_ENC;  // the declaration still names UTF-16
  }
  if (text.empty()) return fail(Failure(XML_E_PARSE, "the text is empty"));

  // Read through a callback, so libxml2 keeps a window of the text instead of a whole copy.
  MemoryReader reader{text};
  xmlParserCtxtPtr ctxt =
      xmlCreateIOParserCtxt(nullptr, nullptr, ReadMemory, CloseMemory, &reader, XML_CHAR_ENCODING_NONE);
  if (ctxt == nullptr) return fail(Failure(XML_E_FAIL, "out of memory"));
  xmlCtxtUseOptions(ctxt, options);

  ParseState st;
  st.base = *ctxt->sax;
  xmlSAXHandler* sax = ctxt->sax;
  sax->characters = OnCharacters;
  sax->ignorableWhitespace = OnCharacters;
  sax->startElementNs = OnStartElementNs;
  sax->endElementNs = OnEndElementNs;
  sax->startElement = nullptr;
  sax->endElement = nullptr;
  sax->comment = OnComment;
  sax->processingInstruction = OnProcessingInstruction;
  sax->cdataBlock = OnCData;
  sax->reference = OnReference;
  sax->endDocument = OnEndDocument;
  sax->internalSubset = OnInternalSubset;
  sax->externalSubset = OnInternalSubset;
  sax->entityDecl = OnEntityDecl;
  sax->notationDecl = OnNotationDecl;
  sax->attributeDecl = OnAttributeDecl;
  sax->elementDecl = OnElementDecl;
  sax->unparsedEntityDecl = OnUnparsedEntityDecl;
  sax->resolveEntity = OnResolveEntity;
  sax->getParameterEntity = OnGetParameterEntity;
  sax->serror = OnError;
  sax->initialized = XML_SAX2_MAGIC;
  ctxt->_private = &st;

  {
    ParsingScope scope(ctxt, &st.refused);
    xmlParseDocument(ctxt);
  }

  const bool ok = ctxt->wellFormed && ctxt->nsWellFormed && !st.refused && !st.outOfMemory && ctxt->myDoc != nullptr &&
                  xmlDocGetRootElement(ctxt->myDoc) != nullptr;
  xmlDocPtr doc = ctxt->myDoc;
  ctxt->myDoc = nullptr;
  ctxt->_private = nullptr;
  xmlFreeParserCtxt(ctxt);

  if (!ok) {
    if (doc != nullptr) xmlFreeDoc(doc);
    if (st.refused) return fail(Failure(XML_E_DTD_REFUSED, kDoctypeReason));
    if (st.outOfMemory) return fail(Failure(XML_E_FAIL, "out of memory while parsing"));
    std::string msg = st.firstError.empty() ? std::string("the document has no root element") : st.firstError;
    return fail(Failure(XML_E_PARSE, "the text is not well-formed XML: " + msg, st.firstErrorLine));
  }

  // Keep the declaration as the document's first child, as a DOM shows it.
  if (std::optional<std::string> decl = DeclarationData(bytes)) {
    xmlNodePtr pi = xmlNewDocPI(doc, X("xml"), X(decl->c_str()));
    if (pi == nullptr) {
      xmlFreeDoc(doc);
      return fail(Failure(XML_E_FAIL, "out of memory while parsing"));
    }
    if (doc->children != nullptr) {
      xmlAddPrevSibling(doc->children, pi);
    } else {
      xmlAddChild(reinterpret_cast<xmlNodePtr>(doc), pi);
    }
  }
  Replace(doc);
  ParseResult r;
  r.ok = true;
  return r;
}

}  // namespace xml
