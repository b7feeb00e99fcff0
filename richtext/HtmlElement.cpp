#include "richtext/HtmlElement.h"

#include <typeinfo>

namespace {

constexpr std::string_view kDeclareStart = "RTF_DECLARE_START";
constexpr std::string_view kDeclareEnd = "RTF_END";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void CHTMLElement::SetAttribute(const std::string& csName, const std::string& csValue) {
  for (auto& [name, value] : m_Attributes) {
    if (name == csName) {
      value = csValue;
      return;
    }
  }
  m_Attributes.emplace_back(csName, csValue);
}

bool CHTMLElement::GetAttribute(const std::string& csName, std::string& csValue) const {
  for (const auto& [name, value] : m_Attributes) {
    if (name == csName) {
      csValue = value;
      return true;
    }
  }
  csValue.clear();
  return false;
}

std::string CHTMLElement::EmitTag(const std::string& csKeyword) { return csKeyword + GetAttributeString(); }

std::string CHTMLElement::GetAttributeString() const {
  std::string out;
  for (const auto& [name, value] : m_Attributes) {
    out += ' ';
    out += name;
    out += " = ";
    out += value;
  }
  return out;
}

std::string CHTMLBoldElement::EmitTag(const std::string& csKeyword) {
  if (csKeyword == "b") {
    m_nState = HTML_STATE_OPEN;
    return "<b" + GetAttributeString() + ">";
  }
  if (csKeyword == "b0") {
    m_nState = HTML_STATE_CLOSE;
    return "</b>";
  }
  return {};
}

std::string CHTMLItalicElement::EmitTag(const std::string& csKeyword) {
  if (csKeyword == "i") {
    m_nState = HTML_STATE_OPEN;
    return "<i" + GetAttributeString() + ">";
  }
  if (csKeyword == "i0") {
    m_nState = HTML_STATE_CLOSE;
    return "</i>";
  }
  return {};
}

std::string CHTMLUnderlineElement::EmitTag(const std::string& csKeyword) {
  if (csKeyword == "ul") {
    m_nState = HTML_STATE_OPEN;
    return "<u>";
  }
  if (csKeyword == "ulnone") {
    m_nState = HTML_STATE_CLOSE;
    return "</u>";
  }
  return {};
}

std::string CHTMLSuperSubElement::EmitTag(const std::string& csKeyword) {
  if (csKeyword == "sub" || csKeyword == "super") {
    m_nState = HTML_STATE_OPEN;
    return (csKeyword == "sub" ? "<sub" : "<sup") + GetAttributeString() + ">";
  }
  if (csKeyword == "nosupersub") {
    m_nState = HTML_STATE_CLOSE;
    return "</sup></sub>";
  }
  return {};
}

std::string CHTMLBulletElement::EmitTag(const std::string& csKeyword) {
  if (csKeyword == "li") {
    m_nState = HTML_STATE_OPEN;
    return "<li" + GetAttributeString() + ">";
  }
  return {};
}

std::string CHTMLParagraphElement::EmitTag(const std::string&) {
  m_nState = HTML_STATE_OPEN;
  return "<br>";
}

std::string CHTMLAlignmentElement::EmitTag(const std::string& csKeyword) {
  if (csKeyword == "qc") return "<div ALIGN =\"center\">";
  if (csKeyword == "qr") return "<div ALIGN =\"right\">";
  return "<div ALIGN =\"left\">";
}

std::string CHTMLSpecialCharElement::EmitTag(const std::string& csKeyword) {
  m_nState = HTML_STATE_TEXT;
  std::string_view rest(csKeyword);
  const bool bUnicode = !rest.empty() && rest.front() == 'u';
  if (!rest.empty()) rest.remove_prefix(1);
  std::string out;
  if (bUnicode) {
    out = "&#";
    for (std::size_t i = 0; i < rest.size() && i < 4 && IsDigit(rest[i]); ++i) out += rest[i];
  } else {
    out = "&#x";
    out.append(rest.substr(0, 2));
  }
  out += ';';
  return out;
}

std::string CHTMLTabElement::EmitTag(const std::string& csKeyword) {
  if (csKeyword == "tab") {
    m_nState = HTML_STATE_TEXT;
    return std::string(kTabText);
  }
  m_nState = HTML_STATE_NEW;
  return {};
}

std::string CHTMLFontElement::EmitTag(const std::string& csKeyword) {
  if (csKeyword != "font") return {};
  return FormatTag();
}

std::string CHTMLFontElement::FormatTag() const {
  switch (m_nState) {
    case HTML_STATE_OPEN:
      return "<font" + GetAttributeString() + ">";
    case HTML_STATE_CLOSE:
      return "</font>";
    default:
      return {};
  }
}

bool IsHTMLFontElement(const CHTMLElement& element) {
  const int nState = element.GetState();
  return (nState == HTML_STATE_OPEN || nState == HTML_STATE_CLOSE) &&
         element.GetTag().find("font") != std::string::npos;
}

bool IsHTMLTextElement(const CHTMLElement& element) { return element.GetState() == HTML_STATE_TEXT; }

bool AppendHTMLComment(std::string& out, std::string_view name) {
  if (name.empty()) return false;
  out += "<!--";
  out += name;
  out += "-->";
  return true;
}

void AppendHTMLFragment(std::string& out, const HTMLElementList& elements, int nParagraphCount) {
  for (const auto& pElement : elements) {
    if (!pElement) continue;
    const CHTMLElement& element = *pElement;
    if (typeid(element) == typeid(CHTMLParagraphElement)) {
      if (nParagraphCount > 1) {
        AppendHTMLComment(out, kDeclareStart);
        out += element.GetTag();
        AppendHTMLComment(out, kDeclareEnd);
        --nParagraphCount;
      }
    } else if (IsHTMLTextElement(element)) {
      out += element.GetTag();
    } else {
      AppendHTMLComment(out, kDeclareStart);
      out += element.GetTag();
      AppendHTMLComment(out, kDeclareEnd);
    }
  }
}

void AppendHTMLEscaped(std::string& out, std::string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* pEntity = nullptr;
    switch (text[i]) {
      case '&': pEntity = "&amp;"; break;
      case '<': pEntity = "&lt;"; break;
      case '>': pEntity = "&gt;"; break;
      case '"': pEntity = "&quot;"; break;
      default: continue;
    }
    out.append(text.substr(start, i - start));
    out += pEntity;
    start = i + 1;
  }
  out.append(text.substr(start));
}
