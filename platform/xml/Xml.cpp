// The DOM layer over libxml2: nodes, documents, attributes, typed values and selection.
#include "platform/xml/Xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>

namespace xml {

namespace {

// The data type of an element is an attribute named dt in this namespace. Lookups compare this URI
// and not the prefix, so a file may bind it to a prefix other than dt.
const char* const kDtNamespace = "urn:schemas-microsoft-com:datatypes";

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
const char* C(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// A null pointer becomes an empty string. The namespace code relies on this: the default namespace
// has a null prefix, which then compares equal to "".
std::string ToString(const xmlChar* s) { return s ? std::string(C(s)) : std::string(); }

// Refuses texts beyond libxml2's int lengths.
void CheckLength(std::string_view s, const char* what) {
  if (s.size() > static_cast<std::size_t>(INT32_MAX))
    throw XmlError(XML_E_INVALIDARG, std::string(what) + " is too long");
}

// Refuses embedded NULs (libxml2 would cut a name there) and names beyond libxml2's int lengths.
void CheckText(std::string_view s, const char* what) {
  // The check must run before the text is passed on as a C string; "ab\0cd" would otherwise be
  // taken as the name "ab".
  if (std::memchr(s.data(), 0, s.size()) != nullptr) {
    throw XmlError(XML_E_INVALIDARG, std::string(what) + " contains a NUL character");
  }
  CheckLength(s, what);
}

// A NUL-terminated copy of a checked view.
std::string Terminated(std::string_view s, const char* what) {
  CheckText(s, what);
  return std::string(s);
}

// The byte length of the character at s[i], and in ok whether XML 1.0 can hold it. A broken UTF-8
// sequence counts as one character made of the bytes up to where it breaks.
std::size_t CharAt(std::string_view s, std::size_t i, bool& ok) {
  // The first byte sets the expected length, its payload bits and the smallest code point that
  // length may carry. C0 and C1 could start only overlong forms and F5 to FF lie beyond Unicode,
  // so they fall to the last branch with the stray continuation bytes, one byte at a time.
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ok = c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
    return 1;
  }
  std::size_t len = 0;
  char32_t cp = 0, least = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, cp = c & 0x1F, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, cp = c & 0x0F, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, cp = c & 0x07, least = 0x10000;
  } else {
    ok = false;
    return 1;
  }
  // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC. For E2 82 41
  // the third byte does not fit, so 2 is returned and the 'A' is judged on its own in the next
  // call. The result is at least 1, so callers always move forward.
  for (std::size_t k = 1; k < len; ++k) {
    if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
      ok = false;
      return k;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  // The bytes can be well-formed in pattern and still be refused: E0 80 80 is overlong (0 is below
  // 0x800), ED A0 80 is the surrogate U+D800, and F4 90 80 80 is 0x110000, past the end of
  // Unicode. The full length is returned, so such a sequence is replaced as one character.
  ok = cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF) && cp != 0xFFFE && cp != 0xFFFF;
  return len;
}

// text itself when XML can hold all of it, else a copy in storage with U+FFFD in place of every
// character it cannot hold; replaced receives their number.
std::string_view CleanText(std::string_view text, std::string& storage, std::size_t& replaced) {
  // The first loop only looks for a character to replace, so clean text costs no copy. The view
  // returned points either into text or into storage, and both must outlive its use; callers
  // compare data() with storage to learn which it is.
  replaced = 0;
  std::size_t i = 0;
  bool ok = true;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = CharAt(text, i, ok);
    // i stays on the first bad character, so the part before it can be copied in one piece and the
    // second loop judges that character again and replaces it. "a\x01b" becomes "a", U+FFFD, "b"
    // with replaced at 1. A NUL is replaced too, so cleaned text can be passed on as a C string.
    if (!ok) break;
    i += n;
  }
  if (i == text.size()) return text;
  storage.assign(text.data(), i);
  while (i < text.size()) {
    const std::size_t n = CharAt(text, i, ok);
    if (ok) {
      storage.append(text.data() + i, n);
    } else {
      storage += "\xEF\xBF\xBD";
      ++replaced;
    }
    i += n;
  }
  return storage;
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimXmlSpace(std::string_view s) {
  while (!s.empty() && IsXmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsXmlSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool IsTextLike(xmlNodePtr n) { return n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE; }

bool IsContainer(xmlNodePtr n) {
  return n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_NODE || n->type == XML_DOCUMENT_FRAG_NODE;
}

// Gives the name as it is written in the file, prefix included. A node without a bound namespace
// may hold "a:b" whole in its name, and it compares the same as a node named b whose namespace has
// the prefix a.
std::string QualifiedName(const xmlChar* name, xmlNsPtr ns) {
  std::string out;
  if (ns != nullptr && ns->prefix != nullptr) {
    out = C(ns->prefix);
    out += ':';
  }
  out += ToString(name);
  return out;
}

// Appends the text of n's descendants (text and CDATA nodes) to out.
void AppendDescendantText(xmlNodePtr n, std::string& out) {
  // Walks the tree with the parent and next links instead of recursion, so deep nesting uses no
  // stack. Comments and processing instructions add nothing. For <a>x<b>y</b>z</a> the walk takes
  // x, goes down to y, climbs to b, moves on to z and ends on reaching a: "xyz".
  for (xmlNodePtr c = n->children; c != nullptr;) {
    if (IsTextLike(c)) {
      if (c->content) out += C(c->content);
    } else if (c->type == XML_ELEMENT_NODE && c->children != nullptr) {
      c = c->children;
      continue;
    }
    // Next node in document order within n.
    while (c != nullptr && c->next == nullptr) {
      c = c->parent;
      // The test against n comes before n's own next sibling could be followed; without it the
      // walk would run on into the text after n.
      if (c == n) return;
    }
    if (c == nullptr) return;
    c = c->next;
  }
}

// Collects matching elements below root in document order, root itself excluded. The name is
// compared as written with its prefix, not by namespace URI, and "*" matches all elements.
void CollectElementsByName(xmlNodePtr root, std::string_view name, std::vector<Node>& out) {
  const bool any = name == "*";
  for (xmlNodePtr c = root->children; c != nullptr;) {
    if (c->type == XML_ELEMENT_NODE) {
      if (any || QualifiedName(c->name, c->ns) == name) out.emplace_back(c);
      if (c->children != nullptr) {
        c = c->children;
        continue;
      }
    }
    while (c != nullptr && c->next == nullptr) {
      c = c->parent;
      if (c == root) return;
    }
    if (c == nullptr) return;
    c = c->next;
  }
}

// Looks through the properties list only. libxml2 keeps xmlns declarations in nsDef, so
// GetAttribute and SetAttribute handle those names on a path of their own.
xmlAttrPtr FindAttribute(xmlNodePtr n, std::string_view qname) {
  for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next) {
    if (QualifiedName(a->name, a->ns) == qname) return a;
  }
  return nullptr;
}

// libxml2 stores an attribute's value as child nodes of the attribute. An attribute without
// children has the value "".
std::string AttributeValue(xmlAttrPtr a) {
  std::string out;
  for (xmlNodePtr c = a->children; c != nullptr; c = c->next) {
    if (c->content) out += C(c->content);
  }
  return out;
}

xmlAttrPtr FindDataTypeAttribute(xmlNodePtr n) {
  for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next) {
    if (a->ns != nullptr && a->ns->href != nullptr && std::strcmp(C(a->ns->href), kDtNamespace) == 0 &&
        std::strcmp(C(a->name), "dt") == 0) {
      return a;
    }
  }
  return nullptr;
}

// A null n gives false. The document node is compared before the loop stops at it, so it counts as
// an ancestor of the nodes it holds.
bool IsAncestorOrSelf(xmlNodePtr maybeAncestor, xmlNodePtr n) {
  for (xmlNodePtr p = n; p != nullptr; p = p->parent) {
    if (p == maybeAncestor) return true;
    if (p->type == XML_DOCUMENT_NODE) break;
  }
  return false;
}

// Links child as the last child of parent (no merging of adjacent text, unlike xmlAddChild).
void LinkLast(xmlNodePtr parent, xmlNodePtr child) {
  // The child must already be unlinked, since its old neighbours are not touched here. xmlAddChild
  // may merge a text node into the one beside it and free it, which would leave the caller's Node
  // handle dangling; linking by hand keeps the node alive.
  child->parent = parent;
  child->next = nullptr;
  child->prev = parent->last;
  if (parent->last != nullptr) {
    parent->last->next = child;
  } else {
    parent->children = child;
  }
  parent->last = child;
}

void LinkBefore(xmlNodePtr ref, xmlNodePtr child) {
  xmlNodePtr parent = ref->parent;
  child->parent = parent;
  child->next = ref;
  child->prev = ref->prev;
  // ref->prev must be read here before it is overwritten below. The parent's last pointer needs no
  // change, because ref still follows the new child.
  if (ref->prev != nullptr) {
    ref->prev->next = child;
  } else {
    parent->children = child;
  }
  ref->prev = child;
}

// Output sink that gathers serialized text into a std::string.
int WriteToString(void* ctx, const char* buffer, int len) {
  // Returning len tells libxml2 that all bytes were taken; a smaller or negative result would
  // count as a write problem.
  static_cast<std::string*>(ctx)->append(buffer, static_cast<std::size_t>(len));
  return len;
}

// The declaration for UTF-8 text: the "xml" processing instruction's data without its encoding.
std::string DeclarationForUtf8(const xmlChar* data) {
  std::string d = ToString(data);
  std::size_t pos = d.find("encoding");
  if (pos != std::string::npos) {
    // Removes the pseudo-attribute together with the white space before it. From version="1.0"
    // encoding="ISO-8859-1" standalone="yes" it leaves version="1.0" standalone="yes". The closing
    // quote is looked for with the same character that opened the value.
    std::size_t q = d.find_first_of("'\"", pos);
    if (q != std::string::npos) {
      std::size_t e = d.find(d[q], q + 1);
      if (e != std::string::npos) {
        std::size_t start = pos;
        while (start > 0 && IsXmlSpace(d[start - 1])) --start;
        d.erase(start, e + 1 - start);
      }
    }
  }
  return "<?xml " + std::string(TrimXmlSpace(d)) + "?>";
}

bool DeclaredWithin(xmlNsPtr ns, xmlNodePtr from, xmlNodePtr top) {
  // The xml prefix is bound by the XML standard itself and needs no declaration.
  if (ns->prefix != nullptr && std::strcmp(C(ns->prefix), "xml") == 0) return true;
  for (xmlNodePtr p = from; p != nullptr; p = p->parent) {
    for (xmlNsPtr d = p->nsDef; d != nullptr; d = d->next) {
      // Compares the declaration objects, not prefix or URI: nodes point at the very xmlNs that
      // declares their namespace. The declarations of top are still searched before the loop stops
      // there.
      if (d == ns) return true;
    }
    if (p == top) break;
  }
  return false;
}

// Whether an element's subtree uses a namespace declared only above it.
bool UsesOuterNamespace(xmlNodePtr top) {
  // Walks top and its descendants in document order, checking the namespace of each element and of
  // its attributes. A true result makes DumpNode write a copy, because the plain output would use
  // a prefix without declaring it.
  for (xmlNodePtr c = top; c != nullptr;) {
    if (c->type == XML_ELEMENT_NODE) {
      if (c->ns != nullptr && !DeclaredWithin(c->ns, c, top)) return true;
      for (xmlAttrPtr a = c->properties; a != nullptr; a = a->next) {
        if (a->ns != nullptr && !DeclaredWithin(a->ns, c, top)) return true;
      }
      if (c->children != nullptr) {
        c = c->children;
        continue;
      }
    }
    // Ends the walk when top has no children to enter. Without this test the code below would go
    // on to top's siblings or its parent.
    if (c == top) return false;
    while (c->next == nullptr) {
      c = c->parent;
      if (c == top || c == nullptr) return false;
    }
    c = c->next;
  }
  return false;
}

std::string DumpNode(xmlDocPtr doc, xmlNodePtr node) {
  std::string out;
  if (node->type == XML_ELEMENT_NODE && UsesOuterNamespace(node)) {
    // A copy carries the declarations it needs, so the text stands on its own.
    xmlNodePtr copy = xmlDocCopyNode(node, doc, 1);
    if (copy == nullptr) throw XmlError(XML_E_FAIL, "Node::Xml: out of memory");
    try {
      out = DumpNode(doc, copy);
    } catch (...) {
      xmlFreeNode(copy);
      throw;
    }
    xmlFreeNode(copy);
    return out;
  }
  // A processing instruction named "xml" directly under the document stands for the XML
  // declaration. Its encoding is dropped because the text produced here is UTF-8, whatever
  // encoding the source named.
  if (node->type == XML_PI_NODE && node->name != nullptr && std::strcmp(C(node->name), "xml") == 0 &&
      node->parent != nullptr && node->parent->type == XML_DOCUMENT_NODE) {
    return DeclarationForUtf8(node->content);
  }
  xmlOutputBufferPtr buf = xmlOutputBufferCreateIO(WriteToString, nullptr, &out, nullptr);
  if (buf == nullptr) throw XmlError(XML_E_FAIL, "Node::Xml: out of memory");
  {
    // libxml2 writes attribute values' non-ASCII characters as references when the document has
    // no encoding and as they are when it has one; the text must not depend on the source's.
    struct EncodingAside {
      xmlDocPtr d;
      const xmlChar* saved;
      // The destructor puts the old encoding back when the block ends, so the document's own field
      // is changed only while the node is written.
      ~EncodingAside() { d->encoding = saved; }
    } aside{doc, doc->encoding};
    doc->encoding = X("UTF-8");
    // Level 0 and format 0 write the node without added indentation or line breaks, which would
    // otherwise become part of the content.
    xmlNodeDumpOutput(buf, doc, node, 0, 0, "UTF-8");
  }
  // Closing flushes what the buffer still holds through WriteToString, so out is complete only
  // after this call. Write errors show up in its result.
  if (xmlOutputBufferClose(buf) < 0) throw XmlError(XML_E_FAIL, "Node::Xml: the node could not be written");
  return out;
}

bool ParseInt32(std::string_view text, std::int32_t& out) {
  std::string_view t = TrimXmlSpace(text);
  // std::from_chars takes a leading '-' but no '+', so one '+' is stripped here. The next
  // character is then checked, or "+-5" would pass as -5.
  if (!t.empty() && t.front() == '+') {
    t.remove_prefix(1);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) return false;
  }
  if (t.empty()) return false;
  auto r = std::from_chars(t.data(), t.data() + t.size(), out, 10);
  // Both tests are needed: "2147483648" fails with an out-of-range error, while "12abc" parses as
  // 12 but leaves the end pointer before the end of the text.
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool ParseDouble(std::string_view text, double& out) {
  std::string_view t = TrimXmlSpace(text);
  if (!t.empty() && t.front() == '+') {
    t.remove_prefix(1);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) return false;
  }
  if (t.empty()) return false;
  auto r = std::from_chars(t.data(), t.data() + t.size(), out, std::chars_format::general);
  // std::from_chars also reads "inf" and "nan" as numbers, so a finite result has to be asked for
  // separately.
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(out);
}

std::string FormatDouble(double d) {
  char buf[64];
  // Without a precision, std::to_chars writes the shortest digits that read back as the same
  // double, with '.' in any locale: 0.1 gives "0.1". The buffer is far larger than such a result
  // can be.
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Node

namespace {

// The way back from a libxml2 node to its wrapper: the Document constructor and Replace store the
// wrapper in the tree's _private field. In libxml2 a document's doc field points to itself, so
// this works for a document node too.
Document* DocumentOf(_xmlNode* n) {
  if (n == nullptr || n->doc == nullptr) return nullptr;
  return static_cast<Document*>(n->doc->_private);
}

xmlNodePtr Need(_xmlNode* n, const char* method) {
  if (n == nullptr) throw XmlError(XML_E_POINTER, std::string("Node::") + method + ": the node is null");
  return n;
}

xmlNodePtr NeedElement(_xmlNode* n, const char* method) {
  Need(n, method);
  if (n->type != XML_ELEMENT_NODE) {
    throw XmlError(XML_E_FAIL, std::string("Node::") + method + ": the node is not an element");
  }
  return n;
}

// Used by methods that take nodes out of the tree or make loose ones: such nodes need a Document
// to own and later free them.
Document& NeedDocument(_xmlNode* n, const char* method) {
  Document* d = DocumentOf(n);
  if (d == nullptr) throw XmlError(XML_E_FAIL, std::string("Node::") + method + ": the node has no document");
  return *d;
}

// Checks that child may become a child of parent.
void CheckInsert(xmlNodePtr parent, xmlNodePtr child, const char* method) {
  if (!IsContainer(parent)) {
    throw XmlError(XML_E_FAIL, std::string("Node::") + method + ": this kind of node cannot have children");
  }
  // A node is freed with its document and may share that document's name dictionary, so it cannot
  // move to another tree by relinking alone.
  if (child->doc != parent->doc) {
    throw XmlError(XML_E_INVALIDARG, std::string("Node::") + method + ": the node belongs to another document");
  }
  if (child->type == XML_DOCUMENT_NODE || child->type == XML_ATTRIBUTE_NODE || child->type == XML_DTD_NODE) {
    throw XmlError(XML_E_INVALIDARG, std::string("Node::") + method + ": this kind of node cannot be inserted");
  }
  // Linking a node below itself or one of its descendants would make a cycle, on which the tree
  // walks and the freeing code would not end properly.
  if (IsAncestorOrSelf(child, parent)) {
    throw XmlError(XML_E_INVALIDARG, std::string("Node::") + method + ": a node cannot be inserted below itself");
  }
  if (parent->type == XML_DOCUMENT_NODE) {
    if (IsTextLike(child)) {
      throw XmlError(XML_E_FAIL,
                     std::string("Node::") + method + ": text is not allowed at the top level of a document");
    }
    if (child->type == XML_ELEMENT_NODE) {
      for (xmlNodePtr c = parent->children; c != nullptr; c = c->next) {
        // Skipping child itself lets the present top level element be moved to another place among
        // the document's children.
        if (c->type == XML_ELEMENT_NODE && c != child) {
          throw XmlError(XML_E_FAIL, std::string("Node::") + method + ": only one top level element is allowed");
        }
      }
    }
  }
}

}  // namespace

NodeType Node::GetNodeType() const {
  switch (Need(m_node, "GetNodeType")->type) {
    case XML_ELEMENT_NODE: return NodeType::Element;
    case XML_ATTRIBUTE_NODE: return NodeType::Attribute;
    case XML_TEXT_NODE: return NodeType::Text;
    case XML_CDATA_SECTION_NODE: return NodeType::CData;
    case XML_PI_NODE: return NodeType::ProcessingInstruction;
    case XML_COMMENT_NODE: return NodeType::Comment;
    case XML_DOCUMENT_NODE: return NodeType::Document;
    default: return NodeType::Other;
  }
}

std::string Node::NodeName() const {
  xmlNodePtr n = Need(m_node, "NodeName");
  switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return QualifiedName(n->name, n->ns);
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE: return "#document";
    case XML_DOCUMENT_FRAG_NODE: return "#document-fragment";
    default: return ToString(n->name);
  }
}

std::string Node::Text() const {
  xmlNodePtr n = Need(m_node, "Text");
  switch (n->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return ToString(n->content);
    // An attribute node is an xmlAttr, which shares only its leading fields with xmlNode. It has
    // no content field, so its value must be read from its children.
    case XML_ATTRIBUTE_NODE: return AttributeValue(reinterpret_cast<xmlAttrPtr>(n));
    default: break;
  }
  // The common case, one text child, without a second pass.
  if (n->children != nullptr && n->children == n->last && IsTextLike(n->children)) {
    return ToString(n->children->content);
  }
  std::string out;
  AppendDescendantText(n, out);
  return out;
}

void Node::SetText(std::string_view text) {
  xmlNodePtr n = Need(m_node, "SetText");
  CheckLength(text, "Node::SetText: the text");
  std::string storage;
  std::size_t replaced = 0;
  const std::string_view t = CleanText(text, storage, replaced);
  // Adds to the document's running count of characters replaced because XML cannot hold them. A
  // node without a document is passed over.
  if (Document* d = DocumentOf(n)) d->m_replaced += replaced;
  switch (n->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      // For these node kinds libxml2 copies the text literally.
      xmlNodeSetContentLen(n, reinterpret_cast<const xmlChar*>(t.data()), static_cast<int>(t.size()));
      return;
    case XML_ELEMENT_NODE: break;
    default: throw XmlError(XML_E_FAIL, "Node::SetText: the text of this kind of node cannot be set");
  }
  Document& doc = NeedDocument(n, "SetText");
  // The new text node is made before the old children are touched, so running out of memory leaves
  // the element as it was. Empty text makes no node and leaves the element without children. The
  // text is stored literally; '<' or '&' in it is not read as markup.
  xmlNodePtr text_node = nullptr;
  if (!t.empty()) {
    text_node = xmlNewDocTextLen(n->doc, reinterpret_cast<const xmlChar*>(t.data()), static_cast<int>(t.size()));
    if (text_node == nullptr) throw XmlError(XML_E_FAIL, "Node::SetText: out of memory");
  }
  // Old children stay alive (handles to them remain valid) until the document goes.
  while (n->children != nullptr) {
    xmlNodePtr c = n->children;
    xmlUnlinkNode(c);
    doc.AdoptDetached(c);
  }
  if (text_node != nullptr) LinkLast(n, text_node);
}

NodeList Node::ChildNodes() const {
  xmlNodePtr n = Need(m_node, "ChildNodes");
  std::vector<Node> out;
  // libxml2 keeps an attribute's value in child text nodes. The navigation methods hide them, so
  // an attribute appears to have no children. The list returned is a snapshot: later changes to
  // the tree do not alter it.
  if (n->type != XML_ATTRIBUTE_NODE) {
    for (xmlNodePtr c = n->children; c != nullptr; c = c->next) {
      if (c->type == XML_DTD_NODE) continue;
      out.emplace_back(c);
    }
  }
  return NodeList(std::move(out));
}

bool Node::HasChildNodes() const {
  xmlNodePtr n = Need(m_node, "HasChildNodes");
  return n->type != XML_ATTRIBUTE_NODE && n->children != nullptr;
}

Node Node::FirstChild() const {
  xmlNodePtr n = Need(m_node, "FirstChild");
  return n->type == XML_ATTRIBUTE_NODE ? Node() : Node(n->children);
}

Node Node::LastChild() const {
  xmlNodePtr n = Need(m_node, "LastChild");
  return n->type == XML_ATTRIBUTE_NODE ? Node() : Node(n->last);
}

Node Node::LastElementChild() const {
  xmlNodePtr n = Need(m_node, "LastElementChild");
  if (n->type == XML_ATTRIBUTE_NODE) return Node();
  for (xmlNodePtr c = n->last; c != nullptr; c = c->prev) {
    if (c->type == XML_ELEMENT_NODE) return Node(c);
  }
  return Node();
}

Node Node::ParentNode() const {
  xmlNodePtr n = Need(m_node, "ParentNode");
  // Although libxml2 links an attribute to its element as parent, the DOM gives attributes no
  // parent node, so a null Node is returned.
  if (n->type == XML_DOCUMENT_NODE || n->type == XML_ATTRIBUTE_NODE) return Node();
  return Node(n->parent);
}

Node Node::NextSibling() const {
  xmlNodePtr n = Need(m_node, "NextSibling");
  return n->type == XML_DOCUMENT_NODE ? Node() : Node(n->next);
}

Node Node::PreviousSibling() const {
  xmlNodePtr n = Need(m_node, "PreviousSibling");
  return n->type == XML_DOCUMENT_NODE ? Node() : Node(n->prev);
}

Node Node::AppendChild(Node child) {
  xmlNodePtr n = Need(m_node, "AppendChild");
  xmlNodePtr c = Need(child.m_node, "AppendChild");
  // The check comes before any change, so a refused call leaves both the child and this node where
  // they were.
  CheckInsert(n, c, "AppendChild");
  // A child that is already in the tree is moved, not copied. A newly created one may still be in
  // the document's list of detached nodes; that does no harm, because the list drops nodes that
  // have a parent before anything is freed.
  if (c->parent != nullptr) xmlUnlinkNode(c);
  LinkLast(n, c);
  return child;
}

Node Node::InsertBefore(Node child, Node ref) {
  if (ref.IsNull()) return AppendChild(child);
  xmlNodePtr n = Need(m_node, "InsertBefore");
  xmlNodePtr c = Need(child.m_node, "InsertBefore");
  xmlNodePtr r = ref.m_node;
  // The parent test alone is not enough, since an attribute also has its element as parent but is
  // not in the list of children.
  if (r->parent != n || r->type == XML_ATTRIBUTE_NODE) {
    throw XmlError(XML_E_INVALIDARG, "Node::InsertBefore: the reference node is not a child of this node");
  }
  CheckInsert(n, c, "InsertBefore");
  // Inserting a node before itself changes nothing and must stop here: unlinking c would also
  // clear r's parent, and LinkBefore needs that parent.
  if (c == r) return child;
  if (c->parent != nullptr) xmlUnlinkNode(c);
  LinkBefore(r, c);
  return child;
}

Node Node::RemoveChild(Node child) {
  xmlNodePtr n = Need(m_node, "RemoveChild");
  xmlNodePtr c = Need(child.m_node, "RemoveChild");
  if (c->parent != n || c->type == XML_ATTRIBUTE_NODE) {
    throw XmlError(XML_E_INVALIDARG, "Node::RemoveChild: the node is not a child of this node");
  }
  // The owner is looked up before unlinking, so a failure here leaves the child in place.
  // Afterwards the document keeps the removed node, and the returned handle can be used to insert
  // it again.
  Document& doc = NeedDocument(n, "RemoveChild");
  xmlUnlinkNode(c);
  doc.AdoptDetached(c);
  return child;
}

Node Node::CloneNode(bool deep) const {
  xmlNodePtr n = Need(m_node, "CloneNode");
  if (n->type == XML_DOCUMENT_NODE || n->type == XML_ATTRIBUTE_NODE) {
    throw XmlError(XML_E_INVALIDARG, "Node::CloneNode: this kind of node cannot be cloned");
  }
  Document& doc = NeedDocument(n, "CloneNode");
  // For xmlDocCopyNode, 1 copies the whole subtree, while 2 copies the element with its attributes
  // and namespace declarations but no children. The copy belongs to the same document and starts
  // out detached.
  xmlNodePtr copy = xmlDocCopyNode(n, n->doc, deep ? 1 : 2);
  if (copy == nullptr) throw XmlError(XML_E_FAIL, "Node::CloneNode: out of memory");
  doc.AdoptDetached(copy);
  return Node(copy);
}

std::optional<std::string> Node::GetAttribute(std::string_view name) const {
  xmlNodePtr n = Need(m_node, "GetAttribute");
  if (n->type != XML_ELEMENT_NODE) return std::nullopt;
  // Namespace declarations are read from nsDef of this element alone; those inherited from
  // ancestors are not reported. "xmlns" gives the prefix "", which matches the default
  // declaration, and "xmlns:dt" gives "dt".
  if (name == "xmlns" || name.starts_with("xmlns:")) {
    std::string prefix(name.size() > 5 ? name.substr(6) : std::string_view());
    for (xmlNsPtr ns = n->nsDef; ns != nullptr; ns = ns->next) {
      if (ToString(ns->prefix) == prefix) return ToString(ns->href);
    }
    return std::nullopt;
  }
  xmlAttrPtr a = FindAttribute(n, name);
  if (a == nullptr) return std::nullopt;
  return AttributeValue(a);
}

void Node::SetAttribute(std::string_view name, std::string_view value) {
  xmlNodePtr n = NeedElement(m_node, "SetAttribute");
  std::string nm = Terminated(name, "Node::SetAttribute: the name");
  CheckLength(value, "Node::SetAttribute: the value");
  std::string v;
  std::size_t replaced = 0;
  // After a replacement the view already points into v and nothing is left to do; otherwise v is
  // still empty and takes a copy. Either way v ends up holding the value with a terminating NUL
  // for the libxml2 calls below.
  if (const std::string_view clean = CleanText(value, v, replaced); clean.data() != v.data()) v = clean;
  if (nm.empty() || xmlValidateName(X(nm.c_str()), 0) != 0) {
    throw XmlError(XML_E_INVALIDARG, "Node::SetAttribute: invalid attribute name \"" + nm + "\"");
  }
  if (Document* d = DocumentOf(n)) d->m_replaced += replaced;
  if (nm == "xmlns" || nm.starts_with("xmlns:")) {
    std::string prefix = nm.size() > 5 ? nm.substr(6) : std::string();
    for (xmlNsPtr ns = n->nsDef; ns != nullptr; ns = ns->next) {
      if (ToString(ns->prefix) == prefix) {
        // The URI is changed inside the existing declaration. Elements and attributes that point
        // at this xmlNs therefore move to the new namespace at once.
        xmlFree(const_cast<xmlChar*>(ns->href));
        ns->href = xmlStrdup(X(v.c_str()));
        return;
      }
    }
    if (xmlNewNs(n, X(v.c_str()), prefix.empty() ? nullptr : X(prefix.c_str())) == nullptr) {
      throw XmlError(XML_E_FAIL, "Node::SetAttribute: the namespace could not be declared");
    }
    return;
  }
  if (xmlAttrPtr a = FindAttribute(n, nm)) {
    // The new value is allocated before the old one is freed, so a failure keeps the old value.
    // Only the children are replaced; the attribute node itself stays, with its position and its
    // namespace.
    xmlNodePtr text = xmlNewDocText(n->doc, X(v.c_str()));
    if (text == nullptr) throw XmlError(XML_E_FAIL, "Node::SetAttribute: out of memory");
    xmlFreeNodeList(a->children);
    a->children = a->last = text;
    text->parent = reinterpret_cast<xmlNodePtr>(a);
    return;
  }
  xmlAttrPtr made = nullptr;
  std::size_t colon = nm.find(':');
  if (colon != std::string::npos) {
    std::string prefix = nm.substr(0, colon);
    std::string local = nm.substr(colon + 1);
    // With a prefix that is in scope, the attribute is bound to that namespace. With an unknown
    // prefix, the whole name such as "a:b" is stored as a plain name. FindAttribute matches both
    // forms, because it compares the name as written.
    if (xmlNsPtr ns = xmlSearchNs(n->doc, n, X(prefix.c_str()))) {
      made = xmlNewNsProp(n, ns, X(local.c_str()), X(v.c_str()));
    } else {
      made = xmlNewProp(n, X(nm.c_str()), X(v.c_str()));
    }
  } else {
    made = xmlNewProp(n, X(nm.c_str()), X(v.c_str()));
  }
  if (made == nullptr) throw XmlError(XML_E_FAIL, "Node::SetAttribute: out of memory");
}

void Node::SetAttribute(std::string_view name, long long value) {
  SetAttribute(name, std::string_view(std::to_string(value)));
}

void Node::RemoveAttribute(std::string_view name) {
  xmlNodePtr n = NeedElement(m_node, "RemoveAttribute");
  if (xmlAttrPtr a = FindAttribute(n, name)) xmlRemoveProp(a);
}

std::vector<std::string> Node::AttributeNames() const {
  xmlNodePtr n = Need(m_node, "AttributeNames");
  std::vector<std::string> out;
  if (n->type != XML_ELEMENT_NODE) return out;
  // Names come in document order. Namespace declarations are not in this list, as libxml2 does not
  // store them as properties.
  for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next) out.push_back(QualifiedName(a->name, a->ns));
  return out;
}

std::string Node::DataType() const {
  xmlNodePtr n = Need(m_node, "DataType");
  if (n->type != XML_ELEMENT_NODE) return {};
  xmlAttrPtr a = FindDataTypeAttribute(n);
  return a ? AttributeValue(a) : std::string();
}

void Node::SetDataType(std::string_view type) {
  xmlNodePtr n = NeedElement(m_node, "SetDataType");
  if (type.empty()) {
    if (xmlAttrPtr a = FindDataTypeAttribute(n)) xmlRemoveProp(a);
    return;
  }
  // The type is checked before a namespace is declared, so an unsupported type leaves the element
  // unchanged.
  if (type != "bin.base64" && type != "int" && type != "float" && type != "string") {
    throw XmlError(XML_E_INVALIDARG, "Node::SetDataType: unsupported data type \"" + std::string(type) + "\"");
  }
  // The namespace is declared on the element itself, as the file format requires.
  xmlNsPtr ns = nullptr;
  // A declaration without a prefix cannot be used here: an attribute written without a prefix
  // belongs to no namespace, whatever the default is.
  for (xmlNsPtr d = n->nsDef; d != nullptr; d = d->next) {
    if (d->href != nullptr && std::strcmp(C(d->href), kDtNamespace) == 0 && d->prefix != nullptr) {
      ns = d;
      break;
    }
  }
  // xmlNewNs returns null when the element already declares that prefix, for example dt bound to
  // another URI. The loop then tries dt1, dt2 and so on up to dt99.
  for (int i = 0; ns == nullptr && i < 100; ++i) {
    std::string prefix = i == 0 ? "dt" : "dt" + std::to_string(i);
    ns = xmlNewNs(n, X(kDtNamespace), X(prefix.c_str()));
  }
  if (ns == nullptr) throw XmlError(XML_E_FAIL, "Node::SetDataType: the data-type namespace could not be declared");
  std::string t(type);
  // xmlSetNsProp finds an existing attribute by URI and would change only its value, leaving it on
  // its old prefix. Removing one bound to another declaration makes the new attribute use the one
  // on this element.
  if (xmlAttrPtr old = FindDataTypeAttribute(n); old != nullptr && old->ns != ns) xmlRemoveProp(old);
  if (xmlSetNsProp(n, ns, X("dt"), X(t.c_str())) == nullptr) {
    throw XmlError(XML_E_FAIL, "Node::SetDataType: out of memory");
  }
}

TypedValue Node::NodeTypedValue() const {
  xmlNodePtr n = Need(m_node, "NodeTypedValue");
  // A document has no typed value and gives the empty alternative. For other nodes the data type
  // decides the conversion, and a node with no data type, or one not handled below, gives its text
  // as a string.
  if (n->type == XML_DOCUMENT_NODE) return std::monostate{};
  const std::string type = DataType();
  std::string text = Text();
  if (type == "int") {
    std::int32_t v = 0;
    if (!ParseInt32(text, v)) {
      throw XmlError(XML_E_TYPE, "Node::NodeTypedValue: \"" + text.substr(0, 40) + "\" is not a 32-bit integer");
    }
    return v;
  }
  if (type == "float") {
    double v = 0;
    if (!ParseDouble(text, v)) {
      throw XmlError(XML_E_TYPE, "Node::NodeTypedValue: \"" + text.substr(0, 40) + "\" is not a finite number");
    }
    return v;
  }
  if (type == "bin.base64") {
    std::optional<std::string> bytes = Base64Decode(text);
    if (!bytes) throw XmlError(XML_E_TYPE, "Node::NodeTypedValue: the text is not valid base64");
    return Bytes{std::move(*bytes)};
  }
  return text;
}

void Node::SetNodeTypedValue(const TypedValue& value) {
  NeedElement(m_node, "SetNodeTypedValue");
  if (const auto* s = std::get_if<std::string>(&value)) {
    // A string is converted by the element's data type and must fit it.
    const std::string type = DataType();
    if (type == "int") {
      std::int32_t v = 0;
      if (!ParseInt32(*s, v))
        throw XmlError(XML_E_TYPE, "Node::SetNodeTypedValue: \"" + s->substr(0, 40) + "\" is not a 32-bit integer");
      // The parsed value is written back, not the caller's text, so " +007 " is stored as "7". The
      // float branch does the same: "1.50" becomes "1.5".
      SetText(std::to_string(v));
    } else if (type == "float") {
      double v = 0;
      if (!ParseDouble(*s, v))
        throw XmlError(XML_E_TYPE, "Node::SetNodeTypedValue: \"" + s->substr(0, 40) + "\" is not a finite number");
      SetText(FormatDouble(v));
    } else if (type == "bin.base64") {
      if (!Base64Decode(*s)) throw XmlError(XML_E_TYPE, "Node::SetNodeTypedValue: the text is not valid base64");
      // The decoding serves only as a check; the text is stored as the caller wrote it and is not
      // encoded again.
      SetText(*s);
    } else {
      SetText(*s);
    }
  } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
    // A value that is not a string brings its own type, so the element's former data type is
    // overwritten. The type attribute is set before the text.
    SetDataType("int");
    SetText(std::to_string(*i));
  } else if (const auto* d = std::get_if<double>(&value)) {
    // Infinity and NaN are refused before the type is set, so the element keeps both its old type
    // and its old text. NodeTypedValue would not read them back.
    if (!std::isfinite(*d)) throw XmlError(XML_E_TYPE, "Node::SetNodeTypedValue: the number is not finite");
    SetDataType("float");
    SetText(FormatDouble(*d));
  } else if (const auto* b = std::get_if<Bytes>(&value)) {
    SetDataType("bin.base64");
    SetText(Base64Encode(b->data));
  } else {
    // The empty alternative clears the text but leaves the element's data type as it is.
    SetText({});
  }
}

NodeList Node::GetElementsByTagName(std::string_view name) const {
  xmlNodePtr n = Need(m_node, "GetElementsByTagName");
  std::vector<Node> out;
  if (n->type != XML_ATTRIBUTE_NODE) CollectElementsByName(n, name, out);
  return NodeList(std::move(out));
}

Document* Node::OwnerDocument() const { return DocumentOf(m_node); }

std::string Node::Xml() const {
  xmlNodePtr n = Need(m_node, "Xml");
  if (n->type == XML_DOCUMENT_NODE) {
    Document* d = DocumentOf(n);
    if (d == nullptr) throw XmlError(XML_E_FAIL, "Node::Xml: the node has no document");
    return d->Xml();
  }
  return DumpNode(n->doc, n);
}

// ---------------------------------------------------------------------------------------------
// NodeList

Node NodeList::Item(long index) const {
  // An index outside the list gives a null Node instead of an exception. The test for negative
  // values must come before the cast, which would turn -1 into a huge index.
  if (index < 0 || index >= Length()) return Node();
  return m_nodes[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// Document

Document::Document() {
  m_doc = xmlNewDoc(X("1.0"));
  if (m_doc == nullptr) throw XmlError(XML_E_FAIL, "Document: out of memory");
  // The tree points back at this object, so the object must stay at its address for as long as the
  // tree lives.
  m_doc->_private = this;
}

std::unique_ptr<Document> Document::Create() { return std::unique_ptr<Document>(new Document()); }

Document::~Document() { FreeAll(); }

void Document::FreeAll() {
  // Detached nodes first: freeing them consults the document's dictionary.
  std::sort(m_detached.begin(), m_detached.end());
  // A node can be listed more than once: created, appended and then removed again, it was adopted
  // twice. Sorting puts equal pointers side by side for unique; a duplicate left in the list would
  // be freed twice.
  m_detached.erase(std::unique(m_detached.begin(), m_detached.end()), m_detached.end());
  // Find the roots before freeing anything: freeing a root frees the tracked nodes inside it.
  std::erase_if(m_detached, [](xmlNodePtr n) { return n->parent != nullptr; });
  // What is left has no parent. If B was appended to a detached A, only A is still listed and
  // freeing it frees B as well; nodes attached to the document are freed with the document.
  for (xmlNodePtr n : m_detached) xmlFreeNode(n);
  m_detached.clear();
  if (m_doc != nullptr) xmlFreeDoc(m_doc);
  m_doc = nullptr;
}

void Document::AdoptDetached(_xmlNode* node) {
  m_detached.push_back(node);
  // Drop entries that were attached again, so the list does not grow without end.
  if (m_detached.size() >= 64 && m_detached.size() >= 2 * m_detachedPruned) {
    std::sort(m_detached.begin(), m_detached.end());
    m_detached.erase(std::unique(m_detached.begin(), m_detached.end()), m_detached.end());
    std::erase_if(m_detached, [](xmlNodePtr n) { return n->parent != nullptr; });
    m_detachedPruned = m_detached.size();
  }
}

void Document::Replace(_xmlDoc* doc) {
  // Frees the old tree and its detached nodes, so Node handles into the old content must not be
  // used afterwards. The new tree then belongs to this object.
  FreeAll();
  m_doc = doc;
  m_doc->_private = this;
}

ParseResult Document::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    // A failed load still replaces the content: the document is empty afterwards and does not keep
    // what it held before.
    Replace(xmlNewDoc(X("1.0")));
    ParseResult r;
    r.code = XML_E_FAIL;
    r.reason = "the file \"" + path + "\" cannot be opened";
    return r;
  }
  std::string bytes;
  // The file was opened at its end, so the position is its size. An empty file skips the reading
  // and goes to LoadXML as empty text.
  const std::streamoff size = in.tellg();
  if (size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(bytes.data(), size);
    // A short read, for instance of a file that shrank after its size was taken, is turned into a
    // read error, so that partial content is not parsed.
    if (in.gcount() != size) in.setstate(std::ios::badbit);
  }
  if (in.bad()) {
    Replace(xmlNewDoc(X("1.0")));
    ParseResult r;
    r.code = XML_E_FAIL;
    r.reason = "the file \"" + path + "\" cannot be read";
    return r;
  }
  return LoadXML(bytes);
}

Node Document::DocumentElement() const { return Node(xmlDocGetRootElement(m_doc)); }

void Document::SetDocumentElement(Node element) {
  xmlNodePtr e = element.Raw();
  if (e == nullptr) throw XmlError(XML_E_POINTER, "Document::SetDocumentElement: the node is null");
  if (e->type != XML_ELEMENT_NODE)
    throw XmlError(XML_E_INVALIDARG, "Document::SetDocumentElement: the node is not an element");
  if (e->doc != m_doc)
    throw XmlError(XML_E_INVALIDARG, "Document::SetDocumentElement: the node belongs to another document");
  xmlNodePtr old = xmlDocGetRootElement(m_doc);
  if (old == e) return;
  if (IsAncestorOrSelf(e, old)) {
    throw XmlError(XML_E_INVALIDARG, "Document::SetDocumentElement: the node holds the current document element");
  }
  if (e->parent != nullptr) xmlUnlinkNode(e);
  if (old != nullptr) {
    // The new element is linked before the old one is taken out, so it gets exactly the old place
    // among comments and processing instructions. The old element is then kept as a detached node,
    // and handles to it stay valid.
    LinkBefore(old, e);
    xmlUnlinkNode(old);
    AdoptDetached(old);
  } else {
    LinkLast(reinterpret_cast<xmlNodePtr>(m_doc), e);
  }
}

Node Document::CreateElement(std::string_view name) {
  std::string nm = Terminated(name, "Document::CreateElement: the name");
  if (nm.empty() || xmlValidateName(X(nm.c_str()), 0) != 0) {
    throw XmlError(XML_E_INVALIDARG, "Document::CreateElement: invalid element name \"" + nm + "\"");
  }
  // A prefixed name such as "a:b" is stored whole and no namespace is bound to it.
  xmlNodePtr n = xmlNewDocNode(m_doc, nullptr, X(nm.c_str()), nullptr);
  if (n == nullptr) throw XmlError(XML_E_FAIL, "Document::CreateElement: out of memory");
  // Until it is inserted somewhere, the new node is reachable only through this list, which makes
  // sure it is freed with the document.
  AdoptDetached(n);
  return Node(n);
}

Node Document::CreateTextNode(std::string_view text) {
  CheckLength(text, "Document::CreateTextNode: the text");
  std::string storage;
  std::size_t replaced = 0;
  const std::string_view t = CleanText(text, storage, replaced);
  xmlNodePtr n = xmlNewDocTextLen(m_doc, reinterpret_cast<const xmlChar*>(t.data()), static_cast<int>(t.size()));
  if (n == nullptr) throw XmlError(XML_E_FAIL, "Document::CreateTextNode: out of memory");
  m_replaced += replaced;
  AdoptDetached(n);
  return Node(n);
}

Node Document::CreateComment(std::string_view text) {
  CheckLength(text, "Document::CreateComment: the text");
  std::string t;
  std::size_t replaced = 0;
  if (const std::string_view clean = CleanText(text, t, replaced); clean.data() != t.data()) t = clean;
  m_replaced += replaced;
  xmlNodePtr n = xmlNewDocComment(m_doc, X(t.c_str()));
  if (n == nullptr) throw XmlError(XML_E_FAIL, "Document::CreateComment: out of memory");
  AdoptDetached(n);
  return Node(n);
}

Node Document::CreateProcessingInstruction(std::string_view target, std::string_view data) {
  std::string t = Terminated(target, "Document::CreateProcessingInstruction: the target");
  CheckLength(data, "Document::CreateProcessingInstruction: the data");
  std::string d;
  std::size_t replaced = 0;
  if (const std::string_view clean = CleanText(data, d, replaced); clean.data() != d.data()) d = clean;
  if (t.empty() || xmlValidateName(X(t.c_str()), 0) != 0) {
    throw XmlError(XML_E_INVALIDARG, "Document::CreateProcessingInstruction: invalid target \"" + t + "\"");
  }
  // The sequence "?>" would end the instruction early when written out and turn the rest of the
  // data into markup or text.
  if (d.find("?>") != std::string::npos) {
    throw XmlError(XML_E_INVALIDARG, "Document::CreateProcessingInstruction: the data contains \"?>\"");
  }
  xmlNodePtr n = xmlNewDocPI(m_doc, X(t.c_str()), d.empty() ? nullptr : X(d.c_str()));
  if (n == nullptr) throw XmlError(XML_E_FAIL, "Document::CreateProcessingInstruction: out of memory");
  m_replaced += replaced;
  AdoptDetached(n);
  return Node(n);
}

// An xmlDoc begins with the same fields as an xmlNode, so the document can be handled as a Node.
// This lets the methods here share the checks and linking code of Node.
NodeList Document::ChildNodes() const { return Node(reinterpret_cast<xmlNodePtr>(m_doc)).ChildNodes(); }

Node Document::AppendChild(Node child) { return Node(reinterpret_cast<xmlNodePtr>(m_doc)).AppendChild(child); }

Node Document::InsertBefore(Node child, Node ref) {
  return Node(reinterpret_cast<xmlNodePtr>(m_doc)).InsertBefore(child, ref);
}

Node Document::RemoveChild(Node child) { return Node(reinterpret_cast<xmlNodePtr>(m_doc)).RemoveChild(child); }

NodeList Document::SelectNodes(std::string_view xpath) const {
  std::string expr = Terminated(xpath, "Document::SelectNodes: the expression");
  // No namespace prefixes are registered in the context, so an expression with a prefix, such as
  // //p:item, ends as an invalid expression.
  xmlXPathContextPtr ctx = xmlXPathNewContext(m_doc);
  if (ctx == nullptr) throw XmlError(XML_E_FAIL, "Document::SelectNodes: out of memory");
  // The empty callback keeps libxml2 from printing expression errors to stderr; the null result
  // below reports them instead.
  ctx->error = [](void*, xmlErrorPtr) {};
  xmlXPathObjectPtr res = xmlXPathEvalExpression(X(expr.c_str()), ctx);
  xmlXPathFreeContext(ctx);
  if (res == nullptr) throw XmlError(XML_E_INVALIDARG, "Document::SelectNodes: invalid expression \"" + expr + "\"");
  std::vector<Node> out;
  // A valid expression may also give a number, string or boolean, as count(//a) does. It is
  // refused, and the result has to be freed before the throw.
  if (res->type != XPATH_NODESET) {
    xmlXPathFreeObject(res);
    throw XmlError(XML_E_INVALIDARG, "Document::SelectNodes: \"" + expr + "\" does not select nodes");
  }
  if (res->nodesetval != nullptr) {
    for (int i = 0; i < res->nodesetval->nodeNr; ++i) {
      xmlNodePtr n = res->nodesetval->nodeTab[i];
      // These entries are xmlNs structures and not real nodes, and they are freed together with
      // the result, so no handle to them may be returned.
      if (n->type == XML_NAMESPACE_DECL) continue;
      out.emplace_back(n);
    }
  }
  xmlXPathFreeObject(res);
  return NodeList(std::move(out));
}

// Applies the same replacement as the setters to text outside a document. pReplaced may be null
// when the count is not wanted.
std::string ToXmlText(std::string_view text, std::size_t* pReplaced) {
  std::string storage;
  std::size_t replaced = 0;
  const std::string_view clean = CleanText(text, storage, replaced);
  if (pReplaced != nullptr) *pReplaced = replaced;
  return clean.data() == storage.data() ? storage : std::string(clean);
}

NodeList Document::GetElementsByTagName(std::string_view name) const {
  return Node(reinterpret_cast<xmlNodePtr>(m_doc)).GetElementsByTagName(name);
}

std::string Document::Xml() const {
  std::string out;
  // The top level nodes are written one after another with nothing added between them, and a DTD
  // node is left out.
  for (xmlNodePtr c = m_doc->children; c != nullptr; c = c->next) {
    if (c->type == XML_DTD_NODE) continue;
    out += DumpNode(m_doc, c);
  }
  return out;
}

}  // namespace xml
