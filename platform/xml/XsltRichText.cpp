// Rich-text fragments rebuilt over libxml2 nodes by the rules of quizcommon.xslt's templates
// rich-tokens, rich-tag, rich-run, rich-effects and rich-text: the result must be the same, node
// for node, as those templates write (XsltRichTextTest compares the two pages byte for byte).
//
// A fragment is split into paragraphs at "<!--RTF_DECLARE_START--><div" and into tags and texts
// at the frame comments (both splits ignore ASCII case and drop empty parts, as str:split does);
// the switches of known tags are followed in order across the whole fragment, and each text is
// written inside the formatting in force at its place.
#include "platform/xml/XsltRichText.h"

#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxslt/extensions.h>
#include <libxslt/xsltInternals.h>

#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace xml::xslt {

namespace {

constexpr std::string_view kFrameStart = "<!--RTF_DECLARE_START-->";
constexpr std::string_view kFrameEnd = "<!--RTF_END-->";
constexpr std::string_view kParaStart = "<!--RTF_DECLARE_START--><div";
// characters never kept in a font name
constexpr std::string_view kFaceUnsafe = "\"'<>&\\/(){}[]:;,!@*=%#";
constexpr std::size_t npos = std::string_view::npos;

// ---------------------------------------------------------------------------------------------
// XPath string functions, on UTF-8 bytes

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string NormalizeSpace(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool gap = false;
  for (char c : s) {
    if (IsBlank(c)) {
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

// substring-after() and substring-before(): empty when part does not occur.
std::string_view After(std::string_view s, std::string_view part) {
  const std::size_t at = s.find(part);
  return at == npos ? std::string_view() : s.substr(at + part.size());
}
std::string_view Before(std::string_view s, std::string_view part) {
  const std::size_t at = s.find(part);
  return at == npos ? std::string_view() : s.substr(0, at);
}

// string-length(): characters, not bytes.
std::size_t CharCount(std::string_view s) {
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

bool MatchesNoCase(std::string_view s, std::size_t at, std::string_view part) {
  if (s.size() - at < part.size()) return false;
  for (std::size_t k = 0; k < part.size(); ++k)
    if (Lower(s[at + k]) != Lower(part[k])) return false;
  return true;
}

// str:split(): the parts between delimiters (ASCII case ignored), empty parts left out. The
// delimiters begin with "<", which has no case, so candidates are found by that byte.
std::vector<std::string_view> Split(std::string_view s, std::string_view delimiter) {
  std::vector<std::string_view> parts;
  std::size_t token = 0;
  std::size_t cur = 0;
  while ((cur = s.find(delimiter.front(), cur)) != npos) {
    if (MatchesNoCase(s, cur, delimiter)) {
      if (cur != token) parts.push_back(s.substr(token, cur - token));
      cur += delimiter.size();
      token = cur;
    } else {
      ++cur;
    }
  }
  if (token != s.size()) parts.push_back(s.substr(token));
  return parts;
}

// ---------------------------------------------------------------------------------------------
// Tokens

enum class Kind { Text, Break, Bullet, Bold, Italic, Underline, Sub, Sup, Font };

// The checked attributes of a font tag, each empty when missing or refused.
struct Font {
  std::string size;   // 1 to 3 digits, points
  std::string face;   // at most 64 characters, none of kFaceUnsafe
  std::string color;  // 6 hex digits
};

struct Token {
  Kind kind = Kind::Text;
  bool on = false;
  std::string_view text;  // Kind::Text
  int font = -1;          // Kind::Font switched on: index into Fragment::fonts
};

Token Switch(Kind kind, bool on, int font = -1) {
  Token t;
  t.kind = kind;
  t.on = on;
  t.font = font;
  return t;
}

enum class Align { Left, Center, Right };

struct Paragraph {
  Align align = Align::Left;
  std::vector<Token> tokens;
  bool shown = false;  // holds a text or a line break, so it is written
};

struct Fragment {
  std::vector<Paragraph> paragraphs;
  std::vector<Font> fonts;
};

Font ReadFont(std::string_view t) {
  Font font;
  const std::string size = NormalizeSpace(Before(After(t, "font-size:"), "pt"));
  bool digits = !size.empty() && size.size() <= 3;
  for (char c : size) digits = digits && IsDigit(c);
  if (digits) font.size = size;

  std::string face;
  for (char c : Before(After(t, "font-family:"), ";"))
    if (kFaceUnsafe.find(c) == npos) face += c;
  face = NormalizeSpace(face);
  if (!face.empty() && CharCount(face) <= 64) font.face = std::move(face);

  const std::string_view color = After(After(t, "color"), "#");
  bool hex = color.size() >= 6;
  for (std::size_t k = 0; hex && k < 6; ++k) hex = IsHex(color[k]);
  if (hex) font.color = std::string(color.substr(0, 6));
  return font;
}

// A tag's switches; any tag not known is dropped.
void AddTag(std::string_view tag, Paragraph& p, Fragment& f) {
  const std::string t = NormalizeSpace(tag);
  struct Known {
    std::string_view tag;
    Kind kind;
    bool on;
  };
  static constexpr Known kKnown[] = {
      {"<b>", Kind::Bold, true},     {"</b>", Kind::Bold, false},    {"<i>", Kind::Italic, true},
      {"</i>", Kind::Italic, false}, {"<u>", Kind::Underline, true}, {"</u>", Kind::Underline, false},
      {"<sub>", Kind::Sub, true},    {"<sup>", Kind::Sup, true},     {"<br>", Kind::Break, false},
      {"<li>", Kind::Bullet, false}, {"</font>", Kind::Font, false},
  };
  for (const Known& k : kKnown) {
    if (t == k.tag) {
      p.tokens.push_back(Switch(k.kind, k.on));
      if (k.kind == Kind::Break) p.shown = true;
      return;
    }
  }
  if (t == "</sup></sub>" || t == "</sub>" || t == "</sup>") {
    p.tokens.push_back(Switch(Kind::Sup, false));
    p.tokens.push_back(Switch(Kind::Sub, false));
  } else if (t.starts_with("<font")) {
    f.fonts.push_back(ReadFont(t));
    p.tokens.push_back(Switch(Kind::Font, true, static_cast<int>(f.fonts.size() - 1)));
  }
}

void AddText(std::string_view text, Paragraph& p) {
  Token token;
  token.text = text;
  p.tokens.push_back(token);
  p.shown = true;
}

Fragment Tokenise(std::string_view html) {
  Fragment f;
  const bool leadingParagraph = html.starts_with(kParaStart);
  const std::vector<std::string_view> parts = Split(html, kParaStart);
  f.paragraphs.reserve(parts.size());
  for (std::size_t n = 0; n < parts.size(); ++n) {
    Paragraph& p = f.paragraphs.emplace_back();
    std::string_view body = parts[n];
    // every part but a leading one begins with the rest of its paragraph tag; a leading one does
    // when the fragment begins with the tag in exactly that case (starts-with())
    if (n != 0 || leadingParagraph) {
      std::string tag(Before(body, kFrameEnd));
      for (char& c : tag) c = Lower(c);
      if (tag.find("\"center\"") != npos)
        p.align = Align::Center;
      else if (tag.find("\"right\"") != npos)
        p.align = Align::Right;
      body = After(body, kFrameEnd);
    }
    for (std::string_view part : Split(body, kFrameStart)) {
      const std::size_t end = part.find(kFrameEnd);
      if (end == npos) {
        AddText(part, p);
        continue;
      }
      AddTag(part.substr(0, end), p, f);
      const std::string_view after = part.substr(end + kFrameEnd.size());
      if (!after.empty()) AddText(after, p);
    }
  }
  return f;
}

// ---------------------------------------------------------------------------------------------
// Nodes

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

xmlNodePtr AddElement(xmlNodePtr parent, const char* name, const char* cls = nullptr) {
  xmlNodePtr node = xmlNewDocNode(parent->doc, nullptr, X(name), nullptr);
  if (node == nullptr) throw std::bad_alloc();
  if (cls != nullptr && xmlNewProp(node, X("class"), X(cls)) == nullptr) {
    xmlFreeNode(node);
    throw std::bad_alloc();
  }
  xmlAddChild(parent, node);
  return node;
}

void SetStyle(xmlNodePtr node, const std::string& style) {
  if (xmlNewProp(node, X("style"), X(style.c_str())) == nullptr) throw std::bad_alloc();
}

// A text node; a raw one is written as it stands (disable-output-escaping).
void AddTextNode(xmlNodePtr parent, std::string_view text, bool raw) {
  if (text.empty()) return;
  xmlNodePtr node =
      xmlNewDocTextLen(parent->doc, reinterpret_cast<const xmlChar*>(text.data()), static_cast<int>(text.size()));
  if (node == nullptr) throw std::bad_alloc();
  if (raw) node->name = xmlStringTextNoenc;
  xmlAddChild(parent, node);  // may merge it into a text before it
}

// "&" that begins one of these stays as it is; any other becomes "&amp;".
bool KeptReference(std::string_view rest) {
  for (std::string_view ref : {"#", "lt;", "gt;", "amp;", "quot;"})
    if (rest.starts_with(ref)) return true;
  return false;
}

// A fragment's text: with a "<" or ">" it is no fragment text and is escaped; else it holds
// character references, kept, and bare "&" signs, made "&amp;".
void AddFragmentText(xmlNodePtr parent, std::string_view text) {
  if (text.find_first_of("<>") != npos || text.find('&') == npos) return AddTextNode(parent, text, false);
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t k = 0; k < text.size(); ++k) {
    out += text[k];
    if (text[k] == '&' && !KeptReference(text.substr(k + 1))) out += "amp;";
  }
  AddTextNode(parent, out, true);
}

// The formatting in force at a place of the fragment.
struct State {
  bool bold = false, italic = false, underline = false, sub = false, sup = false;
  const Font* font = nullptr;

  void Apply(const Token& t, const Fragment& f) {
    switch (t.kind) {
      case Kind::Bold: bold = t.on; break;
      case Kind::Italic: italic = t.on; break;
      case Kind::Underline: underline = t.on; break;
      case Kind::Sub: sub = t.on; break;
      case Kind::Sup: sup = t.on; break;
      case Kind::Font: font = t.on ? &f.fonts[static_cast<std::size_t>(t.font)] : nullptr; break;
      default: break;
    }
  }
};

// Points relative to the page's 10 pt text, as format-number(size div 10, '0.##').
std::string Em(const std::string& digits) {
  const int n = std::stoi(digits);
  std::string out = std::to_string(n / 10);
  if (n % 10 != 0) {
    out += '.';
    out += static_cast<char>('0' + n % 10);
  }
  return out;
}

// A text with its font as a style (the editor's 10 pt, Tahoma and black left to the page), then
// bold, italic, underline and superscript or subscript around it.
void AddRun(xmlNodePtr parent, std::string_view text, const State& s) {
  std::string style;
  if (s.font != nullptr) {
    const Font& font = *s.font;
    if (!font.size.empty() && std::stoi(font.size) != 10) style += "font-size: " + Em(font.size) + "em; ";
    if (!font.face.empty() && font.face != "Tahoma") style += "font-family: '" + font.face + "', sans-serif; ";
    if (!font.color.empty() && font.color != "000000") style += "color: #" + font.color + "; ";
  }
  if (!style.empty()) {
    parent = AddElement(parent, "span");
    SetStyle(parent, NormalizeSpace(style));
  }
  if (s.bold) parent = AddElement(parent, "b");
  if (s.italic) parent = AddElement(parent, "i");
  if (s.underline) parent = AddElement(parent, "u");
  if (s.sup)
    parent = AddElement(parent, "sup");
  else if (s.sub)
    parent = AddElement(parent, "sub");
  AddFragmentText(parent, text);
}

void BuildRich(xmlNodePtr root, std::string_view html) {
  if (html.find('<') == npos) return AddFragmentText(root, html);
  const Fragment f = Tokenise(html);
  State state;
  for (const Paragraph& p : f.paragraphs) {
    xmlNodePtr span = nullptr;
    if (p.shown) {
      span = AddElement(root, "span", "rtf-p");
      if (p.align == Align::Center) SetStyle(span, "text-align: center");
      if (p.align == Align::Right) SetStyle(span, "text-align: right");
    }
    for (const Token& t : p.tokens) {
      if (span != nullptr) {
        if (t.kind == Kind::Text)
          AddRun(span, t.text, state);
        else if (t.kind == Kind::Break)
          AddElement(span, "br");
        else if (t.kind == Kind::Bullet)
          AddTextNode(AddElement(span, "span", "rtf-bullet"), "\xE2\x80\xA2", false);
      }
      state.Apply(t, f);
    }
  }
}

// Texts only; a line break between two of them becomes a space.
void BuildPlain(xmlNodePtr root, std::string_view html) {
  if (html.find('<') == npos) return AddFragmentText(root, html);
  const Fragment f = Tokenise(html);
  std::vector<const Token*> items;
  for (const Paragraph& p : f.paragraphs)
    for (const Token& t : p.tokens)
      if (t.kind == Kind::Text || t.kind == Kind::Break) items.push_back(&t);
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k]->kind == Kind::Text)
      AddFragmentText(root, items[k]->text);
    else if (k != 0 && k + 1 != items.size())
      AddTextNode(root, " ", false);
  }
}

// ---------------------------------------------------------------------------------------------
// XPath functions

using Build = void (*)(xmlNodePtr, std::string_view);

// Builds into a tree fragment of the transform, freed with the instruction that called the
// function (or with the variable its result is bound to), and returns its top nodes.
void CallBuild(xmlXPathParserContextPtr ctxt, int nargs, Build build) {
  if (nargs != 1) {
    xmlXPathSetArityError(ctxt);
    return;
  }
  xmlChar* html = xmlXPathPopString(ctxt);
  if (xmlXPathCheckError(ctxt) || html == nullptr) {
    xmlFree(html);
    return;
  }
  xsltTransformContextPtr tctxt = xsltXPathGetTransformContext(ctxt);
  xmlDocPtr container = tctxt != nullptr ? xsltCreateRVT(tctxt) : nullptr;
  if (container == nullptr) {
    xmlFree(html);
    xmlXPathErr(ctxt, XPATH_MEMORY_ERROR);
    return;
  }
  xsltRegisterLocalRVT(tctxt, container);
  bool built = true;
  try {
    build(reinterpret_cast<xmlNodePtr>(container), reinterpret_cast<const char*>(html));
  } catch (const std::exception&) {
    built = false;
  }
  xmlFree(html);
  xmlXPathObjectPtr result = built ? xmlXPathNewNodeSet(nullptr) : nullptr;
  if (result == nullptr) {
    xmlXPathErr(ctxt, XPATH_MEMORY_ERROR);
    return;
  }
  for (xmlNodePtr n = container->children; n != nullptr; n = n->next) {
    if (xmlXPathNodeSetAddUnique(result->nodesetval, n) < 0) {
      xmlXPathFreeObject(result);
      xmlXPathErr(ctxt, XPATH_MEMORY_ERROR);
      return;
    }
  }
  valuePush(ctxt, result);
}

void RichFunction(xmlXPathParserContextPtr ctxt, int nargs) { CallBuild(ctxt, nargs, BuildRich); }
void RichPlainFunction(xmlXPathParserContextPtr ctxt, int nargs) { CallBuild(ctxt, nargs, BuildPlain); }

}  // namespace

bool RegisterPageFunctions(_xsltTransformContext* ctxt) {
  if (ctxt == nullptr) return false;
  return xsltRegisterExtFunction(ctxt, X("rich"), X(kPageNamespace), RichFunction) == 0 &&
         xsltRegisterExtFunction(ctxt, X("rich-plain"), X(kPageNamespace), RichPlainFunction) == 0;
}

}  // namespace xml::xslt
