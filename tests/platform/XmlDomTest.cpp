// DOM behaviour of the xml layer that the quiz model relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/xml/Xml.h"

using namespace xml;

namespace {

// Uses EXPECT rather than ASSERT, since a gtest ASSERT can only return from a void function. A
// failed parse is therefore recorded and the document is still returned.
std::unique_ptr<Document> Parse(std::string_view text) {
  auto doc = Document::Create();
  ParseResult r = doc->LoadXML(text);
  EXPECT_TRUE(r.ok) << r.reason;
  return doc;
}

// Runs f and gives the code of the XmlError it throws, or 0 when it returns normally, so a call
// that wrongly succeeds shows up as a code mismatch. Other exception types pass through to gtest.
// The text is checked here so that every error case also proves it carries a message.
std::uint32_t CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const XmlError& e) {
    EXPECT_FALSE(e.text.empty());
    return e.code;
  }
  return 0;
}

}  // namespace

TEST(XmlDom, WhitespaceOnlyTextIsDroppedAfterParsing) {
  auto doc = Parse("<Quiz>\n  <A> x </A>\n  <B>\t</B>\r\n  <!-- c -->\n  <C/>\n</Quiz>");
  Node root = doc->DocumentElement();
  NodeList kids = root.ChildNodes();
  // A, B, the comment and C remain; the line breaks and indents between them do not count as
  // children.
  ASSERT_EQ(kids.Length(), 4);
  EXPECT_EQ(kids.Item(0).NodeName(), "A");
  EXPECT_EQ(kids.Item(0).Text(), " x ");  // text with content keeps its blanks
  // The lone tab inside B is dropped too, which leaves B with no children rather than with a blank
  // text node.
  EXPECT_FALSE(kids.Item(1).HasChildNodes());
  EXPECT_EQ(kids.Item(2).GetNodeType(), NodeType::Comment);
  EXPECT_EQ(root.LastChild().NodeName(), "C");
  // An index equal to the length gives a null node instead of throwing.
  EXPECT_EQ(kids.Item(4), Node());
}

TEST(XmlDom, TextConcatenatesDescendantTextAndCData) {
  auto doc = Parse("<a>one<b>two<c>three</c></b><!--no--><?pi no?><![CDATA[<four>]]>&amp;&#65;</a>");
  // The comment and the processing instruction add nothing, the CDATA content is taken literally,
  // and the references &amp; and &#65; arrive as "&" and "A".
  EXPECT_EQ(doc->DocumentElement().Text(), "onetwothree<four>&A");
}

TEST(XmlDom, SetTextIsLiteralAndReplacesChildren) {
  auto doc = Document::Create();
  Node root = doc->CreateElement("Quiz");
  doc->AppendChild(root);
  Node kid = root.AppendChild(doc->CreateElement("Old"));
  // The argument is plain text, not markup: "&amp;" stays five characters, so writing the document
  // escapes its ampersand again and gives "&amp;amp;".
  root.SetText("a &amp; b & <c>");
  ASSERT_EQ(root.ChildNodes().Length(), 1);
  EXPECT_EQ(root.FirstChild().GetNodeType(), NodeType::Text);
  EXPECT_EQ(root.Text(), "a &amp; b & <c>");
  EXPECT_EQ(doc->Xml(), "<Quiz>a &amp;amp; b &amp; &lt;c&gt;</Quiz>");
  EXPECT_EQ(kid.NodeName(), "Old");  // the replaced child is still a valid handle
  EXPECT_TRUE(kid.ParentNode().IsNull());

  // Parsing the written form must undo exactly one level of escaping and return the string that
  // was set.
  auto again = Parse(doc->Xml());
  EXPECT_EQ(again->DocumentElement().Text(), "a &amp; b & <c>");

  // An empty string leaves no child at all, not an empty text node.
  root.SetText("");
  EXPECT_FALSE(root.HasChildNodes());
}

TEST(XmlDom, CreatedElementsHaveNoNamespaceAndBuildATree) {
  auto doc = Document::Create();
  Node quiz = doc->CreateElement("Quiz");
  EXPECT_TRUE(quiz.ParentNode().IsNull());
  // AppendChild returns the node it was given, which lets the calls below create, attach and keep
  // a handle in one expression.
  EXPECT_EQ(doc->AppendChild(quiz), quiz);
  EXPECT_EQ(doc->DocumentElement(), quiz);
  Node list = quiz.AppendChild(doc->CreateElement("QuestionList"));
  Node q1 = list.AppendChild(doc->CreateElement("Question"));
  // q0 is created after q1 but placed in front of it, so the sibling checks test position and not
  // order of creation.
  Node q0 = list.InsertBefore(doc->CreateElement("Question"), q1);
  q0.SetAttribute("Number", 1LL);
  q1.SetAttribute("Number", -20LL);
  q1.SetAttribute("Type", "Essay");
  EXPECT_EQ(list.FirstChild(), q0);
  EXPECT_EQ(q0.NextSibling(), q1);
  EXPECT_EQ(q1.PreviousSibling(), q0);
  EXPECT_EQ(q1.ParentNode(), list);
  EXPECT_EQ(q1.OwnerDocument(), doc.get());
  EXPECT_EQ(q1.GetAttribute("Number"), "-20");
  // Attribute names are case-sensitive, and a missing attribute is nullopt, which keeps it
  // distinct from one with an empty value.
  EXPECT_EQ(q1.GetAttribute("number"), std::nullopt);
  EXPECT_EQ((std::vector<std::string>{"Number", "Type"}), q1.AttributeNames());
  // Setting an existing name overwrites the value, here the "-20" written from an integer.
  q1.SetAttribute("Number", "7");
  EXPECT_EQ(q1.GetAttribute("Number"), "7");
  q1.RemoveAttribute("Number");
  EXPECT_EQ(q1.GetAttribute("Number"), std::nullopt);
  EXPECT_EQ(doc->Xml(), "<Quiz><QuestionList><Question Number=\"1\"/><Question Type=\"Essay\"/></QuestionList></Quiz>");

  // Moving a node unlinks it from its old place.
  quiz.AppendChild(q0);
  // The list held q0 and q1; appending q0 to quiz without a RemoveChild first must leave only q1
  // behind, as a node has one parent.
  EXPECT_EQ(list.ChildNodes().Length(), 1);
  EXPECT_EQ(quiz.LastChild(), q0);
  EXPECT_EQ(list.RemoveChild(q1), q1);
  EXPECT_FALSE(list.HasChildNodes());
}

// If appending merged neighbouring text, t1 would read "xy" and the handle t2 would no longer
// stand for a node of its own. Only the parent's Text() joins the two.
TEST(XmlDom, AdjacentTextNodesStayDistinct) {
  auto doc = Document::Create();
  Node a = doc->AppendChild(doc->CreateElement("a"));
  Node t1 = a.AppendChild(doc->CreateTextNode("x"));
  Node t2 = a.AppendChild(doc->CreateTextNode("y"));
  EXPECT_EQ(a.ChildNodes().Length(), 2);
  EXPECT_EQ(t1.Text(), "x");
  EXPECT_EQ(t2.Text(), "y");
  EXPECT_EQ(a.Text(), "xy");
}

TEST(XmlDom, BadUseThrowsXmlError) {
  auto doc = Document::Create();
  Node root = doc->AppendChild(doc->CreateElement("r"));
  Node text = root.AppendChild(doc->CreateTextNode("t"));
  auto other = Document::Create();
  Node foreign = other->CreateElement("f");
  Node null;
  struct Case {
    const char* what;
    std::function<void()> f;
    std::uint32_t code;
  };
  // The lambdas capture by reference and run in the loop below, in order, on the same tree. Each
  // must fail without changing it: "cycle" needs r to still be the root, and "second root" needs a
  // root to be present. Null handles give XML_E_POINTER, unsuitable arguments XML_E_INVALIDARG,
  // and places that cannot take the child XML_E_FAIL. The NUL case passes a length of 3, because a
  // bare literal would end at the NUL.
  const Case cases[] = {
      {"null text", [&] { (void)null.Text(); }, XML_E_POINTER},
      {"null name", [&] { (void)null.NodeName(); }, XML_E_POINTER},
      {"null children", [&] { (void)null.ChildNodes(); }, XML_E_POINTER},
      {"null set text", [&] { null.SetText("x"); }, XML_E_POINTER},
      {"null attribute", [&] { (void)null.GetAttribute("a"); }, XML_E_POINTER},
      {"null typed value", [&] { (void)null.NodeTypedValue(); }, XML_E_POINTER},
      {"append null", [&] { root.AppendChild(null); }, XML_E_POINTER},
      {"append to null", [&] { null.AppendChild(root); }, XML_E_POINTER},
      {"empty element name", [&] { doc->CreateElement(""); }, XML_E_INVALIDARG},
      {"bad element name", [&] { doc->CreateElement("1a b"); }, XML_E_INVALIDARG},
      {"foreign node", [&] { root.AppendChild(foreign); }, XML_E_INVALIDARG},
      {"cycle", [&] { root.AppendChild(doc->DocumentElement()); }, XML_E_INVALIDARG},
      {"child of text", [&] { text.AppendChild(doc->CreateElement("x")); }, XML_E_FAIL},
      {"second root", [&] { doc->AppendChild(doc->CreateElement("r2")); }, XML_E_FAIL},
      {"remove non-child", [&] { root.RemoveChild(doc->CreateElement("x")); }, XML_E_INVALIDARG},
      {"bad data type", [&] { root.SetDataType("date"); }, XML_E_INVALIDARG},
      {"NUL in element name", [&] { doc->CreateElement(std::string_view("a\0b", 3)); }, XML_E_INVALIDARG},
  };
  for (const Case& c : cases) EXPECT_EQ(CodeOf(c.f), c.code) << c.what;
}

TEST(XmlDom, SelectNodesAndGetElementsByTagName) {
  auto doc = Parse(
      "<Quiz><QuizName>n</QuizName><QuestionList><Question Number='1'><Essay/></Question>"
      "<Question Number='2'><Ordering/></Question></QuestionList><Question Number='3'/></Quiz>");
  // Matches the two questions inside the list; the third sits directly under Quiz and is left out.
  NodeList sel = doc->SelectNodes("//QuestionList/*");
  ASSERT_EQ(sel.Length(), 2);
  EXPECT_EQ(sel.Item(1).GetAttribute("Number"), "2");
  // The search by name covers any depth and returns document order, so the question outside the
  // list comes last.
  NodeList all = doc->GetElementsByTagName("Question");
  ASSERT_EQ(all.Length(), 3);
  EXPECT_EQ(all.Item(2).GetAttribute("Number"), "3");
  EXPECT_EQ(doc->GetElementsByTagName("question").Length(), 0);
  // Seven descendants: QuizName, QuestionList, three Question elements, Essay and Ordering. The
  // element searched from is not counted.
  EXPECT_EQ(doc->DocumentElement().GetElementsByTagName("*").Length(), 7);
  // A malformed expression and a valid one that yields a number instead of nodes are refused with
  // the same code.
  EXPECT_EQ(CodeOf([&] { doc->SelectNodes("//["); }), XML_E_INVALIDARG);
  EXPECT_EQ(CodeOf([&] { doc->SelectNodes("count(//Question)"); }), XML_E_INVALIDARG);
}

TEST(XmlDom, DetachedNodesAreFreedWithTheDocument) {
  // Run under ASan: every node made here must be released when the document goes.
  auto doc = Document::Create();
  Node root = doc->AppendChild(doc->CreateElement("r"));
  // The remainders mix the states a node can be in. Multiples of 3 are attached (67), and
  // multiples of 6 are detached again (34); as these are also multiples of 3, RemoveChild always
  // gets a real child. The rest are never attached, and neither are the 40 clones.
  for (int i = 0; i < 200; ++i) {
    Node e = doc->CreateElement("e");
    e.SetText("text");
    e.SetAttribute("n", static_cast<long long>(i));
    if (i % 3 == 0) root.AppendChild(e);
    if (i % 6 == 0) root.RemoveChild(e);
    if (i % 5 == 0) (void)e.CloneNode(true);
  }
  (void)doc->CreateComment("c");
  (void)doc->CreateProcessingInstruction("pi", "d");
  // Detaches the 33 elements still under root, so they too must be released with the document.
  root.SetText("replaces the children");
  // The old root is replaced but its handle stays usable, as the check of its text shows.
  doc->SetDocumentElement(doc->CreateElement("other"));
  EXPECT_EQ(doc->DocumentElement().NodeName(), "other");
  EXPECT_EQ(root.Text(), "replaces the children");
  // From here on, handles taken before the load are no longer read.
  ParseResult r = doc->LoadXML("<new/>");  // replaces everything made so far
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(doc->DocumentElement().NodeName(), "new");
}

TEST(XmlDom, DeclarationIsKeptAsFirstChildAndWrittenForUtf8) {
  auto doc =
      Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet type='text/xsl' href='quiz.xslt'?><Quiz/>");
  NodeList kids = doc->ChildNodes();
  // The XML declaration counts as a child node, next to the stylesheet instruction and the root.
  ASSERT_EQ(kids.Length(), 3);
  EXPECT_EQ(kids.Item(0).NodeName(), "xml");
  EXPECT_EQ(kids.Item(1).NodeName(), "xml-stylesheet");
  EXPECT_EQ(kids.Item(1).Text(), "type='text/xsl' href='quiz.xslt'");
  // Only the encoding is removed from the declaration; the other instruction keeps its data as it
  // was, including the single quotes.
  EXPECT_EQ(doc->Xml(), "<?xml version=\"1.0\"?><?xml-stylesheet type='text/xsl' href='quiz.xslt'?><Quiz/>");

  // A built document: the UTF-16 declaration is written without its encoding, since the text is UTF-8.
  auto built = Document::Create();
  built->AppendChild(built->CreateProcessingInstruction("xml", "version='1.0' encoding='UTF-16'"));
  built->AppendChild(built->CreateElement("Quiz")).SetText("\xC3\xA9");
  EXPECT_EQ(built->Xml(), "<?xml version='1.0'?><Quiz>\xC3\xA9</Quiz>");
  // Had the UTF-16 label been kept on these UTF-8 bytes, this load would be refused.
  EXPECT_TRUE(Document::Create()->LoadXML(built->Xml()).ok);
  // No declaration is added to a document that had none.
  EXPECT_EQ(Parse("<Quiz/>")->Xml(), "<Quiz/>");
}

TEST(XmlDom, AttributeValuesAreDecodedAndWrittenEscaped) {
  auto doc = Parse("<a y='&amp;&#65;&lt;&#38;' s='  ' q='\"'/>");
  Node a = doc->DocumentElement();
  // Each reference is decoded once: &amp;, &#65;, &lt; and &#38; become "&", "A", "<" and "&".
  EXPECT_EQ(a.GetAttribute("y"), "&A<&");
  EXPECT_EQ(a.GetAttribute("s"), "  ");
  // As with SetText, the value is literal, so "&amp;" here is five characters and must survive the
  // round trip below unchanged.
  a.SetAttribute("y", "&amp; <x> \"q\"");
  EXPECT_EQ(a.GetAttribute("y"), "&amp; <x> \"q\"");
  auto back = Parse(doc->Xml());
  EXPECT_EQ(back->DocumentElement().GetAttribute("y"), "&amp; <x> \"q\"");
  EXPECT_EQ(back->DocumentElement().GetAttribute("q"), "\"");
}

TEST(XmlDom, CharactersXmlCannotHoldAreStoredAsReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  // One mark can stand for several bytes: the three bytes of a lone surrogate count as 1, while
  // the two bytes of the overlong form count as 2. Some literals are split because a following "a"
  // or "b" would otherwise be read as part of the hex escape.
  struct Case {
    const char* what;
    std::string text;
    std::string stored;
    std::size_t replaced;
  } cases[] = {
      {"U+FFFF",
       "a\xEF\xBF\xBF"
       "b",
       "a" + fffd + "b", 1},
      {"U+FFFE", "\xEF\xBF\xBE", fffd, 1},
      {"NUL", std::string("a\0b", 3), "a" + fffd + "b", 1},
      {"C0 controls", "\x01x\x1F\x0B\x0C", fffd + "x" + fffd + fffd + fffd, 4},
      {"lone high surrogate", "\xED\xA0\x80", fffd, 1},
      {"lone low surrogate", "z\xED\xBF\xBF", "z" + fffd, 1},
      {"cut sequence", "\xC3", fffd, 1},
      {"stray continuation",
       "\x80"
       "a",
       fffd + "a", 1},
      {"overlong", "\xC0\xAF", fffd + fffd, 2},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd, 1},
      {"allowed", "\t\n\r \xC3\xA9\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80",
       "\t\n\r \xC3\xA9\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at a value no case expects, so the "allowed" case proves that a count of 0 is really
    // written.
    std::size_t replaced = 99;
    EXPECT_EQ(ToXmlText(c.text, &replaced), c.stored);
    EXPECT_EQ(replaced, c.replaced);

    auto doc = Parse("<r><e/></r>");
    Node root = doc->DocumentElement();
    Node e = root.FirstChild();
    e.SetText(c.text);
    EXPECT_EQ(e.Text(), c.stored);
    e.SetAttribute("a", c.text);
    EXPECT_EQ(e.GetAttribute("a"), c.stored);
    Node t = doc->CreateTextNode(c.text);
    EXPECT_EQ(t.Text(), c.stored);
    root.AppendChild(t);
    // Here SetText is called on a text node itself, not on an element, and must clean the string
    // in the same way.
    t.SetText(c.text);
    EXPECT_EQ(t.Text(), c.stored);
    root.AppendChild(doc->CreateComment(c.text));
    root.AppendChild(doc->CreateProcessingInstruction("p", c.text));
    // Six writes went through this document: two SetText calls, one attribute, one text node, one
    // comment and one instruction. The "C0 controls" case thus gives 6 * 4 = 24. The direct
    // ToXmlText call is not counted, and each case starts with a new document.
    EXPECT_EQ(doc->ReplacedCharacters(), 6 * c.replaced);
    // The document's text always parses again.
    auto again = Document::Create();
    ParseResult r = again->LoadXML(doc->Xml());
    ASSERT_TRUE(r.ok) << r.reason;
    // For the "allowed" case this also needs tab, line feed and carriage return to be written as
    // character references, since an XML parser turns raw ones in an attribute into spaces.
    EXPECT_EQ(again->DocumentElement().FirstChild().GetAttribute("a"), c.stored);
  }
}
