// HTML element objects made by the RTF-to-HTML converter, and the fragment writer that turns a list
// of them into one HTML fragment with every tag framed by comment markers.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Element states.
constexpr int HTML_STATE_OPEN = 0;   // an opening tag
constexpr int HTML_STATE_CLOSE = 1;  // a closing tag
constexpr int HTML_STATE_TEXT = 2;   // text written as it stands, unframed
constexpr int HTML_STATE_NEW = 3;    // nothing recognised yet

// A plain element is a text element: state HTML_STATE_TEXT and SetKeyword(text).
class CHTMLElement {
 public:
  CHTMLElement() = default;
  virtual ~CHTMLElement() = default;
  CHTMLElement(const CHTMLElement&) = delete;
  CHTMLElement& operator=(const CHTMLElement&) = delete;

  // A conversion makes and frees elements by the thousand: they come from a per-thread pool.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  virtual int GetState() const { return m_nState; }
  virtual void SetState(int nState) { m_nState = nState; }
  virtual std::string GetTag() const { return m_csTag; }
  // Appends what GetTag returns to out.
  virtual void AppendTag(std::string& out) const { out += m_csTag; }
  // Tag text = EmitTag(keyword).
  virtual void SetKeyword(const std::string& csKeyword) { m_csTag = EmitTag(csKeyword); }
  // Stores or replaces one attribute; the value is written as given (quotes included).
  virtual void SetAttribute(const std::string& csName, const std::string& csValue);
  // Copies the attribute's value into csValue; false (csValue empty) when it is not set.
  virtual bool GetAttribute(const std::string& csName, std::string& csValue) const;
  // The keyword followed by the attribute string.
  virtual std::string EmitTag(const std::string& csKeyword);
  // " name = value" for each attribute, in the order they were first set.
  virtual std::string GetAttributeString() const;
  // True for a line break (CHTMLParagraphElement).
  bool IsLineBreak() const { return m_bLineBreak; }

 protected:
  void AppendAttributes(std::string& out) const;
  // start, the attributes and ">".
  std::string OpenTag(std::string_view start) const;

  std::vector<std::pair<std::string, std::string>> m_Attributes;
  int m_nState = HTML_STATE_NEW;
  std::string m_csTag;
  bool m_bLineBreak = false;
};

// "b" opens, "b0" closes.
class CHTMLBoldElement : public CHTMLElement {
 public:
  explicit CHTMLBoldElement(const std::string& csKeyword) { m_csTag = CHTMLBoldElement::EmitTag(csKeyword); }
  std::string EmitTag(const std::string& csKeyword) override;
};

// "i" opens, "i0" closes.
class CHTMLItalicElement : public CHTMLElement {
 public:
  explicit CHTMLItalicElement(const std::string& csKeyword) { m_csTag = CHTMLItalicElement::EmitTag(csKeyword); }
  std::string EmitTag(const std::string& csKeyword) override;
};

// "ul" opens, "ulnone" closes; never carries attributes.
class CHTMLUnderlineElement : public CHTMLElement {
 public:
  explicit CHTMLUnderlineElement(const std::string& csKeyword) { m_csTag = CHTMLUnderlineElement::EmitTag(csKeyword); }
  std::string EmitTag(const std::string& csKeyword) override;
};

// "sub" and "super" open, "nosupersub" closes both.
class CHTMLSuperSubElement : public CHTMLElement {
 public:
  explicit CHTMLSuperSubElement(const std::string& csKeyword) { m_csTag = CHTMLSuperSubElement::EmitTag(csKeyword); }
  std::string EmitTag(const std::string& csKeyword) override;
};

// "li": a list item before the text of a bullet paragraph; never closed.
class CHTMLBulletElement : public CHTMLElement {
 public:
  explicit CHTMLBulletElement(const std::string& csKeyword, int nState = HTML_STATE_NEW) {
    m_nState = nState;
    m_csTag = CHTMLBulletElement::EmitTag(csKeyword);
  }
  std::string EmitTag(const std::string& csKeyword) override;
};

// A line break "<br>" for any keyword.
class CHTMLParagraphElement : public CHTMLElement {
 public:
  explicit CHTMLParagraphElement(const std::string& csKeyword) {
    m_bLineBreak = true;
    m_csTag = CHTMLParagraphElement::EmitTag(csKeyword);
  }
  std::string EmitTag(const std::string& csKeyword) override;
};

// "qc" centre, "qr" right, anything else left; never closed.
class CHTMLAlignmentElement : public CHTMLElement {
 public:
  CHTMLAlignmentElement(const std::string& csKeyword, int nState) {
    m_nState = nState;
    m_csTag = CHTMLAlignmentElement::EmitTag(csKeyword);
  }
  std::string EmitTag(const std::string& csKeyword) override;
};

// "'hh" gives "&#xhh;", "uN" gives "&#N;" (N: the digits among the next four characters).
class CHTMLSpecialCharElement : public CHTMLElement {
 public:
  explicit CHTMLSpecialCharElement(const std::string& csKeyword) {
    m_csTag = CHTMLSpecialCharElement::EmitTag(csKeyword);
  }
  std::string EmitTag(const std::string& csKeyword) override;
};

// "tab": a text element standing for a tab.
class CHTMLTabElement : public CHTMLElement {
 public:
  static constexpr std::string_view kTabText = "&nbsp;&nbsp;&nbsp;&nbsp;";
  explicit CHTMLTabElement(const std::string& csKeyword) { m_csTag = CHTMLTabElement::EmitTag(csKeyword); }
  std::string EmitTag(const std::string& csKeyword) override;
};

// "font": its tag follows the state and attributes at the time it is read.
class CHTMLFontElement : public CHTMLElement {
 public:
  explicit CHTMLFontElement(const std::string& csKeyword) {
    m_Attributes.reserve(2);
    m_csTag = CHTMLFontElement::EmitTag(csKeyword);
  }
  std::string GetTag() const override;
  void AppendTag(std::string& out) const override;
  std::string EmitTag(const std::string& csKeyword) override;
};

// Deletes an owned element and leaves a borrowed one alone (the converter borrows shared instances
// of the elements that never change, such as "<b>" and "<br>").
struct HTMLElementDeleter {
  bool bOwned = true;
  HTMLElementDeleter() = default;
  explicit HTMLElementDeleter(bool owned) : bOwned(owned) {}
  template <class T>
  HTMLElementDeleter(const std::default_delete<T>&) {}  // from std::unique_ptr<T>
  void operator()(CHTMLElement* p) const {
    if (bOwned) delete p;
  }
};
using HTMLElementPtr = std::unique_ptr<CHTMLElement, HTMLElementDeleter>;
using HTMLElementList = std::vector<HTMLElementPtr>;

// An element is a font element when it is an open or close tag whose text contains "font".
bool IsHTMLFontElement(const CHTMLElement& element);
// An element is a text element when its state is HTML_STATE_TEXT.
bool IsHTMLTextElement(const CHTMLElement& element);

// Appends "<!--name-->"; an empty name appends nothing and gives false.
bool AppendHTMLComment(std::string& out, std::string_view name);

// Writes the element list as a fragment onto out. Text elements go unframed; every other element's
// tag is framed by "<!--RTF_DECLARE_START-->" and "<!--RTF_END-->"; line breaks are written while
// nParagraphCount is above 1 (counting down), so the last one of the fragment is dropped.
void AppendHTMLFragment(std::string& out, const HTMLElementList& elements, int nParagraphCount);

// Escapes '&', '<', '>' and '"' for HTML text and attribute values.
void AppendHTMLEscaped(std::string& out, std::string_view text);
