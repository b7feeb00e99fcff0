// Fuzzes Document::LoadXML: parsing must never crash or leak, and a parsed document must walk,
// read its typed values, serialize and parse again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/xml/Xml.h"

namespace {

void Walk(xml::Node node, int depth) {
  if (depth > 300) return;
  (void)node.NodeName();
  (void)node.Text();
  (void)node.AttributeNames();
  try {
    (void)node.NodeTypedValue();
  } catch (const xml::XmlError&) {
  }
  for (const xml::Node& child : node.ChildNodes()) Walk(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = xml::Document::Create();
  xml::ParseResult r = doc->LoadXML(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.ok) {
    if (r.reason.empty() || !doc->DocumentElement().IsNull()) std::abort();
    return 0;
  }
  for (const xml::Node& child : doc->ChildNodes()) Walk(child, 0);
  (void)doc->SelectNodes("//QuestionList/*");
  (void)doc->GetElementsByTagName("Question");

  const std::string text = doc->Xml();
  auto again = xml::Document::Create();
  if (!again->LoadXML(text).ok) std::abort();
  if (again->Xml() != text) std::abort();

  // An element's own text stands alone.
  xml::Node root = doc->DocumentElement();
  for (xml::Node e = root.LastElementChild(); e; e = e.LastElementChild()) {
    if (!xml::Document::Create()->LoadXML(e.Xml()).ok) std::abort();
  }

  // Editing must keep the document sound.
  xml::Node copy = root.CloneNode(true);
  root.SetText("replaced & <literal>");
  root.AppendChild(copy);
  (void)doc->Xml();
  return 0;
}
