// A small DOM over libxml2 with the behaviour the quiz model relies on:
// whitespace-only text nodes are dropped after parsing, element text is set as one text node,
// attributes are set as decimal text, typed values use the dt:dt attribute in the namespace
// urn:schemas-microsoft-com:datatypes, and every failure (a null node included) throws XmlError.
// Parsing is hardened: no DTD, no entities, no network; a document with a DOCTYPE is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct _xmlNode;
struct _xmlDoc;

namespace xml {

// Error codes carried by XmlError (HRESULT style, as traced by callers with "0x%x").
constexpr std::uint32_t XML_E_FAIL = 0x80004005;         // general failure
constexpr std::uint32_t XML_E_POINTER = 0x80004003;      // use of a null node or document
constexpr std::uint32_t XML_E_INVALIDARG = 0x80070057;   // bad argument (empty name, foreign node)
constexpr std::uint32_t XML_E_PARSE = 0xC00CE558;        // the text is not well-formed XML
constexpr std::uint32_t XML_E_DTD_REFUSED = 0xC00CE500;  // DOCTYPE, entity declaration or external reference
constexpr std::uint32_t XML_E_TYPE = 0x80070585;         // a typed value that does not convert

struct XmlError : std::runtime_error {
  XmlError(std::uint32_t c, std::string t) : std::runtime_error(t), code(c), text(std::move(t)) {}
  std::uint32_t code;
  std::string text;
};

// DOM node types, with the DOM's numbers.
enum class NodeType : int {
  Element = 1,
  Attribute = 2,
  Text = 3,
  CData = 4,
  ProcessingInstruction = 7,
  Comment = 8,
  Document = 9,
  Other = 0
};

// A node's typed value: nothing (null), a string, a 32-bit int ("int"), a 64-bit float ("float"),
// or bytes ("bin.base64", decoded).
struct Bytes {
  std::string data;
  bool operator==(const Bytes&) const = default;
};
using TypedValue = std::variant<std::monostate, std::string, std::int32_t, double, Bytes>;

class Document;
class NodeList;

// A borrowed handle to a node owned by its Document. A default-constructed Node is null; every
// member except IsNull/Raw/operator bool/==/OwnerDocument throws XmlError{XML_E_POINTER} on a null node.
class Node {
 public:
  Node() = default;
  explicit Node(_xmlNode* n) : m_node(n) {}

  // True for a null handle; operator bool the opposite.
  bool IsNull() const { return m_node == nullptr; }
  explicit operator bool() const { return m_node != nullptr; }
  // The libxml2 node (nullptr for a null handle), for the layer's own code.
  _xmlNode* Raw() const { return m_node; }
  bool operator==(const Node& o) const { return m_node == o.m_node; }

  // Element, attribute, text, CDATA, PI, comment or document.
  NodeType GetNodeType() const;
  // Element and PI: its name; text "#text", comment "#comment", CDATA "#cdata-section".
  std::string NodeName() const;
  // The concatenated text of all descendant text nodes (unchanged, not trimmed).
  std::string Text() const;
  // Replaces all children by one text node holding text (never parsed for entities); empty text
  // leaves the element without children. Characters XML cannot hold become U+FFFD (ToXmlText).
  void SetText(std::string_view text);

  // The children in document order (a snapshot) and whether there are any.
  NodeList ChildNodes() const;
  bool HasChildNodes() const;
  // The neighbours in the tree of every node kind; a null Node where there is none.
  Node FirstChild() const;
  Node LastChild() const;
  // The last child that is an element; a null Node when there is none.
  Node LastElementChild() const;
  Node ParentNode() const;
  Node NextSibling() const;
  Node PreviousSibling() const;

  // Appends child (unlinking it from where it was); returns it.
  Node AppendChild(Node child);
  // Inserts child before ref (ref null: appends); returns it.
  Node InsertBefore(Node child, Node ref);
  // Unlinks child; it stays owned by the document until appended again or the document goes.
  Node RemoveChild(Node child);
  // A copy owned by the same document, not attached anywhere.
  Node CloneNode(bool deep) const;

  // The attribute's value; nullopt when the element has no such attribute.
  std::optional<std::string> GetAttribute(std::string_view name) const;
  // The value's characters that XML cannot hold become U+FFFD (ToXmlText).
  void SetAttribute(std::string_view name, std::string_view value);
  void SetAttribute(std::string_view name, long long value);  // decimal text
  // Removes the attribute when present.
  void RemoveAttribute(std::string_view name);
  // Names of the element's attributes in order (namespace declarations excluded).
  std::vector<std::string> AttributeNames() const;

  // Typed values: dataType is the dt:dt attribute ("" when none).
  std::string DataType() const;
  void SetDataType(std::string_view type);  // "bin.base64", "int", "float", "string"
  // Reads the text by the data type: "int" a 32-bit integer, "float" a double, "bin.base64" the bytes,
  // no type a string. A text that does not convert throws XmlError{XML_E_TYPE}.
  TypedValue NodeTypedValue() const;
  // Sets the text from a value; sets the matching data type (int, float, bin.base64) when the value
  // is not a string. Floats are written in the shortest form that reads back equal.
  void SetNodeTypedValue(const TypedValue& value);

  // Elements named name anywhere below this node, in document order.
  NodeList GetElementsByTagName(std::string_view name) const;

  // The document that owns this node (nullptr for a null node).
  Document* OwnerDocument() const;

  // The node and its subtree as XML text (UTF-8, no declaration).
  std::string Xml() const;

 private:
  _xmlNode* m_node = nullptr;
};

// A snapshot list of nodes. Item out of range gives a null Node.
class NodeList {
 public:
  NodeList() = default;
  explicit NodeList(std::vector<Node> nodes) : m_nodes(std::move(nodes)) {}
  // The number of nodes, and the node at index (0-based).
  long Length() const { return static_cast<long>(m_nodes.size()); }
  Node Item(long index) const;
  auto begin() const { return m_nodes.begin(); }
  auto end() const { return m_nodes.end(); }

 private:
  std::vector<Node> m_nodes;
};

// Parse options for Document::LoadXML / Load.
struct ParseResult {
  bool ok = false;
  std::uint32_t code = 0;  // XmlError code on failure
  std::string reason;      // a clear, user-readable cause on failure
  int line = 0;
};

// An owning XML document. Nodes made by it (attached or not) are freed with it.
class Document {
 public:
  // A new empty document.
  static std::unique_ptr<Document> Create();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Parses text (UTF-8, or UTF-16 with a byte-order mark, or what the declaration names), replacing
  // the content (handles to the old nodes become invalid). Hardened: no DTD, entities or network; a
  // DOCTYPE is refused. Whitespace-only text nodes are dropped. A parsed XML declaration becomes the
  // first child, a processing instruction "xml". On failure the document is left empty and the
  // result says why.
  ParseResult LoadXML(std::string_view bytes);
  ParseResult Load(const std::string& path);

  Node DocumentElement() const;
  // Replaces the document element.
  void SetDocumentElement(Node element);
  // A new unattached element with an empty namespace; an empty or invalid name throws.
  Node CreateElement(std::string_view name);
  Node CreateTextNode(std::string_view text);
  Node CreateComment(std::string_view text);
  Node CreateProcessingInstruction(std::string_view target, std::string_view data);
  // The document's own children (processing instructions, comments, the document element).
  NodeList ChildNodes() const;
  Node AppendChild(Node child);
  Node InsertBefore(Node child, Node ref);
  Node RemoveChild(Node child);

  // "//QuestionList/*" style selection (XPath on the whole document); an expression that is invalid
  // or selects no node set throws XmlError{XML_E_INVALIDARG}.
  NodeList SelectNodes(std::string_view xpath) const;
  NodeList GetElementsByTagName(std::string_view name) const;

  // The whole document as XML text: UTF-8, with an XML declaration only when one was parsed or set
  // (a processing instruction "xml" at the top); the declaration is written without its encoding,
  // so the text parses again as it is. Characters outside ASCII are written as they are, whatever
  // encoding the parsed source declared: one content gives one text.
  std::string Xml() const;

  // How many characters the texts set on this document's nodes had that XML cannot hold (each
  // was stored as U+FFFD).
  std::size_t ReplacedCharacters() const { return m_replaced; }

  _xmlDoc* Raw() const { return m_doc; }

 private:
  Document();
  void AdoptDetached(_xmlNode* node);
  void Replace(_xmlDoc* doc);
  void FreeAll();
  _xmlDoc* m_doc = nullptr;
  // Roots of unattached subtrees made or unlinked here (may hold entries attached again since).
  std::vector<_xmlNode*> m_detached;
  std::size_t m_detachedPruned = 0;
  std::size_t m_replaced = 0;
  friend class Node;
};

// The text with every character that XML 1.0 cannot hold replaced by U+FFFD: C0 controls other
// than tab, line feed and carriage return, U+FFFE and U+FFFF, surrogates, and bytes that are not
// UTF-8. *pReplaced (may be null) receives how many were replaced.
std::string ToXmlText(std::string_view text, std::size_t* pReplaced = nullptr);

// Base64 that reads line-broken input (spaces, CR and LF are skipped); nullopt for other bad input.
std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace xml
