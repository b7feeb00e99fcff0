// Typed values: dt:dt in the data-types namespace, int, float and bin.base64.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/xml/Xml.h"

using namespace xml;

namespace {

// The exact spelling matters: tests splice this into start tags they parse and also expect it
// back, byte for byte, in the serialised element.
const char* const kDt = "xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"";

// The first call makes the document element and later calls append directly below it, so elements
// never nest deeper. Creating "Question" and then "Number" gives a Question holding a Number, and
// a third call would make a sibling of Number.
Node Element(Document& doc, std::string_view name) {
  Node e = doc.CreateElement(name);
  if (doc.DocumentElement().IsNull()) {
    doc.AppendChild(e);
  } else {
    doc.DocumentElement().AppendChild(e);
  }
  return e;
}

// Gives the code of the XmlError thrown by the typed read, or 0 when the read succeeds. The text
// goes into the XML unescaped, so callers must pass text without markup characters.
std::uint32_t TypedReadError(const std::string& type, const std::string& text) {
  auto doc = Document::Create();
  std::string xml = "<v " + std::string(kDt) + " dt:dt=\"" + type + "\">" + text + "</v>";
  ParseResult r = doc->LoadXML(xml);
  // ASSERT_ macros need a void function, so a parse failure is recorded here and the function goes
  // on.
  EXPECT_TRUE(r.ok) << r.reason;
  try {
    (void)doc->DocumentElement().NodeTypedValue();
  } catch (const XmlError& e) {
    return e.code;
  }
  return 0;
}

}  // namespace

TEST(XmlTypedValue, WritesTheDataTypeWithItsNamespaceOnTheSameElement) {
  auto doc = Document::Create();
  Node root = Element(*doc, "Question");
  Node n = Element(*doc, "Number");
  // The braces pick the int32 alternative of the variant, and the setter derives the "int" data
  // type from it. No SetDataType call comes first.
  n.SetNodeTypedValue(std::int32_t{-42});
  EXPECT_EQ(n.DataType(), "int");
  EXPECT_EQ(n.Xml(), "<Number " + std::string(kDt) + " dt:dt=\"int\">-42</Number>");
  // Xml() shows xmlns:dt as well, but namespace declarations are not listed as attributes, so
  // dt:dt stands alone.
  EXPECT_TRUE(n.AttributeNames() == std::vector<std::string>{"dt:dt"});
  EXPECT_EQ(n.GetAttribute("dt:dt"), "int");
  EXPECT_EQ(root.DataType(), "");

  // Read back after a round trip through text.
  auto back = Document::Create();
  ASSERT_TRUE(back->LoadXML(doc->Xml()).ok);
  Node rn = back->DocumentElement().FirstChild();
  EXPECT_EQ(rn.NodeTypedValue(), TypedValue(std::int32_t{-42}));
  // Without a data type, an element reads as a string made of all the text below it, here the text
  // of its typed child.
  EXPECT_EQ(back->DocumentElement().NodeTypedValue(), TypedValue(std::string("-42")));
}

TEST(XmlTypedValue, DataTypeDeclaredOnAnAncestorIsFound) {
  auto doc = Document::Create();
  // The prefix is bound on r while dt:dt sits on v, so finding the type means resolving the prefix
  // through the parent.
  std::string xml = "<r " + std::string(kDt) + "><v dt:dt=\"float\">2.5</v></r>";
  ASSERT_TRUE(doc->LoadXML(xml).ok);
  EXPECT_EQ(doc->DocumentElement().FirstChild().NodeTypedValue(), TypedValue(2.5));
  // The element's own text declares what it uses, so it reads back alone.
  const std::string own = doc->DocumentElement().FirstChild().Xml();
  auto alone = Document::Create();
  ASSERT_TRUE(alone->LoadXML(own).ok) << own;
  EXPECT_EQ(alone->DocumentElement().NodeTypedValue(), TypedValue(2.5));
  // A dt:dt in another namespace is no data type.
  ASSERT_TRUE(doc->LoadXML("<v xmlns:dt=\"urn:other\" dt:dt=\"int\">x</v>").ok);
  EXPECT_EQ(doc->DocumentElement().DataType(), "");
  // "x" is no integer, so a type matched by prefix alone would make this read throw instead of
  // returning the string.
  EXPECT_EQ(doc->DocumentElement().NodeTypedValue(), TypedValue(std::string("x")));
}

TEST(XmlTypedValue, FloatsRoundTripInTheShortestForm) {
  // The values cover zero, exact and inexact binary fractions, a whole number beyond 64-bit
  // integers (1e20), the smallest denormal (5e-324), the largest double and the smallest normal
  // one with a minus sign.
  const double values[] = {0.0,
                           1.0,
                           -2.5,
                           0.1,
                           1.0 / 3.0,
                           1e20,
                           123456789.125,
                           5e-324,
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::min(),
                           1.5e-7};
  for (double v : values) {
    auto doc = Document::Create();
    Node e = Element(*doc, "CorrectAnswerValue");
    e.SetNodeTypedValue(v);
    EXPECT_EQ(e.DataType(), "float");
    auto back = Document::Create();
    ASSERT_TRUE(back->LoadXML(doc->Xml()).ok);
    TypedValue tv = back->DocumentElement().NodeTypedValue();
    ASSERT_TRUE(std::holds_alternative<double>(tv)) << e.Text();
    // Compared for exact equality, not within a tolerance: the text must hold enough digits to
    // give back the identical double.
    EXPECT_EQ(std::get<double>(tv), v) << e.Text();
  }
  auto doc = Document::Create();
  Node e = Element(*doc, "v");
  e.SetNodeTypedValue(0.1);
  // Shortest form means "0.1" and not "0.10000000000000001", and 1.0 is written with no decimal
  // point.
  EXPECT_EQ(e.Text(), "0.1");
  e.SetNodeTypedValue(1.0);
  EXPECT_EQ(e.Text(), "1");
  // NaN and the infinities are refused on writing, which matches reading, where "NaN" and "INF"
  // are refused as float text.
  EXPECT_THROW(e.SetNodeTypedValue(std::numeric_limits<double>::quiet_NaN()), XmlError);
  EXPECT_THROW(e.SetNodeTypedValue(std::numeric_limits<double>::infinity()), XmlError);
}

TEST(XmlTypedValue, ReadsValidTextAndRefusesBadText) {
  // A row written with {} value-initialises the variant, which leaves it at monostate.
  struct Case {
    const char* type;
    const char* text;
    TypedValue expected;  // monostate: the read must fail with XML_E_TYPE
  };
  // Blanks around a number are dropped but inner ones are refused, and one leading sign is
  // accepted. The int rows stop exactly at the 32-bit limits: 2147483647 is read and 2147483648 is
  // not. Empty text fails for int and float but is a valid empty byte string for bin.base64.
  // "aGk=" holds the bits 01101000 01101001, which are "hi", and a line break inside it is
  // skipped. An unknown type keeps its text, blanks included.
  const Case cases[] = {
      {"int", "0", std::int32_t{0}},
      {"int", " 17 ", std::int32_t{17}},
      {"int", "+5", std::int32_t{5}},
      {"int", "-2147483648", std::int32_t{INT32_MIN}},
      {"int", "2147483647", std::int32_t{INT32_MAX}},
      {"int", "2147483648", {}},
      {"int", "-2147483649", {}},
      {"int", "99999999999999999999", {}},
      {"int", "", {}},
      {"int", "abc", {}},
      {"int", "12abc", {}},
      {"int", "1.5", {}},
      {"int", "+-1", {}},
      {"int", "1 2", {}},
      {"float", "3.25", 3.25},
      {"float", "-1e3", -1000.0},
      {"float", " 4 ", 4.0},
      {"float", "+.5", 0.5},
      {"float", "NaN", {}},
      {"float", "nan", {}},
      {"float", "INF", {}},
      {"float", "-infinity", {}},
      {"float", "1e400", {}},
      {"float", "", {}},
      {"float", "1,5", {}},
      {"float", "0x10", {}},
      {"float", "2.5x", {}},
      {"bin.base64", "aGk=", Bytes{"hi"}},
      {"bin.base64", "aG\r\nk=", Bytes{"hi"}},
      {"bin.base64", "", Bytes{""}},
      {"bin.base64", "a*k=", {}},
      {"string", "as is", std::string("as is")},
      {"unknown", " kept ", std::string(" kept ")},
  };
  for (const Case& c : cases) {
    // The trace names the row in failures raised inside TypedReadError too.
    SCOPED_TRACE(std::string(c.type) + " \"" + c.text + "\"");
    if (std::holds_alternative<std::monostate>(c.expected)) {
      EXPECT_EQ(TypedReadError(c.type, c.text), XML_E_TYPE);
      continue;
    }
    auto doc = Document::Create();
    std::string xml = "<v " + std::string(kDt) + " dt:dt=\"" + c.type + "\">" + c.text + "</v>";
    ASSERT_TRUE(doc->LoadXML(xml).ok);
    EXPECT_EQ(doc->DocumentElement().NodeTypedValue(), c.expected);
  }
}

TEST(XmlTypedValue, BytesAreWrittenAsBase64) {
  std::string bytes;
  // The cast keeps the low eight bits, and 7 shares no factor with 256, so each byte value occurs,
  // NUL and those above 127 included. A length of 1000 leaves one byte over after groups of three,
  // so the padding is exercised as well.
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7);
  auto doc = Document::Create();
  Node e = Element(*doc, "ImageData");
  e.SetAttribute("type", "jpg");
  e.SetDataType("bin.base64");
  e.SetNodeTypedValue(Bytes{bytes});
  EXPECT_EQ(e.DataType(), "bin.base64");
  EXPECT_EQ(e.Text(), Base64Encode(bytes));
  EXPECT_EQ(e.GetAttribute("type"), "jpg");
  auto back = Document::Create();
  ASSERT_TRUE(back->LoadXML(e.Xml()).ok);
  EXPECT_EQ(back->DocumentElement().NodeTypedValue(), TypedValue(Bytes{bytes}));
  // Setting the data type twice declares the namespace once.
  e.SetDataType("bin.base64");
  // A search from the front and one from the back give the same position only if the name does not
  // occur twice.
  EXPECT_EQ(e.Xml().find("xmlns:dt"), e.Xml().rfind("xmlns:dt"));
}

TEST(XmlTypedValue, StringValuesAreCheckedAgainstTheDataType) {
  auto doc = Document::Create();
  Node e = Element(*doc, "v");
  e.SetDataType("int");
  // A string given to an int element is parsed and stored in its normal form, so the blanks around
  // 12 are gone.
  e.SetNodeTypedValue(std::string(" 12 "));
  EXPECT_EQ(e.Text(), "12");
  EXPECT_THROW(e.SetNodeTypedValue(std::string("twelve")), XmlError);
  EXPECT_EQ(e.Text(), "12");  // a refused value leaves the old one
  // An empty data type removes the typing, after which the string refused above is accepted as
  // plain text.
  e.SetDataType("");
  EXPECT_EQ(e.DataType(), "");
  e.SetNodeTypedValue(std::string("twelve"));
  EXPECT_EQ(e.NodeTypedValue(), TypedValue(std::string("twelve")));
}
