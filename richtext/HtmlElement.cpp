/*
 * Turns RTF keywords into HTML tag text and joins the elements into a fragment. EmitTag returns
 * the text and, in many subclasses, also sets the state by which the fragment writer later decides
 * whether to frame it. That text is stored when the element is built or given a new keyword,
 * except that the font element composes its tag at each read. Element storage is recycled through
 * a free list per thread, which needs no lock.
 */
#include "richtext/HtmlElement.h"

namespace {

constexpr std::string_view kDeclareStart = "<!--RTF_DECLARE_START-->";
constexpr std::string_view kDeclareEnd = "<!--RTF_END-->";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Free list of element-sized blocks, one per thread, holding at most kMaxFree blocks.
constexpr std::size_t kBlockSize = sizeof(CHTMLElement);
// Caps what an idle thread keeps; blocks freed beyond this go back to the global allocator.
constexpr std::size_t kMaxFree = 8192;

// Laid over the first bytes of a freed element's storage, so the list needs no memory of its own.
struct FreeBlock {
  FreeBlock* pNext;
};

struct ElementPool {
  FreeBlock* pHead = nullptr;
  std::size_t nFree = 0;
  ~ElementPool();
};

// Has no destructor, so it can still be read after t_Pool is destroyed. Elements freed later
// during thread exit see it and bypass the pool.
thread_local bool t_bPoolGone = false;  // set once this thread's pool is destroyed
thread_local ElementPool t_Pool;

ElementPool::~ElementPool() {
  while (pHead) {
    FreeBlock* p = pHead;
    pHead = p->pNext;
    ::operator delete(p);
  }
  nFree = 0;
  t_bPoolGone = true;
}

}  // namespace

// The pool serves requests of exactly kBlockSize; a derived class that grew larger would go to the
// global allocator.
void* CHTMLElement::operator new(std::size_t size) {
  if (size == kBlockSize && !t_bPoolGone && t_Pool.pHead) {
    FreeBlock* p = t_Pool.pHead;
    t_Pool.pHead = p->pNext;
    --t_Pool.nFree;
    return p;
  }
  return ::operator new(size);
}

// The virtual destructor makes size that of the actual class, so this test matches the one in
// operator new. A block freed on another thread joins that thread's list.
void CHTMLElement::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size == kBlockSize && !t_bPoolGone && t_Pool.nFree < kMaxFree) {
    auto* pBlock = static_cast<FreeBlock*>(p);
    pBlock->pNext = t_Pool.pHead;
    t_Pool.pHead = pBlock;
    ++t_Pool.nFree;
    return;
  }
  ::operator delete(p);
}

void CHTMLElement::SetAttribute(const std::string& csName, const std::string& csValue) {
  for (auto& [name, value] : m_Attributes) {
    if (name == csName) {
      // Replacing keeps the attribute's position, so the output order does not change.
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

// Leaves m_nState alone: a plain element stays in HTML_STATE_NEW until SetState makes it a text
// element.
std::string CHTMLElement::EmitTag(const std::string& csKeyword) {
  std::string out(csKeyword);
  AppendAttributes(out);
  return out;
}

std::string CHTMLElement::GetAttributeString() const {
  std::string out;
  AppendAttributes(out);
  return out;
}

std::string CHTMLElement::OpenTag(std::string_view start) const {
  std::string out(start);
  AppendAttributes(out);
  out += '>';
  return out;
}

// The name color with the value "red", quotes included, gives a space and then color = "red", with
// spaces around the equals sign.
void CHTMLElement::AppendAttributes(std::string& out) const {
  for (const auto& [name, value] : m_Attributes) {
    out += ' ';
    out += name;
    out += " = ";
    out += value;
  }
}

// The constructor calls this before any attribute can be set, so attributes appear only after a
// later SetKeyword. An unknown keyword gives an empty tag and leaves the state as it was.
std::string CHTMLBoldElement::EmitTag(const std::string& csKeyword) {
  if (csKeyword == "b") {
    m_nState = HTML_STATE_OPEN;
    return OpenTag("<b");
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
    return OpenTag("<i");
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
    return OpenTag(csKeyword == "sub" ? "<sub" : "<sup");
  }
  if (csKeyword == "nosupersub") {
    m_nState = HTML_STATE_CLOSE;
    // The keyword does not tell which of the two was open, so both are closed.
    return "</sup></sub>";
  }
  return {};
}

std::string CHTMLBulletElement::EmitTag(const std::string& csKeyword) {
  if (csKeyword == "li") {
    m_nState = HTML_STATE_OPEN;
    return OpenTag("<li");
  }
  return {};
}

std::string CHTMLParagraphElement::EmitTag(const std::string&) {
  m_nState = HTML_STATE_OPEN;
  return "<br>";
}

// Does not set the state; the constructor's nState decides how the fragment writer treats the
// element.
std::string CHTMLAlignmentElement::EmitTag(const std::string& csKeyword) {
  if (csKeyword == "qc") return "<div ALIGN =\"center\">";
  if (csKeyword == "qr") return "<div ALIGN =\"right\">";
  return "<div ALIGN =\"left\">";
}

// The first character selects the form and is dropped: 'e9 becomes &#xe9; and u233? becomes
// &#233;, the digit loop stopping at the question mark.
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
  return GetTag();
}

std::string CHTMLFontElement::GetTag() const {
  std::string out;
  AppendTag(out);
  return out;
}

// Reads the current state and attributes rather than m_csTag, so SetState and SetAttribute take
// effect without a new SetKeyword. In the other two states it appends nothing.
void CHTMLFontElement::AppendTag(std::string& out) const {
  if (m_nState == HTML_STATE_OPEN) {
    out += "<font";
    AppendAttributes(out);
    out += '>';
  } else if (m_nState == HTML_STATE_CLOSE) {
    out += "</font>";
  }
}

bool IsHTMLFontElement(const CHTMLElement& element) {
  const int nState = element.GetState();
  // The state is tested first, so a text element that merely contains the word does not count, and
  // no tag string is built for it.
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
    if (element.IsLineBreak()) {
      // With a count of 3, the first two breaks are written as the count falls to 1, and later
      // ones are dropped. A count of 1 or less writes none.
      if (nParagraphCount > 1) {
        out += kDeclareStart;
        element.AppendTag(out);
        out += kDeclareEnd;
        --nParagraphCount;
      }
    } else if (IsHTMLTextElement(element)) {
      element.AppendTag(out);
    } else {
      out += kDeclareStart;
      element.AppendTag(out);
      out += kDeclareEnd;
    }
  }
}

// Copies unescaped runs whole; start marks the first character not yet written. For a<b, the match
// at 1 writes a and &lt; and moves start to 2, and the final append writes b.
void AppendHTMLEscaped(std::string& out, std::string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* pEntity = nullptr;
    switch (text[i]) {
      case '&': pEntity = "&amp;"; break;
      case '<': pEntity = "&lt;"; break;
      case '>': pEntity = "&gt;"; break;
      case '"': pEntity = "&quot;"; break;
      // Continues the for loop, so an ordinary character just lengthens the pending run.
      default: continue;
    }
    out.append(text.substr(start, i - start));
    out += pEntity;
    start = i + 1;
  }
  out.append(text.substr(start));
}
